/*
 * Builds the keyboard window in code and ties it to a VirtualKeyboard, which keeps the values and
 * sounds the notes. User actions travel from a control's signal or the event filter into keys_;
 * results come back through the change listener to mirror, which rewrites the controls and
 * repaints the piano. The constructor needs its order: controls, connections, event filters over
 * the finished children, then a first mirror. Hiding, losing activation and rolling up all pass
 * through releaseHeld, since the key-up that would end a note may then not arrive here.
 */
#include "companions/keyboard/techkey.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

#include "app/captions/caption_table.h"
#include "app/shortcuts/shortcut_keys_qt.h"
#include "app/tool_window.h"
#include "app/twips.h"
#include "companions/instrument_list.h"
#include "companions/keyboard/key_map.h"
#include "companions/keyboard/keyboard_docking.h"
#include "companions/keyboard/keyboard_window_host.h"
#include "companions/keyboard/piano_widget.h"
#include "platform/midi_in.h"
#include "app/own_look.h"

using namespace keyboard_geometry;

namespace {
const QColor kFocusOn(0xFF, 0x00, 0x00);
const QColor kFocusOff(0xE0, 0xE0, 0xE0);
const char* kValueLabelStyle = "QLabel { color: #ffff80; background: black; border: 1px solid gray; }";

// The oval beside a slider: red while the slider has the focus.
class FocusMark : public QWidget {
 public:
  explicit FocusMark(QWidget* parent) : QWidget(parent) { setLit(false); }
  void setLit(bool lit) {
    // The state is kept as a dynamic property, so paintEvent reads it back from the widget itself
    // and no extra member is needed.
    setProperty("lit", lit);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.setBrush(property("lit").toBool() ? kFocusOn : kFocusOff);
    // The one-pixel outline reaches past the right and bottom of the rectangle it is given;
    // without the shrink those two edges would be cut off.
    p.drawEllipse(rect().adjusted(0, 0, -1, -1));
  }
};

// The rectangle comes in twips and is turned into pixels here. The parent owns the label, so
// callers may keep the bare pointer or ignore it.
QLabel* label(QWidget* parent, const char* name, QRect tw, Qt::Alignment align) {
  auto* l = new QLabel(parent);
  l->setObjectName(QLatin1String(name));
  l->setGeometry(twips::rectPx(tw.x(), tw.y(), tw.width(), tw.height()));
  l->setAlignment(align);
  return l;
}

QSlider* slider(QWidget* parent, const char* name, QRect tw, int max) {
  auto* s = new QSlider(Qt::Horizontal, parent);
  s->setObjectName(QLatin1String(name));
  s->setGeometry(twips::rectPx(tw.x(), tw.y(), tw.width(), tw.height()));
  s->setRange(0, max);
  // Qt's default page step is 10, which would carry a page move on the channel slider across most
  // of its 0 to 15; with 1 it goes to the neighbouring value.
  s->setPageStep(1);
  // The value is taken at the release; the thumb's travel is reported as it goes.
  s->setTracking(false);
  s->setFocusPolicy(Qt::StrongFocus);
  s->setStyleSheet(Own_Slider_Style_Sheet());
  return s;
}

}  // namespace

TechKey::TechKey(KeyboardPort& port, KeyboardWindowHost& host, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), host_(host),
      keys_(std::make_unique<VirtualKeyboard>(port)) {
  setObjectName(QStringLiteral("TechKey"));
  const QString platform = QGuiApplication::platformName();
  // On these platforms the native scan code identifies the physical key whatever the layout, and
  // notePanelOf passes that fact on. The prefix test also takes platform names such as
  // wayland-egl.
  scanCodesArePlaces_ = platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
  build();
  connectControls();
  // Every key reaches the window before the control that has the focus.
  installEventFilter(this);
  // Only children that exist now get the filter, so this has to follow build; a control added
  // later would need its own installation to have its keys seen here.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
  // The keyboard already has values before any listener was set, so the first state is copied by
  // hand.
  mirror(VirtualKeyboard::ControlsChanged | VirtualKeyboard::KeysChanged);
}

// The listener captures this window. It is cut off first, so that no change can call mirror while
// the members and child widgets are being destroyed.
TechKey::~TechKey() { keys_->setChangeListener(nullptr); }

