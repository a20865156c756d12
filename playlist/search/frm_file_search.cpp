/*
 * Runs the file search window: it takes a folder, a pattern and optional tag texts, lists the
 * files found, and opens chosen files or adds them to the playlist. cmdSearch_Click copies the
 * controls into a request and runs it to its end on its own call stack, while RunView passes rows
 * and texts to the window and lets the event loop run. Clicks, keys and even the window's deletion
 * can therefore arrive in the middle of a handler. For this reason the stop flag and the scanner
 * live in a shared Session, and handlers test a QPointer after a host call that lets events in,
 * before touching a member again. Form_Load must have run before the first showing, which
 * Show_Modal sees to.
 */
#include "playlist/search/frm_file_search.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/captions/caption_table.h"
#include "app/dialogs/key_preview.h"
#include "app/shared_procs.h"
#include "app/twips.h"
#include "platform/file_system.h"
#include "playlist/playlist_files.h"
#include "playlist/search/file_search_host.h"
#include "playlist/search/folder_history.h"
#include "playlist/search/genre_list.h"
#include "playlist/search/search_messages.h"
#include "playlist/search/search_results_model.h"
#include "playlist/search/search_run.h"
#include "playlist/search/tag_filters.h"

namespace {

// The list's column headers (name, message number, English text) and their widths in twips.
struct HeaderRow {
  const char* column;
  int number;
  const char* english;
};
// The rows stand in the order of the model's columns, as do the widths below: fitCaptions reads
// both by column number. A column added to the model needs an entry in each table.
const HeaderRow kHeaders[] = {
    {"FILENAME", 191, "Filename"},         {"FILEPATH", 192, "FilePath"},
    {"FILESIZE", 193, "FileSize"},         {"DATELASTUPDATED", 194, "Last Updated"},
    {"DATECREATED", 195, "Created"},
};
const int kColumnTwips[] = {4000, 4200, 1000, 1200, 1100};

// Hands back the pointer with its own type, so that a control can be created, named and stored in
// its member in one expression.
template <class W>
W* named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

}  // namespace

// The "none" text replaces entry 0 and is not inserted before it, so a position in the box stays
// equal to the position in Genre_List_Entries(). listFiles_Click relies on this when it selects a
// genre by its index.
void Fill_Genre_Combo(QComboBox& combo, const QString& noneText) {
  combo.clear();
  combo.addItems(Genre_List_Entries());
  combo.setItemText(0, noneText);
  combo.setCurrentIndex(0);
}

// ---------------------------------------------------------------- session and run view

// What a running search needs beyond the window: it outlives a window deleted under the search.
struct frmFileSearch::Session {
  // Stands before SearchFiles, whose initializer takes it: members are built in the order of their
  // declaration.
  bool SearchStop = false;
  colFiles SearchFiles{SearchStop};
  // True from the click that starts a run until Finish is destroyed. It turns away a second start,
  // and tells addToPlaylist whether the list must stay locked.
  bool running = false;
};

// The run's view of the window. It lets the event loop run at most every few milliseconds, shows
// the rows added since in batches (the first ones at once), and does nothing once the window is gone.
class frmFileSearch::RunView : public SearchRunView {
 public:
  // The caption is fetched once here, so the count can be redrawn during the run without asking
  // the host for it again.
  RunView(frmFileSearch& w, FileSearchHost& host) : w_(&w), host_(host), filesWord_(w.text(kMsgFilesRunning)) {}
  void clearRows() override {
    if (w_) w_->results_->clear();
  }
  void addRow(SearchResultRow row) override {
    if (!w_) return;
    // Stays set, once a row has gone into an empty list, until the next show(); the next yield
    // that gets past the time check then shows the rows without waiting for the redraw interval.
    firstRows_ = firstRows_ || w_->results_->rowCount() == 0;
    w_->results_->append(std::move(row));
  }
  int rowCount() const override { return w_ ? w_->results_->count() : 0; }
  // Only noted here; show() writes it to the label and sets it back to 0, which means that there
  // is no new count to show.
  void setListedPosition(long position) override { listed_ = position; }
  void setStatusText(const QString& text) override { status_ = text; }
  void repaint() override {
    show();
    if (w_) w_->update();
  }
  void yield() override {
    if (!w_) return;
    // The timer is not valid before the first pass, so the first call goes through. With
    // yieldEveryMs at 10, a call 4 ms after the last pass returns here, and a redraw below waits
    // until 50 ms have gone by.
    if (since_.isValid() && since_.elapsed() < w_->yieldEveryMs) return;
    // The list, the count and the status are redrawn some twenty times a second at most; the
    // first rows of a run show at once.
    if (firstRows_ || !shown_.isValid() || shown_.elapsed() >= 5 * w_->yieldEveryMs) show();
    // The window may be deleted in this call. What follows touches only the view's own timer,
    // which is started afterwards so that time spent handling events does not count towards the
    // next interval.
    host_.yield();
    since_.start();
  }
  // What was added or said since it was last shown shows now.
  void show() {
    if (!w_) return;
    w_->results_->flush();
    firstRows_ = false;
    if (listed_ > 0) w_->LabCount->setText(Running_Count_Text(listed_, filesWord_));
    // A null text means that nothing was said since the last showing; an empty text that is not
    // null still goes through and clears the bar.
    if (!status_.isNull()) w_->sbMain->showMessage(status_);
    listed_ = 0;
    status_ = QString();
    shown_.start();
  }

