/*
 * Keeps one loaded song with its channel state and feeds it to a port or another sink. Loading,
 * adopting, releasing and closing all begin with songChanged, which drops the running pass and
 * makes what was derived from the old song stale. queue() readies the port's instruments and
 * baseline values, then hands over to queueInSlices, which starts a pass and leaves the remaining
 * slices to a timer. The start point, the speed and the user's marks on the channels outlive a
 * pass, so a restart picks them up. In the other direction, report() turns markers into signals
 * and updates channel programs, but only once songReady is set.
 */
#include "engine/song_engine.h"

#include <cmath>

#include "app/services.h"
#include "engine/channel_state_ops.h"
#include "engine/event_marker.h"
#include "engine/midi_ports.h"
#include "engine/song_timeline.h"
#include "engine/tempo_map.h"
#include "formats/midi_constants.h"
#include "platform/midi_out.h"
#include "platform/midi_speed.h"
#include "platform/smf_timeline.h"

namespace {
// Timeline events per slice after the first: about a millisecond of work.
constexpr size_t kEventsPerSlice = 16384;
}  // namespace

SongEngine::SongEngine(Services& services, MidiPorts& ports, QObject* parent)
    : QObject(parent), services_(services), ports_(ports) {
  // With interval 0 the timer fires each time the event loop has worked off its pending events, so
  // the slices alternate with the program's other work.
  fillTimer_.setInterval(0);
  connect(&fillTimer_, &QTimer::timeout, this, [this] { fillStep(); });
}

// The sink of a pass still filling may be gone already: it is not told.
SongEngine::~SongEngine() = default;

MidiOutput* SongEngine::port() const { return ports_.songPort.get(); }

// The pass is given up first, while the song it was made for is still in place. Raising the
// generation then outdates the instrument list, the start programs and the port pass, which
// compare their stored number with it; the tempo map, the whole-song chase and the timeline carry
// no such number and are emptied here.
void SongEngine::songChanged() {
  cancelFill();
  ++generation_;
  tempoMap_.segments.clear();
  wholeSong_.reset();
  timeline_.clear();
}

bool SongEngine::load(const QString& path) {
  songChanged();
  song_.setFileName(path);
  if (!song_.load()) return false;
  buildTempoMap(tempoMap_, song_);
  return true;
}

bool SongEngine::loadBytes(const QByteArray& bytes) {
  songChanged();
  if (!song_.loadBytes(bytes.constData(), bytes.size())) return false;
  buildTempoMap(tempoMap_, song_);
  return true;
}

// The old song is gone even when this returns false: the move happens before the check, and the
// tempo map then stays empty.
bool SongEngine::adopt(Midifile&& song) {
  songChanged();
  song_ = std::move(song);
  if (!song_.loaded()) return false;
  buildTempoMap(tempoMap_, song_);
  return true;
}

void SongEngine::release() {
  songChanged();
  song_.release();
}

void SongEngine::close() {
  songChanged();
  song_.close();
}

// --- the channels ----------------------------------------------------------------------------

void SongEngine::resetForNewSong() {
  resetChannelStateForNewSong(channels_);
  // Without this the next pass would put back values recorded before an earlier song; emptied, the
  // map makes queue() take a new record for the device.
  leftOnDevice_.clear();
  startPointMs_ = 0;
  speedValue_ = 0;
  speedFactor_ = 1.0;
  channelsMuted_ = false;
}

void SongEngine::setProgramByUser(int ch, int program) {
  if (!isMidiChannel(ch) || ch == midi::kDrumChannel || !isDataValue(program)) return;
  ChannelState& c = channels_.channel(ch);
  // Marked before the comparison, so choosing the program the channel already has still pins it
  // against the song's later changes, without raising programChanged_.
  c.programSetByUser = true;
  if (c.program == program) return;
  c.program = program;
  programChanged_ = true;
}

void SongEngine::setVolumeByUser(int ch, int volume) {
  if (!isMidiChannel(ch) || !isDataValue(volume)) return;
  ChannelState& c = channels_.channel(ch);
  c.volume = volume;
  c.volumeSetByUser = true;
}

