// Cost of one message lookup (the message file of the language is read once, then looked up
// from memory), of a window's worth, and of the read a language switch costs.
#include <benchmark/benchmark.h>

#include "app/core_paths.h"
#include "app/ini_reader.h"
#include "app/techmod2.h"
#include "platform/settings_store.h"
#include "fakes/fakes.h"

static void Setup(Techmod2& tm) {
  tm.settings = std::make_unique<MemorySettingsStore>();
  Set_App_Dir(tm, QString::fromUtf8(QV_SOURCE_DIR) + "/data/");
  tm.LangCode = "IT";
  Build_Language_Paths(tm);
}

static void BM_MsgLookup(benchmark::State& state) {
  Techmod2 tm;
  Setup(tm);
  for (auto _ : state) benchmark::DoNotOptimize(tm.Msg(23060, " No Copyright Info founded ..."));
}
BENCHMARK(BM_MsgLookup);

// The main window's captions and tooltips: about 80 lookups.
static void BM_MainWindowTexts(benchmark::State& state) {
  Techmod2 tm;
  Setup(tm);
  for (auto _ : state)
    for (int i = 0; i < 80; ++i) benchmark::DoNotOptimize(tm.Msg(10701 + i, "x"));
}
BENCHMARK(BM_MainWindowTexts)->Unit(benchmark::kMicrosecond);

// A language switch: the next lookup reads the shipped message file again.
static void BM_LanguageSwitch(benchmark::State& state) {
  Techmod2 tm;
  Setup(tm);
  for (auto _ : state) {
    Message_Catalogue().reload();
    benchmark::DoNotOptimize(tm.Msg(23060, " No Copyright Info founded ..."));
  }
}
BENCHMARK(BM_LanguageSwitch)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