 private:
  // Turns null by itself when the window is deleted, which makes the methods above do nothing
  // while the run unwinds.
  QPointer<frmFileSearch> w_;
  FileSearchHost& host_;
  QElapsedTimer since_, shown_;
  long listed_ = 0;
  bool firstRows_ = false;
  QString status_;
  const QString filesWord_;
};

// ---------------------------------------------------------------- building

frmFileSearch::frmFileSearch(FileSearchHost& host, QWidget* parent)
    : QDialog(parent), host_(host), session_(std::make_shared<Session>()) {
  setObjectName("frmFileSearch");
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);
  resize(twips::sizePx(11640, 7980));
  QStyle* st = style();

  frmSearch = named(new QFrame(this), "frmSearch");
  cmdSearch = named(new QPushButton(st->standardIcon(QStyle::SP_FileDialogContentsView), QString(), frmSearch), "cmdSearch");
  cmdHalt = named(new QPushButton(st->standardIcon(QStyle::SP_BrowserStop), QString(), frmSearch), "cmdHalt");
  QFont bold = cmdHalt->font();
  bold.setBold(true);
  cmdHalt->setFont(bold);
  // Shares one grid cell with cmdSearch; setSearching shows one and hides the other, so the layout
  // does not move.
  cmdHalt->hide();
  for (QPushButton* b : {cmdSearch, cmdHalt}) {
    b->setMinimumSize(twips::sizePx(705, 600));
    b->setIconSize(QSize(24, 24));
    // In a dialog a push button is an automatic default otherwise, and Enter in a text box would
    // press it.
    b->setAutoDefault(false);
  }
  lblSearchFor = named(new QLabel(frmSearch), "lblSearchFor");
  lblLookIn = named(new QLabel(frmSearch), "lblLookIn");
  for (QLabel* l : {lblSearchFor, lblLookIn}) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  txtFileSpec = named(new QLineEdit(QStringLiteral("*.mp3"), frmSearch), "txtFileSpec");
  CboURL = named(new QComboBox(frmSearch), "CboURL");
  CboURL->setEditable(true);
  // Enter must not add the typed text to the list: its entries come from the stored history alone,
  // through Carica_URL.
  CboURL->setInsertPolicy(QComboBox::NoInsert);
  // The box is sized for a fixed number of characters and not for its longest entry, so a long
  // path in the history cannot widen the window.
  CboURL->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  CboURL->setMinimumContentsLength(20);
  cmdBrowse = named(new QPushButton(frmSearch), "cmdBrowse");
  cmdBrowse->setAutoDefault(false);
  chkSubDirs = named(new QCheckBox(frmSearch), "chkSubDirs");
  chkSubDirs->setChecked(true);
  chkTag = named(new QCheckBox(frmSearch), "chkTag");
  FraConv = named(new QFrame(frmSearch), "FraConv");
  FraConv->setFrameShape(QFrame::StyledPanel);
  chkAll = named(new QCheckBox(frmSearch), "chkAll");
  LabCount = named(new QLabel(frmSearch), "LabCount");
  LabCount->setMinimumWidth(twips::toPx(3855));
  // Takes the focus away from the other controls; it has no size, so it is never seen.
  cmdTrucco = named(new QPushButton(this), "cmdTrucco");
  // It is put in no layout, which would give it a size again.
  cmdTrucco->setGeometry(0, 0, 0, 0);
  cmdTrucco->setAutoDefault(false);

  // Created before the loop below, which falls back on it for the one row without a text box.
  cboGenre = named(new QComboBox(FraConv), "cboGenre");
  auto* tags = new QGridLayout(FraConv);
  tags->setContentsMargins(8, 6, 8, 6);
  // The seven fields with their labels, in three rows; the genre is the list, the rest text boxes.
  const struct {
    QLabel** label;
    const char* labelName;
    QLineEdit** box;
    const char* boxName;
    int row, col, span;
  } fields[] = {
      {&LabTit, "LabTit", &txtTit, "txtTit", 0, 0, 1},        {&LabAut, "LabAut", &txtAut, "txtAut", 0, 2, 1},
      {&LabYear, "LabYear", &txtYear, "txtYear", 0, 4, 1},    {&LabAlb, "LabAlb", &txtAlb, "txtAlb", 1, 0, 1},
      {&LabGenre, "LabGenre", nullptr, nullptr, 1, 2, 1},      {&LabCop, "LabCop", &txtCop, "txtCop", 1, 4, 1},
      {&LabDes, "LabDes", &txtDes, "txtDes", 2, 0, 3},
  };
  // The table holds the addresses of the member pointers, so the loop fills the members
  // themselves. A label goes in column `col` and its field in the next one: txtDes, with column 0
  // and span 3, covers columns 1 to 3.
  for (const auto& f : fields) {
    *f.label = named(new QLabel(FraConv), f.labelName);
    QWidget* field = cboGenre;
    if (f.box) field = *f.box = named(new QLineEdit(FraConv), f.boxName);
    (*f.label)->setBuddy(field);
    tags->addWidget(*f.label, f.row, f.col, Qt::AlignRight);
    tags->addWidget(field, f.row, f.col + 1, 1, f.span);
  }
  txtDes->setMaxLength(30);
  // Without this the tab key would follow the order of creation, in which the genre list comes
  // before the text boxes.
  QWidget* tabOrder[] = {txtTit, txtAut, txtYear, txtAlb, cboGenre, txtCop, txtDes};
  for (int i = 1; i < 7; ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);
  tags->setColumnStretch(1, 3);
  tags->setColumnStretch(3, 3);
  tags->setColumnStretch(5, 1);

  auto* top = new QGridLayout(frmSearch);
  top->setContentsMargins(4, 6, 4, 4);
  top->addWidget(cmdSearch, 0, 0, 2, 1, Qt::AlignTop);
  top->addWidget(cmdHalt, 0, 0, 2, 1, Qt::AlignTop);
  top->addWidget(lblSearchFor, 0, 1);
  top->addWidget(txtFileSpec, 0, 2, 1, 2);
  top->addWidget(lblLookIn, 1, 1);
  top->addWidget(CboURL, 1, 2, 1, 2);
  top->addWidget(chkSubDirs, 2, 2);
  top->addWidget(cmdBrowse, 2, 3, Qt::AlignRight);
  top->addWidget(chkTag, 3, 1, 1, 3);
  top->addWidget(FraConv, 4, 1, 1, 3);
  auto* counts = new QHBoxLayout;
  counts->addWidget(chkAll);
  counts->addSpacing(twips::toPx(240));
  counts->addWidget(LabCount, 1);
  top->addLayout(counts, 5, 1, 1, 3);
  top->setColumnStretch(2, 1);

  auto makeSideButton = [&](const char* name, QStyle::StandardPixmap icon) {
    auto* b = named(new QToolButton(this), name);
    b->setIcon(st->standardIcon(icon));
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setMinimumSize(twips::sizePx(705, 720));
    // Nothing is chosen or checked yet; listFiles_Click turns the buttons on when there is
    // something to act on.
    b->setEnabled(false);
    return b;
  };
  cmdPLL = makeSideButton("cmdPLL", QStyle::SP_FileDialogNewFolder);
  cmdPlay = makeSideButton("cmdPlay", QStyle::SP_MediaPlay);

  results_ = new SearchResultsModel(this);
  listFiles = named(new QTreeView(this), "listFiles");
  listFiles->setModel(results_);
  listFiles->setRootIsDecorated(false);
  // Lets the view take one row's height for the whole list instead of measuring each row, which
  // matters with many results.
  listFiles->setUniformRowHeights(true);
  listFiles->setAllColumnsShowFocus(true);
  listFiles->setSelectionMode(QAbstractItemView::SingleSelection);
  listFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
  listFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
  listFiles->header()->setStretchLastSection(false);

  sbMain = named(new QStatusBar(this), "sbMain");
  // The dialog shows its own size grip, so the bar's would be a second one.
  sbMain->setSizeGripEnabled(false);

  QMPOPUP = named(new QMenu(this), "QMPOPUP");
  mnuPlay = named(QMPOPUP->addAction(QString()), "mnuPlay");
  QMPOPUP->addSeparator();
  mnuPLL = named(QMPOPUP->addAction(QString()), "mnuPLL");

  auto* side = new QVBoxLayout;
  side->setContentsMargins(4, 4, 4, 4);
  side->addWidget(cmdPLL);
  side->addWidget(cmdPlay);
  side->addStretch(1);
  auto* middle = new QHBoxLayout;
  middle->setContentsMargins(0, 0, 0, 0);
  middle->addLayout(side);
  middle->addWidget(listFiles, 1);
  auto* whole = new QVBoxLayout(this);
  whole->setContentsMargins(0, 0, 0, 0);
  whole->setSpacing(0);
  whole->addWidget(frmSearch);
  whole->addLayout(middle, 1);
  whole->addWidget(sbMain);

  connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
  connect(cmdHalt, &QPushButton::clicked, this, [this] { cmdHalt_Click(); });
  connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
  // The button, the menu entry and the double click share one handler, since it works on the
  // selected row and needs nothing from the event.
  connect(cmdPlay, &QToolButton::clicked, this, [this] { listFiles_DblClick(); });
  connect(cmdPLL, &QToolButton::clicked, this, [this] { cmdPLL_Click(); });
  connect(mnuPlay, &QAction::triggered, this, [this] { listFiles_DblClick(); });
  connect(mnuPLL, &QAction::triggered, this, [this] { addToPlaylist(popupRow_); });
  // `clicked` answers the user only, unlike `toggled`; code that sets one of these boxes has to
  // call its handler itself, as Form_Load does for chkTag.
  connect(chkAll, &QCheckBox::clicked, this, [this] { chkAll_Click(); });
  connect(chkTag, &QCheckBox::clicked, this, [this] { chkTag_Click(); });
  connect(listFiles, &QTreeView::clicked, this, [this] { listFiles_Click(); });
  connect(listFiles, &QTreeView::doubleClicked, this, [this] { listFiles_DblClick(); });
  listFiles->viewport()->installEventFilter(this);
  // Must follow the building of the controls, as a child created later would not be filtered. The
  // search goes down through children of children; a filter installed twice on one object still
  // runs once.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

