/*
 * Builds and runs the search dialog, from the typed pattern and folder to the files played or
 * added to the playlist. A search request goes to a FileSearchRun, whose batches come back through
 * showSearchBatch into the results model until endSearch puts the controls back. Clicking a result
 * reads its tags, possibly in the background, and numbered clicks keep a late answer from
 * overwriting a newer one. Calls to the host may destroy the window, so a QPointer is checked
 * before members are used again. Hiding keeps the window and its results for the next showing.
 */
#include "playlist/search/file_search_window.h"

#include <QAction>
#include <QApplication>
#include <QWindow>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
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
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/shared_procs.h"
#include "app/twips.h"
#include "platform/file_system.h"
#include "platform/modal_loops.h"
#include "platform/probe_worker.h"
#include "playlist/playlist_files.h"
#include "playlist/search/file_properties.h"
#include "playlist/search/file_search_host.h"
#include "playlist/search/folder_history.h"
#include "playlist/search/genre_list.h"
#include "playlist/search/search_messages.h"
#include "playlist/search/search_results_model.h"
#include "playlist/search/search_run.h"
#include "playlist/search/tag_filters.h"
#include "windows/captions/caption_table.h"
#include "windows/dialogs/key_preview.h"
#include "windows/window_placing.h"

namespace {

// The list's column headers (name, message number, English text) and their widths in twips.
struct HeaderRow {
  const char* column;
  int number;
  const char* english;
};
// Indexed by the model's column number, as are the widths below, so both tables must keep the
// model's column order and have an entry for each of its columns.
const HeaderRow kHeaders[] = {
    {"FILENAME", 191, "Filename"},         {"FILEPATH", 192, "FilePath"},
    {"FILESIZE", 193, "FileSize"},         {"DATELASTUPDATED", 194, "Last Updated"},
    {"DATECREATED", 195, "Created"},
};
const int kColumnTwips[] = {4000, 4200, 1000, 1200, 1100};

// Hands the widget back with its own type, so that it can be created, named and assigned in one
// expression.
template <class W>
W* named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

}  // namespace

// Entry 0 of the genre list is overwritten with the "no genre" text. The other entries keep their
// positions, which showClickedTags relies on when it looks up a genre's index.
void fillGenreCombo(QComboBox& combo, const QString& noneText) {
  combo.clear();
  combo.addItems(genreListEntries());
  combo.setItemText(0, noneText);
  combo.setCurrentIndex(0);
}

// ---------------------------------------------------------------- building

