#pragma once

// Shared pieces of the benchmark programs: a listener that answers every message and
// progress report silently, and the main function of a program that needs a Qt application.

#include "core/user_feedback.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

// Messages are dropped, questions answered "no", progress never stopped.
class Silent : public UserMessages, public ProgressReporter {
public:
    void showMessage(const QString&) override {}
    bool askYesNo(const QString&) override { return false; }
    void begin(const QString&, qint64) override {}
    bool advance(qint64) override { return true; }
    void end() override {}
};

// Runs the registered benchmarks inside a Qt application object.
inline int runBenchmarksWithQt(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