frmFileSearch::~frmFileSearch() {
  // A search still on the stack ends at its next step; the session it holds outlives the window.
  session_->SearchStop = true;
  // The wait cursor belongs to the whole application, and Finish no longer reaches a deleted
  // window, so it has to be taken back here.
  if (cursorSet_) QApplication::restoreOverrideCursor();
}

bool frmFileSearch::searching() const { return session_->running; }
bool frmFileSearch::searchStop() const { return session_->SearchStop; }
const colFiles& frmFileSearch::searchFiles() const { return session_->SearchFiles; }

void frmFileSearch::Set_Captions() {
  // The table's captions; the window fits them to its controls at the change (changeEvent).
  ::Set_Captions(this, Caption_Context_Of([this](int n, const QString& english) { return host_.msg(n, english); }));
}

void frmFileSearch::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) fitCaptions();
}

void frmFileSearch::fitCaptions() {
  mnuPlay->setText(cmdPlay->text().replace(QLatin1Char('\n'), QLatin1Char(' ')));  // before any line break below
  // The buttons beside the list break a long caption in two lines, as a picture button does, and
  // are as wide as the wider caption needs.
  int side = twips::toPx(705);
  // The break replaces the blank nearest the middle. "Add to the playlist" has 19 characters and
  // blanks at 3, 6 and 10; the middle is 9, so it becomes "Add to the" over "playlist". On a tie
  // the earlier blank stays, and a caption without blanks is left in one line.
  for (QToolButton* b : {cmdPLL, cmdPlay}) {
    QString text = b->text();
    const QFontMetrics fm = b->fontMetrics();
    if (fm.horizontalAdvance(text) > twips::toPx(1200)) {
      qsizetype best = -1;
      for (qsizetype i = text.indexOf(' '); i >= 0; i = text.indexOf(' ', i + 1))
        if (best < 0 || std::abs(i - text.size() / 2) < std::abs(best - text.size() / 2)) best = i;
      if (best > 0) text[best] = QLatin1Char('\n');
      b->setText(text);
    }
    // Measured line by line after the break, so that a broken caption asks only for its longer
    // half, plus 16 pixels of margin.
    for (const QString& line : text.split('\n')) side = std::max(side, fm.horizontalAdvance(line) + 16);
  }
  for (QToolButton* b : {cmdPLL, cmdPlay}) b->setMinimumWidth(side);
  QStringList headers;
  for (const HeaderRow& h : kHeaders) headers << host_.msg(h.number, QString::fromLatin1(h.english));
  results_->setHeaders(headers);
  results_->setBytesWord(host_.msg(100, "bytes"));
  // At the first load the captions are set before the genre list is filled, and there is no entry
  // to rename yet.
  if (cboGenre->count() > 0) cboGenre->setItemText(0, text(kMsgNoGenre));
  // The Part's widths, widened where a header or a date would not show whole.
  const QFontMetrics fm(listFiles->font());
  // Day, month and hour have two digits each, so the sample is about as wide as a short date and
  // time gets.
  const QString sample = QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 59, 59)), QLocale::ShortFormat);
  for (int c = 0; c < SearchResultsModel::ColumnCount; ++c) {
    int w = std::max(twips::toPx(kColumnTwips[c]), fm.horizontalAdvance(headers[c]) + 24);
    // The date columns are the last ones, so one comparison picks them out.
    if (c >= SearchResultsModel::LastUpdated) w = std::max(w, fm.horizontalAdvance(sample) + 16);
    listFiles->header()->resizeSection(c, w);
  }
}

