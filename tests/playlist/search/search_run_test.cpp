#include "playlist/search/folder_scanner.h"
#include "playlist/search/search_run.h"
#include "search_fixture.h"

using namespace searchtest;

namespace {
struct RecordingView : SearchRunView {
  std::vector<SearchResultRow> rows;
  QString count = "before", status;
  int clears = 0, repaints = 0, yields = 0;
  std::function<void(int)> onYield;  // with the number of this yield
  void clearRows() override {
    ++clears;
    rows.clear();
  }
  void addRow(SearchResultRow row) override { rows.push_back(std::move(row)); }
  int rowCount() const override { return int(rows.size()); }
  void setListedPosition(long i) override { count = runningCountText(i); }
  void setStatusText(const QString& t) override { status = t; }
  void repaint() override { ++repaints; }
  void yield() override {
    ++yields;
    if (onYield) onYield(yields);
  }
};

struct RunRig {
  bool stop = false;
  FoundFiles files{stop};
  ScriptedTagSource tags;
  RecordingView view;
  qint64 clock = 0;
  FileSearchRun run{files, stop, tags, view, [](int, const QString& e) { return e; }};
  RunRig() {
    run.clockMs = [this] { return clock; };
    run.homeFolder = pathText(root());
    files.yield = [this] { view.yield(); };
    files.status = [this](const QString& s) { view.setStatusText(s); };
  }
  std::vector<long> keys() const {
    std::vector<long> k;
    for (const auto& r : view.rows) k.push_back(r.key);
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
  rig.view.onYield = [&](int) { rig.clock += 30; };
  SearchRequest req{pathText(r) + "/", "*.MP3", true, true, {"harbour", "", "", "", "", "", "[none]"}};
  EXPECT_EQ(rig.run.searchFiles(req), pathText(r));
  EXPECT_EQ(rig.keys(), (std::vector<long>{7, 40}));
  EXPECT_EQ(rig.view.rows[0].name, "s007.mp3");
  EXPECT_EQ(rig.view.rows[0].folder, pathText(r) + "/");
  EXPECT_EQ(rig.view.count, "40 Files ...");
  EXPECT_EQ(rig.view.repaints, 1);
  EXPECT_EQ(rig.view.status, QString("Found 2 files in %1 second(s)").arg(rig.clock / 1000));
  EXPECT_GE(rig.clock / 1000, 6);  // the seconds are the clock's

  // Filtering on with every field empty lists everything but the MP3 files that cannot be read.
  rig.tags.mp3.erase(r / "s050.mp3");
  writeFile(r / "notes.txt");
  req.patternText = "*.*";
  req.fields = {};
  rig.run.searchFiles(req);
  EXPECT_EQ(rig.view.rows.size(), 100u);  // 99 readable MP3 files and the text file
  // Without filtering no file is opened.
  const int reads = rig.tags.reads;
  req.tagFiltering = false;
  req.fields.title = "nothing matches this";
  rig.run.searchFiles(req);
  EXPECT_EQ(rig.view.rows.size(), 101u);
  EXPECT_EQ(rig.tags.reads, reads);
}

TEST(SearchRun, WmaAndOtherFilesAndAWmaThatCannotBeLoaded) {
  RunRig rig;
  const fs::path r = root() / "m";
  for (const char* f : {"a.wma", "b.wma", "broken.wma", "c.mid"}) writeFile(r / f);
  rig.tags.wma[r / "a.wma"] = {"Windward", "Gale", "(C) 2003", "clip"};
  rig.tags.wma[r / "b.wma"] = {"Leeward", "Gale", "", ""};
  SearchRequest req{pathText(r), "*.*", false, true, {"", "gale", "ALBUM", "", "", "1999", "Rock"}};
  rig.run.searchFiles(req);
  // Album, year and genre do not apply to WMA files; the broken one is left out and the run goes on.
  ASSERT_EQ(rig.view.rows.size(), 3u);
  EXPECT_EQ(rig.view.rows[0].name, "a.wma");
  EXPECT_EQ(rig.view.rows[1].name, "b.wma");
  EXPECT_EQ(rig.view.rows[2].name, "c.mid");  // passes every filter without being opened
  EXPECT_TRUE(rig.view.status.startsWith("Found 3 files in "));
  req.fields.title = "wind";
  rig.run.searchFiles(req);
  ASSERT_EQ(rig.view.rows.size(), 2u);
  EXPECT_EQ(rig.view.rows[0].name, "a.wma");
}

TEST(SearchRun, RowsComeAsTheScanFindsThemAndAStopKeepsThoseFound) {
  RunRig rig;
  const fs::path r = root() / "m";
  for (int i = 0; i < 20; ++i) {
    writeFile(r / ("d" + std::to_string(i)) / "x.mp3");
    rig.tags.mp3[r / ("d" + std::to_string(i)) / "x.mp3"] = {"t", "", "", "", "", "", false};
  }
  // Each folder's file is listed as soon as the scan has found it, before the next folder.
  std::vector<std::size_t> rowsAtYield;
  rig.view.onYield = [&](int n) {
    rowsAtYield.push_back(rig.view.rows.size());
    if (n == 3) rig.stop = true;  // at the second folder: d0's file is in, nothing after it
  };
  SearchRequest req{pathText(r), "", true, false, {}};
  rig.run.searchFiles(req);
  EXPECT_EQ(rig.keys(), std::vector<long>{1});
  EXPECT_EQ(rig.view.rows[0].folder, pathText(r) + "/d0/");
  // The folder d0 and its file, then d0's file listed (and a yield after it, where the stop came),
  // then the next folder's entry, where the scan stops.
  EXPECT_EQ(rowsAtYield, (std::vector<std::size_t>{0, 0, 1, 1}));
  EXPECT_EQ(rig.view.count, "1 Files ...");
  EXPECT_EQ(rig.view.status, "Found 1 files in 0 second(s)");
  EXPECT_EQ(rig.view.repaints, 0);

  // Stop while the tags are read: one yield per folder entry and one after each file, so the fifth
  // file's yield comes at the fifteenth; the files read so far stay listed and counted.
  rig.stop = false;
  rig.view.yields = 0;
  rig.view.onYield = [&](int n) {
    if (n == 15) rig.stop = true;
  };
  req.tagFiltering = true;
  rig.run.searchFiles(req);
  EXPECT_EQ(rig.view.rows.size(), 5u);
  EXPECT_EQ(rig.view.status, "Found 5 files in 0 second(s)");
  EXPECT_EQ(rig.view.count, "5 Files ...");
  EXPECT_EQ(rig.tags.reads, 5);
}

TEST(SearchRun, TextsInTheUsersLanguage) {
  RunRig rig;
  const std::map<int, QString> italian = {{456, "Trovati"}, {457, "secondo/i"}, {23601, "Ricerca nella cartella"},
                                          {23604, "file in"}, {23605, "[nessuno]"}};
  FileSearchRun run{rig.files, rig.stop, rig.tags, rig.view, [&](int n, const QString& e) {
                      const auto it = italian.find(n);
                      return it == italian.end() ? e : it->second;
                    }};
  run.clockMs = [] { return qint64(0); };
  const fs::path r = root() / "m";
  writeFile(r / "sub" / "a.mp3");
  rig.tags.mp3[r / "sub" / "a.mp3"] = {"t", "", "", "", "", "Rock", false};
  std::vector<QString> statuses;
  rig.files.status = [&](const QString& s) { statuses.push_back(s); };
  // The genre list's first entry, as the window shows it in Italian, filters nothing.
  run.searchFiles({pathText(r), "*.mp3", true, true, {"", "", "", "", "", "", "[nessuno]"}});
  EXPECT_EQ(rig.view.rows.size(), 1u);
  ASSERT_FALSE(statuses.empty());
  EXPECT_EQ(statuses.front(), "Ricerca nella cartella " + pathText(r) + "/");
  EXPECT_EQ(rig.view.status, "Trovati 1 file in 0 secondo/i");
  EXPECT_EQ(runningCountText(4, "file ..."), "4 file ...");
  EXPECT_EQ(checkedCountCaption(25, 3, "Selezionati", "file -"), "25 file - 3 Selezionati");
}
