/*
 * Runs the non-modal window that saves the loaded song under a new name: it builds the controls,
 * keeps the volume box, folder tree and file list on one folder, and turns the typed name into a
 * full path. showForSaving loads and shows it; from then on folder_ holds the folder shown, ending
 * in a slash, and TargetPath the file that OK writes. A new name or folder goes through
 * Setta_Nomifile, and cmdOK_Click leads to Salva_MIV, which closes the window after a successful
 * save. The pop-up menu's commands act on popupTarget() and share FileClipboard and CutPending.
 * Key presses reach eventFilter before the control that has the focus, so shared shortcuts come
 * first.
 */
#include "player/save_song/techqmv.h"

#include "app/captions/caption_table.h"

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
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/captions/caption_table.h"
#include "app/core_paths.h"
#include "app/shared_procs.h"
#include "app/shortcuts/shortcut_keys_qt.h"
#include "app/twips.h"
#include "player/save_song/save_song_names.h"
#include "player/save_song/techren.h"

namespace {

constexpr int kHelpTopic = 106;
constexpr int kLongNameTooltip = 40;  // file names longer than this get the list's tooltip

// While it lives, message boxes and questions show the normal pointer over an hourglass.
class ArrowPointer {
 public:
  // Qt keeps override cursors on a stack: the arrow covers an hourglass set earlier, and restoring
  // brings that hourglass back. Every set needs exactly one restore, which the destructor
  // guarantees on each way out.
  ArrowPointer() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
  ~ArrowPointer() { QApplication::restoreOverrideCursor(); }
};

// The host's services with the normal pointer for every box, as the saver's questions want.
class BoxesWithArrow : public SongSaverServices {
 public:
  explicit BoxesWithArrow(SaveSongHost& host) : host_(host) {}
  QString msg(int number, const QString& english) const override { return host_.msg(number, english); }
  MsgResult showMessage(const MsgBoxRequest& request) override {
    // Lives until the answer is in, so the arrow goes away only once the box has closed.
    ArrowPointer arrow;
    return host_.showMessage(request);
  }
  FileTrash& trash() override { return host_.trash(); }
  QString crLf() const override { return host_.crLf(); }

