#pragma once
// The port the keyboard plays on: a short message goes out at once. The keyboard's MIDI output
// implements it in the program; tests record what is sent.
#include <cstdint>
#include <functional>

class MidiOutput;

class KeyboardPort {
 public:
  virtual ~KeyboardPort() = default;
  // At once; a port that is closed drops the message without an error.
  virtual void send(uint8_t status, uint8_t data1, uint8_t data2) = 0;
  // The device could hand what it gets back to an input (any device but the built-in synth).
  virtual bool mayEcho() const = 0;
};

// The keyboard's MIDI output port of the run, asked for at each message so that a port made or
// replaced later is the one used (null: nothing is sent).
class MidiOutputKeyboardPort : public KeyboardPort {
 public:
  explicit MidiOutputKeyboardPort(std::function<MidiOutput*()> port) : port_(std::move(port)) {}
  explicit MidiOutputKeyboardPort(MidiOutput* port) : port_([port] { return port; }) {}
  void send(uint8_t status, uint8_t data1, uint8_t data2) override;
  bool mayEcho() const override;

 private:
  std::function<MidiOutput*()> port_;
};
