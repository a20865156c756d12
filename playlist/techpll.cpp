/*
 * Builds the playlist window and ties it to a PlaylistModel in both directions. Widget signals
 * call click procedures that get the model, and the model's signals come back through syncState,
 * syncSelection and showLengthsProgress. The syncing_ flag breaks the loop while the window itself
 * writes to the list view or the move bar. Keys and caption mouse events are taken by an event
 * filter before the child controls see them. cmdPlayList_Click opens the window through
 * TechPLL::open and closes it through unloadWindow, and the unloaded_ flag lets a window call
 * Playlist_Unload once at most.
 */
#include "playlist/techpll.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QUrl>

#include "app/captions/caption_context.h"
#include "app/captions/caption_fit.h"
#include "app/shared_procs.h"
#include "app/shortcuts/shortcut_keys_qt.h"
#include "app/techmod2.h"
#include "app/tool_window.h"
#include "app/twips.h"
#include "playlist/playlist_lengths.h"
#include "playlist/playlist_line.h"
#include "playlist/playlist_messages.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_ops.h"
#include "app/own_look.h"

namespace {
// Sizes in twips. At 15 twips to the pixel (96 dpi), 5355 x 3360 is 357 x 224 pixels and the
// rolled-up strip, 1830 x 300, is 122 x 20.
constexpr int kWidth = 5355, kHeight = 3360;
constexpr int kRolledWidth = 1830, kRolledHeight = 300;

// Keys on the numeric pad carry KeypadModifier. Without this mask, Ctrl with the pad's Delete
// would not compare equal to ControlModifier alone.
Qt::KeyboardModifiers plain(Qt::KeyboardModifiers m) { return m & ~Qt::KeypadModifier; }
}  // namespace

// qobject_cast passes null through, so a closed window simply gives null.
TechPLL* TechPLL::instance(PlaylistModel& m) { return qobject_cast<TechPLL*>(m.window.data()); }

TechPLL* TechPLL::open(PlaylistModel& m) {
  if (!m.window) {
    m.window = new TechPLL(m);
    // The list is restored once the window is whole: the restore lets events run, and a close
    // among them may unload the window before this returns.
    if (!m.loaded) Playlist_Load(m);
  }
  // Looked up again instead of keeping the pointer from `new`, because the restore may have closed
  // the window. Callers must be ready for null.
  return instance(m);
}

