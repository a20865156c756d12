/*
 * Builds the on-screen keyboard window and ties its widgets to a VirtualKeyboard, which holds the
 * values and notes. User actions go from the widgets, the computer keys and the MIDI input into
 * keys_; changes come back through its listener to mirror(), which writes them to the widgets with
 * signals blocked, so no loop forms. The constructor builds the widgets, then connects them, then
 * mirrors the first state, and loadWindow() later fills in texts and stored values. Hiding,
 * rolling up and losing activation each end the held notes, because the releases may never reach
 * this window.
 */
#include "companions/keyboard/keyboard_window.h"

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

#include "app/shortcuts/shortcut_keys_qt.h"
#include "app/twips.h"
#include "companions/instrument_list.h"
#include "companions/keyboard/key_map.h"
#include "companions/keyboard/keyboard_docking.h"
#include "companions/keyboard/keyboard_window_host.h"
#include "companions/keyboard/piano_widget.h"
#include "platform/midi_in.h"
#include "windows/captions/caption_table.h"
#include "windows/dialogs/key_preview.h"
#include "windows/own_look.h"
#include "windows/tool_window.h"

using namespace keyboard_geometry;

namespace {
const QColor kFocusOn(0xFF, 0x00, 0x00);
const QColor kFocusOff(0xE0, 0xE0, 0xE0);
const char* kValueLabelStyle = "QLabel { color: #ffff80; background: black; border: 1px solid gray; }";

// The oval beside a slider: red while the slider has the focus.
class FocusMark : public QWidget {
 public:
  explicit FocusMark(QWidget* parent) : QWidget(parent) { setLit(false); }
  // The state lives in the dynamic property "lit", which paintEvent() reads back; setting it does
  // not repaint by itself, hence update().
  void setLit(bool lit) {
    setProperty("lit", lit);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.setBrush(property("lit").toBool() ? kFocusOn : kFocusOff);
    // The outline is drawn on the far edge of the rectangle, so one pixel less in each direction
    // keeps it inside the widget.
    p.drawEllipse(rect().adjusted(0, 0, -1, -1));
  }
};

// `tw` is in twips, relative to the parent, and is converted to pixels here; callers pass layout
// numbers unconverted.
QLabel* label(QWidget* parent, const char* name, QRect tw, Qt::Alignment align) {
  auto* l = new QLabel(parent);
  l->setObjectName(QLatin1String(name));
  l->setGeometry(twips::rectPx(tw.x(), tw.y(), tw.width(), tw.height()));
  l->setAlignment(align);
  return l;
}

// Makes a slider running from 0 to `max` inclusive, so a caller with n choices passes n - 1. `tw`
// is in twips, as in label().
QSlider* slider(QWidget* parent, const char* name, QRect tw, int max) {
  auto* s = new QSlider(Qt::Horizontal, parent);
  s->setObjectName(QLatin1String(name));
  s->setGeometry(twips::rectPx(tw.x(), tw.y(), tw.width(), tw.height()));
  s->setRange(0, max);
  s->setPageStep(1);
  // The value is taken at the release; the thumb's travel is reported as it goes.
  s->setTracking(false);
  s->setFocusPolicy(Qt::StrongFocus);
  s->setStyleSheet(ownSliderStyleSheet());
  return s;
}

}  // namespace

