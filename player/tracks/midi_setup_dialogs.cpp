#include "player/tracks/midi_setup_dialogs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "app/captions/caption_context.h"
#include "app/shared_procs.h"
#include "app/techmod2.h"
#include "app/twips.h"
#include "engine/midi_device_choice.h"
#include "engine/midi_ports.h"
#include "player/tracks/device_name_box.h"
#include "app/own_look.h"

namespace {
void yieldOnce() { QCoreApplication::processEvents(); }

QPushButton* button(QWidget* parent, const char* name, int left, int top) {
  auto* b = new QPushButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setGeometry(twips::rectPx(left, top, 855, 285));
  return b;
}

QComboBox* list(QWidget* parent, const char* name, const QString& label, int left) {
  auto* l = new QLabel(label, parent);
  l->setGeometry(twips::rectPx(left, 150, 2265, 285));
  auto* c = new DeviceNameBox(parent);
  c->setObjectName(QLatin1String(name));
  c->setGeometry(twips::rectPx(left, 450, 2265, 330));
  return c;
}

// The buttons' captions and the tooltips come from the caption table.
void setTexts(QDialog* d, const Techmod2& tm) {
  const CaptionContext ctx = Caption_Context(tm);
  Set_Captions(d, ctx);
  Set_Tooltips(d, ctx, tm.config.TooltipsOn);
}

// Esc and Alt+F4 close a device dialog without a change.
// Both device dialogs: modal, 930 twips high, on a raised back panel that holds their controls.
QFrame* modalPanel(QDialog* d, const char* name, int widthTw) {
  d->setObjectName(QLatin1String(name));
  d->setModal(true);
  d->setFixedSize(twips::sizePx(widthTw, 930));
  auto* back = new QFrame(d);
  back->setObjectName(QStringLiteral("SSPanBack"));
  back->setFrameShape(QFrame::Panel);
  back->setFrameShadow(QFrame::Raised);
  back->setGeometry(d->rect());
  return back;
}

bool isCloseKey(QKeyEvent* e) {
  return e->key() == Qt::Key_Escape || (e->key() == Qt::Key_F4 && (e->modifiers() & Qt::AltModifier));
}
}  // namespace

QStringList Playback_Device_Names(const MidiPorts& ports) {
  QStringList names;
  if (!ports.SongPort) return names;
  const int n = ports.SongPort->deviceCount();
  for (int id = -1; id < n; ++id) names << ports.SongPort->deviceName(id);
  return names;
}

bool Playback_Device_Ok(MidiPorts& ports, int index) {
  const int d = index - 1;
  if (d != ports.ActiveDeviceId || d == ports.KeyboardDeviceId) {
    ports.ActiveDeviceId = d;
    ports.PlaybackDeviceId = d;
    yieldOnce();
    return true;
  }
  return false;
}

bool Keyboard_Device_Ok(Techmod2& tm, MidiPorts& ports, int outIndex, int inIndex, const KeyboardDeviceHooks& hooks) {
  const int k = outIndex - 1;
  // The song stops only where the keyboard would take an outside device from it: the built-in
  // synth gives the keyboard channels of its own, a keyboard already on the song's device takes
  // nothing new, and a closed song port has nothing to stop.
  const bool songMustStop = k == ports.ActiveDeviceId && k != -1 && k != ports.KeyboardDeviceId && ports.SongPort &&
                            ports.SongPort->state() > MidiOutput::Closed;
  if (songMustStop) {
    MsgBoxRequest r;
    r.text = tm.Msg(41, QStringLiteral("This Midi Output is actually used by Playing Song ...")) + tm.CrLf +
             tm.Msg(42, QStringLiteral(" Continuing the Song will be stopped to free this MidiOutput"));
    r.buttons = MsgButtons::YesNo;
    r.icon = MsgIcon::Exclamation;
    r.defaultButton = MsgResult::No;
    if (tm.messageBoxes->show(r) != MsgResult::Yes) return false;
  }
  // From here on a failing step (a device that vanished, a port that does not open) is passed by.
  if (ports.KeyboardInPort) ports.KeyboardInPort->setDeviceId(inIndex);
  yieldOnce();
  if (songMustStop) {
    MidiOutput& song = *ports.SongPort;
    if (song.state() > 0 && hooks.stopSong) hooks.stopSong();
    if (song.state() > 0) {
      song.stop();
      song.clearQueue();
      song.close();
    }
    yieldOnce();
    Reset_MIDI_Device(song);
  }
  ports.KeyboardDeviceId = k;
  Open_Keyboard_MIDI_Ports(ports);
  yieldOnce();
  if (hooks.resendInstrument) hooks.resendInstrument();
  return true;
}

// ---- MIDISetupPlay ----

