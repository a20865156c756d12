#include "program/wire_playlist.h"

#include "app/services.h"
#include "platform/mci_control.h"
#include "player/mainwindow/main_window.h"
#include "player/media/media_hosts.h"
#include "player/transport/player_transport.h"
#include "playlist/entry_length_probe.h"
#include "playlist/playlist_lengths.h"
#include "playlist/playlist_model.h"
#include "playlist/search/file_search_window.h"
#include "playlist/search/services_file_search_host.h"
#include "program/program.h"

PlaylistWiring::PlaylistWiring(Program& program) : program_(program) {
  // Files are measured on the pool's workers (each with a time limit), CD tracks on the
  // transport's measuring control once there is one.
  program_.playlist().setProbe(std::make_shared<MciEntryLengthProbe>([this]() -> MciControl* {
    PlayerTransport* t = program_.transport();
    return t ? t->measuringMci() : nullptr;
  }));
}

PlaylistWiring::~PlaylistWiring() {
  // The window goes before the host it calls.
  delete search_.data();
  searchHost_.reset();
  program_.playlist().releaseLengths();
}

void PlaylistWiring::mainWindowMade(MainWindow&) {
  if (PlayerTransport* t = program_.transport())
    connect(t, &PlayerTransport::searchWanted, this, &PlaylistWiring::showSearch);
}

FileSearchWindow* PlaylistWiring::searchWindow() const { return search_.data(); }

void PlaylistWiring::showSearch() {
  if (program_.programEnding()) return;
  if (!search_) {
    MediaHosts* hosts = program_.mediaHosts();
    searchHost_ = std::make_unique<ServicesFileSearchHost>(program_.playlist(), program_.transport(),
                                                           hosts ? hosts->mediaProbe.get() : nullptr);
    // No parent: the window has its own taskbar entry.
    search_ = new FileSearchWindow(*searchHost_);
  }
  search_->showModal(program_.mainWindow());
}

void PlaylistWiring::programEnding() {
  if (search_) search_->haltButtonClicked();
  // A playlist file still being read adds nothing once the program ends.
  program_.playlist().cancelRead();
  program_.playlist().lengths().cancelAll();
}