void SongEngine::clearProgramByUser(int ch) {
  // Only the mark goes; the value stays until takeStateAt or report brings the song's own.
  if (isMidiChannel(ch)) channels_.channel(ch).programSetByUser = false;
}

void SongEngine::clearVolumeByUser(int ch) {
  if (isMidiChannel(ch)) channels_.channel(ch).volumeSetByUser = false;
}

bool SongEngine::hasUserValues() const {
  for (int ch = 1; ch <= midi::kChannels; ++ch) {
    const ChannelState& c = channels_.channel(ch);
    if ((c.programSetByUser && isDataValue(c.program)) || (c.volumeSetByUser && isDataValue(c.volume))) return true;
  }
  return false;
}

ChaseOverrides SongEngine::userOverrides(bool sinkSilencesMutedChannels) const {
  ChaseOverrides o;
  for (int ch = 1; ch <= midi::kChannels; ++ch) {
    const ChannelState& c = channels_.channel(ch);
    const size_t slot = size_t(ch);
    if (ch != midi::kDrumChannel && c.programSetByUser && isDataValue(c.program))
      o.program[slot] = *c.program;
    // Muting outranks the user's volume: a muted channel set to 90 gets 0 here, but 90 when the
    // sink does the silencing itself.
    if (c.muted && !sinkSilencesMutedChannels)
      o.volume[slot] = 0;
    else if (c.volumeSetByUser && isDataValue(c.volume))
      o.volume[slot] = *c.volume;
  }
  return o;
}

SongSaveInput SongEngine::songToSave() const {
  SongSaveInput in;
  // Points into this engine, so the result must be used before the song is changed or the engine
  // destroyed.
  in.song = song_.loaded() ? &song_ : nullptr;
  in.speedValue = speedValue_;
  for (int ch = 1; ch <= midi::kChannels; ++ch) {
    const ChannelState& c = channels_.channel(ch);
    SavedChannelSettings& out = in.channels[size_t(ch)];
    out.on = !c.muted;
    out.transpose = c.transposeSemitones;
    // The saver's settings keep -1 for a channel without a program or volume.
    out.program = c.program.value_or(-1);
    out.programSetByUser = c.programSetByUser;
    out.volume = c.volume.value_or(-1);
    out.volumeSetByUser = c.volumeSetByUser;
  }
  return in;
}

ChannelChase SongEngine::songStateAt(double ms) const {
  if (tempoMap_.segments.empty()) {
    TempoMapTable map;
    buildTempoMap(map, song_);
    return chaseSongTo(song_, map, ms);
  }
  return chaseSongTo(song_, tempoMap_, ms);
}

const ChannelChase& SongEngine::wholeSongChase() {
  // The reference returned holds only until songChanged resets the chase.
  if (!wholeSong_) wholeSong_ = std::make_unique<ChannelChase>(chaseSongToTick(song_, ChannelChase::kWholeSong));
  return *wholeSong_;
}

uint16_t SongEngine::programsChosenAtStart() {
  if (programsAtStartOf_ != generation_) {
    programsAtStart_ = 0;
    for (const MidiTrack& t : song_.tracks()) {
      for (const MidiEvent& e : t.events) {
        // Deltas count from the previous event of the track, so after the first non-zero one
        // nothing in this track is at tick 0 any more. A status of 0xC3 before that sets bit 3,
        // which is channel 4.
        if (e.delta != 0) break;
        if (e.isChannel() && midi::kindOf(e.status) == midi::kProgramChange)
          programsAtStart_ = uint16_t(programsAtStart_ | (1u << (e.status & 0x0F)));
      }
    }
    programsAtStartOf_ = generation_;
  }
  return programsAtStart_;
}

