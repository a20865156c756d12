/*
 * Supplies the host's event-loop pass and adds several files one by one in order.
 */
#include "playlist/search/file_search_host.h"

#include <QCoreApplication>

void FileSearchHost::yield() { QCoreApplication::processEvents(); }

void FileSearchHost::addPlaylistEntries(const std::vector<std::filesystem::path>& files) {
  for (const std::filesystem::path& f : files) addPlaylistEntry(f);
}
