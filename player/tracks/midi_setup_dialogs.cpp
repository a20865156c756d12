/*
 * Lets the user pick the song's MIDI output and the keyboard's MIDI input and output in two modal
 * dialogs. Each show function builds a dialog on the stack and runs it; the constructor fills the
 * lists from MidiPorts, and OK hands the chosen list indexes to a plain function that changes the
 * ports. Both dialogs share that MidiPorts, whose device numbers decide what counts as a change
 * and whether the song must give up its device. Output lists are shifted by one: index 0 stands
 * for device -1, index 1 for device 0.
 */
#include "player/tracks/midi_setup_dialogs.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "app/services.h"
#include "app/shared_procs.h"
#include "app/twips.h"
#include "engine/midi_device_choice.h"
#include "engine/midi_ports.h"
#include "platform/modal_loops.h"
#include "player/tracks/device_name_box.h"
#include "windows/captions/caption_context.h"
#include "windows/help_window.h"
#include "windows/own_look.h"
#include "windows/window_placing.h"

namespace {
QPushButton* button(QWidget* parent, const char* name, int left, int top) {
  auto* b = new QPushButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setGeometry(twips::rectPx(left, top, 855, 285));
  return b;
}

// Stacks a label above its list in one column. A column at 120 ends at 120 + 2265 = 2385 twips, so
// the keyboard dialog's second one can start at 2460.
QComboBox* list(QWidget* parent, const char* name, const QString& label, int left) {
  auto* l = new QLabel(label, parent);
  l->setGeometry(twips::rectPx(left, 150, 2265, 285));
  auto* c = new DeviceNameBox(parent);
  c->setObjectName(QLatin1String(name));
  c->setGeometry(twips::rectPx(left, 450, 2265, 330));
  return c;
}

// The buttons' captions and the tooltips come from the caption table.
void setTexts(QDialog* d, const Services& services) {
  // Must run after the buttons exist, since only the dialog is passed on and the controls are
  // reached through it.
  const CaptionContext ctx = captionContextFor(services);
  applyCaptions(d, ctx);
  applyTooltips(d, ctx, services.settings().tooltipsOn);
}

// Esc and Alt+F4 close a device dialog without a change.
// Both device dialogs: modal, 930 twips high, on a raised back panel that holds their controls.
QFrame* modalPanel(QDialog* d, const char* name, int widthTw) {
  d->setObjectName(QLatin1String(name));
  d->setModal(true);
  d->setFixedSize(twips::sizePx(widthTw, 930));
  auto* back = new QFrame(d);
  back->setObjectName(QStringLiteral("backPanel"));
  back->setFrameShape(QFrame::Panel);
  back->setFrameShadow(QFrame::Raised);
  // The fixed size set above has already resized the dialog, so its rect is final here and the
  // panel covers it all.
  back->setGeometry(d->rect());
  return back;
}

bool isCloseKey(QKeyEvent* e) {
  // Alt is tested as a bit, so F4 with Alt and Shift counts too, while F4 alone does not.
  return e->key() == Qt::Key_Escape || (e->key() == Qt::Key_F4 && (e->modifiers() & Qt::AltModifier));
}
}  // namespace

QStringList playbackDeviceNames(const MidiPorts& ports) {
  QStringList names;
  if (!ports.songPort) return names;
  const int n = ports.songPort->deviceCount();
  // Starts at -1 to put that device first: with a device count of 2 the list holds ids -1, 0 and
  // 1, at indexes 0, 1 and 2.
  for (int id = -1; id < n; ++id) names << ports.songPort->deviceName(id);
  return names;
}

bool playbackDeviceOk(MidiPorts& ports, int index) {
  const int d = index - 1;
  // With the song on device 1 and the keyboard on 0, index 2 gives d = 1 and changes nothing,
  // while index 1 gives d = 0 and is stored. Picking the keyboard's device reports a change even
  // if the song is already on it.
  if (d != ports.activeDeviceId || d == ports.keyboardDeviceId) {
    ports.activeDeviceId = d;
    ports.playbackDeviceId = d;
    return true;
  }
  return false;
}