void TechKey::build() {
  setAutoFillBackground(true);
  Use_Own_Window_Palette(*this);
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(6.75);
  setFont(f);
  resize(twips::sizePx(kExpanded.width(), kExpanded.height()));

  SSPanBack = new QFrame(this);
  SSPanBack->setObjectName(QStringLiteral("SSPanBack"));
  SSPanBack->setFrameShape(QFrame::Panel);
  SSPanBack->setFrameShadow(QFrame::Raised);
  SSPanBack->setGeometry(twips::rectPx(0, 0, kExpanded.width(), kExpanded.height()));

  midisetup = new QPushButton(QStringLiteral("MIDI SET"), SSPanBack);
  midisetup->setObjectName(QStringLiteral("midisetup"));
  midisetup->setGeometry(twips::rectPx(100, 103, 900, 285));
  // A click on this button leaves the focus where it was, so the slider in use keeps its mark and
  // its arrow keys.
  midisetup->setFocusPolicy(Qt::NoFocus);
  cmdVol = new QPushButton(SSPanBack);
  cmdVol->setObjectName(QStringLiteral("cmdVol"));
  cmdVol->setGeometry(twips::rectPx(1100, 103, 360, 285));
  cmdVol->setIcon(style()->standardIcon(QStyle::SP_MediaVolume));
  cmdVol->setFocusPolicy(Qt::NoFocus);

  ComboPatch = new QComboBox(SSPanBack);
  ComboPatch->setObjectName(QStringLiteral("ComboPatch"));
  ComboPatch->setGeometry(twips::rectPx(1560, 90, 2415, 330));
  QFont cf(QStringLiteral("Arial"));
  cf.setPointSizeF(8.25);
  ComboPatch->setFont(cf);
  // With combobox-popup at 0 the list opens as a scrolling view rather than a menu-like popup,
  // which suits a long instrument list.
  ComboPatch->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; } QComboBox, QComboBox QAbstractItemView { color: #ffff80; background: black; "
                                           "selection-background-color: #000080; }"));
  ComboPatch->setFocusPolicy(Qt::StrongFocus);

  label(SSPanBack, "Label4", QRect(4020, 90, 495, 255), Qt::AlignLeft | Qt::AlignTop)->setText(QStringLiteral("GM"));
  LabChan = label(SSPanBack, "LabChan", QRect(4380, 90, 1335, 195), Qt::AlignCenter);
  shpChannel = new FocusMark(SSPanBack);
  shpChannel->setGeometry(twips::rectPx(4410, 150, 105, 60));
  // Channels count from 0 here and from 1 in the label: position 15 is channel 16.
  HSliderMIDIChannel = slider(SSPanBack, "HSliderMIDIChannel", QRect(4410, 330, 1545, 150), 15);
  MidiChannelOutLabel = label(SSPanBack, "MidiChannelOutLabel", QRect(5505, 90, 450, 220), Qt::AlignCenter);
  LabVol = label(SSPanBack, "LabVol", QRect(5955, 90, 1215, 195), Qt::AlignCenter);
  shpVolume = new FocusMark(SSPanBack);
  shpVolume->setGeometry(twips::rectPx(6105, 150, 105, 60));
  HSliderVolume = slider(SSPanBack, "HSliderVolume", QRect(6105, 330, 1230, 150), 127);
  LabelVolume = label(SSPanBack, "LabelVolume", QRect(6885, 90, 450, 220), Qt::AlignCenter);
  LabOct = label(SSPanBack, "LabOct", QRect(7260, 120, 1335, 220), Qt::AlignCenter);
  QFont bold = LabOct->font();
  bold.setBold(true);
  LabOct->setFont(bold);
  shpOctave = new FocusMark(SSPanBack);
  shpOctave->setGeometry(twips::rectPx(7515, 165, 105, 60));
  HSliderOctave = slider(SSPanBack, "HSliderOctave", QRect(7515, 330, 1230, 150), VirtualKeyboard::kOctaves - 1);
  LabelOctave = label(SSPanBack, "LabelOctave", QRect(8295, 90, 450, 220), Qt::AlignCenter);
  for (QLabel* l : {MidiChannelOutLabel, LabelVolume, LabelOctave}) l->setStyleSheet(QLatin1String(kValueLabelStyle));
  // These captions let the mouse through, so a press on one reaches what lies beneath, such as the
  // background that drags the window.
  for (QLabel* l : {LabChan, LabVol, LabOct}) l->setAttribute(Qt::WA_TransparentForMouseEvents);

  frame = new ToolWindowFrame(*this, *SSPanBack, kExpanded, kRolledUp);
  QLabel* icon = frame->icon();
  icon->setObjectName(QStringLiteral("ImgCaption"));
  icon->setGeometry(twips::rectPx(45, 60, 240, 240));
  icon->setPixmap(style()->standardIcon(QStyle::SP_MediaVolume).pixmap(32));
  QLabel* title = frame->caption();
  title->setObjectName(QStringLiteral("LabCaption"));
  title->setGeometry(twips::rectPx(400, 75, 1065, 195));
  title->setStyleSheet(QStringLiteral("QLabel { color: black; background: transparent; }"));
  frame->rollButton()->setObjectName(QStringLiteral("cmdBar"));
  frame->closeButton()->setObjectName(QStringLiteral("cmdExit"));
  LabBorder = new QLabel(SSPanBack);
  LabBorder->setObjectName(QStringLiteral("LabBorder"));
  LabBorder->setGeometry(twips::rectPx(120, 0, 9135, 135));
  LabBorder->setStyleSheet(QStringLiteral("QLabel { background: transparent; }"));
  frame->takeStripMouse();
  frame->addDragSurface(SSPanBack);
  frame->addRollSurface(LabBorder);
  frame->placeTitleButtons();
  // Comes after LabBorder is made: a later sibling lies on top, and showStrip raises the icon,
  // title and buttons above it again so that they get their own clicks.
  showStrip(false);

  Panel3D3 = new PianoWidget(this);
  Panel3D3->setObjectName(QStringLiteral("Panel3D3"));
  Panel3D3->setGeometry(twips::rectPx(30, 490, 9300, 945));
  // Nothing is cached in the piano: each paint asks keys_ again, so a repaint is all that is
  // needed after notes change.
  Panel3D3->setLoweredSource([this](int i) { return keys_->lowered(i); });
}

