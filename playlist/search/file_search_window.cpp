#include "playlist/search/file_search_window.h"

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
#include "platform/modal_loops.h"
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
const HeaderRow kHeaders[] = {
    {"FILENAME", 191, "Filename"},         {"FILEPATH", 192, "FilePath"},
    {"FILESIZE", 193, "FileSize"},         {"DATELASTUPDATED", 194, "Last Updated"},
    {"DATECREATED", 195, "Created"},
};
const int kColumnTwips[] = {4000, 4200, 1000, 1200, 1100};

template <class W>
W* named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

}  // namespace

void fillGenreCombo(QComboBox& combo, const QString& noneText) {
  combo.clear();
  combo.addItems(genreListEntries());
  combo.setItemText(0, noneText);
  combo.setCurrentIndex(0);
}

// ---------------------------------------------------------------- session and run view

// What a running search needs beyond the window: it outlives a window deleted under the search.
struct FileSearchWindow::Session {
  bool searchStop = false;
  FoundFiles foundFiles{searchStop};
  bool running = false;
};

// The run's view of the window. It lets the event loop run at most every few milliseconds, shows
// the rows added since in batches (the first ones at once), and does nothing once the window is gone.
class FileSearchWindow::RunView : public SearchRunView {
 public:
  RunView(FileSearchWindow& w, FileSearchHost& host) : w_(&w), host_(host), filesWord_(w.text(kMsgFilesRunning)) {}
  void clearRows() override {
    if (w_) w_->results_->clear();
  }
  void addRow(SearchResultRow row) override {
    if (!w_) return;
    firstRows_ = firstRows_ || w_->results_->rowCount() == 0;
    w_->results_->append(std::move(row));
  }
  int rowCount() const override { return w_ ? w_->results_->count() : 0; }
  void setListedPosition(long position) override { listed_ = position; }
  void setStatusText(const QString& text) override { status_ = text; }
  void repaint() override {
    show();
    if (w_) w_->update();
  }
  void yield() override {
    if (!w_) return;
    if (since_.isValid() && since_.elapsed() < w_->yieldEveryMs) return;
    // The list, the count and the status are redrawn some twenty times a second at most; the
    // first rows of a run show at once.
    if (firstRows_ || !shown_.isValid() || shown_.elapsed() >= 5 * w_->yieldEveryMs) show();
    host_.yield();
    since_.start();
  }
  // What was added or said since it was last shown shows now.
  void show() {
    if (!w_) return;
    w_->results_->flush();
    firstRows_ = false;
    if (listed_ > 0) w_->countLabel->setText(runningCountText(listed_, filesWord_));
    if (!status_.isNull()) w_->sbMain->showMessage(status_);
    listed_ = 0;
    status_ = QString();
    shown_.start();
  }

 private:
  QPointer<FileSearchWindow> w_;
  FileSearchHost& host_;
  QElapsedTimer since_, shown_;
  long listed_ = 0;
  bool firstRows_ = false;
  QString status_;
  const QString filesWord_;
};

// ---------------------------------------------------------------- building

