#include "playlist/search/folder_scanner.h"
#include "playlist/search/search_run.h"
#include "search_fixture.h"

using namespace searchtest;

namespace {
// A run and what it has shown: the rows, the count and the status as the batches brought them.
struct RunRig {
  ScriptedTagSource tags;
  qint64 clock = 0;
  FileSearchRun run{tags, [](int, const QString& e) { return e; }};
  std::vector<SearchResultRow> rows;
  QString count = "before", status;
  int batches = 0;
  std::function<void(const SearchBatch&)> onBatch;
  RunRig() {
    run.clockMs = [this] { return clock; };
    run.homeFolder = pathText(root());
    QObject::connect(&run, &FileSearchRun::progressed, [this](const SearchBatch& b) {
      ++batches;
      rows.insert(rows.end(), b.rows.begin(), b.rows.end());
      count = runningCountText(b.examined);
      if (!b.status.isNull()) status = b.status;
      if (onBatch) onBatch(b);
    });
  }
  // Runs `request` to its end (or its halt); the result line for the rows shown.
  QString search(const SearchRequest& request) {
    rows.clear();
    run.start(request);
    EXPECT_TRUE(qvtest::waitUntil([this] { return !run.running(); }));
    return run.resultLine(int(rows.size()));
  }
  std::vector<long> keys() const {
    std::vector<long> k;
    for (const auto& r : rows) k.push_back(r.key);
    return k;
  }
};
}  // namespace

TEST(SearchRun, FolderAndPatternAsTheRunTakesThem) {
  struct Case { const char* typed; const char* folder; };
  const Case folders[] = {{"  /m/music/ ", "/m/music"}, {"/m//", "/m/"}, {"/", "/"}, {"", "/home/u"}, {"  ", "/home/u"}};
  for (const Case& c : folders) EXPECT_EQ(normaliseSearchFolder(c.typed, "/home/u"), c.folder) << c.typed;
  const Case patterns[] = {{"", "*.mp3"}, {".wma", "*.mp3"}, {"*", "*.mp3"}, {"song", "song.mp3"},
                           {"*.mid", "*.mid"}, {" a.b ", "a.b"}, {"x*.*", "x*.*"}};
  for (const Case& c : patterns) EXPECT_EQ(normaliseSearchPattern(c.typed), c.folder) << c.typed;
  EXPECT_EQ(runningCountText(40), "40 Files ...");
  EXPECT_EQ(checkedCountCaption(25, 3, "Selected"), "25 Files - 3 Selected");
}

TEST(SearchRun, RowsKeysCountAndResultLineWithTagFilters) {
  RunRig rig;
  const fs::path r = root() / "m";
  for (int i = 1; i <= 100; ++i) {
    const fs::path p = r / QString("s%1.mp3").arg(i, 3, 10, QChar('0')).toStdString();
    writeFile(p);
    rig.tags.mp3[p] = {i == 7 || i == 40 ? "Blue Harbour" : "Other", "", "", "", "", "", false};
  }
  rig.onBatch = [&](const SearchBatch& b) {
    if (b.last) rig.clock = 6500;
  };
  SearchRequest req{pathText(r) + "/", "*.MP3", true, true, {"harbour", "", "", "", "", "", "[none]"}};
  EXPECT_EQ(rig.search(req), "Found 2 files in 6 second(s)");  // the seconds are the clock's
  EXPECT_EQ(rig.run.folder(), pathText(r));
  EXPECT_EQ(rig.keys(), (std::vector<long>{7, 40}));
  EXPECT_EQ(rig.rows[0].name, "s007.mp3");
  EXPECT_EQ(rig.rows[0].folder, pathText(r) + "/");
  EXPECT_EQ(rig.count, "100 Files ...");  // every file gone through, not the last one listed

  // Filtering on with every field empty lists everything but the MP3 files that cannot be read.
  rig.clock = 0;
  rig.tags.mp3.erase(r / "s050.mp3");
  writeFile(r / "notes.txt");
  req.patternText = "*.*";
  req.fields = {};
  rig.search(req);
  EXPECT_EQ(rig.rows.size(), 100u);  // 99 readable MP3 files and the text file
  EXPECT_EQ(rig.count, "101 Files ...");
  // Without filtering no file is opened.
  const int reads = rig.tags.reads;
  req.tagFiltering = false;
  req.fields.title = "nothing matches this";
  rig.search(req);
  EXPECT_EQ(rig.rows.size(), 101u);
  EXPECT_EQ(rig.tags.reads, reads);
}

