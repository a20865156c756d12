#pragma once
// The lyrics window of the run and its joins to the open procedure's signals: the song's texts,
// the media information, the emptying at an open and the showing with a MIDI song.
#include <QPointer>
#include <functional>

#include "companions/lyrics/lyrics_window.h"

class LyricsHost;
struct MediaInfoReaders;
class PlayerTransport;

// The one lyrics window of a run: made on first use (the lyrics button, or a song's texts), owned
// here; asking whether it exists never makes it.
class LyricsWindowSlot {
 public:
  // `mirror`: told the window's shown and detached state at every change, for the parts that still
  // read them as program-wide flags (the open procedure, the main window's drag). `host` outlives
  // the slot.
  explicit LyricsWindowSlot(LyricsHost& host, std::function<void(bool shown, bool detached)> mirror = {});
  ~LyricsWindowSlot();
  LyricsWindowSlot(const LyricsWindowSlot&) = delete;
  LyricsWindowSlot& operator=(const LyricsWindowSlot&) = delete;

  LyricsWindow* window() const { return window_.data(); }  // null while not made
  LyricsWindow& ensure();
  LyricsHost& host() const { return host_; }

 private:
  LyricsHost& host_;
  std::function<void(bool, bool)> mirror_;
  QPointer<LyricsWindow> window_;
};

// `readers`: the tag reader and the measuring media player (null when there is none); the file is
// read on a worker and its information shown only while its medium is still the one loaded;
// message 1199 comes from the host. The joins last as long as the transport; the
// slot outlives it.
void joinLyricsWindow(PlayerTransport& transport, LyricsWindowSlot& lyrics, std::function<MediaInfoReaders()> readers);
