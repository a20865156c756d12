/*
 * Builds the playlist tool window over a PlaylistModel and turns clicks, keys, menu picks, drags
 * and file drops into calls to the playlist commands. The model holds the list and the states of
 * the buttons and move bar. User picks go to the model, whose signals come back through syncState,
 * syncSelection and showLengthsProgress, and syncing_ stops those updates from being taken for new
 * picks. The window is made by open and normally ends through unloadWindow, with unloaded_ making
 * sure the list is unloaded once. Two free functions toggle the window from outside and keep it
 * beside the main window.
 */
#include "playlist/playlist_window.h"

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

#include "app/services.h"
#include "app/shared_procs.h"
#include "app/shortcuts/shortcut_keys_qt.h"
#include "app/twips.h"
#include "playlist/playlist_lengths.h"
#include "playlist/playlist_line.h"
#include "playlist/playlist_messages.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_ops.h"
#include "windows/captions/caption_context.h"
#include "windows/captions/caption_fit.h"
#include "windows/dialogs/key_preview.h"
#include "windows/help_window.h"
#include "windows/language_dialog.h"
#include "windows/own_look.h"
#include "windows/tool_window.h"

namespace {
// Sizes in twips, full and rolled up. At 15 twips to the pixel, 5355 x 3360 is 357 x 224 pixels
// and 1830 x 300 is 122 x 20.
constexpr int kWidth = 5355, kHeight = 3360;
constexpr int kRolledWidth = 1830, kRolledHeight = 300;

// Drops the keypad flag, so that Ctrl with a key of the numeric pad still compares equal to plain
// Ctrl.
Qt::KeyboardModifiers plain(Qt::KeyboardModifiers m) { return m & ~Qt::KeypadModifier; }

// A list with no current row that takes the focus (the window activated again after a dialog,
// a Tab) is given its first row as current by Qt. That is no pick of the user's, and with nothing
// loaded the window would play it: the row is taken back, so that only a click or a key picks.
class PlaylistView : public QListView {
 public:
  using QListView::QListView;
  // True only while focusInEvent runs; the window's currentRowChanged handler asks it and ignores
  // rows that change meanwhile.
  bool takingFocus() const { return takingFocus_; }

 protected:
  void focusInEvent(QFocusEvent* event) override {
    // Has to be read before the base handler, which may set a current row itself; afterwards the
    // two cases could not be told apart.
    const bool hadCurrent = currentIndex().isValid();
    takingFocus_ = true;
    QListView::focusInEvent(event);
    if (!hadCurrent && currentIndex().isValid())
      selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    // Lowered only after the row has been taken back, so that both changes of row happen under the
    // flag.
    takingFocus_ = false;
  }

 private:
  bool takingFocus_ = false;
};
}  // namespace

// Null when the model has no window, so callers test the result before using it.
PlaylistWindow* PlaylistWindow::instance(PlaylistModel& m) { return qobject_cast<PlaylistWindow*>(m.window.data()); }

// Returns the model's window, making it first if there is none. The result can be null even after
// a window was made, so it is looked up again at the end instead of being kept in a local pointer.
PlaylistWindow* PlaylistWindow::open(PlaylistModel& m) {
  if (!m.window) {
    m.window = new PlaylistWindow(m);
    // The list is restored once the window is whole: the restore lets events run, and a close
    // among them may unload the window before this returns.
    if (!m.loaded) playlistLoad(m);
  }
  return instance(m);
}

