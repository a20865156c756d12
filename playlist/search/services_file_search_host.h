#pragma once
// The search window's host over the program's present services: the transport's open procedure
// for a chosen file, the playlist's add procedures and its note of the chosen file, lastFolder, the message file,
// the settings store and the file dialogs (the folder browser) of Services, and the tag readers
// (TagLib, and the measuring media player for WMA information). The player and the playlist hold
// paths as text: a file whose name is not valid UTF-8 is refused with a message there, rather
// than opened or listed under a name that means another file.
#include <memory>

#include "playlist/search/file_search_host.h"

class Services;
class PlaylistModel;
class MediaPlayer;
class PlayerTransport;
class AdapterTagSource;

class ServicesFileSearchHost : public FileSearchHost {
 public:
  // `list` takes the entries and notes the chosen file (through its host, for the player); its
  // services are the host's. `transport` opens the chosen files (null: none; the chosen file is
  // only noted); both outlive the host. `measuring`: the program's measuring media player; without
  // one the host makes its own.
  ServicesFileSearchHost(PlaylistModel& list, PlayerTransport* transport, MediaPlayer* measuring = nullptr);
  ~ServicesFileSearchHost() override;

  void openChosenFile(const std::filesystem::path& file) override;
  void addPlaylistFile(const std::filesystem::path& file) override;
  void addPlaylistEntry(const std::filesystem::path& file) override;
  void addPlaylistEntries(const std::vector<std::filesystem::path>& files) override;
  QString lastFolder() const override;
  void setLastFolder(const QString& folder) override;
  QString browseForFolder(QWidget* owner, const QString& startFolder, const QString& title) override;
  QString msg(int number, const QString& english) const override;
  SettingsStore& settings() override;
  SearchTagSource& tagSource() override;

 private:
  // The file's name as text; false, after saying so, when the name is no valid UTF-8 text (its
  // text would name another file, or none).
  bool nameAsText(const std::filesystem::path& file, QString& text);
  Services& services_;
  PlaylistModel& list_;
  PlayerTransport* transport_;
  std::unique_ptr<MediaPlayer> ownPlayer_;
  std::unique_ptr<AdapterTagSource> tags_;
};