void SongEngine::takeStateAt(const ChannelChase& chase) {
  for (int ch = 1; ch <= midi::kChannels; ++ch) {
    ChannelState& c = channels_.channel(ch);
    if (!c.volumeSetByUser)
      if (const std::optional<int> v = chase.volumeAt(ch)) c.volume = v;
    if (ch == midi::kDrumChannel || c.programSetByUser) continue;
    const std::optional<int> p = chase.programAt(ch);
    // A channel for which the chase has no program keeps the one it has, and an unchanged program
    // sends no signal.
    if (!p || p == c.program) continue;
    c.program = p;
    if (c.gridRow) emit instrumentChanged(ch, *p);
  }
}

// --- playback state ----------------------------------------------------------------------------

void SongEngine::setStartPointMs(double ms) { startPointMs_ = std::isfinite(ms) && ms > 0 ? ms : 0.0; }

void SongEngine::setSpeed(int value) {
  // Clamped before the factor is worked out, so a value of 500 gives the field, the factor and the
  // port the same 300.
  speedValue_ = std::clamp(value, -300, 300);
  speedFactor_ = speedFactorOf(speedValue_);
  if (MidiOutput* p = port()) p->setSpeed(speedValue_);
}

// --- queueing ----------------------------------------------------------------------------------

void SongEngine::queueTo(MidiEventSink& sink, const SongQueue::Request& request) {
  SongQueue q(*this, sink);
  q.queueSong(request);
}

void SongEngine::queue(const SongQueue::Request& request) {
  if (MidiOutput* p = port()) {
    p->prepareInstruments(instrumentsToLoad());
    // A restart sounds as a plain run on the device that plays it.
    SongQueue::Request r = request;
    // Kept in a member because the request carries its address, and the pass can go on filling
    // after this call returns.
    powerOn_ = p->powerOnControllers();
    if (!r.powerOnControllers) r.powerOnControllers = &powerOn_;
    // And as in a fresh program: what was on the device before the song goes back. Taken before
    // the song's first pass there, so that the song's own messages and the user's during it are
    // not counted (a restart gives those as the song and the user have them).
    auto left = leftOnDevice_.find(p->deviceId());
    // Recorded once per device and song, so restarts reuse the first record. Map entries stay
    // where they are when another device is added, which keeps the address handed out below valid.
    if (left == leftOnDevice_.end()) left = leftOnDevice_.emplace(p->deviceId(), p->valuesSentTo(p->deviceId())).first;
    if (!r.leftOnDevice) r.leftOnDevice = &left->second;
    queueInSlices(*p, r);
    portPassOf_ = generation_;
    portPassStartMs_ = startPointMs_;
    // Queue time minus song time. With a start point that rounds to 30000, the shift is kResumeMs
    // - 30000, so a port position of kResumeMs + 500 reads as 30500 in the song.
    portPassShiftMs_ = startPointMs_ > 0 ? double(SongQueue::kResumeMs - roundStamp(startPointMs_)) : 0.0;
    // Set after queueInSlices, which clears the flag for sinks in general; it stays false when the
    // first slice was already the whole pass.
    fillOnPort_ = fill_ != nullptr;
  } else {
    cancelFill();
  }
}

std::vector<MidiQueuedMessage> SongEngine::instrumentsToLoad() {
  if (songInstrumentsOf_ != generation_) {
    songInstruments_ = smfInstrumentSelections(song_);
    songInstrumentsOf_ = generation_;
  }
  // A copy, so that the user's programs added below don't end up in the list kept for the song.
  std::vector<MidiQueuedMessage> all = songInstruments_;
  // The user's instruments go out in place of the song's own.
  for (int ch = 1; ch <= midi::kChannels; ++ch)
    if (const ChannelState& c = channels_.channel(ch); c.programSetByUser && c.program && *c.program >= 0)
      all.push_back({0, 0, midi::statusFor(midi::kProgramChange, ch), uint8_t(*c.program), 0, 0});
  return all;
}

void SongEngine::queueInSlices(MidiEventSink& sink, const SongQueue::Request& request) {
  // A call arriving from inside a running slice is ignored; going on would destroy the pass whose
  // step is still executing.
  if (passRunning_) return;
  cancelFill();
  auto pass = std::make_unique<SongQueue>(*this, sink);
  // False means no slices are left to come, so nothing is stored and the timer stays stopped.
  if (!pass->begin(request)) return;
  fill_ = std::move(pass);
  fillOnPort_ = false;
  fillTimer_.start();
}