FileSearchWindow::FileSearchWindow(FileSearchHost& host, QWidget* parent)
    : QDialog(parent), host_(host) {
  // The constructor leaves captions, genres, history and the stored texts to loadWindow, which
  // must run before the window is of use.
  setObjectName("FileSearchWindow");
  // A dialog for the window manager (a window it keeps above the one it belongs to): the windows
  // it is opened from are tool windows, which are kept above the program's ordinary windows.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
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
    // Push buttons in a QDialog are auto-default, so Enter in a text box would press one of them.
    // It is switched off for the push buttons made here.
    b->setAutoDefault(false);
  }
  searchForLabel = named(new QLabel(searchFrame), "searchForLabel");
  lookInLabel = named(new QLabel(searchFrame), "lookInLabel");
  for (QLabel* l : {searchForLabel, lookInLabel}) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  namePatternBox = named(new QLineEdit(QStringLiteral("*.mp3"), searchFrame), "namePatternBox");
  folderCombo = named(new QComboBox(searchFrame), "folderCombo");
  folderCombo->setEditable(true);
  // Enter in the box adds nothing to the list; its entries come from the stored history through
  // loadAddressHistory.
  folderCombo->setInsertPolicy(QComboBox::NoInsert);
  // Sized by a fixed number of characters, so a long folder path in the history does not widen the
  // window.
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
  // The table holds the addresses of the member pointers, so the loop fills the members
  // themselves. The genre row has no box and falls back to genreCombo, which must therefore exist
  // already.
  for (const auto& f : fields) {
    *f.label = named(new QLabel(tagFrame), f.labelName);
    QWidget* field = genreCombo;
    if (f.box) field = *f.box = named(new QLineEdit(tagFrame), f.boxName);
    (*f.label)->setBuddy(field);
    tags->addWidget(*f.label, f.row, f.col, Qt::AlignRight);
    tags->addWidget(field, f.row, f.col + 1, 1, f.span);
  }
  descriptionBox->setMaxLength(30);
  // Qt's default tab order follows creation, which would put the genre list first; this chain
  // follows the rows as they are seen.
  QWidget* tabOrder[] = {titleBox, artistBox, yearBox, albumBox, genreCombo, copyrightBox, descriptionBox};
  for (int i = 1; i < 7; ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);
  tags->setColumnStretch(1, 3);
  tags->setColumnStretch(3, 3);
  tags->setColumnStretch(5, 1);

  auto* top = new QGridLayout(searchFrame);
  top->setContentsMargins(4, 6, 4, 4);
  top->addWidget(searchButton, 0, 0, 2, 1, Qt::AlignTop);
  // Shares the cell of searchButton. setSearching shows one of the two and hides the other, so the
  // layout does not shift.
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

  statusLine = named(new QStatusBar(this), "statusLine");
  statusLine->setSizeGripEnabled(false);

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
  whole->addWidget(statusLine);

  connect(searchButton, &QPushButton::clicked, this, [this] { searchButtonClicked(); });
  connect(haltButton, &QPushButton::clicked, this, [this] { haltButtonClicked(); });
  connect(browseButton, &QPushButton::clicked, this, [this] { browseButtonClicked(); });
  connect(playButton, &QToolButton::clicked, this, [this] { resultsListDoubleClicked(); });
  connect(addToPlaylistButton, &QToolButton::clicked, this, [this] { addToPlaylistButtonClicked(); });
  connect(playItem, &QAction::triggered, this, [this] { resultsListDoubleClicked(); });
  // The menu item passes the row the menu was opened on, while the button and F7 pass -1 and so
  // act on the checked rows.
  connect(addToPlaylistItem, &QAction::triggered, this, [this] { addToPlaylist(popupRow_); });
  // The clicked signal comes from the user and not from setChecked, so code that changes a check
  // box must call the handler itself.
  connect(allResultsCheck, &QCheckBox::clicked, this, [this] { allResultsCheckClicked(); });
  connect(tagsCheck, &QCheckBox::clicked, this, [this] { tagsCheckClicked(); });
  connect(resultsList, &QTreeView::clicked, this, [this] { resultsListClicked(); });
  connect(resultsList, &QTreeView::doubleClicked, this, [this] { resultsListDoubleClicked(); });
  resultsList->viewport()->installEventFilter(this);
  // Reaches the children that exist at this moment, so it has to stay after the last control is
  // made; a widget added later would miss the window's keys.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

FileSearchWindow::~FileSearchWindow() {
  // The run goes first: it stops its worker, and nothing of it reaches the window after.
  run_.reset();
  // The override cursor belongs to the whole application and would stay a wait cursor after the
  // window is gone.
  if (cursorSet_) QApplication::restoreOverrideCursor();
}

bool FileSearchWindow::searching() const { return run_ && run_->running(); }

void FileSearchWindow::applyCaptions() {
  // The table's captions; the window fits them to its controls at the change (changeEvent).
  ::applyCaptions(this, captionContextOf([this](int n, const QString& english) { return host_.msg(n, english); }));
}

void FileSearchWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) fitCaptions();
}