// The order here matters: the widgets come first, then their object names, the connections, the
// event filters and the captions, and last the first reading of the model's state. The window has
// no parent, so its life ends through deleteLater and not through an owner.
TechPLL::TechPLL(PlaylistModel& list)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), tm_(list.services()), list_(list) {
  setObjectName(QStringLiteral("TechPLL"));
  setAcceptDrops(true);
  setAutoFillBackground(true);
  Use_Own_Window_Palette(*this);
  setFont(QFont(QStringLiteral("Arial"), 8));
  resize(twips::sizePx(kWidth, kHeight));

  SSPanBack = new QFrame(this);
  SSPanBack->setFrameShape(QFrame::Panel);
  SSPanBack->setFrameShadow(QFrame::Raised);
  SSPanBack->setGeometry(twips::rectPx(0, 0, 5325, 3330));

  // The frame supplies the caption strip. Its icon, label and two buttons are only borrowed here,
  // and the event filter later recognises the icon and the label by these pointers.
  frame = new ToolWindowFrame(*this, *SSPanBack, QSize(kWidth, kHeight), QSize(kRolledWidth, kRolledHeight));
  ImgCaption = frame->icon();
  ImgCaption->setPixmap(style()->standardIcon(QStyle::SP_FileDialogListView).pixmap(32));
  LabCaption = frame->caption();
  LabCaption->setText(QStringLiteral("PLAYLIST"));
  cmdBar = frame->rollButton();
  cmdExit = frame->closeButton();
  LabLengths = new QLabel(SSPanBack);
  LabLengths->setObjectName(QStringLiteral("LabLengths"));
  LabLengths->setGeometry(twips::rectPx(3300, 75, 1500, 195));
  LabLengths->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  LabLengths->setFont(LabCaption->font());
  // Mouse presses pass to whatever lies under the counter, which would otherwise take them itself.
  LabLengths->setAttribute(Qt::WA_TransparentForMouseEvents);
  LabLengths->hide();

  ListPlay = new QListView(SSPanBack);
  ListPlay->setObjectName(QStringLiteral("ListPlay"));
  ListPlay->setGeometry(twips::rectPx(67, 300, 5190, 2580));
  ListPlay->setModel(&list_);
  ListPlay->setSelectionMode(QAbstractItemView::SingleSelection);
  ListPlay->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListPlay->setUniformItemSizes(true);
  // Without tracking, move events arrive only while a button is held, and ListPlay_MouseMove could
  // not keep the tooltip in step with the pointer.
  ListPlay->setMouseTracking(true);
  // The fixed columns keep the path out of sight: no scroll bar brings it in.
  ListPlay->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPointSizeF(8.25);
  ListPlay->setFont(mono);
  QPalette lp = ListPlay->palette();
  lp.setColor(QPalette::Base, Qt::black);
  lp.setColor(QPalette::Text, QColor(0xFF, 0xFF, 0x80));
  ListPlay->setPalette(lp);

  // The bar starts disabled; syncState sets its value and enables it from the model, and the
  // user's changes go to VScroll1_Change.
  VScroll1 = new QScrollBar(Qt::Vertical, SSPanBack);
  VScroll1->setGeometry(twips::rectPx(67, 2895, 180, 375));
  VScroll1->setRange(0, 32767);
  VScroll1->setSingleStep(1);
  VScroll1->setPageStep(1);
  VScroll1->setEnabled(false);

  QPushButton** buttons[] = {&cmdNext, &cmdAdd, &cmdRemove, &cmdAll, &cmdSave, &cmdLoad};
  // The buttons stand 835 twips apart: 800 of width and a gap of 35. The last one ends at 4457 +
  // 800 = 5257, which is also the right edge of the list (67 + 5190). They take the focus by Tab
  // only, so a click leaves it where it was.
  const int lefts[] = {282, 1117, 1952, 2787, 3622, 4457};
  for (int i = 0; i < 6; ++i) {
    *buttons[i] = new QPushButton(SSPanBack);
    (*buttons[i])->setGeometry(twips::rectPx(lefts[i], 2940, 800, 285));
    (*buttons[i])->setFocusPolicy(Qt::TabFocus);
  }

  // The actions are made without text; Set_Captions runs at the end of the constructor, once they
  // have their object names.
  QMPopup = new QMenu(this);
  QMOpen = QMPopup->addAction(QString());
  QMPopup->addSeparator();
  QMInfo = QMPopup->addAction(QString());
  QMFav = QMPopup->addAction(QString());
  QMDelete = QMPopup->addAction(QString());
  QMPopup->addSeparator();
  QMAdd = QMPopup->addAction(QString());
  SPPopup = new QMenu(this);
  SPClose = SPPopup->addAction(QString());

  // The names the caption table knows them by.
  const std::pair<QObject*, const char*> names[] = {
      {cmdNext, "cmdNext"}, {cmdAdd, "cmdAdd"},     {cmdRemove, "cmdRemove"}, {cmdAll, "cmdAll"},
      {cmdSave, "cmdSave"}, {cmdLoad, "cmdLoad"},   {cmdBar, "cmdBar"},       {cmdExit, "cmdExit"},
      {QMOpen, "QMOpen"},   {QMInfo, "QMInfo"},     {QMFav, "QMFav"},         {QMDelete, "QMDelete"},
      {QMAdd, "QMAdd"},     {SPClose, "SPClose"}};
  for (const auto& [o, name] : names) o->setObjectName(QLatin1String(name));

  PlaylistModel& m = list_;
  connect(cmdNext, &QPushButton::clicked, this, [this] { cmdNext_Click(list_); });
  connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(list_, this); });
  connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(list_); });
  connect(cmdAll, &QPushButton::clicked, this, [this] { cmdAll_Click(list_); });
  connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(list_, this); });
  connect(cmdLoad, &QPushButton::clicked, this, [this] {
    cmdLoad_Click(list_, this);
    // The move bar gets the focus only when Return_Focus has not placed it and this is still the
    // model's window.
    if (!Return_Focus(list_) && instance(list_) == this) VScroll1->setFocus();
  });
  connect(frame, &ToolWindowFrame::rollClicked, this, &TechPLL::Form_DblClick);
  connect(frame, &ToolWindowFrame::closeClicked, this, &TechPLL::cmdExit_Click);
  connect(QMOpen, &QAction::triggered, this, [this] { ListPlay_DblClick(list_); });
  connect(QMInfo, &QAction::triggered, this, [this] { QMInfo_Click(list_); });
  connect(QMFav, &QAction::triggered, this, [this] { QMFav_Click(list_); });
  connect(QMDelete, &QAction::triggered, this, [this] { cmdRemove_Click(list_); });
  connect(QMAdd, &QAction::triggered, this, [this] { cmdAdd_Click(list_, this); });
  connect(SPClose, &QAction::triggered, this, &TechPLL::cmdExit_Click);
  connect(ListPlay->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            // A change made by syncSelection is the model's own choice coming back and must not
            // count as a click. An invalid index means that no row is current.
            if (syncing_ || !current.isValid()) return;
            // The model must hold the new row first, because ListPlay_Click is given only the
            // model and no row.
            list_.setSelected(current.row());
            ListPlay_Click(list_);
          });
  connect(ListPlay, &QListView::doubleClicked, this, [this] { ListPlay_DblClick(list_); });
  connect(VScroll1, &QScrollBar::valueChanged, this, [this](int v) {
    if (!syncing_) VScroll1_Change(list_, v);
  });
  connect(&m, &PlaylistModel::stateChanged, this, &TechPLL::syncState);
  // A window still loaded when its list goes has nothing left to store into.
  connect(&m, &QObject::destroyed, this, [this] {
    // Keeps the destructor from calling Playlist_Unload on a list that no longer exists.
    unloaded_ = true;
    deleteLater();
  });
  connect(&m, &PlaylistModel::selectionChanged, this, &TechPLL::syncSelection);
  connect(&m, &PlaylistModel::lengthsProgress, this, &TechPLL::showLengthsProgress);

  // Every key reaches the window before the control that has the focus.
  installEventFilter(this);
  // findChildren sees only the widgets that exist now, at any depth, so this must stay after the
  // last widget is made. A child added later would need its own filter.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
  // A list view's mouse events arrive at its viewport, not at the view. Installing the same filter
  // twice on one object still leaves a single filter.
  ListPlay->viewport()->installEventFilter(this);

  Set_Captions();
  frame->placeTitleButtons();
  // The model's signals report later changes only, so the present state, selection and length
  // count are fetched once by hand.
  syncState();
  syncSelection(m.selected());
  const EntryLengthPool::Progress p = m.lengths().progress();
  showLengthsProgress(p.done, p.total);
}

