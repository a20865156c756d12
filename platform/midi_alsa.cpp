// The ALSA sequencer side of the MIDI ports, and the system device lists built on it.
#include <alsa/asoundlib.h>
#include <poll.h>

#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

#include "platform/midi_devices.h"
#include "platform/midi_schedule.h"
#include "platform/midi_synth.h"
#include "platform/synth_engine.h"

namespace {

// Where a port is found, as client and port number, with the name shown for it. The numbers hold
// only while that client stays connected to the sequencer.
struct SeqPort {
  int client = 0;
  int port = 0;
  QString name;
};

// Replaces the ALSA library's default error handler, which prints to stderr. The signature is the
// one snd_lib_error_set_handler asks for.
void silenceAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

// One sequencer client for every output port of the program, opened on first use. A machine
// without a sequencer simply has no ALSA devices.
class OutClient {
 public:
  static OutClient& get() {
    static OutClient c;
    return c;
  }
  // Opens the client on the first call and returns the same handle afterwards. A failed attempt is
  // remembered too: tried_ stays true, so later calls return null without trying again. The error
  // handler is set before the open so that a machine without a sequencer prints nothing.
  snd_seq_t* seq() {
    std::lock_guard<std::mutex> lock(mu_);
    if (!tried_) {
      tried_ = true;
      snd_lib_error_set_handler(silenceAlsaErrors);
      if (snd_seq_open(&seq_, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0) {
        seq_ = nullptr;
      } else {
        snd_seq_set_client_name(seq_, "Quavermoor");
        ownId_ = snd_seq_client_id(seq_);
      }
    }
    return seq_;
  }
  // Goes through seq() first because the id is known only once the client is open; -1 when it
  // could not be opened.
  int ownId() {
    seq();
    return ownId_;
  }
  // Guards use of the shared handle, its output buffer and its queues, while mu_ guards only the
  // opening. Where several locks are held, the order is a device list's mutex, then this one, then
  // mu_ inside seq().
  std::mutex& sendMutex() { return sendMu_; }
  ~OutClient() {
    if (seq_) snd_seq_close(seq_);
  }

 private:
  std::mutex mu_;
  std::mutex sendMu_;
  bool tried_ = false;
  snd_seq_t* seq_ = nullptr;
  int ownId_ = -1;
};

// Client id of the open input device, kept so that listPorts can leave it out. -1 matches no
// client, as real ids are not negative.
std::atomic<int> g_inputClientId{-1};

// Ports with capabilities `caps`, leaving out the system client, our own clients and, for
// inputs, "Midi Through" (which would echo our own output back to us).
std::vector<SeqPort> listPorts(snd_seq_t* seq, unsigned caps, bool skipThrough) {
  std::vector<SeqPort> out;
  if (!seq) return out;
  snd_seq_client_info_t* cinfo;
  snd_seq_port_info_t* pinfo;
  snd_seq_client_info_alloca(&cinfo);
  snd_seq_port_info_alloca(&pinfo);
  // The queries return the next id above the one set, so -1 starts the walk at client 0; the port
  // loop below starts the same way for each client.
  snd_seq_client_info_set_client(cinfo, -1);
  const int own = snd_seq_client_id(seq);
  while (snd_seq_query_next_client(seq, cinfo) >= 0) {
    const int client = snd_seq_client_info_get_client(cinfo);
    if (client == SND_SEQ_CLIENT_SYSTEM || client == own || client == OutClient::get().ownId() ||
        client == g_inputClientId.load())
      continue;
    const QString clientName = QString::fromUtf8(snd_seq_client_info_get_name(cinfo));
    if (skipThrough && clientName.startsWith(QLatin1String("Midi Through"))) continue;
    snd_seq_port_info_set_client(pinfo, client);
    snd_seq_port_info_set_port(pinfo, -1);
    while (snd_seq_query_next_port(seq, pinfo) >= 0) {
      const unsigned c = snd_seq_port_info_get_capability(pinfo);
      // All bits of `caps` are needed: for output, a port that is writable but does not allow
      // write subscriptions is left out. Ports marked NO_EXPORT ask not to be connected from
      // outside.
      if ((c & caps) != caps || (c & SND_SEQ_PORT_CAP_NO_EXPORT)) continue;
      // One of these type bits is enough; a port that declares none of them is not listed.
      if (!(snd_seq_port_info_get_type(pinfo) & (SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION |
                                                  SND_SEQ_PORT_TYPE_SYNTH | SND_SEQ_PORT_TYPE_HARDWARE)))
        continue;
      out.push_back(SeqPort{client, snd_seq_port_info_get_port(pinfo),
                            QString::fromUtf8(snd_seq_port_info_get_name(pinfo))});
    }
  }
  return out;
}

// An output port, and a sequencer queue of its own for songs: the port's thread fills the queue a
// few hundred milliseconds ahead with tick-stamped messages and the kernel sends each at its tick.
// A tick is a millisecond of queue time at normal speed; the speed is the queue's tempo, so a
// speed change re-times what is already queued, as a pause keeps it.
class AlsaOutBackend : public MidiOutBackend, public MidiDeviceQueue {
 public:
  AlsaOutBackend(snd_seq_t* seq, int myPort, SeqPort dest) : seq_(seq), myPort_(myPort), dest_(dest) {
    snd_midi_event_new(16, &coder_);
  }
  // Withdraws what is still queued before the queue is freed, and disconnects before the port is
  // deleted. The handle itself belongs to OutClient and stays open for the other ports.
  ~AlsaOutBackend() override {
    std::lock_guard<std::mutex> lock(OutClient::get().sendMutex());
    if (queue_ >= 0) {
      dropLocked(-1);
      snd_seq_free_queue(seq_, queue_);
    }
    snd_seq_disconnect_to(seq_, myPort_, dest_.client, dest_.port);
    snd_seq_delete_simple_port(seq_, myPort_);
    if (coder_) snd_midi_event_free(coder_);
  }
  // Goes out at once, past both the queue and the library's output buffer, so it can overtake
  // messages scheduled earlier and is sent even while the queue is paused.
  void sendShort(uint8_t status, uint8_t d1, uint8_t d2) override {
    std::lock_guard<std::mutex> lock(OutClient::get().sendMutex());
    snd_seq_event_t ev;
    if (!encodeLocked(status, d1, d2, ev)) return;
    snd_seq_ev_set_direct(&ev);
    snd_seq_event_output_direct(seq_, &ev);
  }
  // The queue is this same object, so the pointer is valid only as long as the backend lives.
  MidiDeviceQueue* deviceQueue() override { return this; }

