#pragma once
// What the search window needs of the rest of the program. The program implements it (see
// ServicesFileSearchHost for one over the present services) and hands it to the window.
#include <QString>
#include <filesystem>
#include <vector>

class QWidget;
class SettingsStore;
class SearchTagSource;

class FileSearchHost {
 public:
  virtual ~FileSearchHost() = default;

  // Plays `file` at once: the opener of a file chosen in an open dialog or the search list
  // (it becomes the chosen file; a playlist file replaces the playlist and plays it).
  virtual void openChosenFile(const std::filesystem::path& file) = 0;
  // Reads a playlist file into the playlist after its entries and renumbers the list.
  virtual void addPlaylistFile(const std::filesystem::path& file) = 0;
  // Adds one file to the playlist as an entry, with its length.
  virtual void addPlaylistEntry(const std::filesystem::path& file) = 0;
  // Adds several files in their order.
  virtual void addPlaylistEntries(const std::vector<std::filesystem::path>& files) = 0;

  // The folder of the last file chosen in an open dialog or the search list, ending with "/".
  virtual QString lastFolder() const = 0;
  virtual void setLastFolder(const QString& folder) = 0;

  // The folder browser; "" when the user cancels.
  virtual QString browseForFolder(QWidget* owner, const QString& startFolder, const QString& title) = 0;

  // The text of message `number` in the current language, else `english`.
  virtual QString msg(int number, const QString& english) const = 0;
  virtual SettingsStore& settings() = 0;
  // The readers of MP3 tags and WMA information strings.
  virtual SearchTagSource& tagSource() = 0;
};