bool keyboardDeviceOk(Services& services, MidiPorts& ports, int outIndex, int inIndex,
                      const KeyboardDeviceHooks& hooks) {
  const int k = outIndex - 1;
  // The song stops only where the keyboard would take an outside device from it: the built-in
  // synth gives the keyboard channels of its own, a keyboard already on the song's device takes
  // nothing new, and a closed song port has nothing to stop.
  const bool songMustStop = k == ports.activeDeviceId && k != -1 && k != ports.keyboardDeviceId && ports.songPort &&
                            ports.songPort->state() > MidiOutput::Closed;
  if (songMustStop) {
    const MsgBoxRequest r = MsgBoxRequest::warningQuestion(
        services.msg(41, QStringLiteral("This Midi Output is actually used by Playing Song ...")) + services.crLf +
        services.msg(42, QStringLiteral(" Continuing the Song will be stopped to free this MidiOutput")));
    // Asked before any port is touched, so every answer but Yes leaves the devices and the song as
    // they were.
    if (services.messageBoxes().show(r) != MsgResult::Yes) return false;
  }
  // From here on a failing step (a device that vanished, a port that does not open) is passed by.
  if (ports.keyboardInPort) ports.keyboardInPort->setDeviceId(inIndex);
  if (songMustStop) {
    MidiOutput& song = *ports.songPort;
    if (song.state() > 0 && hooks.stopSong) hooks.stopSong();
    // Checked again because the hook may be empty or may leave the port open; the port is then
    // stopped, emptied and closed directly.
    if (song.state() > 0) {
      song.stop();
      song.clearQueue();
      song.close();
    }
    resetMidiDevice(song);
  }
  ports.keyboardDeviceId = k;
  openKeyboardMidiPorts(ports);
  // Comes after the reopening, so that the instrument click acts on the new ports.
  if (hooks.resendInstrument) hooks.resendInstrument();
  return true;
}

// ---- PlaybackDeviceDialog ----

PlaybackDeviceDialog::PlaybackDeviceDialog(Services& services, MidiPorts& ports, std::function<void()> enableApply,
                                           QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool),
      services_(services),
      ports_(ports),
      enableApply_(std::move(enableApply)) {
  QFrame* back = modalPanel(this, "PlaybackDeviceDialog", 3660);
  useOwnWindowPalette(*this);
  midiOutCombo = list(back, "midiOutCombo", QStringLiteral(" MIDI Out Device"), 120);
  okButton = button(back, "okButton", 2640, 150);
  cancelButton = button(back, "cancelButton", 2640, 495);
  setTexts(this, services);
  midiOutCombo->addItems(playbackDeviceNames(ports));
  // Device 1 in a list of three selects index 2; a device number beyond the list, say 5, falls
  // back to index 0.
  midiOutCombo->setCurrentIndex(ports.chosenDeviceId + 1 < midiOutCombo->count() ? ports.chosenDeviceId + 1 : 0);
  midiOutCombo->installEventFilter(this);
  connect(okButton, &QPushButton::clicked, this, &PlaybackDeviceDialog::okButtonClicked);
  connect(cancelButton, &QPushButton::clicked, this, &PlaybackDeviceDialog::cancelButtonClicked);
}

void PlaybackDeviceDialog::okButtonClicked() {
  // The device is stored even when no callback was given; the callback runs only if a change was
  // reported.
  if (playbackDeviceOk(ports_, midiOutCombo->currentIndex()) && enableApply_) enableApply_();
  accept();
}

void PlaybackDeviceDialog::cancelButtonClicked() { reject(); }

void PlaybackDeviceDialog::keyPressEvent(QKeyEvent* e) {
  if (isCloseKey(e)) return cancelButtonClicked();
  QDialog::keyPressEvent(e);
}

