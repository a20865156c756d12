/*
 * Chooses the MIDI devices and opens or closes the keyboard's ports on them. A read creates the
 * ports, lists the output devices, settles the keyboard and playback ids from the settings or from
 * a match on device names, and then lists the inputs. The ids, the name lists and the failure flag
 * live in MidiPorts, which the open, close and save functions use afterwards. Output ids start at
 * -1, the default device, so an id's entry in the name list is at id + 1.
 */
#include "engine/midi_device_choice.h"

#include <QGuiApplication>

#include "app/services.h"
#include "engine/midi_ports.h"
#include "platform/midi_synth.h"

namespace {
// A stored id as a number; text that is no number counts as not stored.
int storedId(Services& services, const NumberSetting& device) {
  bool ok = false;
  const QString stored =
      services.getSetting(QLatin1String(device.section), QLatin1String(device.key), QString::number(device.def));
  // The flag decides, not the number: toInt gives 0 for bad text, and 0 is a real device id.
  const int v = stored.trimmed().toInt(&ok);
  return ok ? v : device.def;
}

// The id a stored device name names now, or `id` when the name is not stored or not found.
int byStoredName(Services& services, const TextSetting& deviceName, int id, const QStringList& names) {
  // Ids can shift when devices come or go, so a stored name that is still listed outweighs the
  // stored id.
  const QString stored =
      services.getSetting(QLatin1String(deviceName.section), QLatin1String(deviceName.key), QString());
  if (stored.isEmpty()) return id;
  // Checking the id's own entry first keeps the right one of two devices with the same name; the
  // search below would return the first. Id 2 is compared with names[3].
  if (id + 1 >= 0 && id + 1 < names.size() && names[id + 1] == stored) return id;
  const int k = names.indexOf(stored);
  return k >= 0 ? k - 1 : id;
}

void scanFailed(Services& services, MidiPorts& ports) {
  // Takes off one override cursor, such as a wait cursor, before the message box needs the mouse.
  if (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  const MsgBoxRequest r = MsgBoxRequest::error(
      services.msg(88, QStringLiteral("Quavermoor requires a MIDI-ENABLED SOUNDCARD is installed on the PC ...")));
  services.messageBoxes().show(r);
  // With this set, the keyboard open and close functions return without touching a port.
  ports.noMidiDevice = true;
}
}  // namespace

// Ports that already exist are kept, so each read can call this again. The driver setting is
// handed over before any port is made.
void createMidiPorts(Services& services, MidiPorts& ports) {
  setSynthDriverSetting(services.getSetting(QLatin1String(setting::SynthDriver.section),
                                            QLatin1String(setting::SynthDriver.key), QString()));
  if (!ports.songPort) ports.songPort = std::make_unique<MidiOutput>();
  // On the built-in synth the keyboard has channels of its own: its instrument and notes never
  // change a song's channels.
  if (!ports.keyboardPort)
    ports.keyboardPort = std::make_unique<MidiOutput>(MidiOutput::Options{systemKeyboardMidiOutDevices(), nullptr, true});
  if (!ports.keyboardInPort) ports.keyboardInPort = std::make_unique<MidiInput>();
}

// Rank orders the matches for pick: 0 for none or an AWE or [620] name, 1 for a Live! A: port, 2
// for a Live! B: port. A higher rank replaces a lower one wherever it stands in the list. With a
// default entry, then "Live! A:", then "Live! B:", aPort becomes 0 and pick moves from 0 to 1.
MidiDevicePick pickMidiDevices(const QStringList& names) {
  MidiDevicePick p;
  int rank = 0;
  for (int k = 0; k < names.size(); ++k) {
    const int id = k - 1;
    const QString& name = names[k];
    // The rank stays 0 here, so a later AWE or [620] name replaces this one and a Live! port still
    // wins.
    if ((name.contains(QLatin1String("AWE")) || name.contains(QLatin1String("[620]"))) && rank == 0) p.pick = id;
    if (name.contains(QLatin1String("Live!")) && name.contains(QLatin1String("B:")) && rank < 2) {
      p.pick = id;
      rank = 2;
    }
    if (name.contains(QLatin1String("Live!")) && name.contains(QLatin1String("A:"))) {
      p.aPort = id;
      if (rank == 0) {
        p.pick = id;
        rank = 1;
      }
    }
  }
  // Without an A: port the keyboard and the playback share one device.
  if (p.aPort == -1) p.aPort = p.pick;
  return p;
}

void readMidiDeviceChoice(Services& services, MidiPorts& ports) {
  ports.keyboardDeviceId = -1;
  ports.playbackDeviceId = -1;
  ports.keyboardOutNames.clear();
  createMidiPorts(services, ports);
  MidiOutput& out = *ports.keyboardPort;
  MidiInput& in = *ports.keyboardInPort;

  const int n = out.deviceCount();
  if (n < 0) return scanFailed(services, ports);
  QString fallbackInput;
  // Starting at -1 puts the default device at entry 0, which pickMidiDevices and byStoredName rely
  // on when they convert between index and id.
  for (int id = -1; id < n; ++id) {
    const QString name = out.deviceName(id);
    // Keeps the first name that is not empty, so it is still empty after the loop only if no
    // device had a name.
    if (fallbackInput.isEmpty()) fallbackInput = name;
    ports.keyboardOutNames << name;
  }
  // Not one device that could sound (no SoundFont and no MIDI port).
  if (fallbackInput.isEmpty()) return scanFailed(services, ports);
  const MidiDevicePick pick = pickMidiDevices(ports.keyboardOutNames);

  const int a = storedId(services, setting::KeyboardDevice);
  const int b = storedId(services, setting::PlaybackDevice);
  // The keyboard id alone decides for both: at -9 the playback id read from the settings is
  // ignored too.
  if (a != -9) {
    ports.keyboardDeviceId = a;
    ports.playbackDeviceId = b;
  } else {
    ports.keyboardDeviceId = pick.aPort;
    ports.playbackDeviceId = pick.pick;
  }
  ports.keyboardDeviceId =
      byStoredName(services, setting::KeyboardDeviceName, ports.keyboardDeviceId, ports.keyboardOutNames);
  ports.playbackDeviceId =
      byStoredName(services, setting::PlaybackDeviceName, ports.playbackDeviceId, ports.keyboardOutNames);
  // A stored id that names no device now (removed, or never stored) means the default device.
  if (ports.keyboardDeviceId < -1 || ports.keyboardDeviceId >= n) ports.keyboardDeviceId = -1;
  // Runs after the name lookup, so a device that moved is found by its name before its old id is
  // judged out of range.
  if (ports.playbackDeviceId < -1 || ports.playbackDeviceId >= n) ports.playbackDeviceId = -1;
  out.setDeviceId(ports.keyboardDeviceId);

  ports.keyboardInNames.clear();
  // Cleared on each read, or a reason from an earlier one would hide inputs connected since.
  ports.keyboardInAbsence.reset();
  const int m = in.deviceCount();
  // By now the output ids are settled and stay as chosen, though the failure flag blocks opening
  // the keyboard ports.
  if (m < 0) return scanFailed(services, ports);
  // No input to suggest: the list says so, and why.
  if (m == 0) ports.keyboardInAbsence = in.noDeviceReason();
  for (int id = 0; id < m; ++id) ports.keyboardInNames << in.deviceName(id);
  in.setDeviceId(0);
}

// With the texts given here, a missing sequencer reads "(no MIDI input: the MIDI sequencer (ALSA)
// is missing)".
QString noMidiInputText(const Services& services, MidiInAbsence reason) {
  const QString why = reason == MidiInAbsence::NoSequencer
                          ? services.msg(23902, QStringLiteral("the MIDI sequencer (ALSA) is missing"))
                          : services.msg(23903, QStringLiteral("no device that sends MIDI is connected"));
  return QLatin1Char('(') + services.msg(23901, QStringLiteral("no MIDI input")) + QStringLiteral(": ") + why +
         QLatin1Char(')');
}

// The single row given for an absence is text to show, not a device; keyboardInNames itself stays
// empty then.
QStringList keyboardInputList(const Services& services, const MidiPorts& ports) {
  if (ports.keyboardInAbsence) return {noMidiInputText(services, *ports.keyboardInAbsence)};
  return ports.keyboardInNames;
}

void saveMidiDeviceChoice(Services& services, const MidiPorts& ports) {
  services.settings().set(setting::KeyboardDevice, ports.keyboardDeviceId);
  services.settings().set(setting::PlaybackDevice, ports.playbackDeviceId);
  // Either port can supply the names. With neither, only the ids are written and the names stored
  // earlier remain.
  MidiOutput* port = ports.keyboardPort ? ports.keyboardPort.get() : ports.songPort.get();
  if (!port) return;
  // Saved beside the id so that the next read can find the device again under another id.
  services.settings().set(setting::KeyboardDeviceName, port->deviceName(ports.keyboardDeviceId));
  services.settings().set(setting::PlaybackDeviceName, port->deviceName(ports.playbackDeviceId));
}

void resetMidiDevice(MidiOutput& port) { port.reset(); }

void openKeyboardMidiOut(MidiPorts& ports) {
  if (ports.noMidiDevice || !ports.keyboardPort) return;
  MidiOutput& out = *ports.keyboardPort;
  // Closed before the id changes, so a port still open on the previous device is released first.
  if (out.state() > 0) out.close();
  resetMidiDevice(out);
  out.setDeviceId(ports.keyboardDeviceId);
  out.open();
}

void openKeyboardMidiIn(MidiPorts& ports) {
  if (ports.noMidiDevice || !ports.keyboardInPort) return;
  MidiInput& in = *ports.keyboardInPort;
  // Closing comes before the device count, so an input that was open is released even when no
  // device is left.
  if (in.state() > 0) in.close();
  // No input device at all is a normal set-up here, not an error to report at every open.
  if (in.deviceCount() <= 0) return;
  // Input starts only once the device has opened.
  if (in.open()) in.start();
}

void openKeyboardMidiPorts(MidiPorts& ports) {
  if (ports.noMidiDevice) return;
  openKeyboardMidiOut(ports);
  openKeyboardMidiIn(ports);
}

void closeKeyboardMidiPorts(MidiPorts& ports) {
  if (ports.noMidiDevice) return;
  // Closes the input before the output, the reverse of opening; the song port is left alone.
  if (ports.keyboardInPort && ports.keyboardInPort->state() > 0) ports.keyboardInPort->close();
  if (ports.keyboardPort && ports.keyboardPort->state() > 0) ports.keyboardPort->close();
}
