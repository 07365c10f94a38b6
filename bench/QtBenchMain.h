// The main of the benchmarks that draw: Qt on the offscreen platform (unless
// QT_QPA_PLATFORM says otherwise) with the fixed font, then Google Benchmark.

#pragma once

#include "Platform/UIKit/UIFont.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>

// App: QApplication where widgets are drawn, QGuiApplication otherwise.
template <typename App = QApplication>
int runQtBenchmarks(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    App app(argc, argv);
    UIFont::ensureFontLoaded();
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
