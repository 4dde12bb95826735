#pragma once

// The test classes of the user-interface test program. Each test file registers its class under
// the file's name (HELIONYX_UI_TEST), and one run of the program executes one class in a process
// of its own: `ui_tests frame_data_test [QtTest options]`.

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <string>

using UiTestFactory = std::function<std::unique_ptr<QObject>()>;

// Every registered class by the name of its file (without folder and extension).
std::map<std::string, UiTestFactory>& uiTestRegistry();

// Registers the class that `factory` makes under the name of `sourceFile`; always true.
bool registerUiTest(const char* sourceFile, UiTestFactory factory);

#define HELIONYX_UI_TEST(TestClass)                                                                          \
    namespace {                                                                                              \
    [[maybe_unused]] const bool registered##TestClass =                                                      \
        registerUiTest(__FILE__, [] { return std::unique_ptr<QObject>(new TestClass); });                    \
    }
