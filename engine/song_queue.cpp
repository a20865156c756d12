#include "engine/song_queue.h"

#include <cmath>

#include "app/techmod2.h"
#include "engine/channel_state_ops.h"
#include "engine/tempo_map.h"
#include "platform/midi_file.h"
#include "platform/midi_sink.h"

namespace {

// Nearest integer, halves to the even one (12.5 gives 12, 13.5 gives 14).
inline int64_t roundStamp(double ms) {
  const double r = std::nearbyint(ms);
  if (!(r > 0)) return 0;  // also NaN
  return r > 9.0e15 ? int64_t(9.0e15) : int64_t(r);
}

}  // namespace

SongQueue::SongQueue(Techmod2& tm, const Midifile& song, MidiEventSink& port)
    : tm_(tm), song_(song), port_(port) {}

void SongQueue::GetTempoChanges(int /*track*/) { ensureMap(); }

void SongQueue::BuildTempoMap() { ::BuildTempoMap(tm_.TempoMap, song_); }

void SongQueue::ensureMap() {
  if (tm_.TempoMap.segments.empty()) BuildTempoMap();
}

bool SongQueue::portSilences() {
  if (!port_.silencesMutedChannels()) return false;
  for (int ch = 1; ch <= 16; ++ch) port_.setChannelMuted(ch, tm_.ChannelState.ChannelOn[size_t(ch)] == 0);
  return true;
}

void SongQueue::put(int64_t stampMs, int status, int data1, int data2, int32_t marker) {
  // The last guard before the port: only whole channel messages go out.
  if (status < 0x80 || status > 0xEF || data1 < 0 || data1 > 127 || data2 < 0 || data2 > 127) return;
  port_.queue(stampMs, uint8_t(status), uint8_t(data1), uint8_t(data2), marker);
  ++queued_;
}

void SongQueue::QueueTrack(int track) {
  ensureMap();
  if (track < 1 || track > song_.TrackCount()) return;
  const MidiTrack& t = song_.tracks()[size_t(track - 1)];
  const ChannelStateTable& cs = tm_.ChannelState;
  const bool portSilences = this->portSilences();
  TempoWalker walker(tm_.TempoMap);
  int64_t tick = 0;
  for (const MidiEvent& e : t.events) {
    tick += e.delta;
    if (!e.isChannel()) continue;
    const int ch = ChannelOfStatus(e.status);
    const int kind = e.status & 0xF0;
    const bool off = !portSilences && cs.ChannelOn[size_t(ch)] == 0;
    int d2 = e.data2;
    if (off) {
      if (kind == 0x80 || kind == 0x90) continue;
      if (kind == 0xB0 && e.data1 == 7) d2 = 0;
    }
    const int64_t stamp = roundStamp(walker.timeAtTick(tick));
    int32_t marker = TimeMarker(stamp);
    if (kind == 0x90)
      marker = e.data2 > 0 ? NoteOnMarker(ch) : NoteOffMarker(ch);
    else if (kind == 0x80)
      marker = NoteOffMarker(ch);
    else if (kind == 0xC0 && ch != 10)
      marker = ProgramMarker(ch, e.data1);
    put(stamp, e.status, e.data1, d2, marker);
  }
  yieldNow();
}

void SongQueue::QueueTrackVar(int track) {
  ensureMap();
  yieldNow();
  if (track < 1 || track > song_.TrackCount()) return;
  const MidiTrack& t = song_.tracks()[size_t(track - 1)];
  ChannelStateTable& cs = tm_.ChannelState;
  const bool portSilences = this->portSilences();
  const double s = tm_.StartPointMs > 0 ? tm_.StartPointMs : 0.0;
  TempoWalker walker(tm_.TempoMap);
  int64_t tick = 0;
  for (const MidiEvent& e : t.events) {
    tick += e.delta;
    if (!e.isChannel()) continue;
    const size_t ch = size_t(ChannelOfStatus(e.status));
    const int kind = e.status & 0xF0;
    const double timeMs = walker.timeAtTick(tick);
    if (s > 0 && timeMs < s) {
      // Before the start point: only what the reset messages need is kept.
      if (kind == 0xC0)
        cs.FileProgram[ch] = e.data1;
      else if (kind == 0xB0 && e.data1 == 7)
        cs.ChannelVolume[ch] = e.data2;
      continue;
    }
    const int64_t stamp = s > 0 ? roundStamp(timeMs - s + 150.0) : roundStamp(timeMs);
    int32_t marker = TimeMarker(stamp);
    int d1 = e.data1;
    int d2 = e.data2;
    const bool note = kind == 0x80 || kind == 0x90;
    if (note && ch != 10 && cs.ChannelTranspose[ch] != 0) {
      const int n = e.data1 + cs.ChannelTranspose[ch];
      if (n >= 0 && n <= 127)
        d1 = n;
      else
        d2 = 0;  // keeps its own note number and sounds as a note off
    }
    if (kind == 0xC0 && IsDataValue(cs.ChannelProgram[ch])) {
      d1 = cs.ChannelProgram[ch];
      if (ch != 10) marker = ProgramMarker(int(ch), d1);
    }
    if (kind == 0xB0 && e.data1 == 7 && e.data2 > 0) cs.ChannelVolume[ch] = e.data2;
    if (!portSilences && cs.ChannelOn[ch] == 0) {
      if (note) continue;
      if (kind == 0xB0 && e.data1 == 7) d2 = 0;
    }
    if (kind == 0x80)
      marker = NoteOffMarker(int(ch));
    else if (kind == 0x90)
      marker = e.data2 >= 1 ? NoteOnMarker(int(ch)) : NoteOffMarker(int(ch));
    put(stamp, e.status, d1, d2, marker);
  }
  yieldNow();
}

void SongQueue::Risetta_Tracce() {
  const ChannelStateTable& cs = tm_.ChannelState;
  if (tm_.StartPointMs > 0) {
    for (int ch = 1; ch <= 16; ++ch) {
      const size_t c = size_t(ch);
      const int program = IsDataValue(cs.ChannelProgram[c]) ? cs.ChannelProgram[c]
                          : IsDataValue(cs.FileProgram[c])  ? cs.FileProgram[c]
                                                            : -1;
      if (program >= 0) put(ch + 16, 0xC0 + ch - 1, program, 0, 0);
      if (IsDataValue(cs.FileVolume[c]))
        put(ch + 32, 0xB0 + ch - 1, 7, cs.ChannelOn[c] == 0 ? 0 : cs.FileVolume[c], 0);
    }
  }
  yieldNow();
  if (tm_.ChannelsMuted) {
    for (int ch = 1; ch <= 16; ++ch)
      if (cs.ChannelOn[size_t(ch)] == 0) put(ch + 64, 0xB0 + ch - 1, 7, 0, 0);
  }
}

void SongQueue::queueSong(const Request& r) {
  ensureMap();
  if (r.tracks) {
    for (int t = 1; t <= song_.TrackCount(); ++t) {
      if (r.withChanges)
        QueueTrackVar(t);
      else
        QueueTrack(t);
      if (r.yieldEveryTracks > 0 && t % r.yieldEveryTracks == 0 && yieldBetweenTracks) yieldBetweenTracks();
    }
  }
  if (r.prelude) queuePrelude();
}

void SongQueue::QueueAllTracks(bool fromStartPoint) {
  Request r;
  r.withChanges = fromStartPoint || tm_.StartPointMs > 0;
  r.prelude = true;
  queueSong(r);
}
