#pragma once
// A failure of a media back end, as the open procedure and the play button show it.
#include <QString>

struct MediaError {
  // Numbers the callers' retry boxes know: 53 the file does not exist, 68 the sound device cannot
  // be used, 1001 the medium cannot be measured or played (damaged, empty, unknown format, no disc),
  // 5 a call that makes no sense in the current state.
  enum Code { None = 0, BadCall = 5, FileNotFound = 53, DeviceUnavailable = 68, MediumFailed = 1001 };
  int code = None;
  QString detail;  // technical reason, for a log or a tooltip; the shown text is the caller's
  explicit operator bool() const { return code != None; }
};
