#include "engine/song_engine.h"

#include "app/techmod2.h"
#include "engine/channel_state_ops.h"
#include "engine/event_marker.h"
#include "engine/tempo_map.h"
#include "platform/midi_constants.h"
#include "platform/midi_out.h"
#include "platform/midi_speed.h"

SongEngine::SongEngine(Techmod2& tm, QObject* parent) : QObject(parent), tm_(tm) {}

SongEngine::~SongEngine() = default;

MidiOutput* SongEngine::port() const { return tm_.SongPort.get(); }

bool SongEngine::load(const QString& path) {
  song_.setFileName(path);
  if (!song_.Load()) return false;
  tm_.TrackCount = song_.TrackCount();
  BuildTempoMap(tm_.TempoMap, song_);
  return true;
}

void SongEngine::QueueSong(Techmod2& tm, const Midifile& song, MidiEventSink& sink, const SongQueue::Request& request,
                           const std::function<void()>& yield) {
  SongQueue q(tm, song, sink);
  q.yieldBetweenTracks = yield;
  q.queueSong(request);
}

void SongEngine::queue(const SongQueue::Request& request) {
  if (MidiOutput* p = port()) QueueSong(tm_, song_, *p, request, yieldOnce);
}

void SongEngine::stopAndClosePort() {
  MidiOutput* p = port();
  if (!p || p->state() <= MidiOutput::Closed) return;
  if (p->state() == MidiOutput::Playing || p->state() == MidiOutput::Paused) p->stop();
  p->clearQueue();
  p->close();
}

void SongEngine::AllNotesOff(MidiEventSink& port) {
  for (int ch = 1; ch <= midi::kChannels; ++ch)
    for (int note = 0; note < 128; ++note) port.send(midi::statusFor(midi::kNoteOn, ch), uint8_t(note), 0);
}

void SongEngine::allNotesOff() {
  if (MidiOutput* p = port()) AllNotesOff(*p);
}

void SongEngine::setSpeed(int value) {
  tm_.SpeedValue = value;
  tm_.SpeedFactor = SpeedFactorOf(value);
  if (MidiOutput* p = port()) p->setSpeed(value);
}

void SongEngine::setChannelMuted(int ch, bool muted) {
  if (MidiOutput* p = port()) p->setChannelMuted(ch, muted);
}

bool SongEngine::reporting() const { return tm_.SongReady; }

void SongEngine::report(int v) {
  if (!reporting()) return;
  const DecodedMarker d = DecodeEventMarker(v);
  switch (d.kind) {
    case MarkerKind::Zero:
      return;
    case MarkerKind::Time:
      emit positionReached(double(v));
      return;
    case MarkerKind::NoteOn:
    case MarkerKind::NoteOff: {
      const int ch = d.channel;
      if (!IsMidiChannel(ch)) return;
      const bool lit = tm_.ChannelState.ChannelOn[size_t(ch)] == -1 && d.kind == MarkerKind::NoteOn;
      if (!lit && ch == midi::kDrumChannel) return;
      emit channelLamp(ch, lit);
      return;
    }
    case MarkerKind::Program: {
      const int ch = d.channel;
      if (!IsMidiChannel(ch) || d.program < 0 || d.program > 127) return;
      if (tm_.ChannelState.ChannelRow[size_t(ch)] < 0 || d.program == tm_.ChannelState.ChannelProgram[size_t(ch)])
        return;
      tm_.ChannelState.ChannelProgram[size_t(ch)] = int16_t(d.program);
      emit instrumentChanged(ch, d.program);
      return;
    }
  }
}