// The members come first, since build() gives the piano a source that reads keys_, and
// connectControls() needs the widgets build() made. The host is kept by reference and must outlive
// the window.
KeyboardWindow::KeyboardWindow(KeyboardPort& port, KeyboardWindowHost& host, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), host_(host),
      keys_(std::make_unique<VirtualKeyboard>(port)) {
  setObjectName(QStringLiteral("KeyboardWindow"));
  const QString platform = QGuiApplication::platformName();
  // On X11 and Wayland the flag is set, and notePanelOf() hands it to noteKeyCode() together with
  // both the scan code and the Qt key.
  scanCodesArePlaces_ = platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
  build();
  connectControls();
  // Presses and releases come in here ahead of the controls. A press reports whether it was taken;
  // a release always reports false, so the focused control still gets it.
  new WindowKeyFilter(
      *this,
      [this](QObject*, const QKeyEvent& k) {
        return windowKeyPressed(k.key(), k.nativeScanCode(), k.modifiers(), k.isAutoRepeat());
      },
      [this](QObject*, const QKeyEvent& k) {
        windowKeyReleased(k.key(), k.nativeScanCode(), k.modifiers());
        return false;
      });
  // The sliders light their focus marks.
  for (QWidget* slider : {channelSlider, volumeSlider, octaveSlider}) slider->installEventFilter(this);
  // Both bits are passed, so that the controls show the keyboard's starting values before anything
  // has changed.
  mirror(VirtualKeyboard::ControlsChanged | VirtualKeyboard::KeysChanged);
}

// keys_ is destroyed after this body and before the child widgets, which QWidget's destructor
// deletes. Without a listener, nothing it reports on its way out can reach mirror() in a
// half-destroyed window.
KeyboardWindow::~KeyboardWindow() { keys_->setChangeListener(nullptr); }

