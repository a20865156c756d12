#include "player/transport/transport_rules.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <cmath>

#include "platform/midi_speed.h"
#include "platform/regular_file.h"

QString ClockText(double ms) {
  if (!(ms > 0)) ms = 0;
  const qint64 minutes = qint64(std::floor(ms / 60000.0));
  const qint64 seconds = qint64(std::floor((ms - double(minutes) * 60000.0) / 1000.0));
  return QString::number(minutes) + (seconds >= 10 ? QStringLiteral("' ") : QStringLiteral("' 0")) +
         QString::number(seconds) + QLatin1Char('"');
}

SliderScale Slider_Scale(double measuredMs) {
  SliderScale s;
  s.lengthMs = measuredMs > 0 ? measuredMs : 100.0;
  double steps = s.lengthMs;
  s.stepMs = 1;
  if (steps > 30000) {
    s.stepMs = steps / 30000.0 + 1.0;
    steps = steps / s.stepMs;
  }
  if (s.lengthMs <= 2000)
    steps *= 0.96;
  else if (s.lengthMs < 20000)
    steps *= 0.93;
  s.max = int(std::nearbyint(steps));
  if (s.max < 1) s.max = 1;
  return s;
}

bool Starts_By_Itself(const QString& mode, bool autoPlay, bool playlistMode, bool repeatOn) {
  return mode != QLatin1String("NOPLAY") && (autoPlay || (playlistMode && repeatOn));
}

EndAction End_Of_Medium_Action(EndSource source, bool autoMode, bool repeatOn, bool playlistMode, int entries,
                               bool mciPlaying) {
  const EndAction again = (playlistMode && entries >= 2) ? EndAction::StopThenNext : EndAction::StopThenAgain;
  switch (source) {
    case EndSource::Clock:
      if (autoMode) return EndAction::EndProgram;
      return repeatOn ? again : EndAction::Stop;
    case EndSource::MediaPlayer:
      if (repeatOn) return again;
      return (autoMode && !playlistMode) ? EndAction::EndProgram : EndAction::Stop;
    case EndSource::Mci:
      if (!mciPlaying) return EndAction::None;
      if (autoMode) return EndAction::EndProgram;
      return repeatOn ? again : EndAction::Stop;
  }
  return EndAction::None;
}

QString Speed_Label_Text(int speedValue, const QLocale& locale) {
  return locale.toString(SpeedFactorOf(speedValue), 'g', QLocale::FloatingPointShortest);
}

namespace {
QString upperTail(const QString& path, int n) { return path.right(n).toUpper(); }
}  // namespace

bool Is_Midi_Path(const QString& path) { return upperTail(path, 4) == QLatin1String(".MID"); }

bool Is_Playlist_Path(const QString& path, bool withAsx) {
  const QString e = upperTail(path, 4);
  return e == QLatin1String(".PLL") || e == QLatin1String(".PLS") || e == QLatin1String(".M3U") ||
         (withAsx && e == QLatin1String(".ASX"));
}

bool Is_Cd_Track_Ref(const QString& path) { return path.startsWith(QLatin1String("CD "), Qt::CaseInsensitive); }

int Cd_Track_Number(const QString& ref) { return ref.mid(2).trimmed().toInt(); }

QString Cd_Track_Name(const QString& ref) { return QStringLiteral("CD Track ") + ref.right(2).trimmed(); }

QString Cda_File_To_Ref(const QString& file) {
  const QString digits = file.left(file.size() - 4).right(2);
  return QStringLiteral("CD ") + QString::number(digits.trimmed().toInt());
}

OpenFailure Check_Readable(const QString& path, qint64* size) {
  // Never a plain open(): a FIFO named as a song would block it for ever.
  switch (Check_Regular_File(path, size)) {
    case FileReadStatus::Ok:
      return OpenFailure::None;
    case FileReadStatus::NotFound:
      return OpenFailure::NotFound;
    case FileReadStatus::NotRegular:
      return QFileInfo(path).isDir() ? OpenFailure::Other : OpenFailure::NotRegular;
    case FileReadStatus::AccessDenied:
      return OpenFailure::NotReady;
    default:
      return OpenFailure::Other;
  }
}

