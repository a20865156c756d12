#pragma once
// A failure of a media back end, as the open procedure and the play button show it.
#include <QString>

struct MediaError {
  // Numbers the callers' retry boxes know: 53 the file does not exist, 68 the sound device cannot
  // be used, 1001 the medium cannot be measured or played (damaged, empty, unknown format, no disc),
  // 5 a call that makes no sense in the current state, 321 a file that was read but is no valid
  // medium (empty, damaged, text named .mp3): nothing a retry could mend.
  enum Code { None = 0, BadCall = 5, BadContent = 321, FileNotFound = 53, DeviceUnavailable = 68, MediumFailed = 1001 };
  int code = None;
  QString detail;  // technical reason, for a log or a tooltip; the shown text is the caller's
  explicit operator bool() const { return code != None; }
};

// Why `path` cannot be opened as a medium before any pipeline is built (no file, not a regular
// file, an empty file); no error when it is a non-empty regular file.
MediaError checkMediaFile(const QString& path);
class RegularFile;
// The same of a file already open, so that its reader opens it once; `head` (may be null) is given
// the file's first bytes as the check read them (up to a quarter of a megabyte).
MediaError checkMediaFile(const RegularFile& file, QByteArray* head);
// True when `head`, the start of a file of `fileSize` bytes, is a RIFF WAVE header whose format
// makes every sound impossible: 0 channels, 0 rate or 0 block align, a data chunk before any format,
// or one that claims sound and holds not one block of it. A data chunk larger than the rest of the
// file is a cut file and passes (it plays as far as it goes). False for anything that is no RIFF WAVE.
bool impossibleWaveFormat(const QByteArray& head, qint64 fileSize);
// A back end's reason starts with this when the medium's content is at fault (no known type, a
// broken format), not the disk, the device or the time.
inline constexpr char kStreamFaultMark[] = "stream: ";
// The code of a back end's refusal of `path` for `reason`: BadContent when the content was at
// fault and the file reads well, else MediumFailed.
int refusalCode(const QString& path, const QString& reason);
