#include "widget_test_registry.h"

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <vector>

std::map<std::string, UiTestFactory>& uiTestRegistry()
{
    static std::map<std::string, UiTestFactory> registry;
    return registry;
}

bool registerUiTest(const char* sourceFile, UiTestFactory factory)
{
    uiTestRegistry().emplace(std::filesystem::path(sourceFile).stem().string(), std::move(factory));
    return true;
}

// Runs the test class named by the first argument with the QtTest options that follow it, in an
// application set up as QtTest's own main function sets it up.
int main(int argc, char** argv)
{
    const auto& registry = uiTestRegistry();
    const auto found = argc > 1 ? registry.find(argv[1]) : registry.end();
    if (found == registry.end()) {
        std::fprintf(stderr, "Usage : %s CLASSE [options de QtTest]\nClasses :\n", argv[0]);
        for (const auto& entry : registry)
            std::fprintf(stderr, "  %s\n", entry.first.c_str());
        return 2;
    }
    // The application and QtTest read their options after the program's name.
    std::vector<char*> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    QApplication application(count, arguments.data());
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    const std::unique_ptr<QObject> test = found->second();
    return QTest::qExec(test.get(), count, arguments.data());
}
