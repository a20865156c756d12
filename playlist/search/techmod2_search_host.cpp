#include "playlist/search/techmod2_search_host.h"

#include "app/techmod2.h"
#include "platform/file_system.h"
#include "platform/id3_tag.h"
#include "platform/media_player.h"
#include "player/transport/player_transport.h"
#include "playlist/playlist_ops.h"
#include "playlist/search/tag_filters.h"

Techmod2FileSearchHost::Techmod2FileSearchHost(Techmod2& tm, PlayerTransport* transport, MediaPlayer* measuring)
    : tm_(tm), transport_(transport) {
  if (!measuring) {
    ownPlayer_ = std::make_unique<GstMediaPlayer>(MediaOutputConfig::fromSettings(tm.settings.get()), true);
    measuring = ownPlayer_.get();
  }
  tags_ = std::make_unique<AdapterTagSource>([] { return std::make_unique<TagLibId3TagReader>(); }, *measuring);
}

Techmod2FileSearchHost::~Techmod2FileSearchHost() = default;

void Techmod2FileSearchHost::openChosenFile(const std::filesystem::path& file) {
  tm_.ChosenFile = Path_Text(file);
  if (transport_) transport_->Open_Chosen_File(tm_.ChosenFile);
}

void Techmod2FileSearchHost::addPlaylistFile(const std::filesystem::path& file) {
  Ensure_Playlist_Loaded(tm_);
  Carica_Lista(tm_, Path_Text(file), QStringLiteral("ADD"));
  Riordina_Lista(tm_);
}

void Techmod2FileSearchHost::addPlaylistEntry(const std::filesystem::path& file) {
  Ensure_Playlist_Loaded(tm_);
  Aggiungi_Lista(tm_, Path_Text(file));
}

QString Techmod2FileSearchHost::lastFolder() const { return tm_.LastFolder; }

void Techmod2FileSearchHost::setLastFolder(const QString& folder) { tm_.LastFolder = folder; }

QString Techmod2FileSearchHost::browseForFolder(QWidget* owner, const QString& startFolder, const QString& title) {
  FileDialogRequest request;
  request.parent = owner;
  request.title = title;
  request.directory = startFolder;
  request.mode = FileDialogMode::ExistingFolder;
  const FileDialogResult chosen = tm_.fileDialogs->getOpen(request);
  return chosen.accepted && !chosen.files.isEmpty() ? chosen.files.first() : QString();
}

QString Techmod2FileSearchHost::msg(int number, const QString& english) const { return tm_.Msg(number, english); }

SettingsStore& Techmod2FileSearchHost::settings() { return *tm_.settings; }

SearchTagSource& Techmod2FileSearchHost::tagSource() { return *tags_; }