void frmFileSearch::Form_Load() {
  // Later showings keep the texts and results the user left in the window.
  if (loaded_) return;
  loaded_ = true;
  Set_Captions();
  Fill_Genre_Combo(*cboGenre, text(kMsgNoGenre));
  Carica_URL();
  chkTag_Click();
  CboURL->setEditText(Read_Last_Search_Folder(host_.settings()));
  txtFileSpec->setText(Read_Last_Search_Pattern(host_.settings()));
}

void frmFileSearch::Show_Modal(QWidget* owner) {
  Form_Load();
  if (!shownOnce_) {
    shownOnce_ = true;
    // Over the main window, but never off the screen: the main window is far smaller.
    Center_Form(this, owner);
  }
  if (execDepth_ > 0) {
    // The earlier showing's loop has not returned yet (a search runs on hidden): show again only.
    show();
    raise();
    activateWindow();
    return;
  }
  ++execDepth_;
  // exec() returns only when the window is hidden or closed, and the window may have been deleted
  // by then; the counter is a member and may be touched only if it still exists.
  const QPointer<frmFileSearch> self(this);
  exec();
  if (self) --execDepth_;
}

// ---------------------------------------------------------------- search

void frmFileSearch::setBusyCursor(bool on) {
  // Override cursors are stacked, so each one set needs exactly one restore. Halting and the end
  // of the run both switch the cursor off, and the second of the two must do nothing.
  if (on == cursorSet_) return;
  cursorSet_ = on;
  if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}

