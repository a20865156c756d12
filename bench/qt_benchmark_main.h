#pragma once
// The main of a benchmark that needs a Qt application object: App is QCoreApplication, or
// QApplication for benchmarks that build windows (they run on the offscreen platform unless told
// otherwise). `beforeExit` runs while the application object still exists (to let go of windows).
#include <QApplication>
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <functional>
#include <type_traits>

template <class App>
int runQtBenchmarks(int argc, char** argv, const std::function<void()>& beforeExit = {}) {
  if (std::is_same_v<App, QApplication> && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  App app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (beforeExit) beforeExit();
  return 0;
}