// Covers a window deleted without unloadWindow. The flag is set before the call, so the list is
// not unloaded twice.
TechPLL::~TechPLL() {
  if (!unloaded_) {
    unloaded_ = true;
    Playlist_Unload(list_);
  }
}

void TechPLL::Set_Captions() {
  const CaptionContext ctx = Caption_Context(tm_);
  ::Set_Captions(this, ctx);
  ::Set_Tooltips(this, ctx, tm_.config.TooltipsOn);
}

void TechPLL::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // New captions: each button's text is fitted to the button again.
  if (event->type() == QEvent::LanguageChange)
    for (QPushButton* b : {cmdNext, cmdAdd, cmdRemove, cmdAll, cmdSave, cmdLoad}) Fit_Caption(b, b->text(), 8, 6);
}

// Copies the model's button flags and move bar to the widgets. Enabling is decided in the model
// alone; a button enabled here directly would be overruled at the next stateChanged.
void TechPLL::syncState() {
  const PlaylistModel& m = list_;
  cmdNext->setEnabled(m.buttons.next);
  cmdAdd->setEnabled(m.buttons.add);
  cmdRemove->setEnabled(m.buttons.remove);
  cmdAll->setEnabled(m.buttons.clear);
  cmdSave->setEnabled(m.buttons.save);
  cmdLoad->setEnabled(m.buttons.load);
  // setValue emits valueChanged when the value differs. Without the flag that would reach
  // VScroll1_Change as if the user had moved the bar.
  syncing_ = true;
  VScroll1->setEnabled(m.moveBarEnabled);
  VScroll1->setValue(m.moveBarValue);
  syncing_ = false;
}