// Makes the child widgets, names them, connects them, and only then fills in captions and state.
// The order matters: the captions need the object names, and the sync calls need the widgets to
// exist.
PlaylistWindow::PlaylistWindow(PlaylistModel& list)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), services_(list.services()), list_(list) {
  setObjectName(QStringLiteral("PlaylistWindow"));
  setAcceptDrops(true);
  setAutoFillBackground(true);
  useOwnWindowPalette(*this);
  setFont(QFont(QStringLiteral("Arial"), 8));
  resize(twips::sizePx(kWidth, kHeight));

  backPanel = new QFrame(this);
  backPanel->setFrameShape(QFrame::Panel);
  backPanel->setFrameShadow(QFrame::Raised);
  backPanel->setGeometry(twips::rectPx(0, 0, 5325, 3330));

  frame = new ToolWindowFrame(*this, *backPanel, QSize(kWidth, kHeight), QSize(kRolledWidth, kRolledHeight));
  captionIcon = frame->icon();
  captionIcon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogListView).pixmap(32));
  captionLabel = frame->caption();
  captionLabel->setText(QStringLiteral("PLAYLIST"));
  rollUpButton = frame->rollButton();
  closeButton = frame->closeButton();
  lengthsLabel = new QLabel(backPanel);
  lengthsLabel->setObjectName(QStringLiteral("lengthsLabel"));
  lengthsLabel->setGeometry(twips::rectPx(3300, 75, 1500, 195));
  lengthsLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lengthsLabel->setFont(captionLabel->font());
  // Mouse events go through the label to what lies beneath, so the progress text does not block
  // dragging or double-clicking there.
  lengthsLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  lengthsLabel->hide();

  playlistView = new PlaylistView(backPanel);
  playlistView->setObjectName(QStringLiteral("playlistView"));
  playlistView->setGeometry(twips::rectPx(67, 300, 5190, 2580));
  // Must come before the connection to selectionModel() below, because setModel gives the view a
  // new selection model.
  playlistView->setModel(&list_);
  playlistView->setSelectionMode(QAbstractItemView::SingleSelection);
  playlistView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  playlistView->setUniformItemSizes(true);
  // Without tracking, moves arrive only while a button is held, and the tooltip could not follow
  // the pointer.
  playlistView->setMouseTracking(true);
  // The fixed columns keep the path out of sight: no scroll bar brings it in.
  playlistView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPointSizeF(8.25);
  playlistView->setFont(mono);
  QPalette lp = playlistView->palette();
  lp.setColor(QPalette::Base, Qt::black);
  lp.setColor(QPalette::Text, QColor(0xFF, 0xFF, 0x80));
  playlistView->setPalette(lp);

  // This bar does not scroll the view. Its value goes to playlistScrollBarChanged, and the model
  // decides in syncState whether it is enabled and where it stands.
  playlistScrollBar = new QScrollBar(Qt::Vertical, backPanel);
  playlistScrollBar->setGeometry(twips::rectPx(67, 2895, 180, 375));
  playlistScrollBar->setRange(0, 32767);
  playlistScrollBar->setSingleStep(1);
  playlistScrollBar->setPageStep(1);
  playlistScrollBar->setEnabled(false);

  // The two arrays run in step: lefts[i] places buttons[i]. The buttons are 800 twips wide and 835
  // apart, leaving gaps of 35, and the last ends at 4457 + 800 = 5257, the list's right edge (67 +
  // 5190). With Qt::TabFocus a click on a button does not move the focus to it.
  QPushButton** buttons[] = {&nextButton, &addButton, &removeButton, &clearAllButton, &saveButton, &loadButton};
  const int lefts[] = {282, 1117, 1952, 2787, 3622, 4457};
  for (int i = 0; i < 6; ++i) {
    *buttons[i] = new QPushButton(backPanel);
    (*buttons[i])->setGeometry(twips::rectPx(lefts[i], 2940, 800, 285));
    (*buttons[i])->setFocusPolicy(Qt::TabFocus);
  }

  // The actions start without text and get it from applyCaptions, by the object names set below.
  listMenu = new QMenu(this);
  openItem = listMenu->addAction(QString());
  listMenu->addSeparator();
  fileInfoItem = listMenu->addAction(QString());
  addToFavouritesItem = listMenu->addAction(QString());
  deleteItem = listMenu->addAction(QString());
  listMenu->addSeparator();
  addFilesItem = listMenu->addAction(QString());
  windowMenu = new QMenu(this);
  closeItem = windowMenu->addAction(QString());

  // The names the caption table knows them by.
  const std::pair<QObject*, const char*> names[] = {{nextButton, "nextButton"},
                                                    {addButton, "addButton"},
                                                    {removeButton, "removeButton"},
                                                    {clearAllButton, "clearAllButton"},
                                                    {saveButton, "saveButton"},
                                                    {loadButton, "loadButton"},
                                                    {rollUpButton, "rollUpButton"},
                                                    {closeButton, "closeButton"},
                                                    {openItem, "openItem"},
                                                    {fileInfoItem, "fileInfoItem"},
                                                    {addToFavouritesItem, "addToFavouritesItem"},
                                                    {deleteItem, "deleteItem"},
                                                    {addFilesItem, "addFilesItem"},
                                                    {closeItem, "closeItem"}};
  for (const auto& [o, name] : names) o->setObjectName(QLatin1String(name));

  PlaylistModel& m = list_;
  connect(nextButton, &QPushButton::clicked, this, [this] { nextButtonClicked(list_); });
  connect(addButton, &QPushButton::clicked, this, [this] { addButtonClicked(list_, this); });
  connect(removeButton, &QPushButton::clicked, this, [this] { removeButtonClicked(list_); });
  connect(clearAllButton, &QPushButton::clicked, this, [this] { clearAllButtonClicked(list_); });
  connect(saveButton, &QPushButton::clicked, this, [this] { saveButtonClicked(list_, this); });
  // Loading can let events run, so the move bar is given the focus only if this is still the
  // model's window, and only when the octave slider did not take it.
  connect(loadButton, &QPushButton::clicked, this, [this] {
    loadButtonClicked(list_, this);
    if (!returnFocus(list_) && instance(list_) == this) playlistScrollBar->setFocus();
  });
  connect(frame, &ToolWindowFrame::rollClicked, this, &PlaylistWindow::windowDoubleClicked);
  connect(frame, &ToolWindowFrame::closeClicked, this, &PlaylistWindow::closeButtonClicked);
  connect(openItem, &QAction::triggered, this, [this] { playlistViewDoubleClicked(list_); });
  connect(fileInfoItem, &QAction::triggered, this, [this] { fileInfoItemClicked(list_); });
  connect(addToFavouritesItem, &QAction::triggered, this, [this] { addToFavouritesItemClicked(list_); });
  connect(deleteItem, &QAction::triggered, this, [this] { removeButtonClicked(list_); });
  connect(addFilesItem, &QAction::triggered, this, [this] { addButtonClicked(list_, this); });
  connect(closeItem, &QAction::triggered, this, &PlaylistWindow::closeButtonClicked);
  // Only the user's own picks pass. Changes made by syncSelection, the loss of the current row and
  // the row Qt sets on taking focus are dropped. The model's selection is set first, since
  // playlistViewClicked is given no row of its own.
  connect(playlistView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (syncing_ || !current.isValid() || static_cast<PlaylistView*>(playlistView)->takingFocus()) return;
            list_.setSelected(current.row());
            playlistViewClicked(list_);
          });
  connect(playlistView, &QListView::doubleClicked, this, [this] { playlistViewDoubleClicked(list_); });
  // The guard keeps a value set by syncState from counting as a move by the user.
  connect(playlistScrollBar, &QScrollBar::valueChanged, this, [this](int v) {
    if (!syncing_) playlistScrollBarChanged(list_, v);
  });
  connect(&m, &PlaylistModel::stateChanged, this, &PlaylistWindow::syncState);
  // A window still loaded when its list goes has nothing left to store into.
  connect(&m, &QObject::destroyed, this, [this] {
    // Makes the destructor skip playlistUnload, which would otherwise work on a list that no
    // longer exists.
    unloaded_ = true;
    deleteLater();
  });
  connect(&m, &PlaylistModel::selectionChanged, this, &PlaylistWindow::syncSelection);
  connect(&m, &PlaylistModel::lengthsProgress, this, &PlaylistWindow::showLengthsProgress);

  // Key presses go to windowKeyPressed, whose result says whether the key is used up. Releases
  // matter only with Ctrl alone: each of these is used up, even when windowKeyReleased has no
  // command for the key.
  new WindowKeyFilter(
      *this,
      [this](QObject*, const QKeyEvent& k) { return windowKeyPressed(k.key(), k.modifiers(), k.isAutoRepeat()); },
      [this](QObject*, const QKeyEvent& k) {
        if (plain(k.modifiers()) != Qt::ControlModifier) return false;
        windowKeyReleased(k.key(), k.modifiers());
        return true;
      });
  // The list's pointer, and the caption's icon and text, which move the window and offer its menu.
  for (QWidget* w : {playlistView->viewport(), static_cast<QWidget*>(captionIcon), static_cast<QWidget*>(captionLabel)})
    w->installEventFilter(this);

  applyCaptions();
  frame->placeTitleButtons();
  // The signals report only later changes, so the present state, selection and measuring progress
  // are fetched once here.
  syncState();
  syncSelection(m.selected());
  const EntryLengthPool::Progress p = m.lengths().progress();
  showLengthsProgress(p.done, p.total);
}

