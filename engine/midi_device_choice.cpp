#include "engine/midi_device_choice.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include "app/techmod2.h"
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

void scanFailed(Techmod2& tm) {
  if (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  tm.MsgText = tm.Msg(88, QStringLiteral("Quavermoor requires a MIDI-ENABLED SOUNDCARD is installed on the PC ..."));
  MsgBoxRequest r;
  r.text = tm.MsgText;
  r.buttons = MsgButtons::Ok;
  r.icon = MsgIcon::Critical;
  tm.messageBoxes->show(r);
  tm.NoMidiDevice = true;
}
}  // namespace

void Create_MIDI_Ports(Techmod2& tm) {
  SetSynthDriverSetting(tm.GetSetting(QStringLiteral("MidiOut"), QStringLiteral("SynthDriver"), QString()));
  if (!tm.SongPort) tm.SongPort = std::make_unique<MidiOutput>();
  if (!tm.KeyboardPort) tm.KeyboardPort = std::make_unique<MidiOutput>();
  if (!tm.KeyboardInPort) tm.KeyboardInPort = std::make_unique<MidiInput>();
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

void Scan_MIDI_Devices(Techmod2& tm) {
  tm.KeyboardDeviceId = -1;
  tm.PlaybackDeviceId = -1;
  tm.KeyboardOutNames.clear();
  Create_MIDI_Ports(tm);
  MidiOutput& out = *tm.KeyboardPort;
  MidiInput& in = *tm.KeyboardInPort;

  const int n = out.deviceCount();
  if (n < 0) return scanFailed(tm);
  QString fallbackInput;
  for (int id = -1; id < n; ++id) {
    const QString name = out.deviceName(id);
    if (fallbackInput.isEmpty()) fallbackInput = name;
    tm.KeyboardOutNames << name;
  }
  // Not one device that could sound (no SoundFont and no MIDI port).
  if (fallbackInput.isEmpty()) return scanFailed(tm);
  const MidiDevicePick pick = Pick_MIDI_Devices(tm.KeyboardOutNames);

  const int a = storedId(tm, QStringLiteral("DEVQM_A"));
  const int b = storedId(tm, QStringLiteral("DEVQM_B"));
  if (a != -9) {
    tm.KeyboardDeviceId = a;
    tm.PlaybackDeviceId = b;
  } else {
    tm.KeyboardDeviceId = pick.aPort;
    tm.PlaybackDeviceId = pick.pick;
  }
  tm.KeyboardDeviceId = byStoredName(tm, QStringLiteral("DEVQM_A_NAME"), tm.KeyboardDeviceId, tm.KeyboardOutNames);
  tm.PlaybackDeviceId = byStoredName(tm, QStringLiteral("DEVQM_B_NAME"), tm.PlaybackDeviceId, tm.KeyboardOutNames);
  // A stored id that names no device now (removed, or never stored) means the default device.
  if (tm.KeyboardDeviceId < -1 || tm.KeyboardDeviceId >= n) tm.KeyboardDeviceId = -1;
  if (tm.PlaybackDeviceId < -1 || tm.PlaybackDeviceId >= n) tm.PlaybackDeviceId = -1;
  out.setDeviceId(tm.KeyboardDeviceId);

  tm.KeyboardInNames.clear();
  const int m = in.deviceCount();
  if (m < 0) return scanFailed(tm);
  if (m == 0) {
    tm.KeyboardInNames << fallbackInput;
  } else {
    for (int id = 0; id < m; ++id) tm.KeyboardInNames << in.deviceName(id);
  }
  in.setDeviceId(0);
}

void Save_MIDI_Device_Choice(Techmod2& tm) {
  const QString s = QStringLiteral("MidiOut");
  tm.SaveSetting(s, QStringLiteral("DEVQM_A"), QString::number(tm.KeyboardDeviceId));
  tm.SaveSetting(s, QStringLiteral("DEVQM_B"), QString::number(tm.PlaybackDeviceId));
  MidiOutput* port = tm.KeyboardPort ? tm.KeyboardPort.get() : tm.SongPort.get();
  if (!port) return;
  tm.SaveSetting(s, QStringLiteral("DEVQM_A_NAME"), port->deviceName(tm.KeyboardDeviceId));
  tm.SaveSetting(s, QStringLiteral("DEVQM_B_NAME"), port->deviceName(tm.PlaybackDeviceId));
}

void Reset_MIDI_Device(MidiOutput& port) { port.reset(); }

void Open_Keyboard_MIDI_Out(Techmod2& tm) {
  if (tm.NoMidiDevice || !tm.KeyboardPort) return;
  MidiOutput& out = *tm.KeyboardPort;
  if (out.state() > 0) out.close();
  yieldOnce();
  Reset_MIDI_Device(out);
  yieldOnce();
  out.setDeviceId(tm.KeyboardDeviceId);
  out.open();
}

void Open_Keyboard_MIDI_In(Techmod2& tm) {
  if (tm.NoMidiDevice || !tm.KeyboardInPort) return;
  MidiInput& in = *tm.KeyboardInPort;
  if (in.state() > 0) in.close();
  // No input device at all is a normal set-up here, not an error to report at every open.
  if (in.deviceCount() <= 0) return;
  if (in.open()) in.start();
}

void Open_Keyboard_MIDI_Ports(Techmod2& tm) {
  if (tm.NoMidiDevice) return;
  Open_Keyboard_MIDI_Out(tm);
  Open_Keyboard_MIDI_In(tm);
  yieldOnce();
}

void Close_Keyboard_MIDI_Ports(Techmod2& tm) {
  if (tm.NoMidiDevice) return;
  if (tm.KeyboardInPort && tm.KeyboardInPort->state() > 0) tm.KeyboardInPort->close();
  if (tm.KeyboardPort && tm.KeyboardPort->state() > 0) tm.KeyboardPort->close();
  yieldOnce();
}
