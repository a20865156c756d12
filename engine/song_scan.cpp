#include "engine/song_scan.h"

#include <algorithm>
#include <cmath>

#include "app/services.h"
#include "app/shared_procs.h"
#include "engine/channel_state_ops.h"
#include "engine/instrument_names.h"
#include "engine/song_engine.h"
#include "engine/track_panel.h"
#include "formats/midi_file.h"
#include "platform/midi_sink.h"

namespace {

QString percussive() { return QStringLiteral("Percussive"); }

QString payloadText(const MidiTrack& t, const MidiEvent& e) {
  const auto p = t.payload(e);
  return decodeSongText(QByteArray(reinterpret_cast<const char*>(p.data()), qsizetype(p.size())));
}

// Numerator and denominator exponent of a time-signature event (0 when the event is too short).
void timeSignatureOf(const MidiTrack& t, const MidiEvent& e, int* num, int* exp) {
  const auto p = t.payload(e);
  *num = p.size() > 0 ? p[0] : 0;
  *exp = p.size() > 1 ? p[1] : 0;
}

}  // namespace

QString timeSignatureText(int numerator, int denominatorExp) {
  // Scaling in floating point keeps large exponents harmless: 3 gives 8, and 255 gives about
  // 5.8e76, where an integer shift would overflow.
  const double d = std::ldexp(1.0, denominatorExp);
  // Whole numbers up to 2^53 print exactly; beyond, in exponent form.
  const QString den = (denominatorExp >= 0 && denominatorExp <= 53) ? QString::number(d, 'f', 0)
                                                                      : QString::number(d, 'g', 17);
  return QString::number(numerator) + QLatin1Char('/') + den;
}

uint16_t storedMuteMask(const Midifile& song) {
  if (song.trackCount() < 1) return 0;
  uint16_t mask = 0;
  for (const MidiEvent& e : song.tracks()[0].events) {
    if (e.isMeta() || !e.isChannel() || e.status != 0xB0 || e.data2 != kStoredMuteValue) continue;
    // Controllers 103 to 118 stand for channels 1 to 16. Controller 105 gives k = 3 and sets bit
    // 2, mask 0x0004.
    const int k = e.data1 - kStoredMuteBase;
    if (k >= 1 && k <= 16) mask = uint16_t(mask | (1u << (k - 1)));
  }
  return mask;
}

