#pragma once
// Shared pieces of the search tests: files on disk, a recording host for the search window, a
// scripted tag source, and a way to read the disk as an ordinary user when the tests run as root.
#include <gtest/gtest.h>

#include <cstdio>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <unistd.h>

#include "formats/id3_tag.h"
#include "platform/file_system.h"
#include "platform/media_player.h"
#include "platform/settings_store.h"
#include "playlist/search/file_search_host.h"
#include "playlist/search/tag_filters.h"
#include "support/mp3_builder.h"
#include "support/test_env.h"

namespace fs = std::filesystem;

namespace searchtest {

inline fs::path root() { return fs::path(QFile::encodeName(qvtest::tempRoot()).toStdString()); }

// Writes `bytes` at `path` (byte path, so names that are not UTF-8 are written as they are),
// making the folders above it.
inline void writeFile(const fs::path& path, const QByteArray& bytes = "x") {
  fs::create_directories(path.parent_path());
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), f);
  std::fclose(f);
}

// Names that are not UTF-8 cannot be removed by the test's temporary folder (it works on text
// paths): this removes them at the end of the test.
struct RemoveAtEnd {
  fs::path path;
  ~RemoveAtEnd() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

inline void writeMp3(const fs::path& path, const qvtest::Mp3Tags& tags) { writeFile(path, qvtest::mp3Bytes(tags)); }

inline QByteArray readFixture(const char* name) {
  QFile f(qvtest::fixture(QStringLiteral("media/") + name));
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// While it lives, the process reaches the file system as the user "nobody", so that permissions
// hold also for a test run as root. Every thread of the process changes (the tag readers run on
// worker threads), as the effective ids do; `active` is false where the system does not allow it.
class AsOrdinaryUser {
 public:
  AsOrdinaryUser() {
    if (::geteuid() != 0) return;  // already an ordinary user
    active_ = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
  }
  ~AsOrdinaryUser() {
    if (::getuid() != 0) return;
    if (::seteuid(0) != 0 || ::setegid(0) != 0) std::abort();  // the rest of the run needs its own ids
  }
  bool active() const { return active_ || ::getuid() != 0; }

 private:
  bool active_ = false;
};

// Opens a folder and its parents to everyone (the test's temporary folder is its owner's alone).
inline void openToAll(const fs::path& folder) {
  for (fs::path p = folder; p != p.root_path() && p.has_parent_path(); p = p.parent_path()) {
    std::error_code ec;
    fs::permissions(p, fs::perms::others_read | fs::perms::others_exec | fs::perms::group_read | fs::perms::group_exec,
                    fs::perm_options::add, ec);
    if (p == fs::path("/tmp")) break;
  }
}

// Tags and information strings by path; a path not listed cannot be read. Read in place, on the
// thread that asks (no detached readings): a search's worker.
struct ScriptedTagSource : SearchTagSource {
  std::map<fs::path, Mp3TagFields> mp3;
  std::map<fs::path, WmaInfoFields> wma;
  std::atomic<int> reads{0};
  TagReading detachedReading(const fs::path&, TagKind) override { return nullptr; }
  std::optional<Mp3TagFields> readMp3(const fs::path& file) override {
    ++reads;
    const auto it = mp3.find(file);
    if (it == mp3.end()) return std::nullopt;
    return it->second;
  }
  std::optional<WmaInfoFields> readWma(const fs::path& file) override {
    ++reads;
    const auto it = wma.find(file);
    if (it == wma.end()) return std::nullopt;
    return it->second;
  }
};

// The real readers: TagLib for MP3 files and a measuring media player for WMA files.
struct RealTagSource {
  GstMediaPlayer player{MediaOutputConfig{}, true};
  AdapterTagSource source{[] { return std::make_unique<TagLibId3TagReader>(); }, player};
};

// Records what the window asks of the program.
struct RecordingHost : FileSearchHost {
  MemorySettingsStore store;
  std::map<int, QString> messages;  // texts other than the English defaults
  std::vector<fs::path> opened, playlistFiles, entries;
  QString last = "/last/";
  std::deque<QString> folderAnswers;
  std::vector<std::pair<QString, QString>> browsed;  // start folder, title
  SearchTagSource* tags = nullptr;

  void openChosenFile(const fs::path& f) override { opened.push_back(f); }
  void addPlaylistFile(const fs::path& f) override { playlistFiles.push_back(f); }
  void addPlaylistEntry(const fs::path& f) override { entries.push_back(f); }
  void addPlaylistEntries(const std::vector<fs::path>& files) override {
    entries.insert(entries.end(), files.begin(), files.end());
  }
  QString lastFolder() const override { return last; }
  void setLastFolder(const QString& f) override { last = f; }
  QString browseForFolder(QWidget*, const QString& start, const QString& title) override {
    browsed.emplace_back(start, title);
    if (folderAnswers.empty()) return {};
    QString a = folderAnswers.front();
    folderAnswers.pop_front();
    return a;
  }
  QString msg(int n, const QString& english) const override {
    const auto it = messages.find(n);
    return it == messages.end() ? english : it->second;
  }
  SettingsStore& settings() override { return store; }
  SearchTagSource& tagSource() override { return *tags; }
};

}  // namespace searchtest