// Covers a window destroyed without unloadWindow, for example by a direct delete. The flag is set
// before the call, as in unloadWindow, so the unload cannot run twice.
PlaylistWindow::~PlaylistWindow() {
  if (!unloaded_) {
    unloaded_ = true;
    playlistUnload(list_);
  }
}

// Can be called again at any time: it builds a new caption context and reads the tooltip setting
// afresh. The leading :: picks the free functions, as the member of the same name would otherwise
// hide them.
void PlaylistWindow::applyCaptions() {
  const CaptionContext ctx = captionContextFor(services_);
  ::applyCaptions(this, ctx);
  ::applyTooltips(this, ctx, services_.settings().tooltipsOn);
}

void PlaylistWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // New captions: each button's text is fitted to the button again.
  if (event->type() == QEvent::LanguageChange)
    for (QPushButton* b : {nextButton, addButton, removeButton, clearAllButton, saveButton, loadButton})
      fitCaption(b, b->text(), 8, 6);
}

// Copies the model's button and move bar state to the widgets. syncing_ is raised around the bar
// because setValue emits valueChanged, which would otherwise be passed to playlistScrollBarChanged
// as the user's move.
void PlaylistWindow::syncState() {
  const PlaylistModel& m = list_;
  nextButton->setEnabled(m.buttons.next);
  addButton->setEnabled(m.buttons.add);
  removeButton->setEnabled(m.buttons.remove);
  clearAllButton->setEnabled(m.buttons.clear);
  saveButton->setEnabled(m.buttons.save);
  loadButton->setEnabled(m.buttons.load);
  syncing_ = true;
  playlistScrollBar->setEnabled(m.moveBarEnabled);
  playlistScrollBar->setValue(m.moveBarValue);
  syncing_ = false;
}

