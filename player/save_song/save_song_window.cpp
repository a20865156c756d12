#include "player/save_song/save_song_window.h"

#include "windows/captions/caption_table.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/core_paths.h"
#include "app/shared_procs.h"
#include "app/shortcuts/shortcut_keys_qt.h"
#include "app/twips.h"
#include "formats/whole_file.h"
#include "platform/modal_loops.h"
#include "player/save_song/listed_file_icons.h"
#include "player/save_song/rename_dialog.h"
#include "player/save_song/save_song_names.h"
#include "windows/captions/caption_table.h"
#include "windows/window_placing.h"

namespace {

constexpr int kHelpTopic = 106;
constexpr int kLongNameTooltip = 40;  // file names longer than this get the list's tooltip

// While it lives, message boxes and questions show the normal pointer over an hourglass.
class ArrowPointer {
 public:
  ArrowPointer() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
  ~ArrowPointer() { QApplication::restoreOverrideCursor(); }
};

QPushButton* button(QWidget* parent, const char* name, QRect r) {
  auto* b = new QPushButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setGeometry(r);
  return b;
}

}  // namespace

SaveSongWindow::SaveSongWindow(SaveSongHost& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      host_(host),
      ops_(boxes_) {
  setObjectName(QStringLiteral("SaveSongWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  askNewName = &RenameDialog::askNewName;
  buildWindow();
}

SaveSongWindow::~SaveSongWindow() {
  // The models go before the icons they were given.
  delete dirs_;
  delete files_;
}

QString SaveSongWindow::Boxes::msg(int number, const QString& english) const { return w_.host_.msg(number, english); }

MsgResult SaveSongWindow::Boxes::showMessage(const MsgBoxRequest& request) {
  WindowLoops::Up loop(w_.loops_);
  ArrowPointer arrow;
  return w_.host_.showMessage(request);
}

FileTrash& SaveSongWindow::Boxes::trash() { return w_.host_.trash(); }
QString SaveSongWindow::Boxes::crLf() const { return w_.host_.crLf(); }

void SaveSongWindow::buildWindow() {
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(8.25);
  setFont(f);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  menuBar = new QMenuBar(this);
  layout->setMenuBar(menuBar);
  body_ = new QWidget(this);
  QWidget* body = body_;
  // The window is 6495 by 3570 twips; its body is what is left below the caption and the menu.
  const QSize bodySize = twips::sizePx(6495, 2910);
  body->setFixedSize(bodySize);
  layout->addWidget(body);

  nameGroup = new QGroupBox(body);
  nameGroup->setObjectName(QStringLiteral("nameGroup"));
  nameGroup->setGeometry(twips::rectPx(90, 30, 6315, 2370));
  driveBox = new QComboBox(nameGroup);
  driveBox->setObjectName(QStringLiteral("driveBox"));
  driveBox->setGeometry(twips::rectPx(120, 270, 2940, 330));
  folderTree = new QTreeView(nameGroup);
  folderTree->setObjectName(QStringLiteral("folderTree"));
  folderTree->setGeometry(twips::rectPx(120, 660, 2940, 1230));
  folderTree->setHeaderHidden(true);
  fileList = new QListView(nameGroup);
  fileList->setObjectName(QStringLiteral("fileList"));
  fileList->setGeometry(twips::rectPx(3150, 270, 3045, 1620));
  QFont listFont(QStringLiteral("Courier New"));
  listFont.setPointSizeF(8.25);
  fileList->setFont(listFont);
  fileList->setContextMenuPolicy(Qt::CustomContextMenu);
  fileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  fileNameBox = new QLineEdit(nameGroup);
  fileNameBox->setObjectName(QStringLiteral("fileNameBox"));
  fileNameBox->setGeometry(twips::rectPx(120, 1965, 6075, 315));

  operationLabel = new QLabel(body);
  operationLabel->setObjectName(QStringLiteral("operationLabel"));
  operationLabel->setGeometry(twips::rectPx(120, 2505, 1950, 300));
  operationLabel->setVisible(false);
  notepadButton = button(body, "notepadButton", twips::rectPx(2310, 2475, 1275, 360));
  cancelButton = button(body, "cancelButton", twips::rectPx(3690, 2475, 1275, 360));
  okButton = button(body, "okButton", twips::rectPx(5070, 2475, 1275, 360));
  okButton->setDefault(true);
  okButton->setEnabled(false);
  notepadButton->setAutoDefault(false);
  cancelButton->setAutoDefault(false);

  QMenu* fileMenu = menuBar->addMenu(QString());
  fileMenu->setObjectName(QStringLiteral("menufile"));
  exitItem = fileMenu->addAction(QString());
  exitItem->setObjectName(QStringLiteral("fileclose"));
  refreshItem = menuBar->addAction(QString());
  refreshItem->setObjectName(QStringLiteral("menurefr"));
  QMenu* tools = menuBar->addMenu(QString());
  tools->setObjectName(QStringLiteral("toolsMenu"));
  goToItem = tools->addAction(QString());
  goToItem->setObjectName(QStringLiteral("goToItem"));
  QMenu* help = menuBar->addMenu(QString());
  help->setObjectName(QStringLiteral("menuhelp"));
  helpTopicsItem = help->addAction(QString());
  helpTopicsItem->setObjectName(QStringLiteral("helpTopicsItem"));
  tooltipsItem = help->addAction(QString());
  tooltipsItem->setObjectName(QStringLiteral("tooltipsItem"));
  tooltipsItem->setCheckable(true);
  QMenu* sites = help->addMenu(QString());
  sites->setObjectName(QStringLiteral("sitesMenu"));
  homePageItem = sites->addAction(QString());
  homePageItem->setObjectName(QStringLiteral("homePageItem"));
  downloadsItem = sites->addAction(QString());
  downloadsItem->setObjectName(QStringLiteral("downloadsItem"));
  aboutItem = help->addAction(QString());
  aboutItem->setObjectName(QStringLiteral("aboutItem"));

  listMenu = new QMenu(this);
  listMenu->setObjectName(QStringLiteral("listMenu"));
  fileInfoItem = listMenu->addAction(QString());
  fileInfoItem->setObjectName(QStringLiteral("fileInfoItem"));
  cutItem = listMenu->addAction(QString());
  cutItem->setObjectName(QStringLiteral("cutItem"));
  copyItem = listMenu->addAction(QString());
  copyItem->setObjectName(QStringLiteral("copyItem"));
  pasteItem = listMenu->addAction(QString());
  pasteItem->setObjectName(QStringLiteral("pasteItem"));
  renameItem = listMenu->addAction(QString());
  renameItem->setObjectName(QStringLiteral("renameItem"));
  deleteItem = listMenu->addAction(QString());
  deleteItem->setObjectName(QStringLiteral("deleteItem"));

  folderIcons_ = std::make_unique<ListedFileIcons>(ListedFileIcons::Listing::Folders);
  songIcons_ = std::make_unique<ListedFileIcons>(ListedFileIcons::Listing::Songs);
  dirs_ = new QFileSystemModel(this);
  dirs_->setIconProvider(folderIcons_.get());
  dirs_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  dirs_->setRootPath(QStringLiteral("/"));
  folderTree->setModel(dirs_);
  // The model reads folders in the background and sorts what it read a moment later, which moves
  // the rows under the tree: the folder the list shows is kept selected and in sight through it all,
  // until the user moves about the tree.
  for (auto change : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(dirs_, change, this, &SaveSongWindow::keepFolderInSight);
  connect(dirs_, &QAbstractItemModel::layoutChanged, this, &SaveSongWindow::keepFolderInSight);
  connect(dirs_, &QFileSystemModel::directoryLoaded, this, &SaveSongWindow::keepFolderInSight);
  auto userMovedTree = [this] {
    if (!movingTree_) treeFollowsFolder_ = false;
  };
  connect(folderTree->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, userMovedTree);
  connect(folderTree, &QTreeView::expanded, this, userMovedTree);
  connect(folderTree, &QTreeView::collapsed, this, userMovedTree);
  connect(folderTree->selectionModel(), &QItemSelectionModel::currentChanged, this, userMovedTree);
  for (int c = 1; c < dirs_->columnCount(); ++c) folderTree->hideColumn(c);
  files_ = new QFileSystemModel(this);
  files_->setIconProvider(songIcons_.get());
  files_->setFilter(QDir::Files);
  // Without QDir::CaseSensitive the pattern matches song.mid, Song.Mid and SONG.MID alike.
  files_->setNameFilters({QStringLiteral("*.MID")});
  files_->setNameFilterDisables(false);
  fileList->setModel(files_);

  connect(okButton, &QPushButton::clicked, this, &SaveSongWindow::okButtonClicked);
  connect(cancelButton, &QPushButton::clicked, this, &SaveSongWindow::cancelButtonClicked);
  connect(notepadButton, &QPushButton::clicked, this, &SaveSongWindow::notepadButtonClicked);
  connect(fileNameBox, &QLineEdit::textChanged, this, &SaveSongWindow::fileNameBoxChanged);
  connect(driveBox, qOverload<int>(&QComboBox::activated), this, &SaveSongWindow::driveBoxChanged);
  connect(folderTree, &QTreeView::clicked, this,
          [this](const QModelIndex& i) { folderTreeChanged(dirs_->filePath(i)); });
  connect(folderTree, &QTreeView::activated, this,
          [this](const QModelIndex& i) { folderTreeChanged(dirs_->filePath(i)); });
  connect(fileList, &QListView::clicked, this, &SaveSongWindow::fileListClicked);
  connect(fileList, &QListView::doubleClicked, this, &SaveSongWindow::fileListDoubleClicked);
  connect(fileList, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { fileListMousePressed(p); });
  // File > Close leaves SaveKind as it is.
  connect(exitItem, &QAction::triggered, this, [this] { QDialog::done(QDialog::Rejected); });
  connect(refreshItem, &QAction::triggered, this, &SaveSongWindow::refreshItemClicked);
  connect(goToItem, &QAction::triggered, this, &SaveSongWindow::goToItemClicked);
  connect(helpTopicsItem, &QAction::triggered, this, [this] {
    WindowLoops::Up loop(loops_);
    host_.showHelp(kHelpTopic);
  });
  connect(tooltipsItem, &QAction::triggered, this, &SaveSongWindow::tooltipsItemClicked);
  connect(homePageItem, &QAction::triggered, this, [this] {
    WindowLoops::Up loop(loops_);
    host_.openHomePage();
  });
  connect(aboutItem, &QAction::triggered, this, [this] {
    WindowLoops::Up loop(loops_);
    host_.showAbout(this);
  });
  connect(fileInfoItem, &QAction::triggered, this, &SaveSongWindow::fileInfoItemClicked);
  connect(cutItem, &QAction::triggered, this, &SaveSongWindow::cutItemClicked);
  connect(copyItem, &QAction::triggered, this, &SaveSongWindow::copyItemClicked);
  connect(pasteItem, &QAction::triggered, this, &SaveSongWindow::pasteItemClicked);
  connect(renameItem, &QAction::triggered, this, &SaveSongWindow::renameItemClicked);
  connect(deleteItem, &QAction::triggered, this, &SaveSongWindow::deleteItemClicked);

  // Keys are seen by the window before its controls.
  installEventFilter(this);
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  fileList->viewport()->installEventFilter(this);
  // The menu bar's height is the style's: the window is the body plus whatever it takes.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void SaveSongWindow::setCaptions() {
  ::applyCaptions(this, captionContextOf([this](int n, const QString& english) { return host_.msg(n, english); }));
}

void SaveSongWindow::showForSaving() {
  const bool first = !isVisible();
  saveKind_ = SaveKind::Song;
  if (first) {
    loadWindow();
    centreWindow(this);
    show();
  }
  raise();
  activateWindow();
}

void SaveSongWindow::loadWindow() {
  setCaptions();
  tooltipsItem->setChecked(host_.tooltipsOn());
  song_ = host_.songIdentity();
  targetPath = host_.songFile();
  fillVolumes();
  // A remembered folder that is gone leaves the lists where they are: at first, the home folder.
  const QString mid = host_.midFolder();
  const QString start = QFileInfo(mid).isDir() ? mid : QDir::homePath();
  selectVolumeOf(start);
  showFilesOf(start);
  if (saveKind_ == SaveKind::Song) {
    setWindowTitle(QStringLiteral(" Quavermoor     ") + host_.msg(1806, QStringLiteral("SAVING SONG")));
    targetPath = folderOfPath(targetPath) + proposedSongName(targetPath);
  }
  currentFileName = fileNameOf(targetPath);
  fileNameBox->setText(currentFileName);
  fileNameBoxChanged();  // also when the text was already that name
  if (notesFile.isEmpty()) notepadButton->setEnabled(false);
}

void SaveSongWindow::buildSaveNames() {
  const SaveNames n = ::buildSaveNames(fileNameBox->text(), folder_);
  if (!n.valid) {
    notesFile.clear();
    notepadButton->setEnabled(false);
    return;
  }
  targetPath = n.targetPath;
  notesFile = n.notesFile;
}

void SaveSongWindow::fileNameBoxChanged() {
  if (saveKind_ == SaveKind::Song) buildSaveNames();
  const QString text = fileNameBox->text();
  if (!text.isEmpty() && !text.startsWith(QLatin1Char('*'))) {
    notepadButton->setEnabled(true);
    okButton->setEnabled(true);
  }
}

void SaveSongWindow::okButtonClicked() {
  if (working()) return;
  // A song that replaced the one shown and was not taken up yet is taken up first: the user
  // sees the name it gets before anything is written.
  if (host_.songIdentity() != song_) {
    followSong();
    return;
  }
  const QString text = fileNameBox->text();
  if (text.isEmpty()) {
    boxes_.showMessage(MsgBoxRequest::error(host_.msg(1005, QStringLiteral("TYPE A VALID FILE NAME ..."))));
    fileNameBox->setFocus();
    return;
  }
  const SaveNames n = ::buildSaveNames(text, folder_);
  host_.setLastFolder(n.valid ? n.lastFolder : folder_);
  if (saveKind_ != SaveKind::Song) return;
  buildSaveNames();
  saveModifiedSong();
}

void SaveSongWindow::saveModifiedSong() {
  if (working()) return;
  const QString target = targetPath;
  // The copy is made from the song as it is now, before any question: another song may be loaded
  // by the time the user answers, and the file still holds the song its name was made for. Only
  // its writing waits on the disk.
  QByteArray bytes;
  if (!buildSavedSong(host_.songToSave(), bytes)) {
    reportSaveFailure(boxes_, target);
    return;
  }
  if (askBeforeSaving(boxes_, target) != SaveOutcome::Saved) return;
  FileTrash* trash = &host_.trash();
  struct Written {
    bool ok = false;
    bool trashRefused = false;
    WriteFailure failure;
  };
  const quint64 song = song_;
  startWork(
      [bytes, target, trash] {
        Written w;
        w.ok = writeSongFile(bytes, target, *trash, &w.trashRefused, &w.failure);
        return w;
      },
      [this, song, target](Written w) {
        if (!w.ok) {
          reportSaveFailure(boxes_, target, whyNotSaved(boxes_, target, w.failure, w.trashRefused));
        } else if (song == song_ && song == host_.songIdentity()) {
          QDialog::done(QDialog::Accepted);
          return;
        }
        // The song changed while its copy was asked about or written: the copy is that song's,
        // and the window serves the one loaded now.
        followSong();
      });
}

void SaveSongWindow::setWorking(bool on) {
  operationLabel->setVisible(on);
  body_->setEnabled(!on);
  menuBar->setEnabled(!on);
  if (on) setCursor(Qt::WaitCursor);
  else unsetCursor();
}

void SaveSongWindow::followSong() {
  if (loops_.holdWhileUp([this] { followSong(); })) return;
  if (saveKind_ != SaveKind::Song || !isVisible()) return;
  const quint64 now = host_.songIdentity();
  if (now == song_) return;
  if (now == 0) {
    // Another medium is being opened: the change that ends the opening says what is loaded. A
    // file being written is told of first, and its end comes back here.
    if (host_.mediumOpening() || working()) return;
    cancelButtonClicked();
    return;
  }
  song_ = now;
  proposeName();
}

void SaveSongWindow::proposeName() {
  const QString name = proposedSongName(host_.songFile());
  // The same song opened again keeps what the user typed.
  if (name == currentFileName) return;
  currentFileName = name;
  fileNameBox->setText(name);
  fileNameBoxChanged();
  if (notesFile.isEmpty()) notepadButton->setEnabled(false);
}

void SaveSongWindow::cancelButtonClicked() {
  // A file being written is waited for: its result is told in this window.
  if (working()) return;
  saveKind_ = SaveKind::None;
  QDialog::reject();
}

void SaveSongWindow::reject() { cancelButtonClicked(); }

void SaveSongWindow::notepadButtonClicked() {
  if (!notesFile.isEmpty()) {
    WindowLoops::Up loop(loops_);
    if (host_.showNotepad(notesFile, this)) return;
  }
  boxes_.showMessage(MsgBoxRequest::information(
      host_.msg(1811, QStringLiteral("Notes are related to a specific Combo ...")) + host_.crLf() + host_.crLf() +
      host_.msg(1812, QStringLiteral("TYPE A VALID FILE NAME FOR COMBO"))));
  fileNameBox->setFocus();
}

// --- volumes and folders ---

void SaveSongWindow::fillVolumes() {
  volumes_ = host_.volumes();
  driveBox->clear();
  for (const SaveVolume& v : volumes_) driveBox->addItem(v.name, v.rootPath);
}

int SaveSongWindow::volumeIndexOf(const QString& path) const {
  int best = -1;
  qsizetype bestLength = -1;
  const QString p = withTrailingSlash(path);
  for (size_t i = 0; i < volumes_.size(); ++i) {
    const QString root = withTrailingSlash(volumes_[i].rootPath);
    if (p.startsWith(root) && root.size() > bestLength) {
      best = int(i);
      bestLength = root.size();
    }
  }
  return best;
}

void SaveSongWindow::selectVolumeOf(const QString& path) {
  const int i = volumeIndexOf(path);
  if (i >= 0) driveBox->setCurrentIndex(i);
}

bool SaveSongWindow::askNotReady(const QString& drive) {
  return boxes_.showMessage(MsgBoxRequest::retryOrCancel(QStringLiteral("Drive ") + drive + QLatin1Char(' ') +
                                                        host_.msg(1002, QStringLiteral("Not Ready ...")))) ==
         MsgResult::Retry;
}

void SaveSongWindow::showFilesOf(const QString& folder) {
  folder_ = withTrailingSlash(QDir::cleanPath(folder));
  const QModelIndex d = dirs_->index(folder_);
  {
    const QScopedValueRollback moving(movingTree_, true);
    folderTree->setRootIndex(dirs_->index(QStringLiteral("/")));
    if (d.isValid()) {
      folderTree->setCurrentIndex(d);
      folderTree->scrollTo(d);
      folderTree->expand(d);
    }
  }
  treeFollowsFolder_ = true;
  keepFolderInSight();
  fileList->setRootIndex(files_->setRootPath(folder_));
  if (saveKind_ == SaveKind::Song && !fileNameBox->text().isEmpty()) buildSaveNames();
}

void SaveSongWindow::keepFolderInSight() {
  if (!treeFollowsFolder_) return;
  const QModelIndex d = dirs_->index(folder_);
  if (!d.isValid()) return;
  const QScopedValueRollback moving(movingTree_, true);
  if (folderTree->currentIndex() != d) folderTree->setCurrentIndex(d);
  if (!folderTree->viewport()->rect().contains(folderTree->visualRect(d)))
    folderTree->scrollTo(d, QAbstractItemView::PositionAtCenter);
}

void SaveSongWindow::driveBoxChanged(int index) {
  if (index < 0 || size_t(index) >= volumes_.size()) return;
  const QString root = volumes_[size_t(index)].rootPath;
  auto back = [this] { selectVolumeOf(folder_); };
  while (!volumeReady(root))
    if (!askNotReady(root)) return back();
  if (!QFileInfo(root).isReadable()) {
    boxes_.showMessage(
        MsgBoxRequest::error(host_.msg(1003, QStringLiteral("ERROR reading Drive ")) + QLatin1Char(' ') + root));
    return back();
  }
  showFilesOf(root);
}

bool SaveSongWindow::volumeReady(const QString& root) const {
  for (const SaveVolume& v : host_.volumes())
    if (v.rootPath == root) return v.ready && QFileInfo(root).isDir();
  return false;
}

bool SaveSongWindow::folderTreeChanged(const QString& folder) {
  for (;;) {
    const QFileInfo fi(folder);
    if (fi.isDir() && fi.isReadable()) break;
    if (!askNotReady(driveOfTarget(folder))) return false;
  }
  selectVolumeOf(folder);
  showFilesOf(folder);
  return true;
}

void SaveSongWindow::goToItemClicked() {
  QString answer;
  {
    WindowLoops::Up loop(loops_);
    answer = host_.askText(host_.msg(1040, QStringLiteral("Type the name of the path of the folder you want to open")),
                           host_.msg(1041, QStringLiteral("Go To Folder")), this)
                 .trimmed();
  }
  if (answer.isEmpty()) return;
  if (answer == QLatin1String("~") || answer.startsWith(QStringLiteral("~/"))) answer = QDir::homePath() + answer.mid(1);
  else if (!answer.startsWith(QLatin1Char('/'))) answer = folder_ + answer;
  // Any failure is ignored: a folder that is not there leaves the lists as they are.
  if (QFileInfo(answer).isDir()) {
    selectVolumeOf(answer);
    showFilesOf(answer);
  }
}

void SaveSongWindow::refreshFiles() {
  // The model watches the folder; asking for it again picks up what the watcher has not.
  files_->setRootPath(QString());
  fileList->setRootIndex(files_->setRootPath(folder_));
}

void SaveSongWindow::refreshItemClicked() {
  fillVolumes();
  const int i = volumeIndexOf(folder_);
  if (i >= 0) {
    driveBox->setCurrentIndex(i);
    const QString root = volumes_[size_t(i)].rootPath;
    while (!volumeReady(root))
      if (!askNotReady(root)) return;
  }
  if (QFileInfo(folder_).isDir()) showFilesOf(folder_);
  refreshFiles();
}

void SaveSongWindow::tooltipsItemClicked() {
  // The item's check mark has already flipped: it shows the new state.
  host_.setTooltipsOn(tooltipsItem->isChecked());
}

// --- keys ---

namespace {
// The save-song window's share of the shared shortcuts, over its host: Esc, the volume control,
// its help and Space (the host plays or pauses as the main window's buttons stand).
class SaveSongShortcuts : public ShortcutCommands {
 public:
  SaveSongShortcuts(SaveSongHost& host, SaveSongWindow& window) : host_(host), win_(window) {}
  bool busy() const override { return host_.busy(); }
  bool fileLoaded() const override { return host_.songLoaded(); }
  bool songLoaded() const override { return host_.songLoaded(); }
  bool playEnabled() const override { return true; }
  bool playingOrPaused() const override { return host_.playbackActive(); }
  bool playlistShown() const override { return false; }
  bool keyboardShown() const override { return false; }
  bool trackPanelShown() const override { return false; }
  bool tooltipsOn() const override { return host_.tooltipsOn(); }
  void play() override { host_.playOrPause(); }
  void pause() override { host_.playOrPause(); }
  void stop() override { host_.stop(); }
  void openFile() override {}
  void volumeControl() override { host_.showVolumeControl(); }
  void focusPlaylist() override {}
  void focusOffscreenButton() override {}
  void altFunction(int) override {}
  void selectTrackRow(int, bool) override {}
  void showHelp(int topic) override { host_.showHelp(topic); }
  void chooseLanguage() override {}
  void refreshMainTooltips() override {}
  void closeWindow() override { win_.cancelButtonClicked(); }
  void captionsAgain() override {}
  // Only the picker applies a pick; its table never asks this window.
  void applyPick() override {}

 private:
  SaveSongHost& host_;
  SaveSongWindow& win_;
};
}  // namespace

bool SaveSongWindow::handleKey(QObject* receiver, QKeyEvent* k) {
  const ShortcutKey key = shortcutKeyOf(*k);
  // A text box types its blank; from the window's other controls Space drives playback.
  if (receiver == fileNameBox && key.typed == u' ') return false;
  SaveSongShortcuts shortcuts(host_, *this);
  ShortcutOutcome shared;
  {
    // Playback, help and the mixer may show boxes of their own.
    WindowLoops::Up loop(loops_);
    shared = sharedShortcut(ShortcutWindow::SaveSong, key, shortcuts);
  }
  // Space that drives playback does only that, as in the main window: it does not also press
  // the button that has the focus.
  if (shared.row == ShortcutRow::PlayPause) return true;
  // Esc that stopped nothing is the window's Cancel.
  if (k->key() == Qt::Key_Escape && !shared.ran && !shared.dropped) {
    cancelButtonClicked();
    return true;
  }
  return shared.consumed;
}

bool SaveSongWindow::eventFilter(QObject* watched, QEvent* event) {
  // An open menu takes its own keys: Esc there closes the menu, not the window.
  if (event->type() == QEvent::KeyPress && qobject_cast<QMenu*>(watched)) return QDialog::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) {
    // Each key once, at the widget that received it: a key it leaves goes on to its parents
    // as the same event.
    auto* w = qobject_cast<QWidget*>(watched);
    const bool passedOn = event == lastKey_ && lastKeyReceiver_ && w && w != lastKeyReceiver_ &&
                          w->isAncestorOf(lastKeyReceiver_);
    if (!passedOn) {
      lastKey_ = event;
      lastKeyReceiver_ = w;
      if (handleKey(watched, static_cast<QKeyEvent*>(event))) return true;
    }
  } else if (event->type() == QEvent::ToolTip && watched == fileList->viewport()) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex i = fileList->indexAt(help->pos());
    const QString name = i.isValid() ? files_->fileName(i) : QString();
    if (name.size() > kLongNameTooltip) QToolTip::showText(help->globalPos(), name, fileList);
    else QToolTip::hideText();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