FileSearchWindow::FileSearchWindow(FileSearchHost& host, QWidget* parent)
    : QDialog(parent), host_(host), session_(std::make_shared<Session>()) {
  setObjectName("FileSearchWindow");
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);
  resize(twips::sizePx(11640, 7980));
  QStyle* st = style();

  searchFrame = named(new QFrame(this), "searchFrame");
  searchButton = named(new QPushButton(st->standardIcon(QStyle::SP_FileDialogContentsView), QString(), searchFrame), "searchButton");
  haltButton = named(new QPushButton(st->standardIcon(QStyle::SP_BrowserStop), QString(), searchFrame), "haltButton");
  QFont bold = haltButton->font();
  bold.setBold(true);
  haltButton->setFont(bold);
  haltButton->hide();
  for (QPushButton* b : {searchButton, haltButton}) {
    b->setMinimumSize(twips::sizePx(705, 600));
    b->setIconSize(QSize(24, 24));
    b->setAutoDefault(false);
  }
  searchForLabel = named(new QLabel(searchFrame), "searchForLabel");
  lookInLabel = named(new QLabel(searchFrame), "lookInLabel");
  for (QLabel* l : {searchForLabel, lookInLabel}) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  namePatternBox = named(new QLineEdit(QStringLiteral("*.mp3"), searchFrame), "namePatternBox");
  folderCombo = named(new QComboBox(searchFrame), "folderCombo");
  folderCombo->setEditable(true);
  folderCombo->setInsertPolicy(QComboBox::NoInsert);
  folderCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  folderCombo->setMinimumContentsLength(20);
  browseButton = named(new QPushButton(searchFrame), "browseButton");
  browseButton->setAutoDefault(false);
  subfoldersCheck = named(new QCheckBox(searchFrame), "subfoldersCheck");
  subfoldersCheck->setChecked(true);
  tagsCheck = named(new QCheckBox(searchFrame), "tagsCheck");
  tagFrame = named(new QFrame(searchFrame), "tagFrame");
  tagFrame->setFrameShape(QFrame::StyledPanel);
  allResultsCheck = named(new QCheckBox(searchFrame), "allResultsCheck");
  countLabel = named(new QLabel(searchFrame), "countLabel");
  countLabel->setMinimumWidth(twips::toPx(3855));
  // Takes the focus away from the other controls; it has no size, so it is never seen.
  hiddenFocusButton = named(new QPushButton(this), "hiddenFocusButton");
  hiddenFocusButton->setGeometry(0, 0, 0, 0);
  hiddenFocusButton->setAutoDefault(false);

  genreCombo = named(new QComboBox(tagFrame), "genreCombo");
  auto* tags = new QGridLayout(tagFrame);
  tags->setContentsMargins(8, 6, 8, 6);
  // The seven fields with their labels, in three rows; the genre is the list, the rest text boxes.
  const struct {
    QLabel** label;
    const char* labelName;
    QLineEdit** box;
    const char* boxName;
    int row, col, span;
  } fields[] = {
      {&titleLabel, "titleLabel", &titleBox, "titleBox", 0, 0, 1},
      {&artistLabel, "artistLabel", &artistBox, "artistBox", 0, 2, 1},
      {&yearLabel, "yearLabel", &yearBox, "yearBox", 0, 4, 1},
      {&albumLabel, "albumLabel", &albumBox, "albumBox", 1, 0, 1},
      {&genreLabel, "genreLabel", nullptr, nullptr, 1, 2, 1},
      {&copyrightLabel, "copyrightLabel", &copyrightBox, "copyrightBox", 1, 4, 1},
      {&descriptionLabel, "descriptionLabel", &descriptionBox, "descriptionBox", 2, 0, 3},
  };
  for (const auto& f : fields) {
    *f.label = named(new QLabel(tagFrame), f.labelName);
    QWidget* field = genreCombo;
    if (f.box) field = *f.box = named(new QLineEdit(tagFrame), f.boxName);
    (*f.label)->setBuddy(field);
    tags->addWidget(*f.label, f.row, f.col, Qt::AlignRight);
    tags->addWidget(field, f.row, f.col + 1, 1, f.span);
  }
  descriptionBox->setMaxLength(30);
  QWidget* tabOrder[] = {titleBox, artistBox, yearBox, albumBox, genreCombo, copyrightBox, descriptionBox};
  for (int i = 1; i < 7; ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);
  tags->setColumnStretch(1, 3);
  tags->setColumnStretch(3, 3);
  tags->setColumnStretch(5, 1);

  auto* top = new QGridLayout(searchFrame);
  top->setContentsMargins(4, 6, 4, 4);
  top->addWidget(searchButton, 0, 0, 2, 1, Qt::AlignTop);
  top->addWidget(haltButton, 0, 0, 2, 1, Qt::AlignTop);
  top->addWidget(searchForLabel, 0, 1);
  top->addWidget(namePatternBox, 0, 2, 1, 2);
  top->addWidget(lookInLabel, 1, 1);
  top->addWidget(folderCombo, 1, 2, 1, 2);
  top->addWidget(subfoldersCheck, 2, 2);
  top->addWidget(browseButton, 2, 3, Qt::AlignRight);
  top->addWidget(tagsCheck, 3, 1, 1, 3);
  top->addWidget(tagFrame, 4, 1, 1, 3);
  auto* counts = new QHBoxLayout;
  counts->addWidget(allResultsCheck);
  counts->addSpacing(twips::toPx(240));
  counts->addWidget(countLabel, 1);
  top->addLayout(counts, 5, 1, 1, 3);
  top->setColumnStretch(2, 1);

  auto makeSideButton = [&](const char* name, QStyle::StandardPixmap icon) {
    auto* b = named(new QToolButton(this), name);
    b->setIcon(st->standardIcon(icon));
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setMinimumSize(twips::sizePx(705, 720));
    b->setEnabled(false);
    return b;
  };
  addToPlaylistButton = makeSideButton("addToPlaylistButton", QStyle::SP_FileDialogNewFolder);
  playButton = makeSideButton("playButton", QStyle::SP_MediaPlay);

  results_ = new SearchResultsModel(this);
  resultsList = named(new QTreeView(this), "resultsList");
  resultsList->setModel(results_);
  resultsList->setRootIsDecorated(false);
  resultsList->setUniformRowHeights(true);
  resultsList->setAllColumnsShowFocus(true);
  resultsList->setSelectionMode(QAbstractItemView::SingleSelection);
  resultsList->setSelectionBehavior(QAbstractItemView::SelectRows);
  resultsList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  resultsList->header()->setStretchLastSection(false);

  sbMain = named(new QStatusBar(this), "sbMain");
  sbMain->setSizeGripEnabled(false);

  resultsMenu = named(new QMenu(this), "resultsMenu");
  playItem = named(resultsMenu->addAction(QString()), "playItem");
  resultsMenu->addSeparator();
  addToPlaylistItem = named(resultsMenu->addAction(QString()), "addToPlaylistItem");

  auto* side = new QVBoxLayout;
  side->setContentsMargins(4, 4, 4, 4);
  side->addWidget(addToPlaylistButton);
  side->addWidget(playButton);
  side->addStretch(1);
  auto* middle = new QHBoxLayout;
  middle->setContentsMargins(0, 0, 0, 0);
  middle->addLayout(side);
  middle->addWidget(resultsList, 1);
  auto* whole = new QVBoxLayout(this);
  whole->setContentsMargins(0, 0, 0, 0);
  whole->setSpacing(0);
  whole->addWidget(searchFrame);
  whole->addLayout(middle, 1);
  whole->addWidget(sbMain);

  connect(searchButton, &QPushButton::clicked, this, [this] { searchButtonClicked(); });
  connect(haltButton, &QPushButton::clicked, this, [this] { haltButtonClicked(); });
  connect(browseButton, &QPushButton::clicked, this, [this] { browseButtonClicked(); });
  connect(playButton, &QToolButton::clicked, this, [this] { resultsListDoubleClicked(); });
  connect(addToPlaylistButton, &QToolButton::clicked, this, [this] { addToPlaylistButtonClicked(); });
  connect(playItem, &QAction::triggered, this, [this] { resultsListDoubleClicked(); });
  connect(addToPlaylistItem, &QAction::triggered, this, [this] { addToPlaylist(popupRow_); });
  connect(allResultsCheck, &QCheckBox::clicked, this, [this] { allResultsCheckClicked(); });
  connect(tagsCheck, &QCheckBox::clicked, this, [this] { tagsCheckClicked(); });
  connect(resultsList, &QTreeView::clicked, this, [this] { resultsListClicked(); });
  connect(resultsList, &QTreeView::doubleClicked, this, [this] { resultsListDoubleClicked(); });
  resultsList->viewport()->installEventFilter(this);
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