// Creates the widgets and places them in twips; their signals are connected later, so setting
// ranges and texts here triggers no handler. Creation order matters, because a later sibling lies
// above an earlier one.
void KeyboardWindow::build() {
  setAutoFillBackground(true);
  useOwnWindowPalette(*this);
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(6.75);
  setFont(f);
  resize(twips::sizePx(kExpanded.width(), kExpanded.height()));

  backPanel = new QFrame(this);
  backPanel->setObjectName(QStringLiteral("backPanel"));
  backPanel->setFrameShape(QFrame::Panel);
  backPanel->setFrameShadow(QFrame::Raised);
  backPanel->setGeometry(twips::rectPx(0, 0, kExpanded.width(), kExpanded.height()));

  midiSetupButton = new QPushButton(QStringLiteral("MIDI SET"), backPanel);
  midiSetupButton->setObjectName(QStringLiteral("midisetup"));
  midiSetupButton->setGeometry(twips::rectPx(100, 103, 900, 285));
  // Clicking the button leaves the focus where it was, on a slider or the instrument list.
  midiSetupButton->setFocusPolicy(Qt::NoFocus);
  volumeControlButton = new QPushButton(backPanel);
  volumeControlButton->setObjectName(QStringLiteral("volumeControlButton"));
  volumeControlButton->setGeometry(twips::rectPx(1100, 103, 360, 285));
  volumeControlButton->setIcon(style()->standardIcon(QStyle::SP_MediaVolume));
  volumeControlButton->setFocusPolicy(Qt::NoFocus);

  instrumentCombo = new QComboBox(backPanel);
  instrumentCombo->setObjectName(QStringLiteral("instrumentCombo"));
  instrumentCombo->setGeometry(twips::rectPx(1560, 90, 2415, 330));
  QFont cf(QStringLiteral("Arial"));
  cf.setPointSizeF(8.25);
  instrumentCombo->setFont(cf);
  // combobox-popup: 0 asks Qt for a scrolling list below the box instead of a menu-like popup laid
  // over it.
  instrumentCombo->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; } QComboBox, QComboBox QAbstractItemView { color: #ffff80; background: black; "
                                           "selection-background-color: #000080; }"));
  instrumentCombo->setFocusPolicy(Qt::StrongFocus);

  label(backPanel, "gmLabel", QRect(4020, 90, 495, 255), Qt::AlignLeft | Qt::AlignTop)->setText(QStringLiteral("GM"));
  channelLabel = label(backPanel, "channelLabel", QRect(4380, 90, 1335, 195), Qt::AlignCenter);
  channelFocusMark = new FocusMark(backPanel);
  channelFocusMark->setGeometry(twips::rectPx(4410, 150, 105, 60));
  channelSlider = slider(backPanel, "channelSlider", QRect(4410, 330, 1545, 150), 15);
  channelValueLabel = label(backPanel, "channelValueLabel", QRect(5505, 90, 450, 220), Qt::AlignCenter);
  volumeLabel = label(backPanel, "volumeLabel", QRect(5955, 90, 1215, 195), Qt::AlignCenter);
  volumeFocusMark = new FocusMark(backPanel);
  volumeFocusMark->setGeometry(twips::rectPx(6105, 150, 105, 60));
  volumeSlider = slider(backPanel, "volumeSlider", QRect(6105, 330, 1230, 150), 127);
  volumeValueLabel = label(backPanel, "volumeValueLabel", QRect(6885, 90, 450, 220), Qt::AlignCenter);
  octaveLabel = label(backPanel, "octaveLabel", QRect(7260, 120, 1335, 220), Qt::AlignCenter);
  QFont bold = octaveLabel->font();
  bold.setBold(true);
  octaveLabel->setFont(bold);
  octaveFocusMark = new FocusMark(backPanel);
  octaveFocusMark->setGeometry(twips::rectPx(7515, 165, 105, 60));
  // Octaves are counted from 0, so the last position is one less than their number.
  octaveSlider = slider(backPanel, "octaveSlider", QRect(7515, 330, 1230, 150), VirtualKeyboard::kOctaves - 1);
  octaveValueLabel = label(backPanel, "octaveValueLabel", QRect(8295, 90, 450, 220), Qt::AlignCenter);
  for (QLabel* l : {channelValueLabel, volumeValueLabel, octaveValueLabel})
    l->setStyleSheet(QLatin1String(kValueLabelStyle));
  // These captions let the mouse through to the back panel, which becomes a drag surface below.
  for (QLabel* l : {channelLabel, volumeLabel, octaveLabel}) l->setAttribute(Qt::WA_TransparentForMouseEvents);

  frame = new ToolWindowFrame(*this, *backPanel, kExpanded, kRolledUp);
  QLabel* icon = frame->icon();
  icon->setObjectName(QStringLiteral("captionIcon"));
  icon->setGeometry(twips::rectPx(45, 60, 240, 240));
  icon->setPixmap(style()->standardIcon(QStyle::SP_MediaVolume).pixmap(32));
  QLabel* title = frame->caption();
  title->setObjectName(QStringLiteral("captionLabel"));
  title->setGeometry(twips::rectPx(400, 75, 1065, 195));
  title->setStyleSheet(QStringLiteral("QLabel { color: black; background: transparent; }"));
  frame->rollButton()->setObjectName(QStringLiteral("rollUpButton"));
  frame->closeButton()->setObjectName(QStringLiteral("closeButton"));
  topEdgeLabel = new QLabel(backPanel);
  topEdgeLabel->setObjectName(QStringLiteral("topEdgeLabel"));
  // Covers y 0 to 135, while the instrument list starts at 90 and the buttons at 103. Created
  // after them, the label lies over their top edge, so that part belongs to the strip.
  topEdgeLabel->setGeometry(twips::rectPx(120, 0, 9135, 135));
  topEdgeLabel->setStyleSheet(QStringLiteral("QLabel { background: transparent; }"));
  frame->takeStripMouse();
  frame->addDragSurface(backPanel);
  frame->addRollSurface(topEdgeLabel);
  frame->placeTitleButtons();
  // Comes after the strip label is made, because showStrip() also raises the title buttons above
  // it.
  showStrip(false);

  // A child of the window and not of backPanel, made later and so lying above it.
  pianoKeys = new PianoWidget(this);
  pianoKeys->setObjectName(QStringLiteral("pianoKeys"));
  pianoKeys->setGeometry(twips::rectPx(30, 490, 9300, 945));
  // The piano keeps no copy of the key states: it asks keys_ at each painting, so mirror() only
  // has to request a repaint.
  pianoKeys->setLoweredSource([this](int i) { return keys_->lowered(i); });
}

