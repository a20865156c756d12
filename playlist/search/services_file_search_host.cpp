/*
 * Carries the search window's actions to the playlist, the transport and the shared services. A
 * file meant for the player or the playlist first has its path turned into text and back, and goes
 * on only if it returns unchanged. Both ways of adding to the playlist make sure it is loaded
 * before they add. Tag readings go through one source, made in the constructor over either the
 * given measuring player or one the host owns.
 */
#include "playlist/search/services_file_search_host.h"

#include "app/services.h"
#include "app/stored_settings.h"
#include "formats/id3_tag.h"
#include "platform/file_system.h"
#include "platform/media_player.h"
#include "player/transport/player_transport.h"
#include "playlist/playlist_messages.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_ops.h"
#include "playlist/search/tag_filters.h"

ServicesFileSearchHost::ServicesFileSearchHost(PlaylistModel& list, PlayerTransport* transport, MediaPlayer* measuring)
    : services_(list.services()), list_(list), transport_(transport) {
  if (!measuring) {
    ownPlayer_ = std::make_unique<GstMediaPlayer>(storedMediaOutput(&services_.settingsStore()), true);
    measuring = ownPlayer_.get();
  }
  // The source keeps a reference to the measuring player, so that player must outlive it. An own
  // player does, because ownPlayer_ is declared before tags_ and is therefore destroyed after it.
  tags_ = std::make_unique<AdapterTagSource>([] { return std::make_unique<TagLibId3TagReader>(); }, *measuring);
}

ServicesFileSearchHost::~ServicesFileSearchHost() = default;

// The text is filled in even on refusal, so a caller must test the result before using it.
bool ServicesFileSearchHost::nameAsText(const std::filesystem::path& file, QString& text) {
  text = pathText(file);
  if (pathOfText(text) == file) return true;
  const MsgBoxRequest r = MsgBoxRequest::warning(services_.msg(kMsgNameNotUtf8.number, kMsgNameNotUtf8.english) +
                                                 services_.crLf + services_.crLf + text);
  services_.messageBoxes().show(r, services_.mainWindow());
  return false;
}

void ServicesFileSearchHost::openChosenFile(const std::filesystem::path& file) {
  QString text;
  if (!nameAsText(file, text)) return;
  list_.host().setChosenFile(text);
  if (transport_) transport_->openChosenFile(text);
}

void ServicesFileSearchHost::addPlaylistFile(const std::filesystem::path& file) {
  QString text;
  if (!nameAsText(file, text)) return;
  ensurePlaylistLoaded(list_);
  // The renumbering waits in the callback for the load to end, and is skipped if the load was
  // cancelled. The callback holds the model by reference, so the model must still exist then.
  loadPlaylist(list_, text, QStringLiteral("ADD"), [&list = list_](PlaylistLoadEnd end) {
    if (end != PlaylistLoadEnd::Cancelled) renumberPlaylist(list);
  });
}

void ServicesFileSearchHost::addPlaylistEntry(const std::filesystem::path& file) { addPlaylistEntries({file}); }

void ServicesFileSearchHost::addPlaylistEntries(const std::vector<std::filesystem::path>& files) {
  QStringList texts;
  bool told = false;
  for (const std::filesystem::path& f : files) {
    QString text = pathText(f);
    // nameAsText gives false here, which turns told to true. With files A, B and C where B and C
    // fail the round trip, the message names B, C is dropped silently and A is still added.
    if (pathOfText(text) == f) texts << text;
    else if (!told) told = !nameAsText(f, text);  // said once for the whole add
  }
  ensurePlaylistLoaded(list_);
  addEntries(list_, texts);
}

QString ServicesFileSearchHost::lastFolder() const { return services_.lastFolder(); }

void ServicesFileSearchHost::setLastFolder(const QString& folder) { services_.setLastFolder(folder); }

QString ServicesFileSearchHost::browseForFolder(QWidget* owner, const QString& startFolder, const QString& title) {
  FileDialogRequest request;
  request.parent = owner;
  request.title = title;
  request.directory = startFolder;
  request.mode = FileDialogMode::ExistingFolder;
  const FileDialogResult chosen = services_.fileDialogs().getOpen(request);
  return chosen.accepted && !chosen.files.isEmpty() ? chosen.files.first() : QString();
}

QString ServicesFileSearchHost::msg(int number, const QString& english) const { return services_.msg(number, english); }

SettingsStore& ServicesFileSearchHost::settings() { return services_.settingsStore(); }

SearchTagSource& ServicesFileSearchHost::tagSource() { return *tags_; }
