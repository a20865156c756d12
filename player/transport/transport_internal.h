#pragma once
// What the transport's source files share: the row lamps' colours, the clock's period, the back
// ends and the guard of a command that runs.
#include <QColor>
#include <QPointer>
#include <array>
#include <memory>

#include "app/services.h"
#include "player/transport/playback_backends.h"
#include "player/transport/player_transport.h"

namespace transportlook {
// The track panel's row lamps: a channel's note sounding, and out.
inline const QColor kRed(0xFF, 0x00, 0x00);
inline const QColor kDarkGrey(0x80, 0x80, 0x80);
inline constexpr int kClockMs = 100;
// The longest a song's end waits for the synth's release and reverb tail to die away once the
// clock has passed the song's length, should the port never say that it has fallen silent (the
// built-in synth says so at most three seconds after the song's last message).
inline constexpr int kLongestTailMs = 3000;
}  // namespace transportlook

// While a command of the transport runs: the transport counts as busy, so that commands arriving
// through the event loop while it waits there are ignored; for an open or a start also the
// hourglass, the window locked and the open marked as under way. All of it comes back on every way
// out, however deeply the steps nest.
class TransportBusy {
 public:
  TransportBusy(PlayerTransport& t, bool lockWindow, bool hourglass = true) : t_(t), lock_(lockWindow) {
    ++t_.busy_;
    if (hourglass && !t_.cursorSet_) {
      t_.cursorSet_ = true;
      ownsCursor_ = true;
      t_.showCursor();
    }
    if (lock_) {
      wasEnabled_ = !t_.windowLocked_;
      wasInProgress_ = t_.openInProgress_;
      t_.lockWindow(true);
      t_.openInProgress_ = true;
    }
  }
  ~TransportBusy() {
    if (lock_ && !wasInProgressOuter()) {
      t_.lockWindow(false);
      t_.openInProgress_ = false;
    }
    --t_.busy_;
    if (ownsCursor_ && t_.cursorSet_) {
      t_.cursorSet_ = false;
      t_.showCursor();
    }
  }
  TransportBusy(const TransportBusy&) = delete;
  TransportBusy& operator=(const TransportBusy&) = delete;

 private:
  // An enclosing open restores them itself when it ends.
  bool wasInProgressOuter() const { return wasInProgress_ && !wasEnabled_; }
  PlayerTransport& t_;
  bool lock_;
  bool ownsCursor_ = false;
  bool wasEnabled_ = true;
  bool wasInProgress_ = false;
};

// The back ends over the main window's devices: made once, chosen per opened medium.
struct PlayerTransport::Backends {
  explicit Backends(PlayerTransport& t)
      : mediaPlayer([&t] { return t.player(); }),
        mciFiles(false, [&t] { return t.mci(); }),
        cd(true, [&t] { return t.mci(); }),
        song(t.engine_, SongBackend::Links{[&t] { return t.songPort(); }, [&t] { return t.ports_.activeDeviceId; },
                                           [&t](MidiOutput& port) { t.allNotesOff(port); }}) {}
  MediaPlayerBackend mediaPlayer;
  MciBackend mciFiles;
  MciBackend cd;
  SongBackend song;
  std::array<PlaybackBackend*, 4> replaced{};  // by Medium
};

// One open, from its command to its end: what it was asked for and what its steps carry from one to
// the next. A step that finds another open under way (this one replaced or given up) does nothing.
struct PlayerTransport::Opening {
  QString path;
  OpenRequest request = OpenRequest::ListInRecent;
  double startMs = 0;
  bool keep = false;
  std::function<void(bool)> then;
  bool cd = false;
  QString shown;  // the name a failure box gives it
  bool song = false;            // it plays through the song engine
  QPointer<MidiOutput> port;    // the song port it was opened for
  std::shared_ptr<Midifile> measuredSong;
  std::unique_ptr<TransportBusy> lock;  // the window locked and the hourglass, while it runs
  bool ended = false;
  bool opened = false;
};

// A command of the transport carried out in steps, the event loop running between them: from its
// first step until the last one lets it go (or a step finds its medium or port replaced and gives
// up) the transport counts as busy and shows the hourglass, as a command waiting in the event loop
// does; within a step it runs as any command does. Shared by the steps still to come; it may
// outlive the transport (a step dropped with it), and then touches nothing.
class CommandInSteps {
 public:
  explicit CommandInSteps(PlayerTransport& t) : t_(&t) {
    ++t.busy_;
    if (!t.cursorSet_) {
      t.cursorSet_ = true;
      ownsCursor_ = true;
      t.showCursor();
    }
  }
  ~CommandInSteps() {
    PlayerTransport* t = t_.data();
    if (!t) return;
    if (waiting_) --t->suspended_;
    --t->busy_;
    if (ownsCursor_ && t->cursorSet_) {
      t->cursorSet_ = false;
      t->showCursor();
    }
  }
  CommandInSteps(const CommandInSteps&) = delete;
  CommandInSteps& operator=(const CommandInSteps&) = delete;

  // Waits for its next step: `step` runs from the event loop with the command held, unless the
  // transport is gone by then.
  template <typename Step>
  static void next(const std::shared_ptr<CommandInSteps>& command, Step step) {
    PlayerTransport* t = command->t_.data();
    if (!t) return;
    command->setWaiting(true);
    QMetaObject::invokeMethod(
        t,
        [command, step]() mutable {
          command->setWaiting(false);
          step(command);
        },
        Qt::QueuedConnection);
  }

 private:
  void setWaiting(bool on) {
    PlayerTransport* t = t_.data();
    if (!t || waiting_ == on) return;
    waiting_ = on;
    t->suspended_ += on ? 1 : -1;
  }
  QPointer<PlayerTransport> t_;
  bool ownsCursor_ = false;
  bool waiting_ = false;
};