void KeyboardWindow::connectControls() {
  VirtualKeyboard& k = *keys_;
  k.setChangeListener([this](unsigned c) { mirror(c); });
  k.setFocusListener([this](VirtualKeyboard::Focus f) { moveFocus(f); });

  // One row per slider: `change` applies a settled value, `scroll` follows the thumb while it is
  // dragged. The member pointers let the three sliders share the connections below.
  struct SliderHandlers {
    QSlider* slider;
    void (VirtualKeyboard::*change)(int);
    void (VirtualKeyboard::*scroll)(int);
  };
  for (const SliderHandlers& h : {SliderHandlers{channelSlider, &VirtualKeyboard::channelSliderChanged,
                                                 &VirtualKeyboard::channelSliderScrolled},
                                  SliderHandlers{octaveSlider, &VirtualKeyboard::octaveSliderChanged,
                                                 &VirtualKeyboard::octaveSliderScrolled},
                                  SliderHandlers{volumeSlider, &VirtualKeyboard::volumeSliderChanged,
                                                 &VirtualKeyboard::volumeSliderScrolled}}) {
    QSlider* s = h.slider;
    // With tracking off this fires for steps by key or wheel and at the end of a drag, not during
    // it.
    connect(s, &QSlider::valueChanged, this, [this, h](int v) { (keys_.get()->*h.change)(v); });
    // Fires only while the user drags the thumb, so values set by mirror() never arrive here.
    connect(s, &QSlider::sliderMoved, this, [this, h](int v) { (keys_.get()->*h.scroll)(v); });
    // A drag that ends where it began changes no value, but the release still applies it.
    connect(s, &QSlider::sliderReleased, this, [this, h, s] { (keys_.get()->*h.change)(s->sliderPosition()); });
  }
  // activated comes from the user's choice alone, also when the same entry is picked again;
  // setCurrentIndex() does not raise it.
  connect(instrumentCombo, &QComboBox::activated, this, [this](int i) { keys_->instrumentComboClicked(i); });
  connect(pianoKeys, &PianoWidget::panelPlayed, this, [this](int i) { keys_->pressKey(i); });
  connect(pianoKeys, &PianoWidget::released, this, [this] { keys_->allNotesOff(); });
  connect(midiSetupButton, &QPushButton::clicked, this, &KeyboardWindow::midiSetupClicked);
  connect(volumeControlButton, &QPushButton::clicked, this, [this] { host_.showVolumeControl(); });
  connect(frame, &ToolWindowFrame::rollClicked, this, &KeyboardWindow::windowDoubleClicked);
  connect(frame, &ToolWindowFrame::closeClicked, this, &KeyboardWindow::closeButtonClicked);
  connect(frame, &ToolWindowFrame::dragStarted, frame, &ToolWindowFrame::beginDrag);
  // A drag that moved the window takes it away from the main window.
  connect(frame, &ToolWindowFrame::dragEnded, frame, &ToolWindowFrame::endDrag);
}

// Copies the keyboard's state to the widgets, one way. `changes` is a set of bits, so one call can
// refresh the controls, the piano or both.
void KeyboardWindow::mirror(unsigned changes) {
  if (changes & VirtualKeyboard::ControlsChanged) {
    const VirtualKeyboard::Controls& c = keys_->controls();
    auto put = [](QSlider* s, int v) {
      // Without the block, setValue() would emit valueChanged and send the value straight back
      // into keys_ as if the user had moved the slider.
      const QSignalBlocker block(s);
      s->setValue(v);
    };
    put(channelSlider, c.channel);
    put(octaveSlider, c.octave);
    put(volumeSlider, c.volume);
    {
      const QSignalBlocker block(instrumentCombo);
      // The list is still empty when the constructor calls this: with 0 entries and patch 0, 0 > 0
      // fails and the index is left alone. A list of n names accepts patches 0 to n - 1.
      if (instrumentCombo->count() > c.patch) instrumentCombo->setCurrentIndex(c.patch);
    }
    channelValueLabel->setText(c.channelLabel);
    octaveValueLabel->setText(c.octaveLabel);
    volumeValueLabel->setText(c.volumeLabel);
  }
  if (changes & VirtualKeyboard::KeysChanged) pianoKeys->update();
}