 private:
  SaveSongHost& host_;
};

// Shows the wait pointer for as long as the object lives. It has to be made before any
// ArrowPointer that should cover it, since the two undo each other in reverse order.
class Hourglass {
 public:
  Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

// Makes a button without text, owned by its parent. The rectangle is in pixels relative to that
// parent, so callers convert from twips first.
QPushButton* button(QWidget* parent, const char* name, QRect r) {
  auto* b = new QPushButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setGeometry(r);
  return b;
}

}  // namespace

TechQMV::TechQMV(SaveSongHost& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      host_(host),
      ops_(host) {
  setObjectName(QStringLiteral("TechQMV"));
  // The window deletes itself when it closes, so it must be created with new, and its maker must
  // not use a plain pointer to it afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  askNewName = &TechRen::Ask_New_Name;
  buildWindow();
}

TechQMV::~TechQMV() = default;

void TechQMV::buildWindow() {
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(8.25);
  setFont(f);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  menuBar = new QMenuBar(this);
  layout->setMenuBar(menuBar);
  auto* body = new QWidget(this);
  // The window is 6495 by 3570 twips; its body is what is left below the caption and the menu.
  const QSize bodySize = twips::sizePx(6495, 2910);
  body->setFixedSize(bodySize);
  layout->addWidget(body);

  // Controls inside the group are placed relative to it, not to the body: the name box at 120,
  // 1965 twips lies at 210, 1995 in the body.
  FraCombo = new QGroupBox(body);
  FraCombo->setObjectName(QStringLiteral("FraCombo"));
  FraCombo->setGeometry(twips::rectPx(90, 30, 6315, 2370));
  Drive1 = new QComboBox(FraCombo);
  Drive1->setObjectName(QStringLiteral("Drive1"));
  Drive1->setGeometry(twips::rectPx(120, 270, 2940, 330));
  Dir1 = new QTreeView(FraCombo);
  Dir1->setObjectName(QStringLiteral("Dir1"));
  Dir1->setGeometry(twips::rectPx(120, 660, 2940, 1230));
  Dir1->setHeaderHidden(true);
  File1 = new QListView(FraCombo);
  File1->setObjectName(QStringLiteral("File1"));
  File1->setGeometry(twips::rectPx(3150, 270, 3045, 1620));
  QFont listFont(QStringLiteral("Courier New"));
  listFont.setPointSizeF(8.25);
  File1->setFont(listFont);
  // Makes the list emit customContextMenuRequested with a point in viewport coordinates, the kind
  // File1_MouseDown needs for indexAt.
  File1->setContextMenuPolicy(Qt::CustomContextMenu);
  File1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  txtFile = new QLineEdit(FraCombo);
  txtFile->setObjectName(QStringLiteral("txtFile"));
  txtFile->setGeometry(twips::rectPx(120, 1965, 6075, 315));

  LabOper = new QLabel(body);
  LabOper->setObjectName(QStringLiteral("LabOper"));
  LabOper->setGeometry(twips::rectPx(120, 2505, 1950, 300));
  LabOper->setVisible(false);
  CmdNote = button(body, "CmdNote", twips::rectPx(2310, 2475, 1275, 360));
  CmdAbort = button(body, "cmdAbort", twips::rectPx(3690, 2475, 1275, 360));
  cmdOK = button(body, "cmdOK", twips::rectPx(5070, 2475, 1275, 360));
  cmdOK->setDefault(true);
  cmdOK->setEnabled(false);
  // An auto-default button would take over Enter while it has the focus; with this off for both,
  // OK stays the default button.
  CmdNote->setAutoDefault(false);
  CmdAbort->setAutoDefault(false);

  // Menus and items are made without text; setCaptions supplies the captions when the window
  // loads.
  QMenu* menufile = menuBar->addMenu(QString());
  menufile->setObjectName(QStringLiteral("menufile"));
  fileclose = menufile->addAction(QString());
  fileclose->setObjectName(QStringLiteral("fileclose"));
  menurefr = menuBar->addAction(QString());
  menurefr->setObjectName(QStringLiteral("menurefr"));
  QMenu* tools = menuBar->addMenu(QString());
  tools->setObjectName(QStringLiteral("mnuToolsTop"));
  mnuToolsGoTo = tools->addAction(QString());
  mnuToolsGoTo->setObjectName(QStringLiteral("mnuToolsGoTo"));
  QMenu* help = menuBar->addMenu(QString());
  help->setObjectName(QStringLiteral("menuhelp"));
  HelpTL = help->addAction(QString());
  HelpTL->setObjectName(QStringLiteral("HelpTL"));
  Helptool = help->addAction(QString());
  Helptool->setObjectName(QStringLiteral("Helptool"));
  Helptool->setCheckable(true);
  QMenu* sites = help->addMenu(QString());
  sites->setObjectName(QStringLiteral("Helpsite"));
  HelpInternet = sites->addAction(QString());
  HelpInternet->setObjectName(QStringLiteral("HelpInternet"));
  HelpDown = sites->addAction(QString());
  HelpDown->setObjectName(QStringLiteral("HelpDown"));
  HelpAbout = help->addAction(QString());
  HelpAbout->setObjectName(QStringLiteral("HelpAbout"));

  QMPopup = new QMenu(this);
  QMPopup->setObjectName(QStringLiteral("QMPopup"));
  QMInfo = QMPopup->addAction(QString());
  QMInfo->setObjectName(QStringLiteral("QMInfo"));
  QMCut = QMPopup->addAction(QString());
  QMCut->setObjectName(QStringLiteral("QMCut"));
  QMCopy = QMPopup->addAction(QString());
  QMCopy->setObjectName(QStringLiteral("QMCopy"));
  QMPaste = QMPopup->addAction(QString());
  QMPaste->setObjectName(QStringLiteral("QMPaste"));
  QMRename = QMPopup->addAction(QString());
  QMRename->setObjectName(QStringLiteral("QMRename"));
  QMDelete = QMPopup->addAction(QString());
  QMDelete->setObjectName(QStringLiteral("QMDelete"));

  dirs_ = new QFileSystemModel(this);
  dirs_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  dirs_->setRootPath(QStringLiteral("/"));
  Dir1->setModel(dirs_);
  // The model reads folders in the background: once the shown folder's parents are read, bring
  // it into view.
  connect(dirs_, &QFileSystemModel::directoryLoaded, this, [this] {
    const QModelIndex d = dirs_->index(folder_);
    if (d.isValid() && Dir1->currentIndex() == d) Dir1->scrollTo(d, QAbstractItemView::PositionAtCenter);
  });
  // Leaves only the name column in the tree. This has to follow setModel, because before it the
  // view has no columns to hide.
  for (int c = 1; c < dirs_->columnCount(); ++c) Dir1->hideColumn(c);
  files_ = new QFileSystemModel(this);
  files_->setFilter(QDir::Files);
  // Without QDir::CaseSensitive the pattern matches song.mid, Song.Mid and SONG.MID alike.
  files_->setNameFilters({QStringLiteral("*.MID")});
  // Files that do not match the pattern are left out of the list; with the model's default they
  // would be shown greyed.
  files_->setNameFilterDisables(false);
  File1->setModel(files_);

  connect(cmdOK, &QPushButton::clicked, this, &TechQMV::cmdOK_Click);
  connect(CmdAbort, &QPushButton::clicked, this, &TechQMV::cmdAbort_Click);
  connect(CmdNote, &QPushButton::clicked, this, &TechQMV::CmdNote_Click);
  connect(txtFile, &QLineEdit::textChanged, this, &TechQMV::txtFile_Change);
  // activated comes only from a choice by the user, so the setCurrentIndex calls in selectVolumeOf
  // and menurefr_Click do not start Drive1_Change again.
  connect(Drive1, qOverload<int>(&QComboBox::activated), this, &TechQMV::Drive1_Change);
  connect(Dir1, &QTreeView::clicked, this, [this](const QModelIndex& i) { Dir1_Change(dirs_->filePath(i)); });
  connect(Dir1, &QTreeView::activated, this, [this](const QModelIndex& i) { Dir1_Change(dirs_->filePath(i)); });
  connect(File1, &QListView::clicked, this, &TechQMV::File1_Click);
  connect(File1, &QListView::doubleClicked, this, &TechQMV::File1_DblClick);
  connect(File1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { File1_MouseDown(p); });
  // File > Close leaves SaveKind as it is.
  connect(fileclose, &QAction::triggered, this, [this] { QDialog::done(QDialog::Rejected); });
  connect(menurefr, &QAction::triggered, this, &TechQMV::menurefr_Click);
  connect(mnuToolsGoTo, &QAction::triggered, this, &TechQMV::mnuToolsGoTo_Click);
  connect(HelpTL, &QAction::triggered, this, [this] { host_.showHelp(kHelpTopic); });
  connect(Helptool, &QAction::triggered, this, &TechQMV::Helptool_Click);
  connect(HelpInternet, &QAction::triggered, this, [this] { host_.openHomePage(); });
  connect(HelpAbout, &QAction::triggered, this, [this] { host_.showAbout(this); });
  connect(QMInfo, &QAction::triggered, this, &TechQMV::QMInfo_Click);
  connect(QMCut, &QAction::triggered, this, &TechQMV::QMCut_Click);
  connect(QMCopy, &QAction::triggered, this, &TechQMV::QMCopy_Click);
  connect(QMPaste, &QAction::triggered, this, &TechQMV::QMPaste_Click);
  connect(QMRename, &QAction::triggered, this, &TechQMV::QMRename_Click);
  connect(QMDelete, &QAction::triggered, this, &TechQMV::QMDelete_Click);

  // Keys are seen by the window before its controls.
  installEventFilter(this);
  // findChildren goes through all levels but sees only widgets that exist now, so a control added
  // to the window must be created above this line to have its keys filtered.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  File1->viewport()->installEventFilter(this);
  // The menu bar's height is the style's: the window is the body plus whatever it takes.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TechQMV::setCaptions() {
  ::Set_Captions(this, Caption_Context_Of([this](int n, const QString& english) { return host_.msg(n, english); }));
}

void TechQMV::showForSaving() {
  // A press while the window is already open only brings it forward: loading again would throw
  // away the typed name and the chosen folder.
  const bool first = !isVisible();
  // Set before Form_Load, which reads it to choose the title and to propose a name.
  saveKind_ = SaveKind::Song;
  if (first) {
    Form_Load();
    Center_Form(this);
    show();
  }
  raise();
  activateWindow();
}

void TechQMV::Form_Load() {
  setCaptions();
  Helptool->setChecked(host_.tooltipsOn());
  // Starts as the loaded song's own path, from which the proposed name is made further down. The
  // name box is still empty on the first load, so showFilesOf does not replace this path in
  // between.
  TargetPath = host_.chosenFile();
  // Must come before selectVolumeOf, which searches the list filled here.
  fillVolumes();
  // A remembered folder that is gone leaves the lists where they are: at first, the home folder.
  const QString mid = host_.midFolder();
  // An empty remembered path fails isDir too, and so also leads to the home folder.
  const QString start = QFileInfo(mid).isDir() ? mid : QDir::homePath();
  selectVolumeOf(start);
  showFilesOf(start);
  if (saveKind_ == SaveKind::Song) {
    setWindowTitle(QStringLiteral(" Quavermoor     ") + host_.msg(1806, QStringLiteral("SAVING SONG")));
    TargetPath = Folder_Of(TargetPath) + Proposed_Song_Name(TargetPath);
  }
  CurrentFileName = File_Name_Of(TargetPath);
  txtFile->setText(CurrentFileName);
  txtFile_Change();  // also when the text was already that name
  if (NotesFile.isEmpty()) CmdNote->setEnabled(false);
}

void TechQMV::Setta_Nomifile() {
  // The leading colons call the free function that works out the names; without them the method
  // would call itself.
  const SaveNames n = ::Setta_Nomifile(txtFile->text(), folder_);
  if (!n.valid) {
    NotesFile.clear();
    CmdNote->setEnabled(false);
    return;
  }
  TargetPath = n.targetPath;
  NotesFile = n.notesFile;
}

void TechQMV::txtFile_Change() {
  if (saveKind_ == SaveKind::Song) Setta_Nomifile();
  const QString text = txtFile->text();
  // An empty text, or one starting with an asterisk, does not enable the buttons. OK is not
  // disabled again when the box is emptied, so cmdOK_Click tests for empty text itself.
  if (!text.isEmpty() && !text.startsWith(QLatin1Char('*'))) {
    CmdNote->setEnabled(true);
    cmdOK->setEnabled(true);
  }
}

void TechQMV::cmdOK_Click() {
  // Salva_MIV holds this flag while the saver runs. A question box may run an event loop of its
  // own, and a second press of OK arriving there must not start another save.
  if (saving_) return;
  QCoreApplication::processEvents();
  const QString text = txtFile->text();
  if (text.isEmpty()) {
    MsgBoxRequest r;
    r.text = host_.msg(1005, QStringLiteral("TYPE A VALID FILE NAME ..."));
    r.buttons = MsgButtons::Ok;
    r.icon = MsgIcon::Critical;
    host_.showMessage(r);
    txtFile->setFocus();
    return;
  }
  const SaveNames n = ::Setta_Nomifile(text, folder_);
  // Remembered before the save is tried, so the folder is kept even if the save is then given up
  // or fails.
  host_.setLastFolder(n.valid ? n.lastFolder : folder_);
  if (saveKind_ != SaveKind::Song) return;
  Setta_Nomifile();
  Salva_MIV();
}

void TechQMV::Salva_MIV() {
  saving_ = true;
  LabOper->setVisible(true);
  SaveOutcome outcome;
  {
    // Made first in the block and so destroyed last: the arrows of the saver's boxes come and go
    // above it, and the normal pointer is back before the window closes.
    Hourglass hourglass;
    BoxesWithArrow services(host_);
    const SongSaveInput input = host_.songToSave();
    outcome = ::Salva_MIV(services, input, TargetPath);
  }
  saving_ = false;
  LabOper->setVisible(false);
  // With any other outcome the window stays open with its name and folder, ready for another try.
  // Closing also deletes the window, so this remains the last step.
  if (outcome == SaveOutcome::Saved) QDialog::done(QDialog::Accepted);
}

void TechQMV::cmdAbort_Click() {
  saveKind_ = SaveKind::None;
  // The base class is named on purpose: this class's reject() calls cmdAbort_Click, so an
  // unqualified call would recurse without end.
  QDialog::reject();
}

// QDialog calls reject() when a visible dialog is closed by its title bar, so the close box acts
// like Cancel and also sets SaveKind to None.
void TechQMV::reject() { cmdAbort_Click(); }

void TechQMV::CmdNote_Click() {
  // The message below serves both cases: no notes file for the current name, and a host that
  // reports it did not show the notepad.
  if (!NotesFile.isEmpty() && host_.showNotepad(NotesFile, this)) return;
  MsgBoxRequest r;
  r.text = host_.msg(1811, QStringLiteral("Notes are related to a specific Combo ...")) + host_.crLf() + host_.crLf() +
           host_.msg(1812, QStringLiteral("TYPE A VALID FILE NAME FOR COMBO"));
  r.buttons = MsgButtons::Ok;
  r.icon = MsgIcon::Information;
  host_.showMessage(r);
  txtFile->setFocus();
}

// --- volumes and folders ---

void TechQMV::fillVolumes() {
  // volumes_ and the box are filled together and keep the same order, because an index in one is
  // used in the other. Refilling leaves the first entry selected, so callers select the right
  // volume again afterwards.
  volumes_ = host_.volumes();
  Drive1->clear();
  for (const SaveVolume& v : volumes_) Drive1->addItem(v.name, v.rootPath);
}

// Finds the volume with the longest root that begins the path, or -1 if there is none. With roots
// / and /media/usb, the path /media/usb/midi matches both, with lengths 1 and 11, and the second
// wins. The added slashes keep /media/usb2 from matching /media/usb.
int TechQMV::volumeIndexOf(const QString& path) const {
  int best = -1;
  qsizetype bestLength = -1;
  const QString p = With_Trailing_Slash(path);
  for (size_t i = 0; i < volumes_.size(); ++i) {
    const QString root = With_Trailing_Slash(volumes_[i].rootPath);
    if (p.startsWith(root) && root.size() > bestLength) {
      best = int(i);
      bestLength = root.size();
    }
  }
  return best;
}

void TechQMV::selectVolumeOf(const QString& path) {
  const int i = volumeIndexOf(path);
  if (i >= 0) Drive1->setCurrentIndex(i);
}

bool TechQMV::askNotReady(const QString& drive) {
  MsgBoxRequest r;
  r.text = QStringLiteral("Drive ") + drive + QLatin1Char(' ') + host_.msg(1002, QStringLiteral("Not Ready ..."));
  r.buttons = MsgButtons::RetryCancel;
  r.icon = MsgIcon::Question;
  // Cancel is the default, so a plain Enter leaves the callers' retry loops, which otherwise go on
  // for as long as the user chooses Retry.
  r.defaultButton = MsgResult::Cancel;
  return host_.showMessage(r) == MsgResult::Retry;
}

void TechQMV::showFilesOf(const QString& folder) {
  // cleanPath resolves dots and drops a trailing slash, so the slash is put back: /songs/../midi
  // becomes /midi/. Other methods append names directly to folder_ and rely on that ending.
  folder_ = With_Trailing_Slash(QDir::cleanPath(folder));
  const QModelIndex d = dirs_->index(folder_);
  Dir1->setRootIndex(dirs_->index(QStringLiteral("/")));
  if (d.isValid()) {
    Dir1->setCurrentIndex(d);
    Dir1->scrollTo(d);
    Dir1->expand(d);
  }
  // The list does not follow the model's root by itself; it needs the index that setRootPath
  // returns for the new folder.
  File1->setRootIndex(files_->setRootPath(folder_));
  // The target path depends on the folder, so a name already in the box is worked out again for
  // the new one.
  if (saveKind_ == SaveKind::Song && !txtFile->text().isEmpty()) Setta_Nomifile();
}

void TechQMV::Drive1_Change(int index) {
  if (index < 0 || size_t(index) >= volumes_.size()) return;
  const QString root = volumes_[size_t(index)].rootPath;
  // The box already shows the new choice while folder_ is still the old folder, so giving up means
  // selecting the old folder's volume again.
  auto back = [this] { selectVolumeOf(folder_); };
  while (!volumeReady(root))
    if (!askNotReady(root)) return back();
  if (!QFileInfo(root).isReadable()) {
    MsgBoxRequest r;
    r.text = host_.msg(1003, QStringLiteral("ERROR reading Drive ")) + QLatin1Char(' ') + root;
    r.buttons = MsgButtons::Ok;
    r.icon = MsgIcon::Critical;
    host_.showMessage(r);
    return back();
  }
  showFilesOf(root);
}

// Asks the host for a fresh list instead of using volumes_, so that Retry sees a disk inserted
// since. A root that is no longer listed counts as not ready.
bool TechQMV::volumeReady(const QString& root) const {
  for (const SaveVolume& v : host_.volumes())
    if (v.rootPath == root) return v.ready && QFileInfo(root).isDir();
  return false;
}

// Asks again until the folder can be read or the user cancels. On Cancel it returns before folder_
// and the file list are touched.
bool TechQMV::Dir1_Change(const QString& folder) {
  for (;;) {
    const QFileInfo fi(folder);
    if (fi.isDir() && fi.isReadable()) break;
    if (!askNotReady(Drive_Of_Target(folder))) return false;
  }
  selectVolumeOf(folder);
  showFilesOf(folder);
  return true;
}

void TechQMV::mnuToolsGoTo_Click() {
  QString answer = host_.askText(host_.msg(1040, QStringLiteral("Type the name of the path of the folder you want to open")),
                                 host_.msg(1041, QStringLiteral("Go To Folder")), this).trimmed();
  if (answer.isEmpty()) return;
  // A lone ~ becomes the home folder and ~/midi the folder midi inside it, as mid(1) drops only
  // the tilde. Other text without a leading slash is taken relative to the folder shown, so
  // ../midi works too.
  if (answer == QLatin1String("~") || answer.startsWith(QStringLiteral("~/"))) answer = QDir::homePath() + answer.mid(1);
  else if (!answer.startsWith(QLatin1Char('/'))) answer = folder_ + answer;
  // Any failure is ignored: a folder that is not there leaves the lists as they are.
  if (QFileInfo(answer).isDir()) {
    selectVolumeOf(answer);
    showFilesOf(answer);
  }
}

void TechQMV::refreshFiles() {
  // The model watches the folder; asking for it again picks up what the watcher has not.
  files_->setRootPath(QString());
  File1->setRootIndex(files_->setRootPath(folder_));
}

void TechQMV::menurefr_Click() {
  fillVolumes();
  const int i = volumeIndexOf(folder_);
  if (i >= 0) {
    Drive1->setCurrentIndex(i);
    const QString root = volumes_[size_t(i)].rootPath;
    // Cancel ends the refresh here, with the volume box refilled but the folder and file list as
    // they were.
    while (!volumeReady(root))
      if (!askNotReady(root)) return;
  }
  if (QFileInfo(folder_).isDir()) showFilesOf(folder_);
  refreshFiles();
}

void TechQMV::Helptool_Click() {
  // The item's check mark has already flipped: it shows the new state.
  host_.setTooltipsOn(Helptool->isChecked());
}

// --- the file list ---

void TechQMV::File1_Click(const QModelIndex& index) {
  // setText sets off txtFile_Change when the name differs, so the click also renews the target
  // path. A click on empty space has no valid index and changes nothing.
  if (index.isValid()) txtFile->setText(files_->fileName(index));
}

void TechQMV::File1_DblClick(const QModelIndex& index) {
  if (!index.isValid()) return;
  File1_Click(index);
  // OK is pressed once the list has handled its double-click: a save closes and deletes the
  // window, which must not happen under the list's own event.
  QTimer::singleShot(0, this, &TechQMV::cmdOK_Click);
}

QMenu* TechQMV::File1_MouseDown(const QPoint& pos, bool show) {
  // Below the last row the index is invalid and popupFile_ stays empty, so the menu's commands
  // fall back on the name box's target.
  popupRow_ = File1->indexAt(pos);
  popupFile_.clear();
  if (popupRow_.isValid()) {
    File1->setCurrentIndex(popupRow_);
    File1_Click(popupRow_);
    // The name box's target ends in ".MID"; the row may be "song.mid", a file of its own here.
    popupFile_ = files_->filePath(popupRow_);
  }
  // All items start disabled, and only those that apply are enabled: with a target, everything but
  // Paste, which also needs a file on the clipboard; without a target, Paste alone.
  for (QAction* a : {QMInfo, QMCut, QMCopy, QMPaste, QMRename, QMDelete}) a->setEnabled(false);
  QAction* defaultItem = nullptr;
  if (!popupTarget().isEmpty()) {
    for (QAction* a : {QMInfo, QMCut, QMCopy, QMRename, QMDelete}) a->setEnabled(true);
    QMPaste->setEnabled(!FileClipboard.isEmpty());
    defaultItem = QMInfo;
  } else if (!FileClipboard.isEmpty()) {
    QMPaste->setEnabled(true);
    defaultItem = QMPaste;
  } else {
    // With neither a target nor a clipboard the menu is not shown, even if the caller asked for
    // it.
    return QMPopup;
  }
  QMPopup->setDefaultAction(defaultItem);
  if (show) QMPopup->exec(File1->viewport()->mapToGlobal(pos));
  return QMPopup;
}

QString TechQMV::popupTarget() const { return popupFile_.isEmpty() ? TargetPath : popupFile_; }

void TechQMV::QMInfo_Click() {
  const QString target = popupTarget();
  // The target may come from the name box and name a copy not saved yet, so a missing file is an
  // ordinary case here.
  if (File_Present(target)) {
    host_.showFileInfo(target, this);
    return;
  }
  MsgBoxRequest r;
  r.text = QStringLiteral("FILE :") + host_.crLf() + host_.crLf() + target + host_.crLf() + host_.crLf() +
           host_.msg(1022, QStringLiteral("Not Found !"));
  r.buttons = MsgButtons::Ok;
  r.icon = MsgIcon::Critical;
  host_.showMessage(r);
}

void TechQMV::QMCopy_Click() {
  // Only the path is kept; the file itself is not touched until Paste. Clearing the flag below
  // turns an earlier cut into a plain copy.
  FileClipboard = popupTarget();
  CutPending = false;
  QMPaste->setEnabled(true);
}

void TechQMV::QMCut_Click() {
  QMCopy_Click();
  // Set after QMCopy_Click, which clears it; the other way round a cut would paste as a copy.
  CutPending = true;
}

void TechQMV::QMPaste_Click() {
  if (FileClipboard.isEmpty()) return;
  if (CutPending) {
    CutPending = false;
    ops_.MoveThisFile(FileClipboard, folder_);
  } else {
    QCoreApplication::processEvents();
    ops_.CopyThisFile(FileClipboard, folder_);
  }
  refreshFiles();
  QMPaste->setEnabled(false);
  // One cut or copy serves one paste: the clipboard is emptied whatever the operation came to.
  FileClipboard.clear();
}

void TechQMV::QMRename_Click() {
  const QString target = popupTarget();
  const QString oldName = File_Name_Of(target);
  QRect row;
  // Without a clicked row the target is looked up in the model. If it is not there either, the
  // rename box gets an empty rectangle as its place.
  const QModelIndex index = popupRow_.isValid() ? popupRow_ : files_->index(target);
  if (index.isValid()) {
    const QRect r = File1->visualRect(index);
    row = QRect(File1->viewport()->mapToGlobal(r.topLeft()), QSize(File1->width() - twips::toPx(50), r.height()));
  }
  const QString answer = askNewName(oldName, row, this);
  QCoreApplication::processEvents();
  if (answer.isEmpty()) return;
  // A bare name stays in the file's own folder: b.MID for /midi/a.MID gives /midi/b.MID. An answer
  // containing a slash is used as the path just as it was typed.
  const QString newPath = answer.contains(QLatin1Char('/')) ? answer : Folder_Of(target) + answer;
  ops_.RenameThisFile(target, newPath);
  refreshFiles();
}

void TechQMV::QMDelete_Click() {
  ops_.Delete_Files_To_Bin({popupTarget()});
  refreshFiles();
}

// --- keys ---

namespace {
// The save-song window's share of the shared shortcuts, over its host: Esc, the volume control,
// its help and Space (the host plays or pauses as the main window's buttons stand).
class SaveSongShortcuts : public ShortcutCommands {
 public:
  SaveSongShortcuts(SaveSongHost& host, TechQMV& window) : host_(host), win_(window) {}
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
  // Same call as play(), since the host decides between playing and pausing. The empty methods in
  // this class are commands that do nothing from this window.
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
  void closeWindow() override { win_.cmdAbort_Click(); }
  void captionsAgain() override {}
  // Only the about box yields after Space and only the picker applies a pick; their tables never
  // ask this window for either.
  void applyPick() override {}
  void yield() override {}

 private:
  SaveSongHost& host_;
  TechQMV& win_;
};
}  // namespace

// Offers the key to the shared shortcuts first. True keeps it from the control that has the focus;
// false lets it go on, for example to be typed into the name box.
bool TechQMV::handleKey(QKeyEvent* k) {
  SaveSongShortcuts shortcuts(host_, *this);
  const ShortcutOutcome shared = Shared_Shortcut(ShortcutWindow::SaveSong, Shortcut_Key_Of(*k), shortcuts);
  // Esc that stopped nothing is the window's Cancel.
  if (k->key() == Qt::Key_Escape && !shared.ran && !shared.dropped) {
    cmdAbort_Click();
    return true;
  }
  return shared.consumed;
}

bool TechQMV::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // Each key once, at the widget that received it: a key it leaves goes on to its parents
    // as the same event.
    auto* w = qobject_cast<QWidget*>(watched);
    // A key the name box ignores travels up through the group and body to the window, each with
    // this filter, and would otherwise run its shortcut again at each level. The address alone
    // proves nothing, as a later event can reuse it, so the new receiver must also be an ancestor
    // of the first.
    const bool passedOn = event == lastKey_ && lastKeyReceiver_ && w && w != lastKeyReceiver_ &&
                          w->isAncestorOf(lastKeyReceiver_);
    if (!passedOn) {
      // Noted before handleKey, which may close the window.
      lastKey_ = event;
      lastKeyReceiver_ = w;
      if (handleKey(static_cast<QKeyEvent*>(event))) return true;
    }
  } else if (event->type() == QEvent::ToolTip && watched == File1->viewport()) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex i = File1->indexAt(help->pos());
    const QString name = i.isValid() ? files_->fileName(i) : QString();
    // A name of 40 characters shows no tooltip, one of 41 does. Over a shorter name or empty
    // space, the tip left from another row is taken away.
    if (name.size() > kLongNameTooltip) QToolTip::showText(help->globalPos(), name, File1);
    else QToolTip::hideText();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