// Shows the model's selection in the view; a negative index means none and clears the current row
// too. Both branches can emit currentRowChanged, and without syncing_ the handler would run the
// click handling for a selection the user did not make. The flag is a plain bool, so a sync nested
// in another would lower it too early.
void PlaylistWindow::syncSelection(int index) {
  syncing_ = true;
  if (index < 0) {
    playlistView->selectionModel()->clear();
  } else {
    const QModelIndex i = list_.index(index);
    playlistView->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    playlistView->scrollTo(i);
  }
  syncing_ = false;
}

// Shows how many lengths are measured: with done 3 and total 12 the text ends in "3/12". A total
// of zero or less means there is nothing to report.
void PlaylistWindow::showLengthsProgress(int done, int total) {
  if (total <= 0) {
    lengthsLabel->hide();
    return;
  }
  lengthsLabel->setText(services_.msg(kMsgLengthsProgress.number, kMsgLengthsProgress.english) + QStringLiteral(" ") +
                      QString::number(done) + QStringLiteral("/") + QString::number(total));
  // A rolled-up window keeps the text hidden though it is up to date; windowDoubleClicked calls
  // this again after each change.
  lengthsLabel->setVisible(!list_.playlistRolledUp);
}

// Rolls the window up or down. The model's flag changes first, because showLengthsProgress and the
// panel's height below both depend on it.
void PlaylistWindow::windowDoubleClicked() {
  PlaylistHost& host = list_.host();
  list_.playlistRolledUp = !list_.playlistRolledUp;
  frame->setRolledUp(list_.playlistRolledUp);
  const EntryLengthPool::Progress p = list_.lengths().progress();
  showLengthsProgress(p.done, p.total);
  backPanel->resize(backPanel->width(), list_.playlistRolledUp ? twips::toPx(280) : height());
  // A maximised lyrics window takes precedence: the keyboard is docked again only when this is
  // false.
  const bool lyricsMax = host.lyricsWindowShown() && host.lyricsMaximised();
  if (lyricsMax) {
    if (QWidget* main = host.mainWindow()) {
      const int mainTop = twips::fromPx(main->y());
      const QPoint p = frame->placeTw();
      const int h = frame->sizeTw().height();
      // Keeps the window from reaching below the main window's top edge. With mainTop 6000, y 3000
      // and a height of 3360 the bottom would be at 6360, so the window moves up to 6000 - 3360 =
      // 2640. A window that ends higher stays where it is.
      if (p.y() + h > mainTop) frame->moveTw(QPoint(p.x(), mainTop - h));
    }
  } else if (host.keyboardShown()) {
    host.dockKeyboard();
    returnFocus(list_);
  }
}

