/*
 * Keeps a folder tree in one flat map from normalized path to node, so parents and children are
 * found by comparing paths. The add calls fill in missing parent folders, and the queries return
 * nothing for an unknown path. Paths passed in are normalized first, which lets different
 * spellings meet at one key.
 */
#include "fakes/fake_file_system.h"

namespace fs = std::filesystem;

namespace {
// "/a/b/" and "/a/./b" are "/a/b".
fs::path normal(const fs::path& p) {
  fs::path n = p.lexically_normal();
  // A trailing slash survives lexically_normal as an empty filename, which parent_path drops. The
  // root has no filename either and must stay as it is.
  if (!n.has_filename() && n != n.root_path()) n = n.parent_path();
  return n;
}
}  // namespace

void FakeFileSystem::addFolder(const fs::path& folder, std::uint64_t device) {
  const fs::path p = normal(folder);
  // The root is its own parent, which ends the recursion. Missing ancestors take this folder's
  // device number; existing ones keep theirs.
  if (p.has_parent_path() && p.parent_path() != p && !nodes_.count(p.parent_path().native()))
    addFolder(p.parent_path(), device);
  Node& n = nodes_[p.native()];
  n.kind = EntryKind::Folder;
  n.device = device;
  n.inode = nextInode_++;
}

void FakeFileSystem::addFile(const fs::path& path, FileFacts facts) {
  const fs::path p = normal(path);
  if (!nodes_.count(p.parent_path().native())) addFolder(p.parent_path());
  Node& n = nodes_[p.native()];
  n.kind = EntryKind::File;
  n.facts = facts;
  n.inode = nextInode_++;
}

void FakeFileSystem::addOther(const fs::path& path) {
  const fs::path p = normal(path);
  if (!nodes_.count(p.parent_path().native())) addFolder(p.parent_path());
  nodes_[p.native()].kind = EntryKind::Other;
}

void FakeFileSystem::refuse(const fs::path& folder) { refused_.push_back(normal(folder)); }

std::optional<FolderListing> FakeFileSystem::listFolder(const fs::path& folder, bool) const {
  const fs::path key = normal(folder);
  const auto it = nodes_.find(key.native());
  if (it == nodes_.end() || it->second.kind != EntryKind::Folder) return std::nullopt;
  for (const fs::path& r : refused_)
    if (r == key) return std::nullopt;
  FolderListing out;
  out.device = it->second.device;
  out.inode = it->second.inode;
  for (const auto& [name, node] : nodes_) {
    const fs::path child(name);
    // Direct children only: "/a" lists "/a/b" but not "/a/b/c". The second test keeps the root,
    // its own parent, out of its own listing.
    if (child.parent_path() == key && child != key) out.entries.push_back({child.filename().native(), node.kind});
  }
  return out;
}

std::optional<FileFacts> FakeFileSystem::fileFacts(const fs::path& path) const {
  const auto it = nodes_.find(normal(path).native());
  if (it == nodes_.end() || it->second.kind != EntryKind::File) return std::nullopt;
  FileFacts f = it->second.facts;
  f.inode = it->second.inode;
  return f;
}

std::optional<VolumeFacts> FakeFileSystem::volumeFacts(const fs::path& path) const {
  const std::string p = normal(path).native();
  if (!nodes_.count(p)) return std::nullopt;
  const VolumeFacts* best = nullptr;
  // Starting at 0 with >= below lets an empty prefix match as the last resort.
  std::size_t bestLength = 0;
  for (const auto& [prefix, v] : volumes)
    if (p.compare(0, prefix.size(), prefix) == 0 && prefix.size() >= bestLength) {
      best = &v;
      bestLength = prefix.size();
    }
  if (!best) return std::nullopt;
  return *best;
}