FileSearchWindow::~FileSearchWindow() {
  // A search still on the stack ends at its next step; the session it holds outlives the window.
  session_->searchStop = true;
  if (cursorSet_) QApplication::restoreOverrideCursor();
}

bool FileSearchWindow::searching() const { return session_->running; }
bool FileSearchWindow::searchStop() const { return session_->searchStop; }
const FoundFiles& FileSearchWindow::searchFiles() const { return session_->foundFiles; }

void FileSearchWindow::applyCaptions() {
  // The table's captions; the window fits them to its controls at the change (changeEvent).
  ::applyCaptions(this, captionContextOf([this](int n, const QString& english) { return host_.msg(n, english); }));
}

void FileSearchWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) fitCaptions();
}

void FileSearchWindow::fitCaptions() {
  playItem->setText(playButton->text().replace(QLatin1Char('\n'), QLatin1Char(' ')));  // before any line break below
  // The buttons beside the list break a long caption in two lines, as a picture button does, and
  // are as wide as the wider caption needs.
  int side = twips::toPx(705);
  for (QToolButton* b : {addToPlaylistButton, playButton}) {
    QString text = b->text();
    const QFontMetrics fm = b->fontMetrics();
    if (fm.horizontalAdvance(text) > twips::toPx(1200)) {
      qsizetype best = -1;
      for (qsizetype i = text.indexOf(' '); i >= 0; i = text.indexOf(' ', i + 1))
        if (best < 0 || std::abs(i - text.size() / 2) < std::abs(best - text.size() / 2)) best = i;
      if (best > 0) text[best] = QLatin1Char('\n');
      b->setText(text);
    }
    for (const QString& line : text.split('\n')) side = std::max(side, fm.horizontalAdvance(line) + 16);
  }
  for (QToolButton* b : {addToPlaylistButton, playButton}) b->setMinimumWidth(side);
  QStringList headers;
  for (const HeaderRow& h : kHeaders) headers << host_.msg(h.number, QString::fromLatin1(h.english));
  results_->setHeaders(headers);
  results_->setBytesWord(host_.msg(100, "bytes"));
  if (genreCombo->count() > 0) genreCombo->setItemText(0, text(kMsgNoGenre));
  // The Part's widths, widened where a header or a date would not show whole.
  const QFontMetrics fm(resultsList->font());
  const QString sample = QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 59, 59)), QLocale::ShortFormat);
  for (int c = 0; c < SearchResultsModel::ColumnCount; ++c) {
    int w = std::max(twips::toPx(kColumnTwips[c]), fm.horizontalAdvance(headers[c]) + 24);
    if (c >= SearchResultsModel::LastUpdated) w = std::max(w, fm.horizontalAdvance(sample) + 16);
    resultsList->header()->resizeSection(c, w);
  }
}