// Stores and leaves the list, then gets rid of the window. A second call returns at once, and the
// flag is set before playlistUnload so that a call made from within it does nothing. deleteLater
// is used because callers are often handlers of this window or its children, which must be able to
// return first.
void PlaylistWindow::unloadWindow() {
  if (unloaded_) return;
  unloaded_ = true;
  playlistUnload(list_);
  hide();
  deleteLater();
}

// The common way out for the close button, the caption menu, a double-click on the icon, the
// shared shortcut and closeEvent. The host is told before the window is unloaded.
void PlaylistWindow::closeButtonClicked() {
  list_.host().showPlaylistButtons(false, true);
  unloadWindow();
}

// The event is refused so that Qt does not close the window itself; unloadWindow does the hiding
// and deleting.
void PlaylistWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  closeButtonClicked();
}

// Takes the pointer in twips and in screen coordinates, as eventFilter works it out; dragEnd must
// be given the same kind of point.
void PlaylistWindow::dragStart(QPoint pointerTw) { frame->beginDrag(pointerTw); }

void PlaylistWindow::dragEnd(QPoint pointerTw) {
  // Once set, playlistFollowMain leaves the window where the user put it, until
  // playlistButtonClicked opens the playlist anew. The flag is never cleared here, so a release
  // that ends no drag changes nothing.
  if (frame->endDrag(pointerTw)) list_.playlistDetached = true;
}

namespace {
// The playlist window's share of the shared shortcuts, over the playlist's host.
class PlaylistShortcuts : public ShortcutCommands {
 public:
  // Keeps references only. windowKeyPressed makes one for each key press, and the queries ask the
  // host, model and settings when called, so no state is held between keys.
  PlaylistShortcuts(Services& services, PlaylistModel& list, PlaylistWindow& window)
      : services_(services), list_(list), host_(list.host()), win_(window) {}
  // A file still being opened counts as busy too, so either condition is enough.
  bool busy() const override { return host_.openInProgress() || host_.busy(); }
  bool fileLoaded() const override { return !host_.currentFile().isEmpty(); }
  bool songLoaded() const override { return host_.songLoaded(); }
  bool playEnabled() const override { return host_.playEnabled(); }
  bool playingOrPaused() const override { return host_.playingOrPaused(); }
  bool playlistShown() const override { return list_.playlistShown; }
  bool keyboardShown() const override { return host_.keyboardShown(); }
  bool trackPanelShown() const override { return host_.trackPanelShown(); }
  bool tooltipsOn() const override { return services_.settings().tooltipsOn; }
  void play() override { host_.play(); }
  void pause() override { host_.pause(); }
  void stop() override { host_.stop(); }
  void openFile() override { host_.openCommand(); }
  void volumeControl() override { startVolumeControl(services_); }
  void focusPlaylist() override {
    win_.playlistView->setFocus();
    list_.playOnSelect = false;
  }
  void focusOffscreenButton() override { host_.focusHiddenButton(); }
  void altFunction(int qtKey) override { host_.altKey(qtKey); }
  void selectTrackRow(int n, bool plusTwelve) override { host_.selectTrackRow(n, plusTwelve); }
  void showHelp(int topic) override { openHelp(services_, topic); }
  void chooseLanguage() override {
    runLanguageDialog(services_);
    // The host is told after every run of the dialog, whatever was chosen, as no result is looked
    // at here.
    host_.languageChosen();
  }
  void refreshMainTooltips() override { host_.refreshMainTooltips(); }
  void closeWindow() override { win_.closeButtonClicked(); }
  void captionsAgain() override { win_.applyCaptions(); }
  // Only the picker applies a pick; its table never asks this window.
  void applyPick() override {}

 private:
  Services& services_;
  PlaylistModel& list_;
  PlaylistHost& host_;
  PlaylistWindow& win_;
};
}  // namespace

// Offers the key to the shared shortcuts first and tries the window's own key only when none of
// them matched. Returns true when the key is used up.
bool PlaylistWindow::windowKeyPressed(int key, Qt::KeyboardModifiers mods, bool autoRepeat) {
  PlaylistModel& m = list_;
  PlaylistShortcuts shortcuts(services_, m, *this);
  const ShortcutOutcome shared = sharedShortcut(
      ShortcutWindow::Playlist, shortcutKeyOf(key, mods, ShortcutKey::Phase::Press, autoRepeat), shortcuts);
  // A matched row ends the search even if it did not consume the key; its own answer is passed on.
  if (shared.row != ShortcutRow::None) return shared.consumed;
  // Enter, the window's own key: plays the selected entry.
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // A held Enter, or Enter on an empty list, plays nothing but is still used up.
    if (m.count() > 0 && !autoRepeat) playlistViewDoubleClicked(list_);
    return true;
  }
  return false;
}