TEST(SearchRun, WmaAndOtherFilesAndAWmaThatCannotBeLoaded) {
  RunRig rig;
  const fs::path r = root() / "m";
  for (const char* f : {"a.wma", "b.wma", "broken.wma", "c.mid"}) writeFile(r / f);
  rig.tags.wma[r / "a.wma"] = {"Windward", "Gale", "(C) 2003", "clip"};
  rig.tags.wma[r / "b.wma"] = {"Leeward", "Gale", "", ""};
  SearchRequest req{pathText(r), "*.*", false, true, {"", "gale", "ALBUM", "", "", "1999", "Rock"}};
  // Album, year and genre do not apply to WMA files; the broken one is left out and the run goes on.
  EXPECT_TRUE(rig.search(req).startsWith("Found 3 files in "));
  ASSERT_EQ(rig.rows.size(), 3u);
  EXPECT_EQ(rig.rows[0].name, "a.wma");
  EXPECT_EQ(rig.rows[1].name, "b.wma");
  EXPECT_EQ(rig.rows[2].name, "c.mid");  // passes every filter without being opened
  req.fields.title = "wind";
  rig.search(req);
  ASSERT_EQ(rig.rows.size(), 2u);
  EXPECT_EQ(rig.rows[0].name, "a.wma");
}

TEST(SearchRun, RowsComeAsTheScanFindsThemAndAHaltKeepsThoseShown) {
  RunRig rig;
  const fs::path r = root() / "m";
  for (int i = 0; i < 20; ++i) {
    writeFile(r / ("d" + std::to_string(i)) / "x.mp3");
    rig.tags.mp3[r / ("d" + std::to_string(i)) / "x.mp3"] = {"t", "", "", "", "", "", false};
  }
  // One file a batch: each folder's file comes as soon as the scan has found it, in scan order.
  rig.run.filesPerBatch = 1;
  rig.onBatch = [&](const SearchBatch&) {
    if (rig.rows.size() == 2) rig.run.halt();
  };
  SearchRequest req{pathText(r), "", true, false, {}};
  EXPECT_EQ(rig.search(req), "Found 2 files in 0 second(s)");
  EXPECT_EQ(rig.keys(), (std::vector<long>{1, 2}));
  EXPECT_EQ(rig.rows[0].folder, pathText(r) + "/d0/");
  EXPECT_EQ(rig.rows[1].folder, pathText(r) + "/d1/");
  EXPECT_EQ(rig.count, "2 Files ...");
  EXPECT_EQ(rig.status, "Searching folder " + pathText(r) + "/");
  // Nothing of the halted run comes after.
  const int batches = rig.batches;
  qvtest::spin(50);
  EXPECT_EQ(rig.batches, batches);

  // Halt while the tags are read: the files read and shown so far stay shown and counted.
  rig.onBatch = [&](const SearchBatch&) {
    if (rig.rows.size() == 5) rig.run.halt();
  };
  req.tagFiltering = true;
  EXPECT_EQ(rig.search(req), "Found 5 files in 0 second(s)");
  EXPECT_EQ(rig.count, "5 Files ...");
  EXPECT_LT(rig.tags.reads, 20);

  // A run started while one goes replaces it: only the new one's rows come, and its count.
  req.tagFiltering = false;
  bool restarted = false;
  rig.onBatch = [&](const SearchBatch&) {
    if (restarted || rig.rows.empty()) return;
    restarted = true;
    rig.rows.clear();
    rig.run.start({pathText(r / "d3"), "", false, false, {}});
  };
  rig.search(req);
  ASSERT_EQ(rig.rows.size(), 1u);
  EXPECT_EQ(rig.rows[0].folder, pathText(r) + "/d3/");
  EXPECT_EQ(rig.count, "1 Files ...");
}

TEST(SearchRun, TextsInTheUsersLanguage) {
  RunRig rig;
  const std::map<int, QString> italian = {{456, "Trovati"}, {457, "secondo/i"}, {23601, "Ricerca nella cartella"},
                                          {23604, "file in"}, {23605, "[nessuno]"}};
  FileSearchRun run{rig.tags, [&](int n, const QString& e) {
                      const auto it = italian.find(n);
                      return it == italian.end() ? e : it->second;
                    }};
  run.clockMs = [] { return qint64(0); };
  const fs::path r = root() / "m";
  writeFile(r / "sub" / "a.mp3");
  rig.tags.mp3[r / "sub" / "a.mp3"] = {"t", "", "", "", "", "Rock", false};
  std::vector<QString> statuses;
  int rows = 0;
  QObject::connect(&run, &FileSearchRun::progressed, [&](const SearchBatch& b) {
    rows += int(b.rows.size());
    if (!b.status.isNull()) statuses.push_back(b.status);
  });
  // The genre list's first entry, as the window shows it in Italian, filters nothing.
  run.start({pathText(r), "*.mp3", true, true, {"", "", "", "", "", "", "[nessuno]"}});
  EXPECT_TRUE(qvtest::waitUntil([&] { return !run.running(); }));
  EXPECT_EQ(rows, 1);
  ASSERT_FALSE(statuses.empty());
  EXPECT_EQ(statuses.front(), "Ricerca nella cartella " + pathText(r) + "/");
  EXPECT_EQ(run.resultLine(rows), "Trovati 1 file in 0 secondo/i");
  EXPECT_EQ(runningCountText(4, "file ..."), "4 file ...");
  EXPECT_EQ(checkedCountCaption(25, 3, "Selezionati", "file -"), "25 file - 3 Selezionati");
}
