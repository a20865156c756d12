#include "player/mainwindow/main_captions.h"

#include "app/captions/caption_context.h"
#include "app/techmod2.h"
#include "engine/midi_ports.h"
#include "engine/song_engine.h"
#include "player/mainwindow/techplay.h"
#include "player/transport/player_transport.h"

namespace {
QString loadedFile(const TechPlay& w) {
  const PlayerTransport* t = w.transport();
  return t ? t->currentFile() : QString();
}
}  // namespace

// The rows themselves live in the program's caption table.
void Apply_Main_Captions(Techmod2& tm, TechPlay& w) {
  Set_Captions(&w, Caption_Context(tm, w.songEngine().ports().LyricsMode, loadedFile(w)));
}

void Apply_Main_Tooltips(Techmod2& tm, TechPlay& w, bool on) {
  Set_Tooltips(&w, Caption_Context(tm, w.songEngine().ports().LyricsMode, loadedFile(w)), on);
}
