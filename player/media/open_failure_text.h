#pragma once
// The message an open that failed shows: which text, and whether a retry could help. A drive or
// device that is not ready may be ready a moment later; a file that was read and found to be no
// valid file of its kind will not change by trying again.
#include <QString>

#include "formats/midi_file.h"
#include "player/transport/transport_rules.h"

class Services;

struct OpenFailureText {
  QString text;
  bool retry = false;  // Retry/Cancel with a question; else OK with a critical icon
};

// `path` is the file opened (for the drive), `shown` the name the user knows it by.
OpenFailureText openFailureText(const Services& services, OpenFailure kind, const QString& path, const QString& shown);

// What kind of failure a song reader's error is: the file could not be read (NotReady), it was
// read and is no Standard MIDI File (BadContent), or anything else (Other).
OpenFailure songFailureKind(MidiFileError error);