// The Ctrl commands of this window, run when the key is let go. Ctrl together with Shift or Alt
// does not count, while the keypad flag is ignored.
void PlaylistWindow::windowKeyReleased(int key, Qt::KeyboardModifiers mods) {
  if (plain(mods) != Qt::ControlModifier) return;
  // Loading can let events run that destroy the window; after it, members may be touched only
  // while this pointer is still set.
  QPointer<PlaylistWindow> self(this);
  switch (key) {
    case Qt::Key_R: removeSelectedEntry(list_); break;
    case Qt::Key_A: addButtonClicked(list_, this); break;
    case Qt::Key_Delete: clearAllButtonClicked(list_); break;
    case Qt::Key_N: nextButtonClicked(list_); break;
    case Qt::Key_S: saveButtonClicked(list_, this); break;
    case Qt::Key_L:
      loadButtonClicked(list_, this);
      if (self && !returnFocus(list_)) playlistScrollBar->setFocus();
      break;
    default: break;
  }
}

// Sets the tooltip for the entry under the pointer, and clears it over blank space.
void PlaylistWindow::playlistViewMouseMoved(QPoint pos) {
  const PlaylistModel& m = list_;
  const QModelIndex i = playlistView->indexAt(pos);
  if (!i.isValid() || i.row() >= m.count()) {
    playlistView->setToolTip(QString());
    return;
  }
  if (m.line(i.row()).isEmpty()) return;
  const QString name = fileNameOf(m.pathAt(i.row()));
  // Only names of more than 35 characters get a tooltip: one of 36 is shown between two spaces,
  // while one of 35 clears the tooltip.
  playlistView->setToolTip(name.size() > 35 ? QStringLiteral(" ") + name + QStringLiteral(" ") : QString());
}

// Readies the list's menu for a press on `row`, which is -1 for blank space. An entry with text
// becomes the selection without being played, so opening the menu does not disturb what is
// playing. Otherwise only adding files stays enabled and becomes the default action.
void PlaylistWindow::preparePopup(int row) {
  PlaylistModel& m = list_;
  const bool any = !m.line(row).isEmpty();
  if (any) selectEntryWithoutPlaying(m, row);
  for (QAction* a : {openItem, fileInfoItem, deleteItem, addToFavouritesItem}) a->setEnabled(any);
  addFilesItem->setEnabled(true);
  listMenu->setDefaultAction(any ? openItem : addFilesItem);
  listMenu->setActiveAction(any ? openItem : addFilesItem);
}

// Handles the mouse for the list's viewport and the caption's icon and text. Returning true keeps
// the event from the watched widget; the rest goes on to be handled as usual.
bool PlaylistWindow::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(event);
      // Screen coordinates, since the window moves with the pointer during a drag and positions
      // within it would shift along.
      const QPoint tw(twips::fromPx(int(me->globalPosition().x())), twips::fromPx(int(me->globalPosition().y())));
      // Any button but the left opens the menu. The press is used up, so the view does not change
      // the selection by itself; preparePopup has done that already.
      if (watched == playlistView->viewport() && me->button() != Qt::LeftButton) {
        const QModelIndex at = playlistView->indexAt(me->position().toPoint());
        preparePopup(at.isValid() ? at.row() : -1);
        listMenu->popup(me->globalPosition().toPoint());
        return true;
      }
      // The icon drags only with the left button and opens the window menu with others; the
      // caption text drags with any button.
      if (watched == captionIcon) {
        if (me->button() == Qt::LeftButton) dragStart(tw);
        else windowMenu->popup(me->globalPosition().toPoint());
        return true;
      }
      if (watched == captionLabel) {
        dragStart(tw);
        return true;
      }
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(event);
      // This can come without a dragStart, after the icon's menu press or a double-click, so it is
      // left to endDrag to tell whether the window was really dragged.
      if (watched == captionIcon || watched == captionLabel) {
        dragEnd(QPoint(twips::fromPx(int(me->globalPosition().x())), twips::fromPx(int(me->globalPosition().y()))));
        return true;
      }
      break;
    }
    // Qt sends this in place of the second press, so no drag is started by it.
    case QEvent::MouseButtonDblClick:
      if (watched == captionIcon) {
        closeButtonClicked();
        return true;
      }
      if (watched == captionLabel) {
        windowDoubleClicked();
        return true;
      }
      break;
    // Not used up: the view still gets the move for its own handling.
    case QEvent::MouseMove:
      if (watched == playlistView->viewport())
        playlistViewMouseMoved(static_cast<QMouseEvent*>(event)->position().toPoint());
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