  // Starts a song at tick 0 with an empty queue. The queue is allocated at the first song and kept
  // for later ones; false means that none could be had.
  bool begin(int centiFactor) override {
    std::lock_guard<std::mutex> lock(OutClient::get().sendMutex());
    if (queue_ < 0) queue_ = snd_seq_alloc_named_queue(seq_, "Quavermoor song");
    if (queue_ < 0) return false;
    dropLocked(-1);
    snd_seq_queue_tempo_t* tempo;
    snd_seq_queue_tempo_alloca(&tempo);
    snd_seq_queue_tempo_set_ppq(tempo, kTicksPerQuarter);
    snd_seq_queue_tempo_set_tempo(tempo, tempoFor(centiFactor));
    snd_seq_set_queue_tempo(seq_, queue_, tempo);
    snd_seq_start_queue(seq_, queue_, nullptr);  // from tick 0
    snd_seq_drain_output(seq_);
    return true;
  }
  // Puts one message in the library's output buffer; flush() passes the buffer on to the kernel.
  // Without a queue, or for an invalid message, nothing happens.
  void schedule(int64_t timeMs, uint8_t status, uint8_t d1, uint8_t d2) override {
    std::lock_guard<std::mutex> lock(OutClient::get().sendMutex());
    snd_seq_event_t ev;
    if (queue_ < 0 || !encodeLocked(status, d1, d2, ev)) return;
    // The 0 makes the tick absolute, counted from the start of the queue. Negative times become 0,
    // since the tick type is unsigned and -20 would wrap to a time far ahead.
    snd_seq_ev_schedule_tick(&ev, queue_, 0, snd_seq_tick_time_t(std::max<int64_t>(0, timeMs)));
    snd_seq_event_output(seq_, &ev);
  }
  void flush() override {
    std::lock_guard<std::mutex> lock(OutClient::get().sendMutex());
    snd_seq_drain_output(seq_);
  }
  // The song's time, not the clock's: after one real second at a factor of 200 it has advanced by
  // 2000. 0 without a queue or when the status cannot be read.
  int64_t nowMs() override {
    std::lock_guard<std::mutex> lock(OutClient::get().sendMutex());
    if (queue_ < 0) return 0;
    snd_seq_queue_status_t* status;
    snd_seq_queue_status_alloca(&status);
    if (snd_seq_get_queue_status(seq_, queue_, status) < 0) return 0;
    return int64_t(snd_seq_queue_status_get_tick_time(status));
  }
  // The tempo change is itself an event in the output buffer, so it takes effect only once
  // drained.
  void setSpeed(int centiFactor) override {
    std::lock_guard<std::mutex> lock(OutClient::get().sendMutex());
    if (queue_ < 0) return;
    snd_seq_change_queue_tempo(seq_, queue_, int(tempoFor(centiFactor)), nullptr);
    snd_seq_drain_output(seq_);
  }
  // Stopping keeps the queue's tick and its contents, and CONTINUE goes on from there, where a
  // start would go back to tick 0.
  void pause() override { control(SND_SEQ_EVENT_STOP); }
  void resume() override { control(SND_SEQ_EVENT_CONTINUE); }
  // Stops the queue before emptying it, so that nothing more falls due meanwhile. The queue stays
  // allocated for the next begin().
  void end() override {
    std::lock_guard<std::mutex> lock(OutClient::get().sendMutex());
    if (queue_ < 0) return;
    snd_seq_stop_queue(seq_, queue_, nullptr);
    snd_seq_drain_output(seq_);
    dropLocked(-1);
  }
  // Channels count from 1 here and from 0 in ALSA: 10 becomes 9. A 0 would become -1, which
  // dropLocked takes as everything.
  void dropChannel(int channel) override {
    std::lock_guard<std::mutex> lock(OutClient::get().sendMutex());
    if (queue_ >= 0) dropLocked(channel - 1);
  }

