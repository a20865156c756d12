/*
 * Makes the lyrics window when it is first needed and feeds it from the transport's signals.
 * Clearing, song texts, media information and the wish to show the window all go through ensure,
 * so whichever comes first creates it. Media information arrives later than its request and is
 * checked against the medium's serial number first.
 */
#include "companions/lyrics/lyrics_wiring.h"

#include "companions/lyrics/lyrics_host.h"
#include "companions/lyrics/lyrics_window.h"
#include "player/media/media_info.h"
#include "player/transport/player_transport.h"

LyricsWindowSlot::LyricsWindowSlot(LyricsHost& host, std::function<void(bool, bool)> mirror)
    : host_(host), mirror_(std::move(mirror)) {}

// The QPointer is null if the window was never made or is already gone, and deleting null does
// nothing.
LyricsWindowSlot::~LyricsWindowSlot() { delete window_.data(); }

LyricsWindow& LyricsWindowSlot::ensure() {
  if (!window_) {
    window_ = new LyricsWindow(host_);
    // An empty std::function throws when called, so without a mirror no connection is made.
    if (mirror_) {
      LyricsWindow* w = window_;
      QObject::connect(w, &LyricsWindow::stateChanged, w,
                       [w, mirror = mirror_] { mirror(w->shownByUser(), w->detached()); });
    }
  }
  return *window_;
}

void joinLyricsWindow(PlayerTransport& t, LyricsWindowSlot& lyrics, std::function<MediaInfoReaders()> readers) {
  LyricsWindowSlot* slot = &lyrics;
  QObject::connect(&t, &PlayerTransport::songTextsCleared, &t, [slot] { slot->ensure().clearTexts(); });
  QObject::connect(&t, &PlayerTransport::songTextsRead, &t,
                   [slot](const SongTextDelivery& d) { slot->ensure().showSongTexts(d); });
  QObject::connect(&t, &PlayerTransport::lyricsWindowWanted, &t, [slot] { slot->ensure().showWindow(); });
  PlayerTransport* transport = &t;
  QObject::connect(&t, &PlayerTransport::mediaInfoWanted, &t,
                   [slot, readers, transport](const QString& path, const QString& kind) {
    LyricsHost& host = slot->host();
    MediaInfoReaders r = readers ? readers() : MediaInfoReaders{};
    r.invalidFormatText = host.msg(1199, QStringLiteral("INVALID FILE FORMAT !!!"));
    // The information belongs to the medium it was read for: one opened meanwhile has its own.
    const quint64 medium = transport->mediumSerial();
    readMediaInfoLater(path, kind, r, transport, [slot, transport, medium](const MediaInfo& info) {
      // A request made at serial 7 that returns at serial 8 is dropped before the window is
      // touched.
      if (transport->mediumSerial() != medium) return;
      LyricsHost& host = slot->host();
      LyricsWindow& w = slot->ensure();
      // The title strip names what the window shows, as the main window's lyrics button does.
      w.setCaptionText(info.isMidi() ? host.msg(864, QStringLiteral("Lyrics")).toUpper() : QStringLiteral("INFO"));
      w.showMediaInfo(info);
    });
  });
}
