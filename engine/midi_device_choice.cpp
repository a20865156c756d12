#include "engine/midi_device_choice.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include "app/techmod2.h"
#include "engine/midi_ports.h"
#include "platform/midi_synth.h"

namespace {
void yieldOnce() { QCoreApplication::processEvents(); }

// A stored id as a number; text that is no number counts as not stored.
int storedId(Techmod2& tm, const QString& key) {
  bool ok = false;
  const int v = tm.GetSetting(QStringLiteral("MidiOut"), key, QStringLiteral("-9")).trimmed().toInt(&ok);
  return ok ? v : -9;
}

// The id a stored device name names now, or `id` when the name is not stored or not found.
int byStoredName(Techmod2& tm, const QString& key, int id, const QStringList& names) {
  const QString stored = tm.GetSetting(QStringLiteral("MidiOut"), key, QString());
  if (stored.isEmpty()) return id;
  if (id + 1 >= 0 && id + 1 < names.size() && names[id + 1] == stored) return id;
  const int k = names.indexOf(stored);
  return k >= 0 ? k - 1 : id;
}

void scanFailed(Techmod2& tm, MidiPorts& ports) {
  if (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  MsgBoxRequest r;
  r.text = tm.Msg(88, QStringLiteral("Quavermoor requires a MIDI-ENABLED SOUNDCARD is installed on the PC ..."));
  r.buttons = MsgButtons::Ok;
  r.icon = MsgIcon::Critical;
  tm.messageBoxes->show(r);
  ports.NoMidiDevice = true;
}
}  // namespace

void Create_MIDI_Ports(Techmod2& tm, MidiPorts& ports) {
  SetSynthDriverSetting(tm.GetSetting(QStringLiteral("MidiOut"), QStringLiteral("SynthDriver"), QString()));
  if (!ports.SongPort) ports.SongPort = std::make_unique<MidiOutput>();
  // On the built-in synth the keyboard has channels of its own: its instrument and notes never
  // change a song's channels.
  if (!ports.KeyboardPort)
    ports.KeyboardPort = std::make_unique<MidiOutput>(MidiOutput::Options{systemKeyboardMidiOutDevices(), nullptr, true});
  if (!ports.KeyboardInPort) ports.KeyboardInPort = std::make_unique<MidiInput>();
}

MidiDevicePick Pick_MIDI_Devices(const QStringList& names) {
  MidiDevicePick p;
  int rank = 0;
  for (int k = 0; k < names.size(); ++k) {
    const int id = k - 1;
    const QString& name = names[k];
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
  if (p.aPort == -1) p.aPort = p.pick;
  return p;
}

void Scan_MIDI_Devices(Techmod2& tm, MidiPorts& ports) {
  ports.KeyboardDeviceId = -1;
  ports.PlaybackDeviceId = -1;
  ports.KeyboardOutNames.clear();
  Create_MIDI_Ports(tm, ports);
  MidiOutput& out = *ports.KeyboardPort;
  MidiInput& in = *ports.KeyboardInPort;

  const int n = out.deviceCount();
  if (n < 0) return scanFailed(tm, ports);
  QString fallbackInput;
  for (int id = -1; id < n; ++id) {
    const QString name = out.deviceName(id);
    if (fallbackInput.isEmpty()) fallbackInput = name;
    ports.KeyboardOutNames << name;
  }
  // Not one device that could sound (no SoundFont and no MIDI port).
  if (fallbackInput.isEmpty()) return scanFailed(tm, ports);
  const MidiDevicePick pick = Pick_MIDI_Devices(ports.KeyboardOutNames);

  const int a = storedId(tm, QStringLiteral("DEVQM_A"));
  const int b = storedId(tm, QStringLiteral("DEVQM_B"));
  if (a != -9) {
    ports.KeyboardDeviceId = a;
    ports.PlaybackDeviceId = b;
  } else {
    ports.KeyboardDeviceId = pick.aPort;
    ports.PlaybackDeviceId = pick.pick;
  }
  ports.KeyboardDeviceId = byStoredName(tm, QStringLiteral("DEVQM_A_NAME"), ports.KeyboardDeviceId, ports.KeyboardOutNames);
  ports.PlaybackDeviceId = byStoredName(tm, QStringLiteral("DEVQM_B_NAME"), ports.PlaybackDeviceId, ports.KeyboardOutNames);
  // A stored id that names no device now (removed, or never stored) means the default device.
  if (ports.KeyboardDeviceId < -1 || ports.KeyboardDeviceId >= n) ports.KeyboardDeviceId = -1;
  if (ports.PlaybackDeviceId < -1 || ports.PlaybackDeviceId >= n) ports.PlaybackDeviceId = -1;
  out.setDeviceId(ports.KeyboardDeviceId);

  ports.KeyboardInNames.clear();
  const int m = in.deviceCount();
  if (m < 0) return scanFailed(tm, ports);
  if (m == 0) {
    // No input to suggest: the list says so, and why.
    ports.KeyboardInNames << No_MIDI_Input_Text(in.noDeviceReason());
  } else {
    for (int id = 0; id < m; ++id) ports.KeyboardInNames << in.deviceName(id);
  }
  in.setDeviceId(0);
}

QString No_MIDI_Input_Text(const QString& reason) {
  return reason.isEmpty() ? QStringLiteral("(no MIDI input)") : QStringLiteral("(no MIDI input: %1)").arg(reason);
}

void Save_MIDI_Device_Choice(Techmod2& tm, const MidiPorts& ports) {
  const QString s = QStringLiteral("MidiOut");
  tm.SaveSetting(s, QStringLiteral("DEVQM_A"), QString::number(ports.KeyboardDeviceId));
  tm.SaveSetting(s, QStringLiteral("DEVQM_B"), QString::number(ports.PlaybackDeviceId));
  MidiOutput* port = ports.KeyboardPort ? ports.KeyboardPort.get() : ports.SongPort.get();
  if (!port) return;
  tm.SaveSetting(s, QStringLiteral("DEVQM_A_NAME"), port->deviceName(ports.KeyboardDeviceId));
  tm.SaveSetting(s, QStringLiteral("DEVQM_B_NAME"), port->deviceName(ports.PlaybackDeviceId));
}

void Reset_MIDI_Device(MidiOutput& port) { port.reset(); }

void Open_Keyboard_MIDI_Out(MidiPorts& ports) {
  if (ports.NoMidiDevice || !ports.KeyboardPort) return;
  MidiOutput& out = *ports.KeyboardPort;
  if (out.state() > 0) out.close();
  yieldOnce();
  Reset_MIDI_Device(out);
  yieldOnce();
  out.setDeviceId(ports.KeyboardDeviceId);
  out.open();
}

void Open_Keyboard_MIDI_In(MidiPorts& ports) {
  if (ports.NoMidiDevice || !ports.KeyboardInPort) return;
  MidiInput& in = *ports.KeyboardInPort;
  if (in.state() > 0) in.close();
  // No input device at all is a normal set-up here, not an error to report at every open.
  if (in.deviceCount() <= 0) return;
  if (in.open()) in.start();
}

void Open_Keyboard_MIDI_Ports(MidiPorts& ports) {
  if (ports.NoMidiDevice) return;
  Open_Keyboard_MIDI_Out(ports);
  Open_Keyboard_MIDI_In(ports);
  yieldOnce();
}

void Close_Keyboard_MIDI_Ports(MidiPorts& ports) {
  if (ports.NoMidiDevice) return;
  if (ports.KeyboardInPort && ports.KeyboardInPort->state() > 0) ports.KeyboardInPort->close();
  if (ports.KeyboardPort && ports.KeyboardPort->state() > 0) ports.KeyboardPort->close();
  yieldOnce();
}