void TechKey::connectControls() {
  VirtualKeyboard& k = *keys_;
  k.setChangeListener([this](unsigned c) { mirror(c); });
  k.setFocusListener([this](VirtualKeyboard::Focus f) { moveFocus(f); });

  struct SliderHandlers {
    QSlider* slider;
    void (VirtualKeyboard::*change)(int);
    void (VirtualKeyboard::*scroll)(int);
  };
  // The three sliders differ only in the pair of methods they call, one for a settled value and
  // one for the thumb's travel.
  for (const SliderHandlers& h : {SliderHandlers{HSliderMIDIChannel, &VirtualKeyboard::HSliderMIDIChannel_Change,
                                                 &VirtualKeyboard::HSliderMIDIChannel_Scroll},
                                  SliderHandlers{HSliderOctave, &VirtualKeyboard::HSliderOctave_Change,
                                                 &VirtualKeyboard::HSliderOctave_Scroll},
                                  SliderHandlers{HSliderVolume, &VirtualKeyboard::HSliderVolume_Change,
                                                 &VirtualKeyboard::HSliderVolume_Scroll}}) {
    QSlider* s = h.slider;
    // The table row is captured by copy, because the list the loop runs over is gone by the time a
    // signal arrives.
    connect(s, &QSlider::valueChanged, this, [this, h](int v) { (keys_.get()->*h.change)(v); });
    connect(s, &QSlider::sliderMoved, this, [this, h](int v) { (keys_.get()->*h.scroll)(v); });
    // A drag that ends where it began changes no value, but the release still applies it.
    connect(s, &QSlider::sliderReleased, this, [this, h, s] { (keys_.get()->*h.change)(s->sliderPosition()); });
  }
  // The activated signal comes from the user's choice alone, so filling the list or setting its
  // index from code sends no program change.
  connect(ComboPatch, &QComboBox::activated, this, [this](int i) { keys_->ComboPatch_Click(i); });
  connect(Panel3D3, &PianoWidget::panelPlayed, this, [this](int i) { keys_->Press_Key(i); });
  connect(Panel3D3, &PianoWidget::released, this, [this] { keys_->All_Notes_Off(); });
  connect(midisetup, &QPushButton::clicked, this, &TechKey::MIDISetup_Click);
  connect(cmdVol, &QPushButton::clicked, this, [this] { host_.showVolumeControl(); });
  connect(frame, &ToolWindowFrame::rollClicked, this, &TechKey::Form_DblClick);
  connect(frame, &ToolWindowFrame::closeClicked, this, &TechKey::cmdExit_Click);
  connect(frame, &ToolWindowFrame::dragStarted, frame, &ToolWindowFrame::beginDrag);
  // A drag that moved the window takes it away from the main window.
  connect(frame, &ToolWindowFrame::dragEnded, frame, &ToolWindowFrame::endDrag);
}