// A focus that is neither the channel slider nor the instrument list goes to the octave slider.
void KeyboardWindow::moveFocus(VirtualKeyboard::Focus f) {
  QWidget* target = f == VirtualKeyboard::Focus::ChannelSlider   ? static_cast<QWidget*>(channelSlider)
                    : f == VirtualKeyboard::Focus::InstrumentList ? static_cast<QWidget*>(instrumentCombo)
                                                                  : static_cast<QWidget*>(octaveSlider);
  // A hidden target is skipped and the focus stays put, as with the instrument list while the
  // window is rolled up.
  if (target->isVisible()) target->setFocus(Qt::OtherFocusReason);
}

bool KeyboardWindow::focusOctave() {
  if (!isVisible() || !octaveSlider->isVisible()) return false;
  // Activation comes first, since a control receives key presses only in the active window.
  activateWindow();
  octaveSlider->setFocus(Qt::OtherFocusReason);
  return true;
}

// --- load ------------------------------------------------------------------------------------

void KeyboardWindow::loadWindow(const KeyboardValues& stored) {
  applyCaptions();
  applyTooltips(host_.tooltipsOn());
  // The names must be in the list before the stored values are applied, because mirror() passes
  // over a patch that has no entry yet.
  fillInstrumentNames(instrumentCombo);
  keys_->fillInstrumentList();
  keys_->setupKey(stored);
}

// The leading :: is needed: inside the class the plain name finds this member, which hides the
// free function of the same name.
void KeyboardWindow::applyCaptions() { ::applyCaptions(this, host_.captionContext()); }

void KeyboardWindow::applyTooltips(bool on) { ::applyTooltips(this, host_.captionContext(), on); }

// --- showing -------------------------------------------------------------------------------

void KeyboardWindow::setShown(bool shown) {
  // The host hears of real changes only; closing a window that is already closed tells it nothing.
  if (shown_ == shown) return;
  shown_ = shown;
  host_.keyboardShown(shown);
}

bool KeyboardWindow::detached() const { return frame->detached(); }

// Docks before show(), so that the window appears in its final place and does not jump there. The
// detached mark is cleared first, so opening undoes an earlier drag away.
void KeyboardWindow::openKeyboard() {
  frame->setDetached(false);
  setShown(true);
  dockKeyboard();
  show();
  raise();
  // Unrolling docks a second time, as the first docking measured the window at its rolled-up
  // height.
  if (rolledUp_) windowDoubleClicked();
  // Runs at every opening, so the output has the keyboard's instrument before the first note is
  // played.
  instrumentComboClicked();
  focusOctave();
}

void KeyboardWindow::keyboardButtonClicked() {
  if (shown_)
    closeButtonClicked();
  else
    openKeyboard();
}

void KeyboardWindow::closeButtonClicked() {
  // Hiding a visible window runs hideEvent() at once, so the held notes have ended before the host
  // is told.
  hide();
  setShown(false);
}

void KeyboardWindow::closeEvent(QCloseEvent* event) {
  // Alt+F4 of the window manager: the keyboard hides, the program goes on.
  event->ignore();
  // Takes the same path as the close button, so that shown_ and the host's view of the window stay
  // right.
  closeButtonClicked();
}

void KeyboardWindow::hideEvent(QHideEvent* event) {
  // A hidden window gets no key or mouse release, so a note held now would sound on. Doing it here
  // covers every way of hiding.
  releaseHeld();
  QWidget::hideEvent(event);
}

void KeyboardWindow::changeEvent(QEvent* event) {
  // Once another window is active, the release of a held key goes there. Gaining activation raises
  // the same event and must not cut notes, hence the second test.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) releaseHeld();
  QWidget::changeEvent(event);
}

void KeyboardWindow::releaseHeld() {
  keys_->allNotesOff();
}

