/*
 * Collects the files below a folder whose names match a pattern, and keeps them as records found
 * by position or by key. A load splits its spec into folder and pattern, then walks the tree depth
 * first, reporting through callbacks as it goes. The records and their explicit keys are parallel
 * lists that must change together. The key index is derived from them and rebuilt at the next
 * lookup after a scan or a removal marks it stale.
 */
#include "playlist/search/folder_scanner.h"

#include <QString>
#include <algorithm>

#include "platform/file_system.h"

namespace fs = std::filesystem;

namespace {

bool isAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char foldAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Glob over a name and a pattern of the same kind of units; `fold` makes letter case alike.
template <class Text, class Fold>
bool glob(const Text& name, const Text& pat, Fold fold) {
  using Unit = std::decay_t<decltype(name[0])>;
  const Unit star = Unit('*'), question = Unit('?');
  std::size_t n = 0, p = 0, starAt = std::string::npos, resume = 0;
  while (n < name.size()) {
    if (p < pat.size() && pat[p] == star) {
      starAt = p++;
      resume = n;
    } else if (p < pat.size() && (pat[p] == question || fold(pat[p]) == fold(name[n]))) {
      ++n;
      ++p;
    } else if (starAt != std::string::npos) {
      // On a mismatch the last star takes one more unit and matching resumes behind it. For "aab"
      // against "*ab", the star first takes nothing and fails at the second "a", then takes one
      // "a" and the rest fits. Going back to the last star alone is enough, as an earlier one
      // could gain nothing more.
      p = starAt + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == star) ++p;
  return p == pat.size();
}

// Whole code points rather than UTF-16 units, so that a "?" never matches half of a surrogate
// pair.
std::u32string unicodeUnits(std::string_view s) {
  const QString text = QString::fromUtf8(s.data(), qsizetype(s.size())).toCaseFolded();
  std::u32string out;
  for (const uint c : text.toUcs4()) out.push_back(char32_t(c));
  return out;
}

bool matches(std::string_view name, std::string_view pattern) {
  // Both texts must be ASCII for the byte comparison; otherwise "?" would match a single byte of a
  // longer UTF-8 character.
  if (isAscii(name) && isAscii(pattern)) return glob(name, pattern, foldAscii);
  return glob(unicodeUnits(name), unicodeUnits(pattern), [](char32_t c) { return c; });
}

// Name order with letter case aside (A, b, C), the bytes deciding between names equal so.
bool nameBefore(const FolderEntry& a, const FolderEntry& b) {
  const std::size_t n = std::min(a.name.size(), b.name.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char x = foldAscii(a.name[i]), y = foldAscii(b.name[i]);
    // Compared unsigned, so that UTF-8 bytes from 0x80 up sort after ASCII even where char is
    // signed.
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
  return a.name < b.name;
}

// Counts a call in progress for as long as it lives, so that early returns lower the depth too.
struct DepthCount {
  explicit DepthCount(int& d) : d_(d) { ++d_; }
  ~DepthCount() { --d_; }
  int& d_;
};

}  // namespace

bool nameMatchesPattern(std::string_view name, std::string_view pattern) {
  // A closing ".*" also accepts names without a dot: "README" fails "*.*" as it stands, then
  // matches the shortened "*".
  if (matches(name, pattern)) return true;
  return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
         name.find('.') == std::string_view::npos && matches(name, pattern.substr(0, pattern.size() - 2));
}

// The stop flag and a file system passed in are kept by reference, not copied, so both must
// outlive this object.
FoundFiles::FoundFiles(const std::atomic<bool>& searchStop, const FileSystem* fileSystem)
    : searchStop_(searchStop), fs_(fileSystem ? fileSystem : &realFileSystem()) {}

long FoundFiles::loadFiles(const fs::path& fileSpec, bool recursive, bool& stop) {
  const DepthCount counting(depth_);
  // Only the outermost call starts afresh. A load made from one of the scan's callbacks adds to
  // the same results and shares the record of folders already listed.
  if (depth_ == 1) {
    clear();
    listed_.clear();
    device_ = 0;
  }
  // The folder and the name pattern after its last slash.
  const std::string& folderAndPattern = fileSpec.native();
  const std::size_t slash = folderAndPattern.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string("/") : folderAndPattern.substr(0, slash + 1);
  const std::string pattern =
      slash == std::string::npos ? folderAndPattern : folderAndPattern.substr(slash + 1);
  scanFolder(folder, pattern, recursive, stop, depth_ == 1);
  return count();
}

void FoundFiles::scanFolder(const std::string& folder, const std::string& pattern, bool recursive, bool& stop,
                          bool outermost) {
  // A nested level counts as a call in progress as well.
  const DepthCount counting(depth_);
  // The folder the user named may be a link; the folders found below it are never followed.
  std::optional<FolderListing> listing = fs_->listFolder(folder, outermost);
  if (!listing) return;
  // The outermost folder sets the device, and subfolders on another device are left out.
  if (outermost) device_ = listing->device;
  else if (listing->device != device_) return;
  // Device and inode identify a folder whatever path led to it, so none is listed twice in one
  // load.
  if (!listed_.insert({listing->device, listing->inode}).second) return;
  std::vector<FolderEntry>& entries = listing->entries;
  std::sort(entries.begin(), entries.end(), nameBefore);

  if (recursive) {
    QString listingText;  // made once for the folder, at its first subfolder
    for (const FolderEntry& e : entries) {
      if (onEntry) onEntry();
      if (stop || searchStop_.load(std::memory_order_relaxed)) return;
      if (e.kind != EntryKind::Folder) continue;
      if (status) {
        if (listingText.isNull()) listingText = statusWord + QLatin1Char(' ') + pathText(folder);
        status(listingText);
      }
      // The nested level gets a flag of its own, so the caller's flag is looked at again only when
      // control is back here; searchStop_ is checked at every level.
      bool ownStop = false;
      scanFolder(folder + e.name + "/", pattern, recursive, ownStop, false);
    }
    // A stop raised during the last subfolder keeps this folder's files out as well.
    if (stop || searchStop_.load(std::memory_order_relaxed)) return;
  }
  // Files come after the subfolders, so "/m/a/x.mp3" precedes "/m/b.mp3" in the results.
  for (const FolderEntry& e : entries)
    if (e.kind == EntryKind::File && nameMatchesPattern(e.name, pattern)) {
      records_.emplace_back(folder + e.name, fs_);
      explicitKeys_.emplace_back();
      indexed_ = false;
      if (found) found(count());
    }
}

void FoundFiles::clear() {
  records_.clear();
  explicitKeys_.clear();
  index_.clear();
  // An empty index is already right for no records.
  indexed_ = true;
}

const std::unordered_map<std::string, std::size_t>& FoundFiles::keyIndex() const {
  if (!indexed_) {
    index_.clear();
    // Where two records share a key, emplace keeps the earlier one.
    for (std::size_t i = 0; i < records_.size(); ++i)
      index_.emplace(explicitKeys_[i].empty() ? records_[i].pathBytes() : explicitKeys_[i], i);
    indexed_ = true;
  }
  return index_;
}

const FileProperties* FoundFiles::add(const fs::path& filename, const QString& key) {
  const std::string k = key.isEmpty() ? filename.native() : key.toStdString();
  const auto& index = keyIndex();
  // A path already present returns its existing record, while an explicit key already taken gives
  // null and adds nothing.
  if (const auto it = index.find(k); it != index.end()) return key.isEmpty() ? &records_[it->second] : nullptr;
  // The position is taken before the record is appended, which keeps the index current without a
  // rebuild.
  index_.emplace(k, records_.size());
  records_.emplace_back(filename, fs_);
  explicitKeys_.push_back(key.isEmpty() ? std::string() : k);
  return &records_.back();
}

const FileProperties* FoundFiles::item(const QString& key) const {
  const auto& index = keyIndex();
  const auto it = index.find(key.toStdString());
  return it == index.end() ? nullptr : &records_[it->second];
}

void FoundFiles::remove(long position) {
  // Positions count from 1; one out of range is ignored.
  if (position < 1 || position > count()) return;
  records_.erase(records_.begin() + (position - 1));
  explicitKeys_.erase(explicitKeys_.begin() + (position - 1));
  // Every later record has moved down by one, so the indexed positions no longer hold.
  indexed_ = false;
}

void FoundFiles::remove(const QString& key) {
  // The record's offset in the list plus one is its position; an unknown key removes nothing.
  if (const FileProperties* r = item(key)) remove(long(r - records_.data()) + 1);
}