void TechKey::mirror(unsigned changes) {
  if (changes & VirtualKeyboard::ControlsChanged) {
    const VirtualKeyboard::Controls& c = keys_->controls();
    // Blocking the signals breaks the circle in which a value written here would return as a
    // user's change. During a drag this also brings the slider's value up to its thumb, so the
    // release handler is what applies the final position.
    auto put = [](QSlider* s, int v) {
      const QSignalBlocker block(s);
      s->setValue(v);
    };
    put(HSliderMIDIChannel, c.channel);
    put(HSliderOctave, c.octave);
    put(HSliderVolume, c.volume);
    {
      const QSignalBlocker block(ComboPatch);
      // Before Form_Load fills the list it is empty, and an index beyond its end would only clear
      // the selection.
      if (ComboPatch->count() > c.patch) ComboPatch->setCurrentIndex(c.patch);
    }
    MidiChannelOutLabel->setText(c.channelLabel);
    LabelOctave->setText(c.octaveLabel);
    LabelVolume->setText(c.volumeLabel);
  }
  if (changes & VirtualKeyboard::KeysChanged) Panel3D3->update();
}

void TechKey::moveFocus(VirtualKeyboard::Focus f) {
  QWidget* target = f == VirtualKeyboard::Focus::ChannelSlider   ? static_cast<QWidget*>(HSliderMIDIChannel)
                    : f == VirtualKeyboard::Focus::InstrumentList ? static_cast<QWidget*>(ComboPatch)
                                                                  : static_cast<QWidget*>(HSliderOctave);
  // A request for a hidden control is dropped, not kept for later: the instrument list while
  // rolled up, or any control while the window is hidden, as when stored values are loaded.
  if (target->isVisible()) target->setFocus(Qt::OtherFocusReason);
}

bool TechKey::focusOctave() {
  // Other windows rely on the result: with false nothing was activated and the focus is still
  // theirs.
  if (!isVisible() || !HSliderOctave->isVisible()) return false;
  activateWindow();
  HSliderOctave->setFocus(Qt::OtherFocusReason);
  return true;
}

// --- load ------------------------------------------------------------------------------------

void TechKey::Form_Load(const KeyboardValues& stored) {
  Set_Captions();
  Set_Tooltips(host_.tooltipsOn());
  // The names must be in the list before Setup_Key, whose change report makes mirror select the
  // stored program; in an empty list that selection would be skipped.
  Fill_Instrument_Names(ComboPatch);
  keys_->Fill_Instrument_List();
  keys_->Setup_Key(stored);
}

void TechKey::Set_Captions() { ::Set_Captions(this, host_.captionContext()); }

void TechKey::Set_Tooltips(bool on) { ::Set_Tooltips(this, host_.captionContext(), on); }

// --- showing -------------------------------------------------------------------------------

void TechKey::setShown(bool shown) {
  // The host is told only of real changes, so closing a window that is already hidden reports
  // nothing.
  if (shown_ == shown) return;
  shown_ = shown;
  host_.keyboardShown(shown);
}

bool TechKey::detached() const { return frame->detached(); }

void TechKey::Open_Keyboard() {
  frame->setDetached(false);
  setShown(true);
  // Docked before it is shown, so that it appears at its place instead of jumping there. If it is
  // still rolled up, the unrolling below docks it again at its full height.
  Dock_Keyboard();
  show();
  raise();
  if (rolledUp_) Form_DblClick();
  ComboPatch_Click();
  // Comes last, because sending the program and unrolling may both move the focus on their own.
  focusOctave();
}

void TechKey::cmdKey_Click() {
  if (shown_)
    cmdExit_Click();
  else
    Open_Keyboard();
}

void TechKey::cmdExit_Click() {
  // Hiding a visible window brings hideEvent, and that is where the held notes end; no separate
  // release is needed here.
  hide();
  setShown(false);
}

