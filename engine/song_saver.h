#pragma once
// The song saver: writes a copy of the loaded song with the user's track-panel settings baked into
// its events, and the settings a reopened copy restores stored as controllers in track 1.
//
// What the copy holds, relative to the song as read:
// - the same format, tracks, events, order and deltas; tempo, meta and system exclusive events
//   as they were; the last event of every track never changed;
// - program changes and volume controllers (controller 7) rewritten only on channels whose
//   program or volume the user set (programSetByUser / volumeSetByUser); every other channel
//   keeps its own changes and fades;
// - on a switched-off channel every note on and note off with velocity 0 (the drum channel too);
//   on a transposed channel other than the drum channel every note moved by the transposition,
//   or, when it would leave 0..127, kept with velocity 0, so that note on and note off stay paired;
// - with a speed other than normal, the ticks per quarter note multiplied by the speed factor
//   (rounded half to even): the same ticks then play that much faster in any player. A result
//   that does not fit 1..32767 is a failure. An SMPTE division is kept;
// - at the head of track 1, at delta 0, the settings controllers on channel 1: 102 + k with 127
//   for each switched-off channel k, in rising order, then 21 keyboard channel, 22 volume,
//   23 octave and 24 instrument, each only when above 0. The song scan reads them back. Settings
//   controllers that the song carried from an earlier save are replaced, not repeated: the scan
//   takes the last value it finds, so an older set after the new one would win on reopening.
//   No speed controller (20) is written: the speed is in the division.
//
// Saving never destroys a file: the copy is built from the song in memory (never re-read from
// the source, which may be the target), written whole through a StagedFile, and a file or folder it
// replaces goes to the trash only once the new bytes are safely written; any failure leaves every
// existing file as it was.
#include <QByteArray>
#include <QString>
#include <array>

#include "platform/message_box.h"

struct WriteFailure;

class Midifile;
class FileTrash;
class QWidget;

// One channel's settings as the saver applies them.
struct SavedChannelSettings {
  bool on = true;
  int transpose = 0;              // semitones; never applied to the drum channel
  int program = -1;               // 0..127, -1 none
  bool programSetByUser = false;  // the picker or a saved song's settings chose it
  int volume = -1;                // controller-7 value 0..127, -1 none
  bool volumeSetByUser = false;   // the slider or a saved song's settings chose it
};

// The virtual keyboard's values recorded in the copy; 0 is recorded as no controller.
struct SavedKeyboardValues {
  int channel = 0;     // 0..15 for MIDI channels 1..16
  int volume = 0;
  int octave = 0;
  int instrument = 0;  // General MIDI program 0..127
};

// Everything the saver reads. The division comes from the song itself.
struct SongSaveInput {
  const Midifile* song = nullptr;  // the loaded song as read, in memory; null: no song loaded
  std::array<SavedChannelSettings, 17> channels{};  // by MIDI channel 1..16; [0] unused
  int speedValue = 0;              // -300..300, 0 normal
  SavedKeyboardValues keyboard;
};

enum class SongBuildError { None, NoSong, DivisionOutOfRange, NoTrackForSettings };

// Builds the copy's bytes from `input`. False with `error` set when no copy can be made.
bool buildSavedSong(const SongSaveInput& input, QByteArray& bytes, SongBuildError* error = nullptr);

// The division the copy gets: `resolution` ticks per quarter note times the speed factor of
// `speedValue`, rounded half to even; 0 when it does not fit 1..32767.
int savedDivision(int resolution, int speedValue);

// What stands at a save target, looked at without following it into a folder's contents.
enum class SaveTargetKind {
  Absent,      // nothing (also a path through a file, which the write then refuses)
  File,        // a file, a hidden one too; anything that is not a folder
  Folder,
  NotReady,    // the volume or the path cannot be accessed, or the name is refused as invalid
  Unreadable,  // any other failure of the test
};
SaveTargetKind probeSaveTarget(const QString& path);
// The mount point of the volume that holds `path` (or would hold it), for "Drive ..." messages.
QString driveOfTarget(const QString& path);

// What the saver asks of the program around it.
class SongSaverServices {
 public:
  virtual ~SongSaverServices() = default;
  // The text of a numbered message in the current language, else `english`.
  virtual QString msg(int number, const QString& english) const = 0;
  virtual MsgResult showMessage(const MsgBoxRequest& request) = 0;
  virtual FileTrash& trash() = 0;
  virtual QString crLf() const = 0;
};

// Messages the catalogue gained for saving and the file operations.
constexpr int kMsgTrashQuestion = 23301;    // "Move this file to the trash ?"
constexpr int kMsgTrashUnavailable = 23302;
constexpr int kMsgWildcardName = 23303;
constexpr int kMsgFileOperationFailed = 23304;
QString msgTrashUnavailable(const SongSaverServices& s);
QString msgWildcardName(const SongSaverServices& s);

enum class SaveOutcome {
  Saved,     // the copy is written; the save-song window closes
  Declined,  // the user answered No or Cancel; nothing was written
  Failed,    // the failure was reported; nothing existing was changed
};

// Saves the copy under `targetPath` as the save-song window's OK asks: asks before replacing a
// file or a folder, offers Retry for a target that cannot be examined, reports every failure.
SaveOutcome saveModifiedSong(SongSaverServices& services, const SongSaveInput& input, const QString& targetPath);

// The two halves of a save around its writing, for a caller that writes on another thread: the
// questions asked before anything is written (Saved: the copy may be written), and the box that
// tells of a failure (message 22051, the target, and `why` when there is more to say).
SaveOutcome askBeforeSaving(SongSaverServices& services, const QString& targetPath);
SaveOutcome reportSaveFailure(SongSaverServices& services, const QString& targetPath, const QString& why = QString());

// Writes `bytes` to `targetPath` whole. An existing file there (or a folder holding no folder)
// goes to the trash once the bytes are written and flushed; when the trash cannot take it,
// `trashRefused` is set and nothing changes. False on any failure, with every file as it was, and
// `failure` (when given) saying why.
bool writeSongFile(const QByteArray& bytes, const QString& targetPath, FileTrash& trash,
                   bool* trashRefused = nullptr, WriteFailure* failure = nullptr);
// The reason a failed writeSongFile gives the user, in the user's language, for reportSaveFailure.
QString whyNotSaved(const SongSaverServices& services, const QString& targetPath, const WriteFailure& failure,
                    bool trashRefused);