void FileSearchWindow::fitCaptions() {
  // The button's caption may still hold a line break from an earlier fitting, and the menu item
  // shows it on one line.
  playItem->setText(playButton->text().replace(QLatin1Char('\n'), QLatin1Char(' ')));  // before any line break below
  // The buttons beside the list break a long caption in two lines, as a picture button does, and
  // are as wide as the wider caption needs.
  int side = twips::toPx(705);
  for (QToolButton* b : {addToPlaylistButton, playButton}) {
    QString text = b->text();
    const QFontMetrics fm = b->fontMetrics();
    if (fm.horizontalAdvance(text) > twips::toPx(1200)) {
      // Finds the space nearest the middle. For "Add to playlist" (15 characters, middle 7) the
      // spaces are at 3 and 6, at distances 4 and 1, so it breaks after "Add to". On a tie the
      // earlier space stays. A caption without a space keeps its one line and widens both buttons
      // instead.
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
  // On the first call loadWindow has not filled the list yet, so there may be no entry to rename.
  if (genreCombo->count() > 0) genreCombo->setItemText(0, text(kMsgNoGenre));
  // The Part's widths, widened where a header or a date would not show whole.
  const QFontMetrics fm(resultsList->font());
  // A date with two digits in day, month, hour, minute and second, so that it comes out about as
  // long as the locale's short format gets.
  const QString sample = QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 59, 59)), QLocale::ShortFormat);
  for (int c = 0; c < SearchResultsModel::ColumnCount; ++c) {
    int w = std::max(twips::toPx(kColumnTwips[c]), fm.horizontalAdvance(headers[c]) + 24);
    // The columns from LastUpdated on hold dates, so they must fit the sample as well as their
    // header.
    if (c >= SearchResultsModel::LastUpdated) w = std::max(w, fm.horizontalAdvance(sample) + 16);
    resultsList->header()->resizeSection(c, w);
  }
}

// Runs once, at the first showing. The stored folder is put in after the history is loaded,
// because loadAddressHistory restores whatever text the box held before.
void FileSearchWindow::loadWindow() {
  if (loaded_) return;
  loaded_ = true;
  applyCaptions();
  fillGenreCombo(*genreCombo, text(kMsgNoGenre));
  loadAddressHistory();
  // No click has happened yet, so the handler is called directly to bring the tag fields into line
  // with the check box.
  tagsCheckClicked();
  folderCombo->setEditText(readLastSearchFolder(host_.settings()));
  namePatternBox->setText(readLastSearchPattern(host_.settings()));
}

void FileSearchWindow::showModal(QWidget* owner) {
  loadWindow();
  // Centred at the first showing only; later showings leave the window where the user put it.
  if (!shownOnce_) {
    shownOnce_ = true;
    // Over the main window, but never off the screen: the main window is far smaller.
    centreWindow(this, owner);
  }
  // In this case the call returns at once, without waiting for the window to be closed, since the
  // earlier call's loop is still the one that waits.
  if (execDepth_ > 0) {
    // The earlier showing's loop has not returned yet (a search runs on hidden): show again only.
    show();
    raise();
    activateWindow();
    return;
  }
  // Above the window it is opened from, while that one is in sight (a hidden one would take it
  // out of sight with it).
  QWindow* ownerWindow = owner && owner->isVisible() && !owner->isMinimized() ? owner->window()->windowHandle() : nullptr;
  // Forces the native window into being; before that windowHandle() may be null and there would be
  // nothing to set the parent on.
  winId();
  if (windowHandle()) windowHandle()->setTransientParent(ownerWindow);
  ++execDepth_;
  const QPointer<FileSearchWindow> self(this);
  // Closed by the program's end as by its close box: a search under way stops.
  modal_loops::exec(*this, [this] { close(); });
  // The window may have been destroyed while the nested loop ran, and then its counter must not be
  // touched.
  if (self) --execDepth_;
}

// ---------------------------------------------------------------- search

void FileSearchWindow::setBusyCursor(bool on) {
  // Qt stacks override cursors, so each set needs exactly one restore. The guard makes repeated
  // calls harmless, as when haltButtonClicked switches off a cursor that endSearch has already
  // restored.
  if (on == cursorSet_) return;
  cursorSet_ = on;
  if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}

// Swaps the search and halt buttons and locks the controls that must not change during a run. The
// results list is among them, since rows are still being appended to it.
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