void TechKey::closeEvent(QCloseEvent* event) {
  // Alt+F4 of the window manager: the keyboard hides, the program goes on.
  event->ignore();
  cmdExit_Click();
}

void TechKey::hideEvent(QHideEvent* event) {
  releaseHeld();
  QWidget::hideEvent(event);
}

void TechKey::changeEvent(QEvent* event) {
  // Once another window is active, the key-up goes there. Without this a note held while switching
  // windows would sound on.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) releaseHeld();
  QWidget::changeEvent(event);
}

void TechKey::releaseHeld() {
  keys_->All_Notes_Off();
}

void TechKey::showStrip(bool rolledUp) {
  // The strip's icon and title show only while the keys are out of sight.
  frame->icon()->setVisible(rolledUp);
  frame->caption()->setVisible(rolledUp);
  for (QWidget* w : {static_cast<QWidget*>(frame->icon()), static_cast<QWidget*>(frame->caption()),
                     static_cast<QWidget*>(frame->rollButton()), static_cast<QWidget*>(frame->closeButton())})
    w->raise();
}

void TechKey::Form_DblClick() {
  if (rolledUp_) {
    rolledUp_ = false;
    for (QWidget* w : {static_cast<QWidget*>(midisetup), static_cast<QWidget*>(cmdVol), static_cast<QWidget*>(ComboPatch)})
      w->show();
    frame->setRolledUp(false);
    // Must follow setRolledUp: the background copies the window's height, which is still that of
    // the strip before the frame unrolls.
    SSPanBack->resize(SSPanBack->width(), height());
    showStrip(false);
    // The place was last worked out for another height, so it is worked out again now that the
    // keys are back.
    Dock_Keyboard();
    focusOctave();
  } else {
    // No key can be let go of once the keys are out of sight.
    releaseHeld();
    rolledUp_ = true;
    for (QWidget* w : {static_cast<QWidget*>(midisetup), static_cast<QWidget*>(cmdVol), static_cast<QWidget*>(ComboPatch)})
      w->hide();
    frame->setRolledUp(true);
    SSPanBack->resize(SSPanBack->width(), twips::toPx(kBackRolledHeight));
    showStrip(true);
  }
}

// The scene is gathered in twips, with the window's own pixel geometry converted, and the result
// is converted back. When the docking rule gives no top the window stays put; otherwise only its
// vertical place changes.
void TechKey::Dock_Keyboard() {
  const KeyboardNeighbours n = host_.neighbours();
  KeyboardDockScene s;
  s.main = n.main;
  s.playlist = n.playlist;
  s.lyrics = n.lyrics;
  s.lyricsMaximised = n.lyricsMaximised;
  s.keyboard = QRect(twips::fromPx(x()), twips::fromPx(y()), twips::fromPx(width()), twips::fromPx(height()));
  s.screen = frame->screenTw();
  if (const auto top = Dock_Keyboard_Top(s)) move(x(), twips::toPx(*top));
}

// --- the keyboard's values -----------------------------------------------------------------

void TechKey::ComboPatch_Click() { keys_->ComboPatch_Click(); }

void TechKey::applySongSettings(const StoredKeyboardSettings& song) { keys_->applySongSettings(song); }

// --- MIDI ----------------------------------------------------------------------------------

void TechKey::attachInput(MidiInput* input) {
  // Dropping the old connections first also makes it harmless to attach the same input twice: each
  // message signal still leads to one call.
  if (input_) disconnect(input_, nullptr, this, nullptr);
  input_ = input;
  if (!input) return;
  connect(input, &MidiInput::MessageArrived, this, &TechKey::MIDIInput1_MessageArrived);
  connect(input, &MidiInput::Error, this, &TechKey::MIDIInput1_Error);
}

void TechKey::MIDIInput1_MessageArrived() {
  // One signal may stand for several waiting messages, and the drain takes them all; a further
  // signal that finds the queue empty does nothing. The guarded pointer turns null if the input is
  // destroyed.
  if (input_) Drain_Midi_Input(*input_, *keys_);
}

void TechKey::MIDIInput1_Error(int code, const QString& text) {
  if (code == 0 || code == 2 || code == 8) return;
  host_.showPortError(text);
}

void TechKey::MIDISetup_Click() { host_.showDeviceDialog(this); }

// --- keys ----------------------------------------------------------------------------------