SongScanResult scanSongIntoPanel(TrackPanel& panel, const Midifile& song) {
  Services& services = panel.services();
  SongEngine& engine = panel.engine();
  TrackGrid& grid = panel.grid();
  ChannelStateTable& cs = engine.channels();
  SongScanResult result;

  const int trackCount = song.trackCount();
  grid.clear();

  for (int t = 1; t <= trackCount; ++t) {
    QString name = stripNull(getTrackName(song, t).trimmed());
    name = TrackGrid::cleanCell(name);
    // cleanCell has turned control characters into spaces, so a name made of nothing else counts
    // as blank here and gets the numbered name.
    if (name.trimmed().isEmpty()) name = QStringLiteral("Track ") + QString::number(t);

    const MidiTrack& track = song.tracks()[size_t(t - 1)];
    for (const MidiEvent& e : track.events) {
      if (e.isMeta()) {
        if (e.data1 == 5 || e.data1 == 2) {
          const QString text = cleanSongText(payloadText(track, e), services.crLf);
          (e.data1 == 5 ? engine.lyricsText : engine.copyrightText) += text;
        } else if (e.data1 == 88 && t == 1) {
          int num = 0, exp = 0;
          timeSignatureOf(track, e, &num, &exp);
          result.timeSignature = timeSignatureText(num, exp);
        }
        continue;
      }
      if (!e.isChannel()) continue;  // system exclusive

      if (t == 1 && e.status == 0xB0) {
        const int k = e.data1 - kStoredMuteBase;
        // Tells whether the controller was used up as a setting. If not, as with controller 7, the
        // event goes on to the ordinary handling below.
        bool stored = true;
        switch (e.data1) {
          case kStoredSpeedController: result.storedSpeed = e.data2; break;
          case kStoredKeyboardChannelController: result.keyboard.channel = e.data2; break;
          case kStoredKeyboardVolumeController: result.keyboard.volume = e.data2; break;
          case kStoredKeyboardOctaveController: result.keyboard.octave = e.data2; break;
          case kStoredKeyboardInstrumentController: result.keyboard.instrument = e.data2; break;
          default:
            if (k >= 1 && k <= 16 && e.data2 == kStoredMuteValue) {
              // The status byte carries the channel counted from 0, so k = 10 sends 0xB9.
              panel.port().send(uint8_t(0xB0 + k - 1), 7, 0);
              panel.setChannelMuted(k, true);  // the user's choice when the copy was saved
              result.storedMutes.push_back(k);
            } else {
              stored = false;
            }
        }
        if (stored) continue;
      }

      const int kind = e.status & 0xF0;
      const int ch = channelOfStatus(e.status);
      if (kind == 0xC0) {
        const int p = e.data1;
        const QString instrument = ch == 10 ? percussive() : instrumentName(p);
        const int r = grid.findChannel(ch);
        // A further program change on a channel that has a row rewrites the instrument and program
        // but leaves the name and firstProgram: 5 followed by 40 leaves firstProgram 5 and program
        // 40.
        if (r < 0)
          grid.addRow(name, ch, instrument, p);
        else
          grid.row(r).instrument = instrument;
        if (ch != 10) grid.row(r < 0 ? grid.channelRows() : r).program = p;
        cs.channel(ch).program = p;
        cs.channel(ch).songProgram = p;
      } else if (kind == 0xB0 && e.data1 == 7) {
        const int v = e.data2;
        cs.channel(ch).volume = v;
        // A volume above 0 gives percussion its row even when no program change or note has come
        // yet. songProgram is set along with the row, as in the note case below.
        if (ch == 10 && v > 0 && !cs.channel(10).songProgram) {
          grid.addRow(name, 10, percussive(), 0);
          cs.channel(10).songProgram = 0;
        }
        if (!cs.channel(ch).songVolume) cs.channel(ch).songVolume = v;
      } else if (kind == 0x90 && e.data2 > 0 && !cs.channel(ch).songProgram && grid.findChannel(ch) < 0) {
        // A channel that plays before (or without) any program change sounds with program 0, and
        // has its row so that it can be muted and transposed like the others.
        const int r = grid.addRow(name, ch, ch == 10 ? percussive() : instrumentName(0), 0);
        if (ch != 10) grid.row(r).program = 0;
        cs.channel(ch).songProgram = 0;
      }
    }
  }

  if (trackCount >= 1) {
    // A single track can hold many channels, so its rows are put in channel order; with several
    // tracks the track order stands. Sorting must come before the numbers go into the names, and
    // fillChannelRows must follow the pruning, which shifts rows.
    if (trackCount == 1) grid.sortByChannel();
    grid.numberAndPrune(cs);
    grid.fillChannelRows(cs);
    grid.finished = true;
    grid.lampFrameLeftTw = grid.rows() - 1 > TrackGrid::kVisibleRows ? 4120 : 4240;
    grid.topRow = 1;
    for (int k = 0; k < TrackGrid::kVisibleRows; ++k) {
      grid.lamps[size_t(k)].colour = LampColour::DarkGrey;
      // Lamp k belongs to row k + 1 because the grid starts at the top: lamp 0 shows once rows()
      // reaches 2.
      if (k + 1 <= grid.rows() - 1) grid.lamps[size_t(k)].visible = true;
    }
    grid.lampFrameShown = true;
    engine.setSongReady(true);
    result.finished = true;

    if (result.storedSpeed) {
      panel.setSpeedBar(*result.storedSpeed);
      // The speed bar gets the value as stored, the engine the value held to -300..300, and only
      // when it differs from the current speed.
      const int speed = std::clamp(*result.storedSpeed, -300, 300);
      if (engine.speedValue() != speed) engine.setSpeed(speed);
    }
  }
  panel.showSpeedFactor();
  result.texts = deliverSongTexts(engine);
  return result;
}