void FileSearchWindow::loadWindow() {
  if (loaded_) return;
  loaded_ = true;
  applyCaptions();
  fillGenreCombo(*genreCombo, text(kMsgNoGenre));
  loadAddressHistory();
  tagsCheckClicked();
  folderCombo->setEditText(readLastSearchFolder(host_.settings()));
  namePatternBox->setText(readLastSearchPattern(host_.settings()));
}

void FileSearchWindow::showModal(QWidget* owner) {
  loadWindow();
  if (!shownOnce_) {
    shownOnce_ = true;
    // Over the main window, but never off the screen: the main window is far smaller.
    centreWindow(this, owner);
  }
  if (execDepth_ > 0) {
    // The earlier showing's loop has not returned yet (a search runs on hidden): show again only.
    show();
    raise();
    activateWindow();
    return;
  }
  ++execDepth_;
  const QPointer<FileSearchWindow> self(this);
  // Closed by the program's end as by its close box: a search under way stops.
  modal_loops::exec(*this, [this] { close(); });
  if (self) --execDepth_;
}

// ---------------------------------------------------------------- search

void FileSearchWindow::setBusyCursor(bool on) {
  if (on == cursorSet_) return;
  cursorSet_ = on;
  if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}

void FileSearchWindow::setSearching(bool on) {
  searchButton->setVisible(!on);
  haltButton->setVisible(on);
  for (QWidget* w : {static_cast<QWidget*>(folderCombo), static_cast<QWidget*>(browseButton),
                     static_cast<QWidget*>(allResultsCheck), static_cast<QWidget*>(resultsList)})
    w->setEnabled(!on);
  setBusyCursor(on);
  // Painted at the next pass of the event loop, which the search takes at once.
  update();
}