QString Drive_Of(const QString& path) {
  if (!path.startsWith(QLatin1Char('/'))) return path.left(2).toUpper();
  QStorageInfo info(path);
  if (info.isValid() && !info.rootPath().isEmpty()) return info.rootPath();
  return path.left(2).toUpper();
}

QString Gm_Instrument_Name(int program) {
  static const char* const kNames[128] = {
      "Acoustic Grand Piano", "Bright Acoustic Piano", "Electric Grand Piano", "Honky-tonk Piano",
      "Electric Piano 1", "Electric Piano 2", "Harpsichord", "Clavinet", "Celesta", "Glockenspiel",
      "Music Box", "Vibraphone", "Marimba", "Xylophone", "Tubular Bells", "Dulcimer", "Drawbar Organ",
      "Percussive Organ", "Rock Organ", "Church Organ", "Reed Organ", "Accordion", "Harmonica",
      "Tango Accordion", "Acoustic Guitar (nylon)", "Acoustic Guitar (steel)", "Electric Guitar (jazz)",
      "Electric Guitar (clean)", "Electric Guitar (muted)", "Overdriven Guitar", "Distortion Guitar",
      "Guitar Harmonics", "Acoustic Bass", "Electric Bass (finger)", "Electric Bass (pick)", "Fretless Bass",
      "Slap Bass 1", "Slap Bass 2", "Synth Bass 1", "Synth Bass 2", "Violin", "Viola", "Cello", "Contrabass",
      "Tremolo Strings", "Pizzicato Strings", "Orchestral Harp", "Timpani", "String Ensemble 1",
      "String Ensemble 2", "Synth Strings 1", "Synth Strings 2", "Choir Aahs", "Voice Oohs", "Synth Voice",
      "Orchestra Hit", "Trumpet", "Trombone", "Tuba", "Muted Trumpet", "French Horn", "Brass Section",
      "Synth Brass 1", "Synth Brass 2", "Soprano Sax", "Alto Sax", "Tenor Sax", "Baritone Sax", "Oboe",
      "English Horn", "Bassoon", "Clarinet", "Piccolo", "Flute", "Recorder", "Pan Flute", "Blown Bottle",
      "Shakuhachi", "Whistle", "Ocarina", "Lead 1 (square)", "Lead 2 (sawtooth)", "Lead 3 (calliope)",
      "Lead 4 (chiff)", "Lead 5 (charang)", "Lead 6 (voice)", "Lead 7 (fifths)", "Lead 8 (bass + lead)",
      "Pad 1 (new age)", "Pad 2 (warm)", "Pad 3 (polysynth)", "Pad 4 (choir)", "Pad 5 (bowed)",
      "Pad 6 (metallic)", "Pad 7 (halo)", "Pad 8 (sweep)", "FX 1 (rain)", "FX 2 (soundtrack)",
      "FX 3 (crystal)", "FX 4 (atmosphere)", "FX 5 (brightness)", "FX 6 (goblins)", "FX 7 (echoes)",
      "FX 8 (sci-fi)", "Sitar", "Banjo", "Shamisen", "Koto", "Kalimba", "Bagpipe", "Fiddle", "Shanai",
      "Tinkle Bell", "Agogo", "Steel Drums", "Woodblock", "Taiko Drum", "Melodic Tom", "Synth Drum",
      "Reverse Cymbal", "Guitar Fret Noise", "Breath Noise", "Seashore", "Bird Tweet", "Telephone Ring",
      "Helicopter", "Applause", "Gunshot"};
  return program >= 0 && program < 128 ? QString::fromLatin1(kNames[program]) : QString();
}

bool Seek_Wanted(int old, int now) {
  if (old == now) return false;
  return 100.0 * std::abs(double(now) - double(old)) >= double(now);
}
