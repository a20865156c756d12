/*
 * Links the search window to the playlist, the transport and the services held by Techmod2. Paths
 * become text on the way to the player or the playlist, and one that does not convert back to the
 * same path is refused. Adding to the playlist runs in a fixed order: make sure the list is
 * loaded, then add. The tag source is built once in the constructor and refers to the measuring
 * player for the host's whole life.
 */
#include "playlist/search/techmod2_search_host.h"

#include <QCoreApplication>

#include "playlist/playlist_messages.h"
#include "app/techmod2.h"
#include "platform/file_system.h"
#include "platform/id3_tag.h"
#include "platform/media_player.h"
#include "player/transport/player_transport.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_ops.h"
#include "playlist/search/tag_filters.h"

Techmod2FileSearchHost::Techmod2FileSearchHost(PlaylistModel& list, PlayerTransport* transport, MediaPlayer* measuring)
    : tm_(list.services()), list_(list), transport_(transport) {
  if (!measuring) {
    ownPlayer_ = std::make_unique<GstMediaPlayer>(MediaOutputConfig::fromSettings(tm_.settings.get()), true);
    measuring = ownPlayer_.get();
  }
  tags_ = std::make_unique<AdapterTagSource>([] { return std::make_unique<TagLibId3TagReader>(); }, *measuring);
}

// Defaulted here, where the player and tag source types are complete; the header only declares
// them, and unique_ptr needs the full type to delete its object.
Techmod2FileSearchHost::~Techmod2FileSearchHost() = default;

bool Techmod2FileSearchHost::nameAsText(const std::filesystem::path& file, QString& text) {
  text = Path_Text(file);
  if (Path_Of_Text(text) == file) return true;
  MsgBoxRequest r;
  r.text = tm_.Msg(kMsgNameNotUtf8.number, kMsgNameNotUtf8.english) + tm_.CrLf + tm_.CrLf + text;
  r.title = QStringLiteral("Quavermoor");
  r.buttons = MsgButtons::Ok;
  r.icon = MsgIcon::Exclamation;
  // Without a message box service the refusal is silent, but the result is still false and the
  // file goes no further.
  if (tm_.messageBoxes) tm_.messageBoxes->show(r, tm_.MainWindow);
  return false;
}

void Techmod2FileSearchHost::openChosenFile(const std::filesystem::path& file) {
  QString text;
  if (!nameAsText(file, text)) return;
  // The file is noted before the transport is tried, so the note is made even when there is no
  // transport.
  list_.host().setChosenFile(text);
  if (transport_) transport_->Open_Chosen_File(text);
}

void Techmod2FileSearchHost::addPlaylistFile(const std::filesystem::path& file) {
  QString text;
  if (!nameAsText(file, text)) return;
  Ensure_Playlist_Loaded(list_);
  Carica_Lista(list_, text, QStringLiteral("ADD"));
  // This must follow the load, so that the rows just added are covered too.
  Riordina_Lista(list_);
}

void Techmod2FileSearchHost::addPlaylistEntry(const std::filesystem::path& file) { addPlaylistEntries({file}); }

void Techmod2FileSearchHost::addPlaylistEntries(const std::vector<std::filesystem::path>& files) {
  QStringList texts;
  bool told = false;
  for (const std::filesystem::path& f : files) {
    QString text = Path_Text(f);
    if (Path_Of_Text(text) == f) texts << text;
    else if (!told) told = !nameAsText(f, text);  // said once for the whole add
  }
  Ensure_Playlist_Loaded(list_);
  Add_Entries(list_, texts);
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

// Pending events are handled inside this call, so other handlers may run before it returns. A
// caller should not rely on state it read earlier.
void Techmod2FileSearchHost::yield() { QCoreApplication::processEvents(); }