void FileSearchWindow::searchButtonClicked() {
  const std::shared_ptr<Session> session = session_;
  if (session->running) return;  // one search at a time, whatever clicks were queued
  const QPointer<FileSearchWindow> self(this);
  hiddenFocusButton->setFocus();
  addToPlaylistButton->setEnabled(false);
  playButton->setEnabled(false);
  session->running = true;
  session->searchStop = false;
  setSearching(true);

  RunView view(*this, host_);
  // Whatever way the run ends, the search is over: no stop request is left standing, the scanner
  // forgets the view, and a window that still exists is unlocked.
  struct Finish {
    std::shared_ptr<Session> session;
    QPointer<FileSearchWindow> window;
    ~Finish() {
      session->foundFiles.yield = nullptr;
      session->foundFiles.status = nullptr;
      session->searchStop = false;
      session->running = false;
      if (window) window->setSearching(false);
    }
  } finish{session, self};

  const QString folderTyped = trimBlanks(folderCombo->currentText());
  searchFolder = folderTyped;
  storeLastSearchTexts(host_.settings(), folderTyped, trimBlanks(namePatternBox->text()));
  selectedName.clear();
  selectedFolder.clear();

  SearchRequest request;
  request.folderText = folderCombo->currentText();
  request.patternText = namePatternBox->text();
  request.subfolders = subfoldersCheck->isChecked();
  request.tagFiltering = tagsCheck->isChecked();
  if (request.tagFiltering)
    request.fields = {titleBox->text(), artistBox->text(), albumBox->text(), copyrightBox->text(),
                      descriptionBox->text(), yearBox->text(), genreCombo->currentText()};
  session->foundFiles.yield = [&view] { view.yield(); };
  session->foundFiles.status = [&view](const QString& t) { view.setStatusText(t); };
  FileSearchHost& host = host_;
  FileSearchRun run(session->foundFiles, session->searchStop, host.tagSource(), view,
                    [&host](int n, const QString& e) { return host.msg(n, e); });
  const QString folder = run.searchFiles(request);
  view.show();
  if (!self) return;
  searchFolder = folder;
  host.yield();
  if (!self) return;
  addAddressToHistory(searchFolder);
}

void FileSearchWindow::haltButtonClicked() {
  session_->searchStop = true;
  const QPointer<FileSearchWindow> self(this);
  host_.yield();
  if (!self) return;
  hiddenFocusButton->setFocus();
  searchButton->show();
  browseButton->setEnabled(true);
  folderCombo->setEnabled(true);
  haltButton->hide();
  setBusyCursor(false);
}

// ---------------------------------------------------------------- folder box

void FileSearchWindow::addAddressToHistory(const QString& folder) {
  QStringList current;
  for (int i = 0; i < folderCombo->count(); ++i) current << folderCombo->itemText(i);
  writeSearchHistory(host_.settings(), folder, current);
  loadAddressHistory();
}

void FileSearchWindow::loadAddressHistory() {
  const QString aside = folderCombo->currentText();
  folderCombo->clear();
  folderCombo->addItems(readSearchHistory(host_.settings()));
  folderCombo->setEditText(aside);
  if (QLineEdit* e = folderCombo->lineEdit()) e->selectAll();
}

void FileSearchWindow::browseButtonClicked() {
  QString start = trimBlanks(folderCombo->currentText());
  if (start.isEmpty()) start = host_.lastFolder();
  const QString title = host_.msg(453, "Seek In:") + " " + start;
  const QString chosen = host_.browseForFolder(this, start, title);
  if (chosen.isEmpty()) return;
  folderCombo->setEditText(chosen);
  haltButton->hide();
  const QPointer<FileSearchWindow> self(this);
  host_.yield();
  if (self) searchButton->setFocus();
}