 private:
  static constexpr int kTicksPerQuarter = 500;  // at 500,000 us a quarter, a tick is a millisecond
  // Microseconds per quarter for a speed in hundredths. 100 gives 500,000, a tick of 1 ms; 200
  // gives 250,000, a tick of 0.5 ms, so the song runs twice as fast. The lower bound of 1 prevents
  // a division by zero.
  static unsigned tempoFor(int centiFactor) {
    return unsigned(500000LL * 100 / std::max(1, centiFactor));
  }
  // Builds a sequencer event from a short message; false when it is invalid or gives no event. The
  // caller holds the send mutex, and then chooses direct or scheduled delivery, which is not set
  // here.
  bool encodeLocked(uint8_t status, uint8_t d1, uint8_t d2, snd_seq_event_t& ev) {
    if (!coder_ || !midiShortMessageValid(status, d1, d2)) return false;
    const unsigned char bytes[3] = {status, d1, d2};
    snd_seq_ev_clear(&ev);
    // Clears what an earlier message may have left in the coder, so that each one is encoded by
    // itself.
    snd_midi_event_reset_encode(coder_);
    if (snd_midi_event_encode(coder_, bytes, 1 + midiDataByteCount(status), &ev) <= 0 || ev.type == SND_SEQ_EVENT_NONE)
      return false;
    snd_seq_ev_set_source(&ev, myPort_);
    // Addressed to the subscribers of our port; open() connected it to the chosen device.
    snd_seq_ev_set_subs(&ev);
    return true;
  }
  // Sends a queue control event and drains it at once, as it would otherwise wait in the output
  // buffer.
  void control(int type) {
    std::lock_guard<std::mutex> lock(OutClient::get().sendMutex());
    if (queue_ < 0) return;
    snd_seq_control_queue(seq_, queue_, type, 0, nullptr);
    snd_seq_drain_output(seq_);
  }
  // Takes back what the queue still holds: everything, or one channel's messages but its note-offs.
  void dropLocked(int channel0) {
    snd_seq_remove_events_t* rm;
    snd_seq_remove_events_alloca(&rm);
    // Covers messages still in the library's output buffer as well as those already in the
    // kernel's queue.
    unsigned condition = SND_SEQ_REMOVE_OUTPUT;
    if (channel0 >= 0) {
      // The note-offs stay so that notes already sounding on the channel still end at their time.
      condition |= SND_SEQ_REMOVE_DEST_CHANNEL | SND_SEQ_REMOVE_IGNORE_OFF;
      snd_seq_remove_events_set_channel(rm, channel0);
    }
    snd_seq_remove_events_set_condition(rm, condition);
    // Limits the removal to this port's queue; other ports share the client and may have songs of
    // their own.
    snd_seq_remove_events_set_queue(rm, queue_);
    snd_seq_remove_events(seq_, rm);
  }