MIDISetupPlay::MIDISetupPlay(Techmod2& tm, MidiPorts& ports, std::function<void()> enableApply, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool), tm_(tm), ports_(ports),
      enableApply_(std::move(enableApply)) {
  QFrame* back = modalPanel(this, "MIDISetupPlay", 3660);
  Use_Own_Window_Palette(*this);
  ComboMidiOut = list(back, "ComboMidiOut", QStringLiteral(" MIDI Out Device"), 120);
  CmdOk = button(back, "CmdOk", 2640, 150);
  CmdCancel = button(back, "CmdCancel", 2640, 495);
  setTexts(this, tm);
  ComboMidiOut->addItems(Playback_Device_Names(ports));
  ComboMidiOut->setCurrentIndex(ports.ChosenDeviceId + 1 < ComboMidiOut->count() ? ports.ChosenDeviceId + 1 : 0);
  ComboMidiOut->installEventFilter(this);
  connect(CmdOk, &QPushButton::clicked, this, &MIDISetupPlay::CmdOk_Click);
  connect(CmdCancel, &QPushButton::clicked, this, &MIDISetupPlay::CmdCancel_Click);
  yieldOnce();
}

void MIDISetupPlay::CmdOk_Click() {
  if (Playback_Device_Ok(ports_, ComboMidiOut->currentIndex()) && enableApply_) enableApply_();
  yieldOnce();
  accept();
}

void MIDISetupPlay::CmdCancel_Click() { reject(); }

void MIDISetupPlay::keyPressEvent(QKeyEvent* e) {
  if (isCloseKey(e)) return CmdCancel_Click();
  QDialog::keyPressEvent(e);
}

bool MIDISetupPlay::eventFilter(QObject* o, QEvent* e) {
  if (o == ComboMidiOut && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
    Show_Help(tm_, 114);
    return true;
  }
  return QDialog::eventFilter(o, e);
}

// ---- MIDISetupForm ----

MIDISetupForm::MIDISetupForm(Techmod2& tm, MidiPorts& ports, KeyboardDeviceHooks hooks, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool), tm_(tm), ports_(ports), hooks_(std::move(hooks)) {
  QFrame* back = modalPanel(this, "MIDISetupForm", 5940);
  Use_Own_Window_Palette(*this);
  ComboMidiIn = list(back, "ComboMidiIn", QStringLiteral("MIDI In Device"), 120);
  ComboMidiOut = list(back, "ComboMidiOut", QStringLiteral("MIDI Out Device"), 2460);
  CmdOk = button(back, "CmdOk", 4920, 150);
  CmdCancel = button(back, "CmdCancel", 4920, 495);
  setTexts(this, tm);
  ComboMidiOut->addItems(ports.KeyboardOutNames);
  ComboMidiIn->addItems(ports.KeyboardInNames);
  connect(CmdOk, &QPushButton::clicked, this, &MIDISetupForm::CmdOk_Click);
  connect(CmdCancel, &QPushButton::clicked, this, &MIDISetupForm::CmdCancel_Click);
  preset();
}

void MIDISetupForm::preset() {
  const int out = ports_.KeyboardPort ? ports_.KeyboardPort->deviceId() + 1 : 0;
  const int in = ports_.KeyboardInPort ? ports_.KeyboardInPort->deviceId() : 0;
  ComboMidiOut->setCurrentIndex(out >= 0 && out < ComboMidiOut->count() ? out : 0);
  ComboMidiIn->setCurrentIndex(in >= 0 && in < ComboMidiIn->count() ? in : 0);
}

void MIDISetupForm::CmdOk_Click() {
  if (!Keyboard_Device_Ok(tm_, ports_, ComboMidiOut->currentIndex(), ComboMidiIn->currentIndex(), hooks_)) return;
  accept();
}

void MIDISetupForm::CmdCancel_Click() { reject(); }

void MIDISetupForm::keyPressEvent(QKeyEvent* e) {
  if (isCloseKey(e)) return CmdCancel_Click();
  if (e->key() == Qt::Key_F1) return Show_Help(tm_, 104);
  QDialog::keyPressEvent(e);
}

void Show_Playback_Device_Dialog(Techmod2& tm, MidiPorts& ports, QWidget* mainWindow, std::function<void()> enableApply) {
  ports.ChosenDeviceId = ports.ActiveDeviceId;
  if (tm.config.AlwaysOnTop && mainWindow) Set_Topmost(tm, mainWindow, false);
  {
    MIDISetupPlay dialog(tm, ports, std::move(enableApply), mainWindow);
    if (mainWindow) Center_Form(&dialog);
    dialog.exec();
  }
  if (tm.config.AlwaysOnTop && mainWindow) Set_Topmost(tm, mainWindow, true);
}

void Show_Keyboard_Device_Dialog(Techmod2& tm, MidiPorts& ports, QWidget* keyboardWindow, KeyboardDeviceHooks hooks) {
  MIDISetupForm dialog(tm, ports, std::move(hooks), keyboardWindow);
  if (keyboardWindow) Center_Form(&dialog);
  dialog.exec();
}
