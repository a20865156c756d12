#pragma once
// The scriptable fake of platform/file_system.h, for tests and benchmarks.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

// A tree in memory: folders and files added by path ("/" separated); everything else is missing.
class FakeFileSystem : public FileSystem {
 public:
  void addFolder(const std::filesystem::path& folder, std::uint64_t device = 1);
  void addFile(const std::filesystem::path& path, FileFacts facts = {});
  void addOther(const std::filesystem::path& path);
  // A folder whose listing fails (it is still listed as a folder in its parent).
  void refuse(const std::filesystem::path& folder);
  std::map<std::string, VolumeFacts> volumes;  // by path prefix; the longest prefix wins

  std::optional<FolderListing> listFolder(const std::filesystem::path& folder, bool followLink) const override;
  std::optional<FileFacts> fileFacts(const std::filesystem::path& path) const override;
  std::optional<VolumeFacts> volumeFacts(const std::filesystem::path& path) const override;

 private:
  struct Node {
    EntryKind kind = EntryKind::Other;
    FileFacts facts;
    std::uint64_t device = 1, inode = 0;
  };
  std::map<std::string, Node> nodes_;  // by normal path
  std::vector<std::filesystem::path> refused_;
  std::uint64_t nextInode_ = 2;
};
