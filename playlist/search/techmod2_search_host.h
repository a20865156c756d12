#pragma once
// The search window's host over the program's present services: the transport's open procedure
// for a chosen file, the playlist's add procedures, LastFolder and ChosenFile, the message file,
// the settings store and the file dialogs (the folder browser) of Techmod2, and the tag readers
// (TagLib, and the measuring media player for WMA information).
#include <memory>

#include "playlist/search/file_search_host.h"

class Techmod2;
class MediaPlayer;
class PlayerTransport;
class AdapterTagSource;

class Techmod2FileSearchHost : public FileSearchHost {
 public:
  // `transport` opens the chosen files (null: none; the chosen file is only noted); it outlives the
  // host. `measuring`: the program's measuring media player; without one the host makes its own.
  Techmod2FileSearchHost(Techmod2& tm, PlayerTransport* transport, MediaPlayer* measuring = nullptr);
  ~Techmod2FileSearchHost() override;

  void openChosenFile(const std::filesystem::path& file) override;
  void addPlaylistFile(const std::filesystem::path& file) override;
  void addPlaylistEntry(const std::filesystem::path& file) override;
  QString lastFolder() const override;
  void setLastFolder(const QString& folder) override;
  QString browseForFolder(QWidget* owner, const QString& startFolder, const QString& title) override;
  QString msg(int number, const QString& english) const override;
  SettingsStore& settings() override;
  SearchTagSource& tagSource() override;

 private:
  Techmod2& tm_;
  PlayerTransport* transport_;
  std::unique_ptr<MediaPlayer> ownPlayer_;
  std::unique_ptr<AdapterTagSource> tags_;
};