// Shows the model's selection in the view; a negative index means no selection. The flag is up
// throughout, so the currentRowChanged this causes does not run ListPlay_Click.
void TechPLL::syncSelection(int index) {
  syncing_ = true;
  if (index < 0) {
    ListPlay->selectionModel()->clear();
  } else {
    const QModelIndex i = list_.index(index);
    ListPlay->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    ListPlay->scrollTo(i);
  }
  syncing_ = false;
}

// A total of zero or less means there is nothing to count, and the label goes away. With done 3
// and total 12 the message text is followed by " 3/12".
void TechPLL::showLengthsProgress(int done, int total) {
  if (total <= 0) {
    LabLengths->hide();
    return;
  }
  LabLengths->setText(tm_.Msg(kMsgLengthsProgress.number, kMsgLengthsProgress.english) + QStringLiteral(" ") +
                      QString::number(done) + QStringLiteral("/") + QString::number(total));
  // The label begins at 3300 twips, beyond the rolled-up width of 1830, so it is shown only while
  // the window is open in full.
  LabLengths->setVisible(!list_.PlaylistRolledUp);
}

// Gives the object a key event reaches first: the window's focused child, or the window itself
// when none has the focus. The event filter compares against it to handle each key once.
QObject* TechPLL::keyTarget() {
  QWidget* f = focusWidget();
  return f ? static_cast<QObject*>(f) : this;
}

void TechPLL::Form_DblClick() {
  PlaylistHost& host = list_.host();
  // The flag is turned before the rest because showLengthsProgress and the panel's height below
  // both read it.
  list_.PlaylistRolledUp = !list_.PlaylistRolledUp;
  frame->setRolledUp(list_.PlaylistRolledUp);
  const EntryLengthPool::Progress p = list_.lengths().progress();
  showLengthsProgress(p.done, p.total);
  // height() is read after the frame has set the new size, so the panel fits the window when it
  // opens again.
  SSPanBack->resize(SSPanBack->width(), list_.PlaylistRolledUp ? twips::toPx(280) : height());
  const bool lyricsMax = host.infoShown() && host.lyricsMaximised();
  if (lyricsMax) {
    if (QWidget* main = host.mainWindow()) {
      const int mainTop = twips::fromPx(main->y());
      const QPoint p = frame->placeTw();
      const int h = frame->sizeTw().height();
      // Lifts the window so that its bottom edge meets the main window's top. With the main window
      // at 6000, this one at 4500 and a height of 3360, the bottom would be at 7860, so it moves
      // up to 2640.
      if (p.y() + h > mainTop) frame->moveTw(QPoint(p.x(), mainTop - h));
    }
  } else if (host.keyboardShown()) {
    // A docked keyboard window is placed anew because this window's height has just changed;
    // afterwards the focus is handed back.
    host.dockKeyboard();
    Return_Focus(list_);
  }
}

void TechPLL::unloadWindow() {
  // A second call returns at once, whether it comes during Playlist_Unload or while the deletion
  // is still waiting for the event loop.
  if (unloaded_) return;
  unloaded_ = true;
  Playlist_Unload(list_);
  hide();
  // The call often comes from one of the window's own buttons or from its event filter, so the
  // object must outlive it; a direct delete would pull it away from under the caller.
  deleteLater();
}

void TechPLL::cmdExit_Click() {
  list_.host().showPlaylistButtons(false, true);
  unloadWindow();
}

void TechPLL::closeEvent(QCloseEvent* event) {
  // Qt must not close the window by itself. Ignoring the event leaves the closing to
  // cmdExit_Click, which also resets the main window's buttons and stores the list.
  event->ignore();
  cmdExit_Click();
}

void TechPLL::Punto_Inizio(QPoint pointerTw) { frame->beginDrag(pointerTw); }