// Resets the state of the last search, collects the request from the controls and starts the run.
// The results then arrive through showSearchBatch, so this returns while the search is still going
// on.
void FileSearchWindow::searchButtonClicked() {
  if (searching()) return;  // one search at a time, whatever clicks were queued
  // Moves the focus away before the clicked button is hidden, so that Qt does not pass it to some
  // other control.
  hiddenFocusButton->setFocus();
  addToPlaylistButton->setEnabled(false);
  playButton->setEnabled(false);
  searchStop_ = false;
  setSearching(true);

  const QString folderTyped = trimBlanks(folderCombo->currentText());
  searchFolder = folderTyped;
  // The trimmed texts go to the settings and to searchFolder; the request below carries the boxes'
  // text as typed.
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
  // The run is made at the first search and reused. Connecting again for each search would deliver
  // every batch several times. The callback holds a reference to the host, which must outlive the
  // run.
  if (!run_) {
    FileSearchHost& host = host_;
    run_ = std::make_unique<FileSearchRun>(host.tagSource(), [&host](int n, const QString& e) { return host.msg(n, e); });
    connect(run_.get(), &FileSearchRun::progressed, this, &FileSearchWindow::showSearchBatch);
  }
  // Copied before each start, so a change to either value takes effect at the next search.
  run_->handEveryMs = handEveryMs;
  run_->filesPerBatch = filesPerBatch;
  results_->clear();
  // The count is the new run's from its start: none gone through yet.
  countLabel->setText(runningCountText(0, text(kMsgFilesRunning)));
  run_->start(request);
}

// Takes the rows out of the batch by moving them, so the batch must not be read for its rows
// afterwards.
void FileSearchWindow::showSearchBatch(SearchBatch& batch) {
  results_->append(std::move(batch.rows));
  results_->flush();
  countLabel->setText(runningCountText(batch.examined, text(kMsgFilesRunning)));
  // A null status means there is nothing new to say and leaves the old message; an empty but
  // non-null one would replace it.
  if (!batch.status.isNull()) statusLine->showMessage(batch.status);
  if (batch.last) {
    update();
    endSearch();
  }
  // Sent after endSearch, so on the last batch a listener already finds the controls back in their
  // idle state.
  emit searchProgressed();
}

// Reached from the last batch or from haltSearch. The folder typed by the user is replaced by the
// one the run reports, and that is the one that enters the history.
void FileSearchWindow::endSearch() {
  statusLine->showMessage(run_->resultLine(results_->count()));
  searchFolder = run_->folder();
  addAddressToHistory(searchFolder);
  // No stop request is left standing once the search is over.
  searchStop_ = false;
  setSearching(false);
}

// Returns true when it stopped a run. endSearch is called only if halt() reports success, so a
// halt with nothing under way leaves the status line and the history alone.
bool FileSearchWindow::haltSearch() {
  searchStop_ = true;
  if (!run_ || !run_->halt()) return false;
  endSearch();
  return true;
}

// Puts the controls back itself, whatever haltSearch returned, so the window does not stay locked
// when there was no run left to stop.
void FileSearchWindow::haltButtonClicked() {
  haltSearch();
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
  // Clearing the box empties its edit text, and the first item added becomes the current one and
  // fills it again. The typed text is therefore set aside and put back, then selected so that
  // typing replaces it.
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
  // An empty answer means the user cancelled, and the box keeps its text.
  if (chosen.isEmpty()) return;
  folderCombo->setEditText(chosen);
  haltButton->hide();
  searchButton->setFocus();
}

// ---------------------------------------------------------------- results

QString FileSearchWindow::text(const MessageText& message) const {
  return host_.msg(message.number, QString::fromLatin1(message.english));
}

// Reads the member checkedCount, so callers must bring that up to date first.
QString FileSearchWindow::checkedCountText(int rows) const {
  return checkedCountCaption(rows, checkedCount, host_.msg(190, "Selected"), text(kMsgFilesChecked));
}