void frmFileSearch::setSearching(bool on) {
  // The pattern, subfolder and tag controls are not locked: the run works on the values put into
  // its request at the start.
  cmdSearch->setVisible(!on);
  cmdHalt->setVisible(on);
  for (QWidget* w : {static_cast<QWidget*>(CboURL), static_cast<QWidget*>(cmdBrowse),
                     static_cast<QWidget*>(chkAll), static_cast<QWidget*>(listFiles)})
    w->setEnabled(!on);
  setBusyCursor(on);
  // Painted at the next pass of the event loop, which the search takes at once.
  update();
}

void frmFileSearch::cmdSearch_Click() {
  // A reference of its own keeps the flag and the scanner alive until this function returns, even
  // if the window is deleted during the run.
  const std::shared_ptr<Session> session = session_;
  if (session->running) return;  // one search at a time, whatever clicks were queued
  const QPointer<frmFileSearch> self(this);
  cmdTrucco->setFocus();
  cmdPLL->setEnabled(false);
  cmdPlay->setEnabled(false);
  session->running = true;
  session->SearchStop = false;
  setSearching(true);

  // Must be declared before `finish`. Locals are destroyed in reverse order, so Finish clears the
  // scanner's callbacks, which refer to this view, while the view still exists.
  RunView view(*this, host_);
  // Whatever way the run ends, the search is over: no stop request is left standing, the scanner
  // forgets the view, and a window that still exists is unlocked.
  struct Finish {
    std::shared_ptr<Session> session;
    QPointer<frmFileSearch> window;
    ~Finish() {
      session->SearchFiles.yield = nullptr;
      session->SearchFiles.status = nullptr;
      session->SearchStop = false;
      session->running = false;
      if (window) window->setSearching(false);
    }
  } finish{session, self};

  const QString folderTyped = Trim_Blanks(CboURL->currentText());
  SearchFolder = folderTyped;
  Store_Last_Search_Texts(host_.settings(), folderTyped, Trim_Blanks(txtFileSpec->text()));
  // A right click opens the menu only when a name is chosen, so a choice from the earlier results
  // must not carry over.
  SelectedName.clear();
  SelectedFolder.clear();

  SearchRequest request;
  request.folderText = CboURL->currentText();
  request.patternText = txtFileSpec->text();
  request.subfolders = chkSubDirs->isChecked();
  request.tagFiltering = chkTag->isChecked();
  if (request.tagFiltering)
    request.fields = {txtTit->text(), txtAut->text(), txtAlb->text(), txtCop->text(),
                      txtDes->text(), txtYear->text(), cboGenre->currentText()};
  session->SearchFiles.yield = [&view] { view.yield(); };
  session->SearchFiles.status = [&view](const QString& t) { view.setStatusText(t); };
  // The callback below refers to the host itself and not to `this`, which may be gone while the
  // run still asks for messages.
  FileSearchHost& host = host_;
  FileSearchRun run(session->SearchFiles, session->SearchStop, host.tagSource(), view,
                    [&host](int n, const QString& e) { return host.msg(n, e); });
  const QString folder = run.Search_Files(request);
  // Brings out the rows and texts gathered since the last redraw, which would otherwise stay
  // unseen.
  view.show();
  if (!self) return;
  SearchFolder = folder;
  host.yield();
  if (!self) return;
  Inserisci_URL(SearchFolder);
}