// Double-clicks that no child widget has handled roll the window, just like those on the caption
// text.
void PlaylistWindow::mouseDoubleClickEvent(QMouseEvent*) { windowDoubleClicked(); }

void PlaylistWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Qt delivers a drop only if the drag was accepted here, so data without URLs never reaches
  // dropEvent.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void PlaylistWindow::dropEvent(QDropEvent* event) {
  event->acceptProposedAction();
  filesDropped(event->mimeData());
}

// Passes on local files in their dropped order and leaves out other URLs: a file dropped together
// with a web link gives one path. With null data or no local file the list is not touched.
void PlaylistWindow::filesDropped(const QMimeData* data) {
  QStringList paths;
  if (data)
    for (const QUrl& u : data->urls())
      if (u.isLocalFile()) paths << u.toLocalFile();
  if (!paths.isEmpty()) dropFilesOnPlaylist(list_, paths);
}

// Toggles the playlist. In both directions the host is first called with false as the second
// argument, and with true only when the window has been unloaded or shown.
void playlistButtonClicked(PlaylistModel& m) {
  PlaylistHost& host = m.host();
  host.showPlaylistButtons(m.playlistShown, false);
  if (m.playlistShown) {
    // Cleared before the window is unloaded, so that code run by the unload already finds the
    // playlist marked as not shown.
    m.playlistShown = false;
    host.showPlaylistButtons(false, false);
    if (PlaylistWindow* w = PlaylistWindow::instance(m)) w->unloadWindow();
    host.showPlaylistButtons(false, true);
    returnFocus(m);
    return;
  }
  // Set before open, because the test after it uses this flag to notice a close that happened
  // during the restore.
  m.playlistShown = true;
  m.playlistDetached = false;
  host.showPlaylistButtons(true, false);
  // A QPointer, since the window may be deleted by events that run while it opens.
  const QPointer<PlaylistWindow> w = PlaylistWindow::open(m);
  // A close while the list was restored has unloaded the window again.
  if (!w || !m.playlistShown) return;
  if (QWidget* main = host.mainWindow()) {
    const QRect g = main->geometry();
    const int mainTop = twips::fromPx(g.y());
    const int h = twips::fromPx(w->height());
    // The window goes 60 twips below the main window, or directly above it if it would pass the
    // screen's height. With a main window at 6000, 3000 high, a playlist of 3360 and a screen of
    // 10800, top is 9060 and the bottom 12420, so top becomes 6000 - 3360 = 2640. Neither edge
    // goes below 0.
    int top = mainTop + twips::fromPx(g.height()) + 60;
    const int left = std::max(0, twips::fromPx(g.x()));
    const QScreen* s = main->screen() ? main->screen() : QGuiApplication::primaryScreen();
    // Without a screen the height is taken as huge, so the window stays below the main window.
    const int screenH = s ? twips::fromPx(s->availableGeometry().height()) : 1 << 30;
    if (top + h > screenH) top = std::max(0, mainTop - h);
    w->move(twips::toPx(left), twips::toPx(top));
  }
  w->show();
  host.showPlaylistButtons(true, true);
  // The list gets the focus only when the octave slider is not there to take it.
  if (!returnFocus(m)) {
    w->activateWindow();
    w->playlistView->setFocus();
  }
}

// Moves the playlist along with the main window. Nothing happens when it is not open, when the
// user has dragged it away, or when the main window is compact.
void playlistFollowMain(PlaylistModel& m, QWidget* mainWindow, bool mainCompact) {
  PlaylistWindow* w = PlaylistWindow::instance(m);
  if (!w || !mainWindow || !m.playlistShown || m.playlistDetached || mainCompact) return;
  w->frame->setDetached(false);
  w->frame->follow(mainWindow->geometry());
}