// The list allows a single selection, so the first row is the only one; -1 means none is selected.
int FileSearchWindow::selectedRow() const {
  const QModelIndexList rows = resultsList->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void FileSearchWindow::chooseRow(const SearchResultRow& row) {
  selectedName = row.name;
  // The host's last folder ends with "/", so "/music" is stored as "/music/".
  host_.setLastFolder(file_search::ensureSuffix(row.folder, "/"));
}

// Shows the clicked file's tags in the same boxes that hold the search filters, so the filters
// typed there are cleared, even when no row turns out to be selected.
void FileSearchWindow::resultsListClicked() {
  for (QLineEdit* e : {titleBox, artistBox, albumBox, copyrightBox, descriptionBox, yearBox}) e->clear();
  genreCombo->setCurrentIndex(0);
  const int n = results_->count();
  addToPlaylistButton->setEnabled(false);
  // Counted afresh, since the click may have been on a row's check box.
  checkedCount = results_->checkedCount();
  addToPlaylistButton->setEnabled(checkedCount > 0);
  countLabel->setText(checkedCountText(n));
  const int i = selectedRow();
  if (i < 0) return;
  // A copy, because the answer may come back after the list has been changed.
  const SearchResultRow row = results_->row(i);
  // Numbers this click; the callbacks below carry the number, and showClickedTags compares it with
  // the latest.
  const int click = ++clicks_;
  chooseRow(row);
  // The tags are read off the GUI thread and shown when they come back; a later click that came
  // in meanwhile shows its own file's tags instead.
  SearchTagSource& source = host_.tagSource();
  const TagKind kind = tagKindOf(FileProperties(row.file).extension());
  TagReading reading = kind == TagKind::None ? nullptr : source.detachedReading(row.path(), kind);
  // Without a background reading, either because the file is of no tagged kind or because the
  // source offers none, the fields are filled at once on this thread.
  if (!reading) {
    showClickedTags(click, row, n, tagFieldsShown(source, row.path(), kind));
    return;
  }
  // The answer comes back to the window, if it still lives.
  probeThen(*this, std::move(reading), [this, click, row, n](const FileTagFields& read) {
    showClickedTags(click, row, n, tagFieldTextsOf(read));
  });
  // A reading that does not come back in time counts as a file without tags.
  QTimer::singleShot(kTagReadBudget, this, [this, click, row, n, kind] {
    showClickedTags(click, row, n, tagFieldTextsOf(FileTagFields{kind, std::nullopt, std::nullopt}));
  });
}

void FileSearchWindow::showClickedTags(int click, const SearchResultRow& row, int rows, const TagFieldTexts& shown) {
  // Drops stale and second answers. If row A was click 3 and row B is click 4, the answer for 3 is
  // refused because clicks_ is 4. Once the answer for 4 is shown, tagsShownFor_ is 4 and the timer
  // of the same click does nothing.
  if (click != clicks_ || tagsShownFor_ == click) return;
  tagsShownFor_ = click;
  titleBox->setText(shown.title);
  artistBox->setText(shown.artist);
  albumBox->setText(shown.album);
  copyrightBox->setText(shown.copyright);
  descriptionBox->setText(shown.description);
  yearBox->setText(shown.year);
  // indexOf gives -1 for a genre that is not in the list, and that becomes 0, the "no genre"
  // entry.
  genreCombo->setCurrentIndex(std::max<int>(0, int(genreListEntries().indexOf(shown.genre))));
  addToPlaylistItem->setEnabled(true);
  if (rows > 0) {
    selectedName = row.name;
    selectedFolder = row.folder;
    playButton->setEnabled(true);
  }
}

// Serves the double click, the play button and the menu's play item, so it goes by the selected
// row and not by an argument. A running search is halted before the file is opened.
void FileSearchWindow::resultsListDoubleClicked() {
  const int i = selectedRow();
  if (i < 0) return;
  haltSearch();
  const SearchResultRow row = results_->row(i);
  const QPointer<FileSearchWindow> self(this);
  chooseRow(row);
  host_.openChosenFile(row.path());
  // Opening the file may have destroyed this window, and hide() would then act on a dead object.
  if (!self) return;
  hide();
}

void FileSearchWindow::addToPlaylistButtonClicked() { addToPlaylist(-1); }

// A menu opened on an unchecked row adds that row alone; otherwise the checked rows are added.
// With rows 2 and 5 checked, the menu on row 3 adds row 3, and the menu on row 5 adds both 2 and
// 5. With nothing to add the window is still hidden.
void FileSearchWindow::addToPlaylist(int popupRow) {
  hiddenFocusButton->setFocus();
  resultsList->setEnabled(false);
  // The files are taken first: adding may reach other windows.
  std::vector<std::filesystem::path> checked;
  if (popupRow >= 0 && popupRow < results_->count() && !results_->row(popupRow).checked)
    checked.push_back(results_->row(popupRow).path());
  else
    for (int i = 0; i < results_->count(); ++i)
      if (results_->row(i).checked) checked.push_back(results_->row(i).path());
  const QPointer<FileSearchWindow> self(this);
  // Media files go in runs, each added in one go; a playlist file is merged where it stands.
  std::vector<std::filesystem::path> run;
  // Hands over the files gathered so far and reports whether the window survived; on false the
  // caller must return without touching a member.
  auto addRun = [&] {
    if (!run.empty()) host_.addPlaylistEntries(run);
    run.clear();
    return bool(self);
  };
  // Keeps the order of the list. For a, b, P, c with P a playlist file, a and b go in together,
  // then P is merged, then c is added by the last addRun.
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
  // The list stays locked if a search is still filling it; endSearch unlocks it then.
  resultsList->setEnabled(!searching());
  hide();
}

// Checks or unchecks the whole list at once. The count is set directly to the number of rows or to
// 0, and with an empty list the add button stays disabled even when the box is checked.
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
  if (checkedCount > 0) addToPlaylistButton->setEnabled(true);
}