// ---------------------------------------------------------------- results

QString FileSearchWindow::text(const MessageText& message) const {
  return host_.msg(message.number, QString::fromLatin1(message.english));
}

QString FileSearchWindow::checkedCountText(int rows) const {
  return checkedCountCaption(rows, checkedCount, host_.msg(190, "Selected"), text(kMsgFilesChecked));
}

int FileSearchWindow::selectedRow() const {
  const QModelIndexList rows = resultsList->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

bool FileSearchWindow::chooseRow(const SearchResultRow& row) {
  selectedName = row.name;
  host_.setLastFolder(ts::ensureSuffix(row.folder, "/"));
  const QPointer<FileSearchWindow> self(this);
  host_.yield();
  return !self.isNull();
}

void FileSearchWindow::resultsListClicked() {
  for (QLineEdit* e : {titleBox, artistBox, albumBox, copyrightBox, descriptionBox, yearBox}) e->clear();
  genreCombo->setCurrentIndex(0);
  const int n = results_->count();
  addToPlaylistButton->setEnabled(false);
  checkedCount = results_->checkedCount();
  addToPlaylistButton->setEnabled(checkedCount > 0);
  countLabel->setText(checkedCountText(n));
  const int i = selectedRow();
  if (i < 0) return;
  const SearchResultRow row = results_->row(i);
  const QPointer<FileSearchWindow> self(this);
  const int click = ++clicks_;
  if (!chooseRow(row)) return;
  // The tags are read off the GUI thread, the event loop running meanwhile; a later click that
  // came in during the reading has filled the fields with its own file's tags.
  FileSearchHost& host = host_;
  const TagFieldTexts shown = tagFieldsShown(host.tagSource(), row.path(), tagKindOf(FileProperties(row.file).sExtension()),
                                               [&host] { host.yield(); });
  host.yield();
  if (!self || click != clicks_) return;
  titleBox->setText(shown.title);
  artistBox->setText(shown.artist);
  albumBox->setText(shown.album);
  copyrightBox->setText(shown.copyright);
  descriptionBox->setText(shown.description);
  yearBox->setText(shown.year);
  genreCombo->setCurrentIndex(std::max<int>(0, int(genreListEntries().indexOf(shown.genre))));
  addToPlaylistItem->setEnabled(true);
  if (n > 0) {
    selectedName = row.name;
    selectedFolder = row.folder;
    playButton->setEnabled(true);
  }
}

void FileSearchWindow::resultsListDoubleClicked() {
  const int i = selectedRow();
  if (i < 0) return;
  session_->searchStop = true;
  const SearchResultRow row = results_->row(i);
  const QPointer<FileSearchWindow> self(this);
  if (!chooseRow(row)) return;
  host_.openChosenFile(row.path());
  if (!self) return;
  hide();
  host_.yield();
}

void FileSearchWindow::addToPlaylistButtonClicked() { addToPlaylist(-1); }

void FileSearchWindow::addToPlaylist(int popupRow) {
  hiddenFocusButton->setFocus();
  resultsList->setEnabled(false);
  // The files are taken first: adding lets the event loop run.
  std::vector<std::filesystem::path> checked;
  if (popupRow >= 0 && popupRow < results_->count() && !results_->row(popupRow).checked)
    checked.push_back(results_->row(popupRow).path());
  else
    for (int i = 0; i < results_->count(); ++i)
      if (results_->row(i).checked) checked.push_back(results_->row(i).path());
  const QPointer<FileSearchWindow> self(this);
  // Media files go in runs, each added in one go; a playlist file is merged where it stands.
  std::vector<std::filesystem::path> run;
  auto addRun = [&] {
    if (!run.empty()) host_.addPlaylistEntries(run);
    run.clear();
    return bool(self);
  };
  for (const std::filesystem::path& file : checked) {
    if (!isPlaylistFile(pathText(file), PlaylistEntryPoint::SearchAdd)) {
      run.push_back(file);
      continue;
    }
    if (!addRun()) return;
    host_.addPlaylistFile(file);
    if (!self) return;
  }
  if (!addRun()) return;
  resultsList->setEnabled(!session_->running);
  hide();
  host_.yield();
}

void FileSearchWindow::allResultsCheckClicked() {
  addToPlaylistButton->setEnabled(false);
  checkedCount = 0;
  resultsList->setEnabled(false);
  const int n = results_->count();
  if (allResultsCheck->isChecked()) {
    results_->setAllChecked(true);
    checkedCount = n;
  } else {
    resultsList->clearSelection();
    results_->setAllChecked(false);
  }
  resultsList->setEnabled(true);
  countLabel->setText(checkedCountText(n));
  const QPointer<FileSearchWindow> self(this);
  host_.yield();
  if (self && checkedCount > 0) addToPlaylistButton->setEnabled(true);
}

void FileSearchWindow::tagsCheckClicked() {
  const bool on = tagsCheck->isChecked();
  tagFrame->setEnabled(on);
  const QPalette app = QApplication::palette();
  for (QWidget* w : {static_cast<QWidget*>(titleBox), static_cast<QWidget*>(artistBox), static_cast<QWidget*>(albumBox),
                     static_cast<QWidget*>(copyrightBox), static_cast<QWidget*>(descriptionBox),
                     static_cast<QWidget*>(yearBox), static_cast<QWidget*>(genreCombo)}) {
    w->setEnabled(on);
    QPalette p = w->palette();
    p.setColor(QPalette::Base, on ? app.color(QPalette::Base) : app.color(QPalette::Button));
    p.setColor(QPalette::Text, on ? app.color(QPalette::ButtonText) : app.color(QPalette::Dark));
    w->setPalette(p);
  }
  for (QLabel* l : {titleLabel, artistLabel, albumLabel, copyrightLabel, descriptionLabel, yearLabel, genreLabel}) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, on ? app.color(QPalette::ButtonText) : app.color(QPalette::Dark));
    l->setPalette(p);
  }
}