void TechPLL::Punto_Fine(QPoint pointerTw) {
  // Once endDrag returns true the window counts as detached, and Playlist_Follow_Main leaves it
  // alone until cmdPlayList_Click opens it anew.
  if (frame->endDrag(pointerTw)) {
    list_.PlaylistDetached = true;
    list_.host().yield();
  }
}

namespace {
// The playlist window's share of the shared shortcuts, over the playlist's host.
class PlaylistShortcuts : public ShortcutCommands {
 public:
  // Made afresh for each key press in Form_KeyDown, so it holds references only and keeps nothing
  // between keys.
  PlaylistShortcuts(Techmod2& tm, PlaylistModel& list, TechPLL& window)
      : tm_(tm), list_(list), host_(list.host()), win_(window) {}
  // A file still being opened counts as busy too, in addition to the host's own answer.
  bool busy() const override { return host_.openInProgress() || host_.busy(); }
  bool fileLoaded() const override { return !host_.currentFile().isEmpty(); }
  bool songLoaded() const override { return host_.songLoaded(); }
  bool playEnabled() const override { return host_.playEnabled(); }
  bool playingOrPaused() const override { return host_.playingOrPaused(); }
  bool playlistShown() const override { return list_.PlaylistShown; }
  bool keyboardShown() const override { return host_.keyboardShown(); }
  bool trackPanelShown() const override { return host_.trackPanelShown(); }
  bool tooltipsOn() const override { return tm_.config.TooltipsOn; }
  void play() override { host_.play(); }
  void pause() override { host_.pause(); }
  void stop() override { host_.stop(); }
  void openFile() override { host_.openCommand(); }
  void volumeControl() override { Show_Volume_Control(tm_); }
  void focusPlaylist() override {
    win_.ListPlay->setFocus();
    list_.PlayOnSelect = false;
  }
  void focusOffscreenButton() override { host_.focusTrucco(); }
  void altFunction(int qtKey) override { host_.altKey(qtKey); }
  void selectTrackRow(int n, bool plusTwelve) override { host_.selectTrackRow(n, plusTwelve); }
  void showHelp(int topic) override { Show_Help(tm_, topic); }
  void chooseLanguage() override {
    Choose_Language(tm_);
    // The host is told each time Choose_Language returns; no result of the choice is looked at
    // here.
    host_.languageChosen();
  }
  void refreshMainTooltips() override { host_.refreshMainTooltips(); }
  // The window survives this call, since its deletion is only queued, so Form_KeyDown can still
  // finish.
  void closeWindow() override { win_.cmdExit_Click(); }
  void captionsAgain() override { win_.Set_Captions(); }
  // Only the about box yields after Space and only the picker applies a pick; their tables never
  // ask this window for either.
  void applyPick() override {}
  void yield() override {}

 private:
  Techmod2& tm_;
  PlaylistModel& list_;
  PlaylistHost& host_;
  TechPLL& win_;
};
}  // namespace

bool TechPLL::Form_KeyDown(int key, Qt::KeyboardModifiers mods, bool autoRepeat) {
  PlaylistModel& m = list_;
  PlaylistShortcuts shortcuts(tm_, m, *this);
  const ShortcutOutcome shared = Shared_Shortcut(
      ShortcutWindow::Playlist, Shortcut_Key_Of(key, mods, ShortcutKey::Phase::Press, autoRepeat), shortcuts);
  // A row found in the shared table settles the key, even when its outcome is "not consumed".
  // Enter is looked at only when no row matched.
  if (shared.row != ShortcutRow::None) return shared.consumed;
  // Enter, the window's own key: plays the selected entry.
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // A held Enter starts the entry once. Repeats, and Enter in an empty list, are still consumed
    // but do nothing.
    if (m.count() > 0 && !autoRepeat) ListPlay_DblClick(list_);
    return true;
  }
  return false;
}

