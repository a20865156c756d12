#pragma once
// The main of a benchmark that needs a Qt application object: App is QCoreApplication, or
// QApplication for benchmarks that build windows (they run on the offscreen platform unless told
// otherwise).
#include <QApplication>
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <type_traits>

template <class App>
int RunQtBenchmarks(int argc, char** argv) {
  if (std::is_same_v<App, QApplication> && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  App app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