void KeyboardWindow::showStrip(bool rolledUp) {
  // The strip's icon and title show only while the keys are out of sight.
  frame->icon()->setVisible(rolledUp);
  // Raising keeps these four above topEdgeLabel, which would otherwise cover their upper part.
  frame->caption()->setVisible(rolledUp);
  for (QWidget* w : {static_cast<QWidget*>(frame->icon()), static_cast<QWidget*>(frame->caption()),
                     static_cast<QWidget*>(frame->rollButton()), static_cast<QWidget*>(frame->closeButton())})
    w->raise();
}

// Toggles between the full window and the strip. rolledUp_ is switched before the resizing, and
// the frame changes the window's size ahead of the steps that depend on it.
void KeyboardWindow::windowDoubleClicked() {
  if (rolledUp_) {
    rolledUp_ = false;
    for (QWidget* w : {static_cast<QWidget*>(midiSetupButton), static_cast<QWidget*>(volumeControlButton),
                       static_cast<QWidget*>(instrumentCombo)})
      w->show();
    frame->setRolledUp(false);
    // height() has to be read after the frame has unrolled the window; earlier it would give the
    // strip's height.
    backPanel->resize(backPanel->width(), height());
    showStrip(false);
    // The window is taller again, so its place below its neighbours is worked out anew.
    dockKeyboard();
    focusOctave();
  } else {
    // No key can be let go of once the keys are out of sight.
    releaseHeld();
    rolledUp_ = true;
    for (QWidget* w : {static_cast<QWidget*>(midiSetupButton), static_cast<QWidget*>(volumeControlButton),
                       static_cast<QWidget*>(instrumentCombo)})
      w->hide();
    frame->setRolledUp(true);
    backPanel->resize(backPanel->width(), twips::toPx(kBackRolledHeight));
    showStrip(true);
  }
}

// Gathers the places of the neighbours, the screen and this window in twips and lets
// dockKeyboardTop() choose a top edge. The scene carries no pixels; only the result is turned back
// into them.
void KeyboardWindow::dockKeyboard() {
  const KeyboardNeighbours n = host_.neighbours();
  KeyboardDockScene s;
  s.main = n.main;
  s.playlist = n.playlist;
  s.lyrics = n.lyrics;
  s.lyricsMaximised = n.lyricsMaximised;
  s.keyboard = QRect(twips::fromPx(x()), twips::fromPx(y()), twips::fromPx(width()), twips::fromPx(height()));
  s.screen = frame->screenTw();
  // No value means that the window stays where it is. x() is passed back unchanged, so docking
  // moves it only up or down.
  if (const auto top = dockKeyboardTop(s)) move(x(), twips::toPx(*top));
}

// --- the keyboard's values -----------------------------------------------------------------

void KeyboardWindow::instrumentComboClicked() { keys_->instrumentComboClicked(); }

void KeyboardWindow::applySongSettings(const StoredKeyboardSettings& song) { keys_->applySongSettings(song); }

// --- MIDI ----------------------------------------------------------------------------------

void KeyboardWindow::attachInput(MidiInput* input) {
  // The old connections go first. Attaching the same input twice would otherwise connect it twice
  // and run each handler two times per signal.
  if (input_) disconnect(input_, nullptr, this, nullptr);
  input_ = input;
  if (!input) return;
  connect(input, &MidiInput::MessageArrived, this, &KeyboardWindow::midiInputMessageArrived);
  connect(input, &MidiInput::error, this, &KeyboardWindow::midiInputFailed);
}

void KeyboardWindow::midiInputMessageArrived() {
  // The signal carries no message; it only prompts the draining of the input. input_ is a QPointer
  // and turns null when the input is destroyed, which makes this a no-op.
  if (input_) drainMidiInput(*input_, *keys_);
}

void KeyboardWindow::midiInputFailed(int code, const QString& text) {
  // Codes 0, 2 and 8 are dropped silently; any other code has its text shown by the host.
  if (code == 0 || code == 2 || code == 8) return;
  host_.showPortError(text);
}

void KeyboardWindow::midiSetupClicked() { host_.showDeviceDialog(this); }