void TechPLL::Form_KeyUp(int key, Qt::KeyboardModifiers mods) {
  // Ctrl must be the only modifier: Ctrl+Shift+R does nothing here, while the keypad flag is
  // ignored.
  if (plain(mods) != Qt::ControlModifier) return;
  QPointer<TechPLL> self(this);
  switch (key) {
    case Qt::Key_R: Remove_Selected_Entry(list_); break;
    case Qt::Key_A: cmdAdd_Click(list_, this); break;
    case Qt::Key_Delete: cmdAll_Click(list_); break;
    case Qt::Key_N: cmdNext_Click(list_); break;
    case Qt::Key_S: cmdSave_Click(list_, this); break;
    case Qt::Key_L:
      cmdLoad_Click(list_, this);
      // The window may be gone after the load. The guard then reads null, and neither the list nor
      // the move bar is touched through it.
      if (self && !Return_Focus(list_)) VScroll1->setFocus();
      break;
    default: break;
  }
}

void TechPLL::ListPlay_MouseMove(QPoint pos) {
  const PlaylistModel& m = list_;
  const QModelIndex i = ListPlay->indexAt(pos);
  // Below the last entry the tooltip is cleared, or the one from the previous row would stay.
  if (!i.isValid() || i.row() >= m.count()) {
    ListPlay->setToolTip(QString());
    return;
  }
  if (m.line(i.row()).isEmpty()) return;
  const QString name = File_Name_Of(m.pathAt(i.row()));
  // Only long names get a tooltip: one of 36 characters is shown with a space on each side, one of
  // 35 gives an empty text, which also removes the tooltip of the row before.
  ListPlay->setToolTip(name.size() > 35 ? QStringLiteral(" ") + name + QStringLiteral(" ") : QString());
}

void TechPLL::preparePopup(int row) {
  PlaylistModel& m = list_;
  // Relies on line() giving an empty text for -1, the row passed for a click below the entries.
  const bool any = !m.line(row).isEmpty();
  // The menu's actions get only the model and work on its selection, so the row must be selected
  // before the menu opens.
  if (any) Select_Entry_Without_Playing(m, row);
  for (QAction* a : {QMOpen, QMInfo, QMDelete, QMFav}) a->setEnabled(any);
  QMAdd->setEnabled(true);
  QMPopup->setDefaultAction(any ? QMOpen : QMAdd);
  QMPopup->setActiveAction(any ? QMOpen : QMAdd);
}

// Returning true ends the event here; whatever breaks out of the switch goes on to the control as
// usual.
bool TechPLL::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(event);
      // Seen once, where it arrives first; a key a control ignores travels up through its parents.
      if (watched != keyTarget()) break;
      if (Form_KeyDown(k->key(), k->modifiers(), k->isAutoRepeat())) return true;
      break;
    }
    case QEvent::KeyRelease: {
      auto* k = static_cast<QKeyEvent*>(event);
      // Auto-repeat sends releases as well; skipping them makes a held Ctrl shortcut act once.
      if (k->isAutoRepeat() || watched != keyTarget()) break;
      if (plain(k->modifiers()) == Qt::ControlModifier) {
        Form_KeyUp(k->key(), k->modifiers());
        // Each release with Ctrl alone is consumed, even when Form_KeyUp has no case for the key.
        return true;
      }
      break;
    }
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(event);
      // Screen positions are turned into twips, the unit the frame's drag works in.
      const QPoint tw(twips::fromPx(int(me->globalPosition().x())), twips::fromPx(int(me->globalPosition().y())));
      if (watched == ListPlay->viewport() && me->button() != Qt::LeftButton) {
        const QModelIndex at = ListPlay->indexAt(me->position().toPoint());
        preparePopup(at.isValid() ? at.row() : -1);
        // popup() returns at once, unlike exec(). The chosen action arrives later through its
        // triggered signal, so the row had to be prepared beforehand.
        QMPopup->popup(me->globalPosition().toPoint());
        return true;
      }
      if (watched == ImgCaption) {
        // On the icon only the left button drags and the others open the close menu; on the
        // caption text any button starts a drag.
        if (me->button() == Qt::LeftButton) Punto_Inizio(tw);
        else SPPopup->popup(me->globalPosition().toPoint());
        return true;
      }
      if (watched == LabCaption) {
        Punto_Inizio(tw);
        return true;
      }
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(event);
      if (watched == ImgCaption || watched == LabCaption) {
        Punto_Fine(QPoint(twips::fromPx(int(me->globalPosition().x())), twips::fromPx(int(me->globalPosition().y()))));
        return true;
      }
      break;
    }
    // Qt sends press, release, double click, release. The first pair has already begun and ended a
    // drag, and the last release calls Punto_Fine once more without a Punto_Inizio.
    case QEvent::MouseButtonDblClick:
      if (watched == ImgCaption) {
        cmdExit_Click();
        return true;
      }
      if (watched == LabCaption) {
        Form_DblClick();
        return true;
      }
      break;
    case QEvent::MouseMove:
      // The move is only observed and not consumed, so the list view still gets it.
      if (watched == ListPlay->viewport()) ListPlay_MouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void TechPLL::mouseDoubleClickEvent(QMouseEvent*) { Form_DblClick(); }

