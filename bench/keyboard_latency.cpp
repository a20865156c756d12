// How long the virtual keyboard makes a player wait, on the built-in synth:
// - key press to note: from a key press queued for the keyboard window (the event loop's dispatch,
//   the window's key handling, the key map) to the call that hands the note-on to the keyboard's
//   port, and to that call's return (the synth has the note);
// - MIDI input to output: from a message arriving on the keyboard's MIDI input (a fake device fed
//   from another thread, as the sequencer's reader thread feeds it) through the GUI thread's event
//   loop and the MIDI thru to the port call.
// Each reports p50, p99 and max in ms over every note.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "companions/keyboard/keyboard_port.h"
#include "companions/keyboard/keyboard_window.h"
#include "platform/midi_in.h"
#include "platform/midi_out.h"
#include "platform/midi_synth.h"
#include "qt_benchmark_main.h"
#include "tests/companions/keyboard_rig.h"

namespace {

int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The keyboard's port on the built-in synth, noting when each note-on is handed to it.
class TimedSynthPort : public KeyboardPort {
 public:
  TimedSynthPort() {
    port.setDeviceId(-1);
    opened = port.open();
  }
  void send(uint8_t s, uint8_t d1, uint8_t d2) override {
    const int64_t at = nowNs();
    port.send(s, d1, d2);
    if ((s & 0xF0) == 0x90 && d2 > 0) {
      handedNs = at;
      doneNs = nowNs();
      ++notes;
    }
  }
  bool mayEcho() const override { return false; }  // the built-in synth
  MidiOutput port;
  bool opened = false;
  int64_t handedNs = 0, doneNs = 0;
  std::atomic<int> notes{0};
};

void report(benchmark::State& state, std::vector<double>& ms, const char* prefix) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  const auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))]; };
  state.counters[std::string(prefix) + "p50_ms"] = at(0.50);
  state.counters[std::string(prefix) + "p99_ms"] = at(0.99);
  state.counters[std::string(prefix) + "max_ms"] = ms.back();
}

// The keyboard window on the built-in synth, with its first-run values.
struct KeyboardOnSynth {
  TimedSynthPort port;
  kbtest::FakeKeyboardHost host;
  KeyboardWindow w{port, host};
  KeyboardOnSynth() { w.loadWindow(KeyboardValues{}); }
};

void BM_KeyPressToPort(benchmark::State& state) {
  KeyboardOnSynth k;
  if (!k.port.opened) return state.SkipWithError("the built-in synth cannot be opened (no SoundFont?)");
  TimedSynthPort& port = k.port;
  KeyboardWindow& w = k.w;
  w.show();
  QApplication::processEvents();
  const int keys[] = {Qt::Key_Z, Qt::Key_X, Qt::Key_C, Qt::Key_V, Qt::Key_B, Qt::Key_N, Qt::Key_M, Qt::Key_Q,
                      Qt::Key_W, Qt::Key_E, Qt::Key_R, Qt::Key_T, Qt::Key_Y, Qt::Key_U, Qt::Key_I, Qt::Key_O};
  std::vector<double> handed, done;
  handed.reserve(size_t(state.max_iterations));
  done.reserve(size_t(state.max_iterations));
  size_t i = 0;
  for (auto _ : state) {
    const int key = keys[i++ % std::size(keys)];
    QWidget* target = w.focusWidget() ? w.focusWidget() : &w;
    // Queued as the window system's events are, then dispatched by the event loop.
    const int64_t t0 = nowNs();
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::processEvents();
    handed.push_back((port.handedNs - t0) / 1e6);
    done.push_back((port.doneNs - t0) / 1e6);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
  }
  report(state, handed, "to_port_");
  report(state, done, "through_port_");
}

void BM_MidiInputToPort(benchmark::State& state) {
  KeyboardOnSynth k;
  if (!k.port.opened) return state.SkipWithError("the built-in synth cannot be opened (no SoundFont?)");
  TimedSynthPort& port = k.port;
  KeyboardWindow& w = k.w;
  auto devices = std::make_shared<FakeMidiInDevices>(QStringList{"Keys In"});
  MidiInput in(devices);
  in.open();
  in.start();
  w.attachInput(&in);

  // The device's reader thread: one message each time it is told to, noting when it came in.
  std::mutex mu;
  std::condition_variable cv;
  int go = 0;
  bool quit = false;
  std::atomic<int64_t> injectedNs{0};
  std::thread reader([&] {
    int done = 0, n = 0;
    for (;;) {
      std::unique_lock<std::mutex> lock(mu);
      cv.wait(lock, [&] { return quit || go > done; });
      if (quit) return;
      ++done;
      lock.unlock();
      std::this_thread::sleep_for(std::chrono::microseconds(200));  // the GUI thread is waiting by now
      injectedNs = nowNs();
      devices->inject(0x91, uint8_t(40 + n++ % 40), 90);  // another channel: passed straight on
    }
  });

  std::vector<double> ms;
  ms.reserve(size_t(state.max_iterations));
  QTimer wake;  // no wait lasts for ever, should a message be lost
  wake.start(50);
  for (auto _ : state) {
    const int before = port.notes;
    {
      std::lock_guard<std::mutex> lock(mu);
      ++go;
    }
    cv.notify_one();
    const int64_t started = nowNs();
    while (port.notes == before && nowNs() - started < 2'000'000'000)
      QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (port.notes == before) {
      state.SkipWithError("a message from the input never reached the port");
      break;
    }
    ms.push_back((port.handedNs - injectedNs) / 1e6);
    port.send(0x91, 0, 0);  // keeps the synth's voices few (not counted)
  }
  {
    std::lock_guard<std::mutex> lock(mu);
    quit = true;
  }
  cv.notify_one();
  reader.join();
  report(state, ms, "");
}

BENCHMARK(BM_KeyPressToPort)->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MidiInputToPort)->Iterations(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QUAVERMOOR_SYNTH_DRIVER", "null", 0);
  return runQtBenchmarks<QApplication>(argc, argv);
}