bool PlaybackDeviceDialog::eventFilter(QObject* o, QEvent* e) {
  // The filter takes F1 before the focused list sees it; returning true ends its handling there.
  if (o == midiOutCombo && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
    openHelp(services_, 114);
    return true;
  }
  return QDialog::eventFilter(o, e);
}

// ---- KeyboardDeviceDialog ----

KeyboardDeviceDialog::KeyboardDeviceDialog(Services& services, MidiPorts& ports, KeyboardDeviceHooks hooks,
                                           QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool),
      services_(services),
      ports_(ports),
      hooks_(std::move(hooks)) {
  QFrame* back = modalPanel(this, "KeyboardDeviceDialog", 5940);
  useOwnWindowPalette(*this);
  midiInCombo = list(back, "midiInCombo", QStringLiteral("MIDI In Device"), 120);
  midiOutCombo = list(back, "midiOutCombo", QStringLiteral("MIDI Out Device"), 2460);
  okButton = button(back, "okButton", 4920, 150);
  cancelButton = button(back, "cancelButton", 4920, 495);
  setTexts(this, services);
  midiOutCombo->addItems(ports.keyboardOutNames);
  midiInCombo->addItems(keyboardInputList(services, ports));
  // With no input device its one entry says so and why: words, cut only between them.
  if (ports.keyboardInAbsence) midiInCombo->setItemData(0, true, DeviceNameBox::kSentenceRole);
  connect(okButton, &QPushButton::clicked, this, &KeyboardDeviceDialog::okButtonClicked);
  connect(cancelButton, &QPushButton::clicked, this, &KeyboardDeviceDialog::cancelButtonClicked);
  // Needs both lists filled, because it checks each index against their counts.
  preset();
}

void KeyboardDeviceDialog::preset() {
  // Only the output is shifted: keyboard output device 1 selects index 2, input device 1 selects
  // index 1. A missing port or an index outside its list selects the first entry.
  const int out = ports_.keyboardPort ? ports_.keyboardPort->deviceId() + 1 : 0;
  const int in = ports_.keyboardInPort ? ports_.keyboardInPort->deviceId() : 0;
  midiOutCombo->setCurrentIndex(out >= 0 && out < midiOutCombo->count() ? out : 0);
  midiInCombo->setCurrentIndex(in >= 0 && in < midiInCombo->count() ? in : 0);
}

void KeyboardDeviceDialog::okButtonClicked() {
  // A declined question returns here without accept(), which keeps the dialog open for another
  // choice.
  if (!keyboardDeviceOk(services_, ports_, midiOutCombo->currentIndex(), midiInCombo->currentIndex(), hooks_)) return;
  accept();
}

void KeyboardDeviceDialog::cancelButtonClicked() { reject(); }

void KeyboardDeviceDialog::keyPressEvent(QKeyEvent* e) {
  if (isCloseKey(e)) return cancelButtonClicked();
  if (e->key() == Qt::Key_F1) return openHelp(services_, 104);
  QDialog::keyPressEvent(e);
}

void showPlaybackDeviceDialog(Services& services, MidiPorts& ports, QWidget* mainWindow, std::function<void()> enableApply) {
  // Must precede the dialog's construction, which reads chosenDeviceId for its preset.
  ports.chosenDeviceId = ports.activeDeviceId;
  if (services.settings().alwaysOnTop && mainWindow) setWindowTopmost(services, mainWindow, false);
  {
    // The inner block destroys the dialog before the main window is made topmost again.
    PlaybackDeviceDialog dialog(services, ports, std::move(enableApply), mainWindow);
    if (mainWindow) centreWindow(&dialog);
    modal_loops::exec(dialog);
  }
  if (services.settings().alwaysOnTop && mainWindow) setWindowTopmost(services, mainWindow, true);
}

void showKeyboardDeviceDialog(Services& services, MidiPorts& ports, QWidget* keyboardWindow,
                              KeyboardDeviceHooks hooks) {
  KeyboardDeviceDialog dialog(services, ports, std::move(hooks), keyboardWindow);
  if (keyboardWindow) centreWindow(&dialog);
  modal_loops::exec(dialog);
}