  snd_seq_t* seq_;
  int myPort_;
  SeqPort dest_;
  snd_midi_event_t* coder_ = nullptr;
  // -1 until the first begin(), so a port used only for sendShort never takes up a queue.
  int queue_ = -1;
};

class SystemOutDevices : public MidiOutDevices {
 public:
  explicit SystemOutDevices(int synthChannelBase) : synthBase_(synthChannelBase) {}
  // Counts the sequencer ports without the built-in synth, which has id -1. Each call lists anew,
  // and ids are positions in that list: if port 0 goes away, the former 1 becomes 0. name() lists
  // only when nothing has been listed yet, so ids hold still between calls to count().
  int count() override {
    std::lock_guard<std::mutex> lock(mu_);
    std::lock_guard<std::mutex> send(OutClient::get().sendMutex());
    ports_ = listPorts(OutClient::get().seq(), SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE, false);
    listed_ = true;
    return int(ports_.size());
  }
  QString name(int id) override {
    // Without a SoundFont there is no built-in synth to list.
    if (id == -1) return midiSoundFontPath().isEmpty() ? QString() : builtInSynthName();
    std::lock_guard<std::mutex> lock(mu_);
    if (!listed_) {
      std::lock_guard<std::mutex> send(OutClient::get().sendMutex());
      ports_ = listPorts(OutClient::get().seq(), SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE, false);
      listed_ = true;
    }
    return id >= 0 && id < int(ports_.size()) ? ports_[id].name : QString();
  }
  std::unique_ptr<MidiOutBackend> open(int id, QString* error) override {
    if (id == -1) return openBuiltInSynth(error, synthBase_);
    // name() also fills the list on first use, which the lookup below relies on. It takes mu_
    // itself, so it must be called before mu_ is locked here.
    if (id < -1 || (id >= 0 && name(id).isEmpty())) {
      if (error) *error = QStringLiteral("MIDI output device %1 does not exist").arg(id);
      return nullptr;
    }
    SeqPort dest;
    {
      std::lock_guard<std::mutex> lock(mu_);
      dest = ports_[id];
    }
    snd_seq_t* seq = OutClient::get().seq();
    std::lock_guard<std::mutex> send(OutClient::get().sendMutex());
    // Each opened device gets a port of its own, readable and open to subscription, so that what
    // is sent to its subscribers reaches that device alone.
    const int myPort = snd_seq_create_simple_port(seq, "Quavermoor out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                                  SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (myPort < 0 || snd_seq_connect_to(seq, myPort, dest.client, dest.port) < 0) {
      // The port is on the shared client, which stays open, so a failed connection has to remove
      // it.
      if (myPort >= 0) snd_seq_delete_simple_port(seq, myPort);
      if (error) *error = QStringLiteral("MIDI output device %1 cannot be connected").arg(dest.name);
      return nullptr;
    }
    return std::make_unique<AlsaOutBackend>(seq, myPort, dest);
  }
  ControllerValues powerOnControllers(int id) override {
    return id == -1 ? fluidSynthPowerOnControllers() : generalMidiPowerOnControllers();
  }