// --- keys ----------------------------------------------------------------------------------

int KeyboardWindow::notePanelOf(int qtKey, uint32_t nativeScanCode) const {
  // Gives the piano panel for a computer key, or a negative number when the key plays no note.
  // Press and release both use it, so they agree on what counts as a note key.
  return keyToPanel(noteKeyCode(nativeScanCode, qtKey, scanCodesArePlaces_));
}

namespace {
// The keyboard window's share of the shared shortcuts, over its host.
class KeyboardShortcuts : public MainWindowShortcuts {
 public:
  // Lives on the stack for a single key press and keeps only references, so it must not be stored
  // beyond the call.
  KeyboardShortcuts(KeyboardWindowHost& host, KeyboardWindow& window)
      : MainWindowShortcuts(host), host_(host), win_(window) {}
  bool playlistShown() const override { return host_.playlistShown(); }
  bool tooltipsOn() const override { return host_.tooltipsOn(); }
  void focusPlaylist() override { host_.focusPlaylistList(); }
  void chooseLanguage() override { host_.chooseLanguage(); }
  void refreshMainTooltips() override { host_.refreshMainTooltips(); }
  void closeWindow() override { win_.closeButtonClicked(); }
  void captionsAgain() override { win_.applyCaptions(); }

 private:
  KeyboardWindowHost& host_;
  KeyboardWindow& win_;
};
}  // namespace

// The order settles which meaning wins: a shared shortcut first, then Shift, then a note.
bool KeyboardWindow::windowKeyPressed(int key, uint32_t scan, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
  KeyboardShortcuts shortcuts(host_, *this);
  const ShortcutOutcome shared = sharedShortcut(
      ShortcutWindow::Keyboard, shortcutKeyOf(key, modifiers, ShortcutKey::Phase::Press, autoRepeat), shortcuts);
  // A matched shortcut ends the search even if it was not consumed, so its key never plays a note
  // as well.
  if (shared.row != ShortcutRow::None) return shared.consumed;
  // The window's own keys: the Shift key browses the instrument list, the others may be notes.
  if (key == Qt::Key_Shift) {
    // Repeats of a held Shift are swallowed without counting as new presses.
    if (!autoRepeat) keys_->shiftDown();
    return true;
  }
  const int panel = notePanelOf(key, scan);
  // Not a note key: it goes on to the focused control, so a slider can still react to it.
  if (panel < 0) return false;
  // A held key repeats: its note is already sounding.
  if (!autoRepeat) keys_->pressKey(panel);
  // Taken here, so that a focused instrument list does not jump to the letter.
  return true;
}

void KeyboardWindow::windowKeyReleased(int key, uint32_t scan, Qt::KeyboardModifiers) {
  if (key == Qt::Key_Shift) {
    keys_->shiftUp();
    return;
  }
  // Letting go of a key that plays no note must not cut off the notes that are sounding.
  if (notePanelOf(key, scan) < 0) return;
  // A held key repeats on X11 as a release and a press, which Qt leaves unmarked when the press
  // had not yet reached it: a key the window system still holds down keeps its note, and the
  // press that follows finds it sounding.
  if (host_.keyStillDown(scan)) return;
  // The released panel is not passed on, since the call takes none and ends the notes as a whole.
  keys_->allNotesOff();
}

// Installed on the three sliders only. It watches their focus events and passes them on, so the
// sliders behave as usual.
bool KeyboardWindow::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
      const bool in = event->type() == QEvent::FocusIn;
      // The header declares the marks as plain QWidget, as FocusMark is local to this file. The
      // cast holds because build() creates all three as FocusMark.
      if (watched == channelSlider) static_cast<FocusMark*>(channelFocusMark)->setLit(in);
      if (watched == volumeSlider) static_cast<FocusMark*>(volumeFocusMark)->setLit(in);
      if (watched == octaveSlider) static_cast<FocusMark*>(octaveFocusMark)->setLit(in);
      break;
    }
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}