void TechPLL::dragEnterEvent(QDragEnterEvent* event) {
  // Without acceptance here Qt would not deliver the drop at all.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TechPLL::dropEvent(QDropEvent* event) {
  event->acceptProposedAction();
  Form_OLEDragDrop(event->mimeData());
}

void TechPLL::Form_OLEDragDrop(const QMimeData* data) {
  QStringList paths;
  if (data)
    for (const QUrl& u : data->urls())
      if (u.isLocalFile()) paths << u.toLocalFile();
  // Only local files are kept; a dropped web link is passed over, and when nothing remains the
  // list is not touched.
  if (!paths.isEmpty()) Dragga_In_Lista(list_, paths);
}

void cmdPlayList_Click(PlaylistModel& m) {
  PlaylistHost& host = m.host();
  // The button is disabled during the whole change and enabled again at the end, because opening
  // lets events run and a second click could otherwise come in between.
  host.showPlaylistButtons(m.PlaylistShown, false);
  if (m.PlaylistShown) {
    m.PlaylistShown = false;
    host.showPlaylistButtons(false, false);
    if (TechPLL* w = TechPLL::instance(m)) w->unloadWindow();
    host.showPlaylistButtons(false, true);
    Return_Focus(m);
    return;
  }
  m.PlaylistShown = true;
  m.PlaylistDetached = false;
  host.showPlaylistButtons(true, false);
  // Held in a QPointer, as the window may be deleted while events run during the restore.
  const QPointer<TechPLL> w = TechPLL::open(m);
  // A close while the list was restored has unloaded the window again.
  if (!w || !m.PlaylistShown) return;
  if (QWidget* main = host.mainWindow()) {
    const QRect g = main->geometry();
    const int mainTop = twips::fromPx(g.y());
    const int h = twips::fromPx(w->height());
    // Placed 60 twips below the main window, or above it when there is no room. With the main
    // window at 3000, 6000 high, top is 9060; adding 3360 gives 12420, more than a screen of
    // 10800, so top becomes max(0, 3000 - 3360) = 0.
    int top = mainTop + twips::fromPx(g.height()) + 60;
    const int left = std::max(0, twips::fromPx(g.x()));
    const QScreen* s = main->screen() ? main->screen() : QGuiApplication::primaryScreen();
    // With no screen known the limit is so large that the place below is kept.
    const int screenH = s ? twips::fromPx(s->availableGeometry().height()) : 1 << 30;
    if (top + h > screenH) top = std::max(0, mainTop - h);
    w->move(twips::toPx(left), twips::toPx(top));
  }
  w->show();
  host.showPlaylistButtons(true, true);
  // The playlist takes the focus only when Return_Focus has not given it to another window.
  if (!Return_Focus(m)) {
    w->activateWindow();
    w->ListPlay->setFocus();
  }
}

void Playlist_Follow_Main(PlaylistModel& m, QWidget* mainWindow, bool mainCompact) {
  TechPLL* w = TechPLL::instance(m);
  // A window that was dragged away, or is not shown, keeps its place.
  if (!w || !mainWindow || !m.PlaylistShown || m.PlaylistDetached || mainCompact) return;
  w->frame->setDetached(false);
  w->frame->follow(mainWindow->geometry());
}
