// The keyboard's MIDI input on the real ALSA sequencer: a port of a client made here is listed,
// opened and played through; nothing else connected to our port is heard, and a device that
// echoes what it gets does not start a loop. Skipped where the machine has no sequencer.
#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <atomic>
#include <thread>

#include "companions/keyboard/keyboard_window.h"
#include "keyboard_rig.h"
#include "platform/midi_in.h"
#include "platform/midi_out.h"

using kbtest::FakeKeyboardHost;
using kbtest::RecordingPort;
using kbtest::Sent;

namespace {

// Both rights are asked for because the test client opens the sequencer for input and output.
bool haveSequencer() { return access("/dev/snd/seq", R_OK | W_OK) == 0; }

// A sequencer client of the test with one port; optionally it sends back everything it receives.
struct TestClient {
  // Stays null when the sequencer cannot be opened; the tests assert on it before they use the
  // client.
  snd_seq_t* seq = nullptr;
  int port = -1;
  // Atomic, like quit, because the echo thread and the test thread both use it.
  std::atomic<int> received{0};
  std::atomic<bool> quit{false};
  std::thread echo;

  TestClient(const char* portName, bool echoing) {
    if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0) {
      seq = nullptr;
      return;
    }
    snd_seq_set_client_name(seq, "Quavermoor Test Keys");
    // Capabilities are seen from the other side: READ lets others receive from this port, which
    // makes it an input device for the program. WRITE, added for the echo, makes it an output
    // device too.
    unsigned caps = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
    if (echoing) caps |= SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
    port = snd_seq_create_simple_port(seq, portName, caps, SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    // Started last, since run() uses seq and port as soon as it begins.
    if (echoing) echo = std::thread([this] { run(); });
  }
  // The order matters: the thread must have seen quit and ended before the handle it reads from is
  // closed.
  ~TestClient() {
    quit = true;
    if (echo.joinable()) echo.join();
    if (seq) snd_seq_close(seq);
  }
  void run() {
    // With a blocking read the loop would not look at quit again until an event came, and the join
    // in the destructor could hang.
    snd_seq_nonblock(seq, 1);
    while (!quit) {
      snd_seq_event_t* ev = nullptr;
      if (snd_seq_event_input(seq, &ev) < 0 || !ev) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      // Other events, note-offs among them, are neither counted nor sent back.
      if (ev->type != SND_SEQ_EVENT_NOTEON) continue;
      ++received;
      snd_seq_event_t out = *ev;
      // The copy still names its original sender. It gets this port as source and goes to the
      // port's subscribers, at once and past any queue.
      snd_seq_ev_set_source(&out, port);
      snd_seq_ev_set_subs(&out);
      snd_seq_ev_set_direct(&out);
      snd_seq_event_output_direct(seq, &out);
    }
  }
  // Without a destination the note goes to whoever has subscribed to the port; with one it goes to
  // that address alone.
  void noteOn(int ch, int note, int vel, int destClient = -1, int destPort = -1) {
    snd_seq_event_t ev;
    snd_seq_ev_clear(&ev);
    snd_seq_ev_set_noteon(&ev, ch, note, vel);
    snd_seq_ev_set_source(&ev, port);
    if (destClient >= 0)
      snd_seq_ev_set_dest(&ev, destClient, destPort);
    else
      snd_seq_ev_set_subs(&ev);
    snd_seq_ev_set_direct(&ev);
    snd_seq_event_output_direct(seq, &ev);
  }
};

// A template because the input and output lists are different types that share count() and name().
// The first match wins, and -1 means not found.
template <class List>
int idOf(List& devices, const QString& name) {
  const int n = devices.count();
  for (int id = 0; id < n; ++id)
    if (devices.name(id) == name) return id;
  return -1;
}

// Runs Qt's event loop while waiting, so that queued deliveries can arrive. It does not report a
// timeout, so callers check the result themselves.
void waitFor(const std::function<bool()>& done, int ms = 2000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

TEST(KeyboardAlsaInput, ASequencerPortIsListedOpenedAndPlayedThrough) {
  if (!haveSequencer()) GTEST_SKIP() << "no ALSA sequencer (/dev/snd/seq)";
  TestClient keys("Test Keys out", false);
  ASSERT_NE(keys.seq, nullptr);
  auto devices = systemMidiInDevices();
  // Devices are listed by port name; the client's own name starts with "Quavermoor", which the
  // loop below expects nowhere in the list.
  const int id = idOf(*devices, QStringLiteral("Test Keys out"));
  ASSERT_GE(id, 0);
  for (int i = 0; i < devices->count(); ++i) {
    EXPECT_FALSE(devices->name(i).startsWith(QLatin1String("Quavermoor"))) << devices->name(i).toStdString();
    EXPECT_FALSE(devices->name(i).startsWith(QLatin1String("Midi Through"))) << devices->name(i).toStdString();
  }
  MidiInput in(devices);
  in.setDeviceId(id);
  ASSERT_TRUE(in.open());
  in.start();
  RecordingPort port;
  FakeKeyboardHost host;
  KeyboardWindow w(port, host);
  w.loadWindow(KeyboardValues{});
  w.attachInput(&in);
  // Drops whatever loading and attaching sent, so that the comparisons see just the played notes.
  port.clear();

  keys.noteOn(0, 60, 100);
  waitFor([&] { return !port.sent.empty(); });
  ASSERT_EQ(port.sent, (std::vector<Sent>{{0x90, 60, 100}}));
  EXPECT_TRUE(w.keys().lowered(36));
  keys.noteOn(3, 50, 90);  // another channel goes on unchanged
  waitFor([&] { return port.sent.size() >= 2; });
  ASSERT_EQ(port.sent.size(), 2u);
  EXPECT_EQ(port.sent[1], (Sent{0x93, 50, 90}));
}

TEST(KeyboardAlsaInput, AnEchoingDeviceAsInputAndOutputStartsNoLoop) {
  if (!haveSequencer()) GTEST_SKIP() << "no ALSA sequencer (/dev/snd/seq)";
  TestClient loop("Test Loopback", true);
  ASSERT_NE(loop.seq, nullptr);
  auto ins = systemMidiInDevices();
  auto outs = systemMidiOutDevices();
  const int inId = idOf(*ins, QStringLiteral("Test Loopback"));
  const int outId = idOf(*outs, QStringLiteral("Test Loopback"));
  ASSERT_GE(inId, 0);
  ASSERT_GE(outId, 0);
  MidiOutput out(MidiOutput::Options{outs, nullptr, true});
  out.setDeviceId(outId);
  ASSERT_TRUE(out.open());
  MidiOutputKeyboardPort port(&out);
  MidiInput in(ins);
  in.setDeviceId(inId);
  ASSERT_TRUE(in.open());
  in.start();
  FakeKeyboardHost host;
  KeyboardWindow w(port, host);
  w.loadWindow(KeyboardValues{});
  w.attachInput(&in);

  // The note goes out to the client, which counts it, sends it back and so reaches the input. If
  // the window passed it on again, the count would climb past 1.
  w.keys().pressKey(36);
  // The condition is never true, so this waits the full 400 ms and gives a loop time to show
  // itself.
  waitFor([] { return false; }, 400);
  EXPECT_EQ(loop.received.load(), 1);  // the key's note once; its echo went no further
  w.keys().allNotesOff();
}

}  // namespace