// Only asks for the stop: cmdSearch_Click is still below this handler on the stack and can finish
// only after it returns. The folder controls are given back at once, while the list and chkAll
// stay locked until Finish runs. A click on cmdSearch before then is turned away by `running`.
void frmFileSearch::cmdHalt_Click() {
  session_->SearchStop = true;
  const QPointer<frmFileSearch> self(this);
  host_.yield();
  if (!self) return;
  cmdTrucco->setFocus();
  cmdSearch->show();
  cmdBrowse->setEnabled(true);
  CboURL->setEnabled(true);
  cmdHalt->hide();
  setBusyCursor(false);
}

// ---------------------------------------------------------------- folder box

void frmFileSearch::Inserisci_URL(const QString& folder) {
  // The entries now in the box go along with the new folder to the stored history, which is then
  // read back, so that the box shows what was stored.
  QStringList current;
  for (int i = 0; i < CboURL->count(); ++i) current << CboURL->itemText(i);
  Write_Search_History(host_.settings(), folder, current);
  Carica_URL();
}

void frmFileSearch::Carica_URL() {
  // Clearing the list also wipes the text being edited, so it is kept and put back.
  const QString aside = CboURL->currentText();
  CboURL->clear();
  CboURL->addItems(Read_Search_History(host_.settings()));
  CboURL->setEditText(aside);
  if (QLineEdit* e = CboURL->lineEdit()) e->selectAll();
}

void frmFileSearch::cmdBrowse_Click() {
  QString start = Trim_Blanks(CboURL->currentText());
  if (start.isEmpty()) start = host_.lastFolder();
  const QString title = host_.msg(453, "Seek In:") + " " + start;
  const QString chosen = host_.browseForFolder(this, start, title);
  // An empty answer leaves the folder box as it was.
  if (chosen.isEmpty()) return;
  CboURL->setEditText(chosen);
  cmdHalt->hide();
  const QPointer<frmFileSearch> self(this);
  host_.yield();
  if (self) cmdSearch->setFocus();
}

// ---------------------------------------------------------------- results

QString frmFileSearch::text(const MessageText& message) const {
  return host_.msg(message.number, QString::fromLatin1(message.english));
}

QString frmFileSearch::checkedCountText(int rows) const {
  return Checked_Count_Text(rows, CheckedCount, host_.msg(190, "Selected"), text(kMsgFilesChecked));
}

