/*
 * Turns key presses, control changes and MIDI input into messages on the port, keeping a program,
 * volume and octave shift for each channel. Changes are marked in pending_ under an Action, and
 * the listener hears of them once, when the outermost Action ends. The channel has to be set
 * before the other values, since each is stored under keyChannel_. Started notes are listed in
 * held_ and ended before the channel, octave or program changes.
 */
#include "companions/keyboard/virtual_keyboard.h"

#include <algorithm>

#include "companions/keyboard/keyboard_port.h"
#include "companions/keyboard/midi_thru.h"
#include "formats/midi_constants.h"
#include "platform/midi_devices.h"
#include "platform/midi_in.h"

namespace {
constexpr int kChannelCount = midi::kChannels;
QString blankThen(int v) { return QStringLiteral(" ") + QString::number(v); }
}  // namespace

int keyboardClamp(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

VirtualKeyboard::Action::~Action() {
  if (--k_.depth_ == 0 && k_.pending_) {
    const unsigned p = k_.pending_;
    // Cleared before the call, so that marks set by anything the listener does start a fresh round
    // and are not wiped afterwards.
    k_.pending_ = 0;
    if (k_.changed_) k_.changed_(p);
  }
}

VirtualKeyboard::VirtualKeyboard(KeyboardPort& port, const MidiClock* clock)
    : port_(port), clock_(clock ? clock : &SteadyMidiClock::instance()) {
  // Room for the cap and every channel's every note beyond it: no allocation while playing.
  held_.reserve(size_t(kHeldCap) + size_t(kChannelCount) * 128);
  fillInstrumentList();
}

void VirtualKeyboard::send(uint8_t s, uint8_t d1, uint8_t d2) {
  port_.send(s, d1, d2);
  // What was sent is remembered with its time, so passThrough can recognise the same message
  // coming back and not send it round again.
  if (port_.mayEcho()) echo_.sent(s, d1, d2, clock_->nowNs());
}

void VirtualKeyboard::wantFocus(Focus f) {
  if (focus_) focus_(f);
}

void VirtualKeyboard::fillInstrumentList() {
  // Each channel starts with the program of its own index: channel index 5 gets program 5.
  for (int ch = 0; ch < kChannelCount; ++ch) keyPatch_[size_t(ch)] = ch;
}

void VirtualKeyboard::setupKey(const KeyboardValues& stored) {
  const Action a(*this);
  keyChannel_ = 0;
  // The channel goes first: it loads that channel's remembered values, which the stored ones then
  // replace. In another order they would land under the wrong channel.
  channelSliderChanged(stored.channel);
  octaveSliderChanged(stored.octave);
  volumeSliderChanged(stored.volume);
  instrumentComboClicked(stored.patch);
}

void VirtualKeyboard::applySongSettings(const StoredKeyboardSettings& song) {
  const Action a(*this);
  // An absent or negative setting leaves the current value alone; zero is a real value and is
  // applied.
  if (song.channel && *song.channel >= 0) channelSliderChanged(*song.channel);
  if (song.volume && *song.volume >= 0) volumeSliderChanged(*song.volume);
  if (song.octave && *song.octave >= 0) octaveSliderChanged(*song.octave);
  if (song.instrument && *song.instrument >= 0) instrumentComboClicked(*song.instrument);
}

KeyboardValues VirtualKeyboard::values() const {
  KeyboardValues v;
  v.volume = c_.volume;
  v.octave = c_.octave;
  v.channel = c_.channel;
  v.patch = c_.patch;
  return v;
}

// --- controls ------------------------------------------------------------------------------

void VirtualKeyboard::channelSliderChanged(int v) {
  const Action a(*this);
  channelChanged(v, true);
}

void VirtualKeyboard::channelSliderScrolled(int v) {
  const Action a(*this);
  channelChanged(v, false);
}

void VirtualKeyboard::channelChanged(int value, bool released) {
  const int v = keyboardClamp(value, 0, kChannelCount - 1);
  releaseAll();
  if (v != keyChannel_) clearInputNotes();
  c_.channel = v;
  // Has to precede the put calls below, which write to the slot of keyChannel_; otherwise the new
  // channel's values would overwrite the old channel's.
  keyChannel_ = v;
  c_.channelLabel = released ? QStringLiteral("Ch") + blankThen(v + 1) : blankThen(v + 1);
  pending_ |= ControlsChanged;
  putPatch(keyPatch_[size_t(v)]);
  putVolume(keyVolume_[size_t(v)]);
  // A channel with volume 0 gets the default only once the slider settles; passing over it during
  // a drag keeps the 0.
  if (released && c_.volume == 0) putVolume(kDefaultVolume);
  putOctave(keyOctaveShift_[size_t(v)] / 12);
  if (released && c_.octave == 0) putOctave(kDefaultOctave);
  wantFocus(Focus::ChannelSlider);
}

void VirtualKeyboard::octaveSliderChanged(int v) {
  const Action a(*this);
  putOctave(v);
}

void VirtualKeyboard::octaveSliderScrolled(int value) {
  const Action a(*this);
  octaveChanged(value);
  c_.octaveLabel = blankThen(c_.octave);
}

void VirtualKeyboard::putOctave(int v) {
  octaveChanged(v);
  c_.octaveLabel = QString::number(c_.octave + 1);
}

void VirtualKeyboard::octaveChanged(int value) {
  releaseAll();
  c_.octave = keyboardClamp(value, 0, kOctaves - 1);
  // Kept in semitones: octave 3 is stored as 36, and channelChanged divides by 12 to get the 3
  // back.
  keyOctaveShift_[size_t(keyChannel_)] = c_.octave * 12;
  pending_ |= ControlsChanged | KeysChanged;  // the input's notes now light other keys
}

void VirtualKeyboard::volumeSliderChanged(int v) {
  const Action a(*this);
  putVolume(v);
}

// Dragging and setting the volume do the same.
void VirtualKeyboard::volumeSliderScrolled(int v) { volumeSliderChanged(v); }

void VirtualKeyboard::putVolume(int value) {
  c_.volume = keyboardClamp(value, 0, 127);
  // The volume is the velocity of notes played from now on; nothing is sent to the port, and notes
  // already sounding keep their loudness.
  keyVelocity_ = c_.volume;
  keyVolume_[size_t(keyChannel_)] = c_.volume;
  c_.volumeLabel = blankThen(c_.volume);
  pending_ |= ControlsChanged;
}

void VirtualKeyboard::instrumentComboClicked(int index) {
  const Action a(*this);
  putPatch(index);
  // While Shift is held the focus stays in the instrument list, so the next choice can follow at
  // once.
  if (!browsing_) wantFocus(Focus::OctaveSlider);
}

void VirtualKeyboard::putPatch(int index) {
  releaseAll();
  c_.patch = keyboardClamp(index, 0, kPrograms - 1);
  keyPatch_[size_t(keyChannel_)] = c_.patch;
  pending_ |= ControlsChanged;
  send(midi::statusFor(midi::kProgramChange, keyChannel_ + 1), uint8_t(c_.patch), 0);
}

void VirtualKeyboard::shiftDown() {
  browsing_ = true;
  wantFocus(Focus::InstrumentList);
}

void VirtualKeyboard::shiftUp() {
  browsing_ = false;
  wantFocus(Focus::OctaveSlider);
}

// --- notes ---------------------------------------------------------------------------------

void VirtualKeyboard::pressKey(int panel) {
  if (panel < 0 || panel >= kPanels) return;
  // Panel 24 with a shift of 36 plays note 60.
  const int note = panel + keyOctaveShift_[size_t(keyChannel_)];
  // The note just started is not started again: a held key's auto-repeat and the pointer moving
  // over the same key play nothing more.
  if (!held_.empty() && held_.back().channel == keyChannel_ && held_.back().note == note) return;
  send(midi::statusFor(midi::kNoteOn, keyChannel_ + 1), uint8_t(note), uint8_t(keyVelocity_));
  const HeldNote h{uint8_t(keyChannel_), uint8_t(note), uint8_t(panel)};
  // Past the cap a note already listed is released with the others anyway; any other is listed
  // all the same, so that nothing is left sounding.
  const auto same = [&](const HeldNote& x) { return x.channel == h.channel && x.note == h.note; };
  if (int(held_.size()) < kHeldCap || std::none_of(held_.begin(), held_.end(), same)) {
    held_.push_back(h);
    ++heldOnPanel_[size_t(panel)];
  }
  const Action a(*this);
  pending_ |= KeysChanged;
}

void VirtualKeyboard::allNotesOff() {
  const Action a(*this);
  releaseAll();
}

void VirtualKeyboard::releaseAll() {
  if (held_.empty()) return;
  // Each note is ended on the channel it was started on, which may no longer be the current one. A
  // note-on with velocity 0 counts as a note-off in MIDI.
  for (const HeldNote& h : held_) send(midi::statusFor(midi::kNoteOn, h.channel + 1), h.note, 0);
  held_.clear();
  heldOnPanel_.fill(0);
  pending_ |= KeysChanged;
}

bool VirtualKeyboard::lowered(int panel) const {
  if (panel < 0 || panel >= kPanels) return false;
  if (heldOnPanel_[size_t(panel)] > 0) return true;
  const int note = panel + keyOctaveShift_[size_t(keyChannel_)];
  // Input notes are kept by note number, so the octave decides which key lights: note 60 is panel
  // 24 at a shift of 36, panel 12 at 48.
  return note < 128 && inputNote_[size_t(note)];
}

void VirtualKeyboard::clearInputNotes() {
  inputNote_.fill(false);
  pending_ |= KeysChanged;
}

// --- MIDI input ----------------------------------------------------------------------------

void VirtualKeyboard::passThrough(uint8_t s, uint8_t d1, uint8_t d2) {
  if (port_.mayEcho() && echo_.isEcho(s, d1, d2, clock_->nowNs())) return;
  const Action a(*this);
  switch (midiThruAction(s, d1, keyChannel_)) {
    case ThruAction::SendNoteOn:
      send(s, d1, d2);
      // The guard keeps a data byte above 127 from indexing past the table; velocity 0 means the
      // note has ended.
      if (d1 < 128) inputNote_[d1] = d2 > 0;
      pending_ |= KeysChanged;
      break;
    case ThruAction::SendNoteOff:
      send(s, d1, d2);
      if (d1 < 128) inputNote_[d1] = false;
      pending_ |= KeysChanged;
      break;
    // Treated like a choice in the list: held notes end and the program goes out on the keyboard's
    // own channel.
    case ThruAction::SelectProgram: instrumentComboClicked(d1); break;
    case ThruAction::SetVolume: volumeSliderChanged(d2); break;
    case ThruAction::Drop: break;
    case ThruAction::Send: send(s, d1, d2); break;
  }
}

void drainMidiInput(MidiInput& in, VirtualKeyboard& keys) {
  // The current message is read in full before next moves on, so messages are handled in the order
  // they arrived.
  while (in.messageCount() > 0) {
    keys.passThrough(uint8_t(in.status()), uint8_t(in.data1()), uint8_t(in.data2()));
    in.next();
  }
}