bool SongEngine::fillOneSlice() {
  // The song port was replaced: the pass filled one that is gone.
  if (fillOnPort_ && port() != &fill_->sink()) return false;
  passRunning_ = true;
  const bool more = fill_->step(kEventsPerSlice);
  passRunning_ = false;
  return more;
}

void SongEngine::fillStep() {
  // While it has to wait, the pass and the timer are both kept, so the question is asked again at
  // the next timeout.
  if (fill_ && (passRunning_ || (fillWaits && fillWaits()))) return;
  if (fill_ && fillOneSlice()) return;
  fill_.reset();
  fillTimer_.stop();
}

// Doesn't ask fillWaits: the caller wants the whole pass queued now.
void SongEngine::finishFilling() {
  if (passRunning_) return;
  while (fill_ && fillOneSlice()) {
  }
  fill_.reset();
  fillTimer_.stop();
}

void SongEngine::cancelFill() {
  // The pass may touch its sink only while that still exists; if the song port has been replaced,
  // the pass is dropped without a word to the old one.
  if (fill_ && (!fillOnPort_ || port() == &fill_->sink())) fill_->abandon();
  fill_.reset();
  fillTimer_.stop();
}

std::optional<double> SongEngine::portSongPositionMs() const {
  const MidiOutput* p = port();
  // The generation check keeps a port still playing an earlier song's pass from being read as a
  // position in the present one.
  if (!p || portPassOf_ != generation_ || (p->state() != MidiOutput::Playing && p->state() != MidiOutput::Paused))
    return std::nullopt;
  // Before the resume point the port plays the prelude: the song stands at its start point.
  return std::max(portPassStartMs_, p->positionMs() - portPassShiftMs_);
}

void SongEngine::stopAndClosePort() {
  // Comes before the queue is emptied, so that no later slice refills it.
  cancelFill();
  MidiOutput* p = port();
  if (!p || p->state() <= MidiOutput::Closed) return;
  if (p->state() == MidiOutput::Playing || p->state() == MidiOutput::Paused) p->stop();
  p->clearQueue();
  p->close();
}

void SongEngine::allNotesOffOn(MidiEventSink& port) {
  // A note on with velocity 0 counts as a note off in MIDI.
  for (int ch = 1; ch <= midi::kChannels; ++ch)
    for (int note = 0; note < 128; ++note) port.send(midi::statusFor(midi::kNoteOn, ch), uint8_t(note), 0);
}

void SongEngine::allNotesOff() {
  if (MidiOutput* p = port()) allNotesOffOn(*p);
}

void SongEngine::report(int v) {
  if (!reporting()) return;
  const DecodedMarker d = decodeEventMarker(v);
  switch (d.kind) {
    case MarkerKind::Zero:
      return;
    case MarkerKind::Time:
      emit positionReached(double(v));
      return;
    case MarkerKind::NoteOn:
    case MarkerKind::NoteOff: {
      const int ch = d.channel;
      if (!isMidiChannel(ch)) return;
      const bool lit = !channels_.channel(ch).muted && d.kind == MarkerKind::NoteOn;
      // On the drum channel neither a note off nor a muted note on is passed on, so its lamp is
      // only ever told to light from here.
      if (!lit && ch == midi::kDrumChannel) return;
      emit channelLamp(ch, lit);
      return;
    }
    case MarkerKind::Program: {
      const int ch = d.channel;
      if (!isMidiChannel(ch) || d.program < 0 || d.program > 127) return;
      ChannelState& c = channels_.channel(ch);
      // The user's choice stays the channel's program: the next restart and a saved copy use it.
      if (!c.gridRow || c.programSetByUser || d.program == c.program) return;
      // Stored before the signal, so that a directly connected receiver reading the channel finds
      // the new program.
      c.program = d.program;
      emit instrumentChanged(ch, d.program);
      return;
    }
  }
}