void FileSearchWindow::resultsListMousePressed(Qt::MouseButton button, const QPoint& globalPos, int row) {
  if (button == Qt::LeftButton) return;
  const QPointer<FileSearchWindow> self(this);
  resultsListClicked();
  // Off the rows there is nothing for the menu to act on.
  if (!self || row < 0 || selectedName.isEmpty()) return;
  popupRow_ = row;
  addToPlaylistItem->setVisible(true);
  playItem->setVisible(true);
  resultsMenu->setDefaultAction(playItem);
  resultsMenu->popup(globalPos);
}

// ---------------------------------------------------------------- keys and closing

bool FileSearchWindow::windowKeyPressed(int key, Qt::KeyboardModifiers modifiers) {
  if (key == Qt::Key_Escape || isAltF4(key, modifiers)) {
    hide();
    return true;
  }
  if (key == Qt::Key_F7) {
    addToPlaylistButtonClicked();
    return true;
  }
  return false;
}

bool FileSearchWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched != this) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (windowKeyPressed(k->key(), k->modifiers())) return true;
  } else if (event->type() == QEvent::MouseButtonPress && watched == resultsList->viewport()) {
    auto* m = static_cast<QMouseEvent*>(event);
    if (m->button() != Qt::LeftButton) {
      // The row under the pointer becomes the selected one, as a press of any button selects.
      const QModelIndex at = resultsList->indexAt(m->position().toPoint());
      if (at.isValid()) resultsList->setCurrentIndex(at);
      resultsListMousePressed(m->button(), m->globalPosition().toPoint(), at.isValid() ? at.row() : -1);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void FileSearchWindow::keyPressEvent(QKeyEvent* event) {
  if (windowKeyPressed(event->key(), event->modifiers())) return;
  QDialog::keyPressEvent(event);
}

void FileSearchWindow::closeEvent(QCloseEvent* event) {
  session_->searchStop = true;
  const QPointer<FileSearchWindow> self(this);
  host_.yield();
  if (!self) return;
  if (isVisible()) {
    event->ignore();
    hide();
    return;
  }
  event->accept();
}