int frmFileSearch::selectedRow() const {
  const QModelIndexList rows = listFiles->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

// Returns false when the window was deleted while events ran; the caller must then return without
// touching a member. Callers pass a copy of the row, because the model may change or go in the
// same call.
bool frmFileSearch::chooseRow(const SearchResultRow& row) {
  SelectedName = row.name;
  host_.setLastFolder(ts::Ensure_Suffix(row.folder, "/"));
  const QPointer<frmFileSearch> self(this);
  host_.yield();
  return !self.isNull();
}

void frmFileSearch::listFiles_Click() {
  // The boxes that hold the filter texts also show a file's tags. They are emptied before the row
  // is looked up, so a click without a selected row leaves them empty.
  for (QLineEdit* e : {txtTit, txtAut, txtAlb, txtCop, txtDes, txtYear}) e->clear();
  cboGenre->setCurrentIndex(0);
  const int n = results_->count();
  cmdPLL->setEnabled(false);
  CheckedCount = results_->checkedCount();
  cmdPLL->setEnabled(CheckedCount > 0);
  LabCount->setText(checkedCountText(n));
  const int i = selectedRow();
  if (i < 0) return;
  const SearchResultRow row = results_->row(i);
  const QPointer<frmFileSearch> self(this);
  // Each reading remembers its own number. If click 5 is still reading when click 6 comes in, then
  // click 5 finds clicks_ at 6 on its return and leaves the fields alone.
  const int click = ++clicks_;
  if (!chooseRow(row)) return;
  // The tags are read off the GUI thread, the event loop running meanwhile; a later click that
  // came in during the reading has filled the fields with its own file's tags.
  FileSearchHost& host = host_;
  const TagFieldTexts shown = Tag_Fields_Shown(host.tagSource(), row.path(), Tag_Kind_Of(clsFile(row.file).sExtension()),
                                               [&host] { host.yield(); });
  host.yield();
  if (!self || click != clicks_) return;
  txtTit->setText(shown.title);
  txtAut->setText(shown.artist);
  txtAlb->setText(shown.album);
  txtCop->setText(shown.copyright);
  txtDes->setText(shown.description);
  txtYear->setText(shown.year);
  // A genre that is not in the list gives -1, which becomes 0, the "none" entry.
  cboGenre->setCurrentIndex(std::max<int>(0, int(Genre_List_Entries().indexOf(shown.genre))));
  mnuPLL->setEnabled(true);
  if (n > 0) {
    SelectedName = row.name;
    SelectedFolder = row.folder;
    cmdPlay->setEnabled(true);
  }
}

void frmFileSearch::listFiles_DblClick() {
  const int i = selectedRow();
  if (i < 0) return;
  // Opening a file also ends a search that is still running.
  session_->SearchStop = true;
  const SearchResultRow row = results_->row(i);
  const QPointer<frmFileSearch> self(this);
  if (!chooseRow(row)) return;
  host_.openChosenFile(row.path());
  if (!self) return;
  // Hiding a dialog ends its exec(), so Show_Modal can return.
  hide();
  host_.yield();
}

void frmFileSearch::cmdPLL_Click() { addToPlaylist(-1); }

// `popupRow` is the row the menu was opened on, or -1 from the button and F7. An unchecked popup
// row is added alone; in the other cases the checked rows are added, in list order.
void frmFileSearch::addToPlaylist(int popupRow) {
  cmdTrucco->setFocus();
  listFiles->setEnabled(false);
  // The files are taken first: adding lets the event loop run.
  std::vector<std::filesystem::path> checked;
  if (popupRow >= 0 && popupRow < results_->count() && !results_->row(popupRow).checked)
    checked.push_back(results_->row(popupRow).path());
  else
    for (int i = 0; i < results_->count(); ++i)
      if (results_->row(i).checked) checked.push_back(results_->row(i).path());
  const QPointer<frmFileSearch> self(this);
  // Media files go in runs, each added in one go; a playlist file is merged where it stands.
  std::vector<std::filesystem::path> run;
  // Adds the files gathered so far and says whether the window still exists. With files A and B,
  // playlist P and file C checked, the host gets A and B together, then P, then C, so the order of
  // the list is kept.
  auto addRun = [&] {
    if (!run.empty()) host_.addPlaylistEntries(run);
    run.clear();
    return bool(self);
  };
  for (const std::filesystem::path& file : checked) {
    if (!Is_Playlist_File(Path_Text(file), PlaylistEntryPoint::SearchAdd)) {
      run.push_back(file);
      continue;
    }
    if (!addRun()) return;
    host_.addPlaylistFile(file);
    if (!self) return;
  }
  if (!addRun()) return;
  // F7 also works during a search, and then the list has to stay locked until the run ends.
  listFiles->setEnabled(!session_->running);
  hide();
  host_.yield();
}

void frmFileSearch::chkAll_Click() {
  cmdPLL->setEnabled(false);
  CheckedCount = 0;
  listFiles->setEnabled(false);
  const int n = results_->count();
  if (chkAll->isChecked()) {
    results_->setAllChecked(true);
    CheckedCount = n;
  } else {
    listFiles->clearSelection();
    results_->setAllChecked(false);
  }
  listFiles->setEnabled(true);
  LabCount->setText(checkedCountText(n));
  const QPointer<frmFileSearch> self(this);
  host_.yield();
  // The count is looked at again because a click handled during the yield may have changed it.
  if (self && CheckedCount > 0) cmdPLL->setEnabled(true);
}

void frmFileSearch::chkTag_Click() {
  const bool on = chkTag->isChecked();
  FraConv->setEnabled(on);
  // Colours are taken from the application's palette at each call, not from the widget, whose own
  // palette was changed by the call before.
  const QPalette app = QApplication::palette();
  for (QWidget* w : {static_cast<QWidget*>(txtTit), static_cast<QWidget*>(txtAut), static_cast<QWidget*>(txtAlb),
                     static_cast<QWidget*>(txtCop), static_cast<QWidget*>(txtDes), static_cast<QWidget*>(txtYear),
                     static_cast<QWidget*>(cboGenre)}) {
    w->setEnabled(on);
    QPalette p = w->palette();
    p.setColor(QPalette::Base, on ? app.color(QPalette::Base) : app.color(QPalette::Button));
    p.setColor(QPalette::Text, on ? app.color(QPalette::ButtonText) : app.color(QPalette::Dark));
    w->setPalette(p);
  }
  for (QLabel* l : {LabTit, LabAut, LabAlb, LabCop, LabDes, LabYear, LabGenre}) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, on ? app.color(QPalette::ButtonText) : app.color(QPalette::Dark));
    l->setPalette(p);
  }
}

