// Cost of one message lookup (the message file of the language is read once, then looked up
// from memory), of a window's worth, and of the read a language switch costs.
#include <benchmark/benchmark.h>

#include "app/core_paths.h"
#include "app/ini_reader.h"
#include "app/services.h"
#include "platform/settings_store.h"
#include "fakes/fakes.h"

static void setUpServices(Services& services) {
  services.setSettingsStore(std::make_unique<MemorySettingsStore>());
  setAppDir(services, QString::fromUtf8(QV_SOURCE_DIR) + "/data/");
  services.setLanguage("IT");
  buildLanguagePaths(services);
}

static void BM_MsgLookup(benchmark::State& state) {
  Services services;
  setUpServices(services);
  for (auto _ : state) benchmark::DoNotOptimize(services.msg(23060, " No Copyright Info founded ..."));
}
BENCHMARK(BM_MsgLookup);

// The main window's captions and tooltips: about 80 lookups.
static void BM_MainWindowTexts(benchmark::State& state) {
  Services services;
  setUpServices(services);
  for (auto _ : state)
    for (int i = 0; i < 80; ++i) benchmark::DoNotOptimize(services.msg(10701 + i, "x"));
}
BENCHMARK(BM_MainWindowTexts)->Unit(benchmark::kMicrosecond);

// A language switch: the next lookup reads the shipped message file again.
static void BM_LanguageSwitch(benchmark::State& state) {
  Services services;
  setUpServices(services);
  for (auto _ : state) {
    messageCatalogue().reload();
    benchmark::DoNotOptimize(services.msg(23060, " No Copyright Info founded ..."));
  }
}
BENCHMARK(BM_LanguageSwitch)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