// Enables the tag fields and recolours them by hand. The colours are taken from the application's
// palette at each call, so switching back on restores the present scheme and not a remembered one.
void FileSearchWindow::tagsCheckClicked() {
  const bool on = tagsCheck->isChecked();
  tagFrame->setEnabled(on);
  const QPalette app = QApplication::palette();
  for (QWidget* w : {static_cast<QWidget*>(titleBox), static_cast<QWidget*>(artistBox), static_cast<QWidget*>(albumBox),
                     static_cast<QWidget*>(copyrightBox), static_cast<QWidget*>(descriptionBox),
                     static_cast<QWidget*>(yearBox), static_cast<QWidget*>(genreCombo)}) {
    w->setEnabled(on);
    QPalette p = w->palette();
    // Without a colour group setColor covers the active, inactive and disabled states alike, so
    // the disabled fields show these colours too.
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

// Left presses are dealt with by the list's clicked signal. For the others the click handler runs
// first, because chooseRow there sets selectedName, which the test below needs.
void FileSearchWindow::resultsListMousePressed(Qt::MouseButton button, const QPoint& globalPos, int row) {
  if (button == Qt::LeftButton) return;
  const QPointer<FileSearchWindow> self(this);
  resultsListClicked();
  // Off the rows there is nothing for the menu to act on.
  if (!self || row < 0 || selectedName.isEmpty()) return;
  // Remembered because popup() returns at once and the add item is triggered later.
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
  // A drop-down list's pop-up is a window of its own inside this one: its keys (Esc closing the
  // list) are the list's, not the window's.
  if (event->type() == QEvent::KeyPress && watched != this && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    auto* k = static_cast<QKeyEvent*>(event);
    // Seen here before the child gets it, so F7 and Escape work from inside a text box; a key that
    // is not consumed goes on to the child.
    if (windowKeyPressed(k->key(), k->modifiers())) return true;
  } else if (event->type() == QEvent::MouseButtonPress && watched == resultsList->viewport()) {
    auto* m = static_cast<QMouseEvent*>(event);
    if (m->button() != Qt::LeftButton) {
      // The row under the pointer becomes the selected one, as a press of any button selects.
      const QModelIndex at = resultsList->indexAt(m->position().toPoint());
      if (at.isValid()) resultsList->setCurrentIndex(at);
      resultsListMousePressed(m->button(), m->globalPosition().toPoint(), at.isValid() ? at.row() : -1);
      // The list never sees this press, which is why the row had to be made current by hand above.
      // Off the rows the selection stays as it was and -1 keeps the menu from opening.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Covers the case where the window itself has the focus, since the event filter leaves out its own
// keys. It comes before QDialog, which would handle Escape in its own way.
void FileSearchWindow::keyPressEvent(QKeyEvent* event) {
  if (windowKeyPressed(event->key(), event->modifiers())) return;
  QDialog::keyPressEvent(event);
}

// A visible window refuses the close and hides instead, so the object and its results last until
// the next showing. A close that finds it already hidden is accepted. In both cases a running
// search is halted first.
void FileSearchWindow::closeEvent(QCloseEvent* event) {
  haltSearch();
  if (isVisible()) {
    event->ignore();
    hide();
    return;
  }
  event->accept();
}