void frmFileSearch::listFiles_MouseDown(Qt::MouseButton button, const QPoint& globalPos, int row) {
  // The left button is served by the view's clicked signal.
  if (button == Qt::LeftButton) return;
  const QPointer<frmFileSearch> self(this);
  listFiles_Click();
  // Off the rows there is nothing for the menu to act on.
  if (!self || row < 0 || SelectedName.isEmpty()) return;
  // Kept in a member because popup() returns at once; the menu entry reads it later, when it is
  // triggered.
  popupRow_ = row;
  mnuPLL->setVisible(true);
  mnuPlay->setVisible(true);
  QMPOPUP->setDefaultAction(mnuPlay);
  QMPOPUP->popup(globalPos);
}

// ---------------------------------------------------------------- keys and closing

bool frmFileSearch::Form_KeyDown(int key, Qt::KeyboardModifiers modifiers) {
  // True tells the caller that the key is used up and must go no further.
  if (key == Qt::Key_Escape || Is_Alt_F4(key, modifiers)) {
    hide();
    return true;
  }
  if (key == Qt::Key_F7) {
    cmdPLL_Click();
    return true;
  }
  return false;
}

bool frmFileSearch::eventFilter(QObject* watched, QEvent* event) {
  // Keys are caught here before the focused control sees them, so Escape and F7 work from each
  // control; keys sent to the window itself come through keyPressEvent.
  if (event->type() == QEvent::KeyPress && watched != this) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (Form_KeyDown(k->key(), k->modifiers())) return true;
  } else if (event->type() == QEvent::MouseButtonPress && watched == listFiles->viewport()) {
    auto* m = static_cast<QMouseEvent*>(event);
    if (m->button() != Qt::LeftButton) {
      // The row under the pointer becomes the selected one, as a press of any button selects.
      const QModelIndex at = listFiles->indexAt(m->position().toPoint());
      if (at.isValid()) listFiles->setCurrentIndex(at);
      listFiles_MouseDown(m->button(), m->globalPosition().toPoint(), at.isValid() ? at.row() : -1);
      // The press ends here, so the view does not handle it a second time. The window may already
      // be gone, and nothing of it is touched after the call above.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void frmFileSearch::keyPressEvent(QKeyEvent* event) {
  if (Form_KeyDown(event->key(), event->modifiers())) return;
  QDialog::keyPressEvent(event);
}

void frmFileSearch::closeEvent(QCloseEvent* event) {
  session_->SearchStop = true;
  const QPointer<frmFileSearch> self(this);
  host_.yield();
  if (!self) return;
  // A window still showing is hidden and the close refused, so it keeps its results for the next
  // showing; one already hidden is really closed.
  if (isVisible()) {
    event->ignore();
    hide();
    return;
  }
  event->accept();
}
