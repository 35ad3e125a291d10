#pragma once
// The main of a benchmark that paints with Qt: fonts and painting need a QGuiApplication,
// which needs no display on the offscreen platform.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QGuiApplication>

inline int runOffscreenGuiBenchmarks(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
