#pragma once
// The folder scanner (FoundFiles): collects the files whose names match a pattern in a folder and,
// on request, in every folder below it, as an ordered collection of file records.
//
// Order: for every folder, first each subfolder complete, then the folder's own matching files;
// a folder's entries are taken in name order (letter case aside), so the order is the same on
// every run. Hidden files are included; folders are never recorded, nor anything that is not a
// regular file (a link to one counts). Links to folders are not entered, the scan stays on the
// file system of the folder it starts in, and a folder already listed is never listed again, so
// every scan ends and each file appears once.
//
// The scan runs where it is called, without the event loop (a search calls it on a worker thread).
// While the folder pass walks a folder it reports the folder being listed (`statusWord`, a blank
// and the folder with its trailing "/"), and stops at the next entry once the search's stop flag
// (or the call's own) is raised: every level then returns at once without its own files, keeping
// the records found before. A folder that cannot be listed counts as empty.
#include <QString>
#include <atomic>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "playlist/search/file_properties.h"

class FileSystem;

// Whether a file name matches a pattern: "*" any run of characters, "?" one character, letter case
// ignored; a pattern ending in ".*" also matches names without a dot ("*.*" matches every name).
bool nameMatchesPattern(std::string_view name, std::string_view pattern);

class FoundFiles {
 public:
  // `searchStop`: the search's stop request, read at every entry of a folder pass; it may be
  // raised from another thread.
  explicit FoundFiles(const std::atomic<bool>& searchStop, const FileSystem* fileSystem = nullptr);

  // Before each entry of a folder pass; the folder being listed. Unset: nothing.
  std::function<void()> onEntry;
  std::function<void(const QString&)> status;
  QString statusWord = QStringLiteral("Searching folder");
  // Each record as the scan adds it, by its position (from 1), so that a run can take the files
  // as they are found. Unset: nothing.
  std::function<void(long position)> found;

  // `fileSpec`: a folder, "/" and a pattern. Returns the number of records when the scan ends.
  // An outermost call starts from an empty collection.
  long loadFiles(const std::filesystem::path& fileSpec, bool recursive, bool& stop);

  // Replaces the collection by an empty one.
  void clear();
  // Adds a record for `filename` under `key`, or under the path when `key` is empty. A key already
  // present: null (an explicit key) or the record already there (the path as key).
  const FileProperties* add(const std::filesystem::path& filename, const QString& key = QString());
  // Position from 1.
  const FileProperties& item(long position) const { return records_.at(std::size_t(position - 1)); }
  const FileProperties* item(const QString& key) const;
  long count() const { return long(records_.size()); }
  void remove(long position);
  void remove(const QString& key);
  // The records in order (NewEnum).
  auto begin() const { return records_.begin(); }
  auto end() const { return records_.end(); }

  // The loadFiles calls in progress, nested ones included; 0 between scans.
  int depth() const { return depth_; }

 private:
  void scanFolder(const std::string& folder, const std::string& pattern, bool recursive, bool& stop, bool outermost);
  const std::unordered_map<std::string, std::size_t>& keyIndex() const;

  const std::atomic<bool>& searchStop_;
  const FileSystem* fs_;
  std::vector<FileProperties> records_;
  // Each record's key: its path, or the key it was added under. A scan adds only paths it has not
  // seen (every folder is listed once), so the index is built when a key is first looked up.
  std::vector<std::string> explicitKeys_;  // per record; empty for a path key
  mutable std::unordered_map<std::string, std::size_t> index_;
  mutable bool indexed_ = true;
  int depth_ = 0;
  // Of the outermost scan: its file system, and the folders listed so far.
  std::uint64_t device_ = 0;
  std::set<std::pair<std::uint64_t, std::uint64_t>> listed_;
};
