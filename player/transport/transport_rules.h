#pragma once
// The rules of opening and playing that need no window: time texts, the position slider's scale,
// the start decision, the end-of-medium decisions of the three back ends, the speed label and
// the kinds of failure an open can meet.
#include <QLocale>
#include <QString>

#include "app/medium.h"
#include "engine/speed_label.h"
#include "player/transport/open_request.h"

// m' ss" as the main window's time labels show it.
QString clockText(double ms);

struct SliderScale {
  double lengthMs = 100;  // the medium's length; 100 when the measure gave 0
  double stepMs = 1;      // milliseconds per slider step
  int max = 96;           // the slider's maximum
};
SliderScale sliderScale(double measuredMs);

// A release of the position slider at `now` after a press at `old` seeks when the thumb moved by
// at least a hundredth of its new value (a release at 0 after any move always does).
bool seekWanted(int old, int now);

// The load starts playing by itself.
bool startsByItself(OpenRequest request, bool autoPlay, bool playlistMode, bool repeatOn);

// What the end of a medium does.
enum class EndAction { None, EndProgram, Stop, StopThenNext, StopThenAgain };
enum class EndSource { Clock, MediaPlayer, Mci };
// `autoMode`: a command-line start is pending; `entries`: lines of the playlist; `mciPlaying`: the
// MCI control still reads playing (only the MCI rule asks).
EndAction endOfMediumAction(EndSource source, bool autoMode, bool repeatOn, bool playlistMode, int entries,
                               bool mciPlaying = true);

// A medium that played to its end, as the transport saw it end: the one that ended, whatever is
// loaded by the time someone answers it.
struct MediumEnd {
  EndSource source = EndSource::Clock;
  bool automatic = false;     // a command-line start was pending: its end may end the program
  QString file;               // the medium's full path, or a CD track's name
  quint64 serial = 0;         // the open that loaded it
  double foundLengthMs = 0;   // > 0: playing found it this long, a second or more past its measure
};

// The upper-cased extension tests of the open procedure (isMidiPath: app/medium.h).
bool isPlaylistPath(const QString& path, bool withAsx);
// "CD n" names an audio-CD track.
bool isCdTrackRef(const QString& path);
int cdTrackNumber(const QString& ref);
QString cdTrackName(const QString& ref);
// A ".CDA" track file: "CD " and the number formed by the two characters before the extension.
QString cdaFileToRef(const QString& file);

// How reading a file's length failed. BadContent: the file was read but is no valid file of its
// kind; NotRegular: a FIFO, a device or a socket stands at the path.
enum class OpenFailure { None, NotFound, NotReady, Other, BadContent, NotRegular };
OpenFailure checkReadable(const QString& path, qint64* size = nullptr);

// The drive a not-ready message names: the mount point holding the path, else its first two
// characters upper-cased.
QString driveOf(const QString& path);


