/*
 * Imitates a media device without playing anything: the engine calls log themselves, consult the
 * script and keep the open flag and the position. A CD takes its figures from the scripted disc, a
 * file from the length looked up on opening.
 */
#include "fakes/fake_mci_control.h"

// ---------------------------------------------------------------- fake

long FakeMciControl::trackPosition() const {
  for (const auto& t : disc.tracks)
    if (t.number == track()) return long(t.startMs);
  return 0;
}

long FakeMciControl::trackLength() const {
  for (const auto& t : disc.tracks)
    if (t.number == track()) return long(t.lengthMs);
  return 0;
}

long FakeMciControl::length() const {
  if (!open_) return 0;
  if (!isCd()) return length_;
  qint64 total = 0;
  for (const auto& t : disc.tracks) total += t.lengthMs;
  return long(total);
}

bool FakeMciControl::engineOpen() {
  calls << (isCd() ? QStringLiteral("open cd") : QStringLiteral("open ") + fileName());
  position_ = 0;
  if (isCd()) {
    QVector<CdTrackInfo> toc;
    QString why;
    // Only success matters here; the track figures are read from `disc.tracks` directly.
    if (!disc.readToc(&toc, &why)) { setError(MediaError::MediumFailed, why); return false; }
    open_ = true;
    return true;
  }
  if (!fileLengths.contains(fileName())) {
    setError(MediaError::FileNotFound, QStringLiteral("not scripted"));
    return false;
  }
  length_ = fileLengths[fileName()];
  open_ = true;
  return true;
}

void FakeMciControl::engineClose() {
  calls << "close";
  // The file's length_ is left behind, but length() answers 0 while this is false.
  open_ = false;
  position_ = 0;
}

bool FakeMciControl::enginePlay(std::optional<long> from) {
  calls << (from ? QStringLiteral("play from %1").arg(*from) : QStringLiteral("play"));
  // Logged but refused before the position moves, so a failed play leaves it where it was.
  if (failPlay) { setError(MediaError::MediumFailed, QStringLiteral("play failed")); return false; }
  if (from) position_ = *from;
  return true;
}

bool FakeMciControl::engineResume() {
  calls << "resume";
  return true;
}