 private:
  const int synthBase_;
  std::mutex mu_;
  std::vector<SeqPort> ports_;
  bool listed_ = false;
};

// An input device: its own sequencer client, read by a thread of its own.
class AlsaInBackend : public MidiInBackend {
 public:
  // Takes over `seq`, which the destructor closes. The thread starts last, once the coder it uses
  // is set up. Both callbacks run on that thread and must not destroy this object there, as the
  // thread would then join itself.
  AlsaInBackend(snd_seq_t* seq, int myPort, SeqPort src, MidiInArrival arrival, std::function<void(QString)> lost)
      : seq_(seq), myPort_(myPort), src_(src), arrival_(std::move(arrival)), lost_(std::move(lost)) {
    snd_midi_event_new(16, &coder_);
    // Turns running status off, so that decoded bytes begin with the status byte that handle()
    // looks for in buf[0].
    snd_midi_event_no_status(coder_, 1);
    thread_ = std::thread([this] { run(); });
  }
  ~AlsaInBackend() override {
    // The reader is joined before anything it uses is freed. It wakes from poll at least every 100
    // ms, so an idle device delays closing by about that long at most.
    quit_.store(true);
    thread_.join();
    snd_seq_disconnect_from(seq_, myPort_, src_.client, src_.port);
    if (coder_) snd_midi_event_free(coder_);
    g_inputClientId.store(-1);
    snd_seq_close(seq_);
  }

 private:
  void run() {
    const int nfds = snd_seq_poll_descriptors_count(seq_, POLLIN);
    std::vector<pollfd> fds(std::max(1, nfds));
    snd_seq_poll_descriptors(seq_, fds.data(), nfds, POLLIN);
    while (!quit_.load()) {
      if (poll(fds.data(), nfds, 100) <= 0) continue;
      snd_seq_event_t* ev = nullptr;
      // The client is non-blocking, so this ends with an error code once the input is empty and
      // the outer loop gets to check quit_ again.
      while (snd_seq_event_input(seq_, &ev) >= 0 && ev) {
        handle(ev);
        ev = nullptr;
      }
    }
  }
  void handle(snd_seq_event_t* ev) {
    switch (ev->type) {
      case SND_SEQ_EVENT_PORT_EXIT:
      case SND_SEQ_EVENT_CLIENT_EXIT:
        // A client that exits takes all its ports with it, so only the client is compared; a port
        // exit must match the port too. Announcements about other devices end here, as they carry
        // no MIDI.
        if (ev->data.addr.client == src_.client &&
            (ev->type == SND_SEQ_EVENT_CLIENT_EXIT || ev->data.addr.port == src_.port) && lost_)
          lost_(QStringLiteral("the MIDI input device %1 went away").arg(src_.name));
        return;
      default: break;
    }
    // Only the chosen device is heard. Anything else connected to our port (our own output, or a
    // port that echoes it back) could close a loop through the keyboard's MIDI thru.
    if (ev->source.client != src_.client || ev->source.port != src_.port) return;
    unsigned char buf[16];
    snd_midi_event_reset_decode(coder_);
    const long n = snd_midi_event_decode(coder_, buf, sizeof buf, ev);
    // Drops decoding errors (negative), single bytes and system messages from 0xF0 up; only
    // channel messages pass.
    if (n < 2 || buf[0] < 0x80 || buf[0] >= 0xF0) return;
    // Two-byte messages such as a program change have no second data byte and are passed on with
    // 0.
    const uint8_t d2 = n >= 3 ? buf[2] : 0;
    if (midiShortMessageValid(buf[0], buf[1], d2) && arrival_) arrival_(buf[0], buf[1], d2);
  }