int TechKey::notePanelOf(int qtKey, uint32_t nativeScanCode) const {
  // Press and release both come through here, so they agree on which keys are notes; a negative
  // result means the key plays nothing.
  return Key_To_Panel(Note_Key_Code(nativeScanCode, qtKey, scanCodesArePlaces_));
}

namespace {
// The keyboard window's share of the shared shortcuts, over its host.
class KeyboardShortcuts : public MainWindowShortcuts {
 public:
  // Lives on the stack for a single key press, so plain references to the host and the window are
  // enough.
  KeyboardShortcuts(KeyboardWindowHost& host, TechKey& window) : MainWindowShortcuts(host), host_(host), win_(window) {}
  bool playlistShown() const override { return host_.playlistShown(); }
  bool tooltipsOn() const override { return host_.tooltipsOn(); }
  void focusPlaylist() override { host_.focusPlaylistList(); }
  void chooseLanguage() override { host_.chooseLanguage(); }
  void refreshMainTooltips() override { host_.refreshMainTooltips(); }
  // For this window the shared close shortcut hides the keyboard and leaves the main window alone.
  void closeWindow() override { win_.cmdExit_Click(); }
  void captionsAgain() override { win_.Set_Captions(); }

 private:
  KeyboardWindowHost& host_;
  TechKey& win_;
};
}  // namespace

bool TechKey::Form_KeyDown(int key, uint32_t scan, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
  KeyboardShortcuts shortcuts(host_, *this);
  const ShortcutOutcome shared = Shared_Shortcut(
      ShortcutWindow::Keyboard, Shortcut_Key_Of(key, modifiers, ShortcutKey::Phase::Press, autoRepeat), shortcuts);
  // Shared shortcuts go first, so a combination that contains a note's letter does not play it. A
  // row may match without consuming the key, which then goes on to the focused control.
  if (shared.row != ShortcutRow::None) return shared.consumed;
  // The window's own keys: the Shift key browses the instrument list, the others may be notes.
  if (key == Qt::Key_Shift) {
    if (!autoRepeat) keys_->Shift_Down();
    return true;
  }
  const int panel = notePanelOf(key, scan);
  // A key that is no note is left to the focused control, which keeps the arrow keys working on
  // the sliders.
  if (panel < 0) return false;
  // A held key repeats: its note is already sounding.
  if (!autoRepeat) keys_->Press_Key(panel);
  // Taken here, so that a focused instrument list does not jump to the letter.
  return true;
}

void TechKey::Form_KeyUp(int key, uint32_t scan, Qt::KeyboardModifiers) {
  if (key == Qt::Key_Shift) {
    keys_->Shift_Up();
    return;
  }
  // Any note key's release ends all held notes: with two keys down, letting go of one silences
  // both.
  if (notePanelOf(key, scan) >= 0) keys_->All_Notes_Off();
}

// Qt gives a key to the focused control first and, if that ignores it, to its parents in turn,
// each carrying this same filter. Comparing with the first receiver keeps one press from being
// handled several times.
QObject* TechKey::keyTarget() {
  QWidget* f = focusWidget();
  return f ? static_cast<QObject*>(f) : this;
}

bool TechKey::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      // Seen once, where it arrives first.
      if (watched != keyTarget()) break;
      auto* k = static_cast<QKeyEvent*>(event);
      if (Form_KeyDown(k->key(), k->nativeScanCode(), k->modifiers(), k->isAutoRepeat())) return true;
      break;
    }
    case QEvent::KeyRelease: {
      auto* k = static_cast<QKeyEvent*>(event);
      // Some platforms send a release with every auto-repeat; acting on it would cut a note whose
      // key is still down.
      if (watched != keyTarget() || k->isAutoRepeat()) break;
      Form_KeyUp(k->key(), k->nativeScanCode(), k->modifiers());
      break;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
      const bool in = event->type() == QEvent::FocusIn;
      // The header knows the marks as plain widgets because FocusMark is local to this source;
      // build creates all three as FocusMark, which makes the casts valid.
      if (watched == HSliderMIDIChannel) static_cast<FocusMark*>(shpChannel)->setLit(in);
      if (watched == HSliderVolume) static_cast<FocusMark*>(shpVolume)->setLit(in);
      if (watched == HSliderOctave) static_cast<FocusMark*>(shpOctave)->setLit(in);
      break;
    }
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}
