/*
 * Joins the main window to the shared caption code: both functions build a caption context from
 * the services, the engine's lyrics mode and the loaded file, then pass it on with the window.
 */
#include "player/mainwindow/main_captions.h"

#include "app/services.h"
#include "engine/midi_ports.h"
#include "engine/song_engine.h"
#include "player/mainwindow/main_window.h"
#include "player/transport/player_transport.h"
#include "windows/captions/caption_context.h"

namespace {
// Empty when the window has no transport.
QString loadedFile(const MainWindow& w) {
  const PlayerTransport* t = w.transport();
  return t ? t->currentFile() : QString();
}
}  // namespace

// The rows themselves live in the program's caption table.
void applyMainCaptions(Services& services, MainWindow& w) {
  applyCaptions(&w, captionContextFor(services, w.songEngine().ports().lyricsMode, loadedFile(w)));
}

void applyMainTooltips(Services& services, MainWindow& w, bool on) {
  applyTooltips(&w, captionContextFor(services, w.songEngine().ports().lyricsMode, loadedFile(w)), on);
}