  snd_seq_t* seq_;
  int myPort_;
  SeqPort src_;
  MidiInArrival arrival_;
  std::function<void(QString)> lost_;
  snd_midi_event_t* coder_ = nullptr;
  std::atomic<bool> quit_{false};
  std::thread thread_;
};

class SystemInDevices : public MidiInDevices {
 public:
  int count() override {
    std::lock_guard<std::mutex> lock(mu_);
    relist();
    return int(ports_.size());
  }
  QString name(int id) override {
    std::lock_guard<std::mutex> lock(mu_);
    if (!listed_) relist();
    return id >= 0 && id < int(ports_.size()) ? ports_[id].name : QString();
  }
  // Checks the id against the current list, opens a client for this device alone and hands it to
  // the backend. On failure it returns null, and a client already opened is closed again.
  std::unique_ptr<MidiInBackend> open(int id, MidiInArrival arrival, std::function<void(QString)> lost,
                                      QString* error) override {
    SeqPort src;
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (!listed_) relist();
      if (id < 0 || id >= int(ports_.size())) {
        if (error) *error = QStringLiteral("MIDI input device %1 does not exist").arg(id);
        return nullptr;
      }
      src = ports_[id];
    }
    snd_seq_t* seq = nullptr;
    // Non-blocking, because the reader thread empties the input in a loop and must get back to its
    // quit flag.
    if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK) < 0) {
      if (error) *error = QStringLiteral("the MIDI sequencer cannot be opened");
      return nullptr;
    }
    snd_seq_set_client_name(seq, "Quavermoor Input");
    // Recorded before the port exists, so that our own input is not offered as an output device.
    g_inputClientId.store(snd_seq_client_id(seq));
    const int myPort = snd_seq_create_simple_port(seq, "Quavermoor in", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                                  SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (myPort < 0 || snd_seq_connect_from(seq, myPort, src.client, src.port) < 0) {
      // Closing the client also removes its port, so the port needs no deletion of its own.
      g_inputClientId.store(-1);
      snd_seq_close(seq);
      if (error) *error = QStringLiteral("the MIDI input device %1 cannot be connected").arg(src.name);
      return nullptr;
    }
    // Announcements tell us when the device goes away.
    snd_seq_connect_from(seq, myPort, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
    return std::make_unique<AlsaInBackend>(seq, myPort, src, std::move(arrival), std::move(lost));
  }
  // Tells a machine without a sequencer from one where the sequencer opens but no device is there
  // to send; asking may open the output client.
  MidiInAbsence noDeviceReason() override {
    return OutClient::get().seq() ? MidiInAbsence::NoSender : MidiInAbsence::NoSequencer;
  }

 private:
  // The caller holds mu_. The output client does the listing, so its send mutex is taken as well.
  void relist() {
    std::lock_guard<std::mutex> send(OutClient::get().sendMutex());
    ports_ = listPorts(OutClient::get().seq(), SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ, true);
    listed_ = true;
  }
  std::mutex mu_;
  std::vector<SeqPort> ports_;
  bool listed_ = false;
};

}  // namespace

// Each of these functions keeps one object for the whole run. The two output lists are separate,
// so a recount in one does not shift the ids of the other.
std::shared_ptr<MidiOutDevices> systemMidiOutDevices() {
  static std::shared_ptr<MidiOutDevices> d = std::make_shared<SystemOutDevices>(0);
  return d;
}

// Differs from systemMidiOutDevices in the channel base that is passed to the built-in synth;
// sequencer ports are opened the same way in both.
std::shared_ptr<MidiOutDevices> systemKeyboardMidiOutDevices() {
  static std::shared_ptr<MidiOutDevices> d = std::make_shared<SystemOutDevices>(SynthEngine::kKeyboardChannels);
  return d;
}

std::shared_ptr<MidiInDevices> systemMidiInDevices() {
  static std::shared_ptr<MidiInDevices> d = std::make_shared<SystemInDevices>();
  return d;
}
