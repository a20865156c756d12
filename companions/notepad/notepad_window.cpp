/*
 * Keeps a small dialog open on one song's note and decides when that dialog may go. Menu commands
 * go to the session, which holds the text and its state; the editor reports typing back to it, and
 * showNote() puts the session's text into the editor after a read, an import or a taken kept copy.
 * Closing runs through reject() and closeEvent(), where asked_ marks the question as settled.
 * While a box or question of the notepad's runs, loops_ is marked up, and song changes and asking
 * closes that arrive meanwhile are held and repeated later.
 */
#include "companions/notepad/notepad_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "app/twips.h"
#include "companions/notepad/notepad_host.h"
#include "companions/notepad/notes_file.h"
#include "platform/message_box.h"
#include "platform/modal_loops.h"
#include "windows/captions/caption_table.h"
#include "windows/dialogs/key_preview.h"

namespace {
constexpr int kHelpTopic = 105;
constexpr int kWidth = 5385, kHeight = 4575;

// Alt held without Ctrl (Ctrl+Alt is how some layouts reach a third character on a key).
bool isAltCommand(Qt::KeyboardModifiers mods) {
  return (mods & Qt::AltModifier) && !(mods & Qt::ControlModifier);
}
}  // namespace

// Deleting the window asks nothing and keeps nothing, so a modified note has to be dealt with by
// one of the program-end calls before the slot goes. Once a closed window is gone the pointer is
// null and the delete does nothing.
NotepadSlot::~NotepadSlot() { delete window_.data(); }

void NotepadSlot::open(const QString& notesFile, bool modal) {
  if (window_) {
    window_->raise();
    window_->activateWindow();
    return;
  }
  // Stored before the modal loop starts, so that songChanging() and the program-end calls reach
  // the window while that loop is still running.
  window_ = new NotepadWindow(host_, notesFile);
  if (modal) {
    // Closed by the program's end, it keeps an unsaved note rather than asking about it.
    NotepadWindow* w = window_;
    modal_loops::exec(*w, [w] { w->closeKeepingUnsaved(); });
  } else {
    window_->show();
    window_->raise();
    window_->activateWindow();
  }
}

void NotepadSlot::songChanging() {
  if (window_) window_->songChanging();
}

void NotepadSlot::keepUnsavedNow() {
  if (window_) window_->session().keepUnsaved();
}

void NotepadSlot::programEndingWithoutAsking() {
  if (window_) window_->closeKeepingUnsaved();
}

void NotepadSlot::programEndsByItself(std::function<void()> then) {
  if (window_) window_->closeForAnEndByItself(std::move(then));
  else if (then) then();
}

bool NotepadSlot::programEnding(bool mayCancel) { return !window_ || window_->closeAsking(mayCancel); }

NotepadWindow::NotepadWindow(NotepadHost& host, const QString& notesFile)
    : QDialog(host.owner(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                Qt::WindowCloseButtonHint),
      host_(host),
      session_(host, cdNotesFolder()) {
  setObjectName(QStringLiteral("NotepadWindow"));
  // The window deletes itself on closing, which turns the slot's QPointer null and lets the next
  // open() make a new one.
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_QuitOnClose, false);
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(8.25);
  setFont(f);

  auto* menuBar = new QMenuBar(this);
  fileMenu = menuBar->addMenu(QString());
  saveItem = fileMenu->addAction(QString());
  importItem = fileMenu->addAction(QString());
  printItem = fileMenu->addAction(QString());
  fileMenu->addSeparator();
  exitItem = fileMenu->addAction(QString());
  helpMenu = menuBar->addMenu(QString());
  helpTopicsItem = helpMenu->addAction(QString());
  tooltipsItem = helpMenu->addAction(QString());
  tooltipsItem->setCheckable(true);
  helpMenu->addSeparator();
  sitesMenu = helpMenu->addMenu(QString());
  homePageItem = sitesMenu->addAction(QString());
  downloadsItem = sitesMenu->addAction(QString());
  helpMenu->addSeparator();
  aboutItem = helpMenu->addAction(QString());
  // The names the caption table knows them by.
  const std::pair<QObject*, const char*> names[] = {
      {fileMenu, "fileMenu"},         {saveItem, "saveItem"}, {importItem, "fileimport"},
      {printItem, "printItem"}, {exitItem, "fileclose"},     {helpMenu, "menuhelp"},
      {helpTopicsItem, "helpTopicsItem"},             {tooltipsItem, "tooltipsItem"},       {sitesMenu, "sitesMenu"},
      {homePageItem, "homePageItem"}, {downloadsItem, "downloadsItem"},       {aboutItem, "aboutItem"}};
  // Some names differ from the members, such as "fileimport" for importItem and "fileclose" for
  // exitItem, so renaming a member must leave its string alone. They have to be set before
  // applyCaptions() runs.
  for (const auto& [o, name] : names) o->setObjectName(QLatin1String(name));

  auto* body = new QWidget(this);
  body->setFixedSize(twips::sizePx(kWidth, kHeight));
  dividerLine = new QFrame(body);
  dividerLine->setFrameShape(QFrame::HLine);
  dividerLine->setFrameShadow(QFrame::Sunken);
  // The line runs from -120 to 6015 twips, past both edges of the 5385 wide body, which clips it
  // so that neither end shows.
  dividerLine->setGeometry(twips::rectPx(-120, 0, 6135, 30));
  noteTitleLabel = new QLabel(body);
  noteTitleLabel->setObjectName(QStringLiteral("noteTitleLabel"));
  noteTitleLabel->setFrameShape(QFrame::Box);
  QFont bold = f;
  bold.setBold(true);
  noteTitleLabel->setFont(bold);
  noteTitleLabel->setGeometry(twips::rectPx(92, 150, 5200, 255));
  noteEditor = new QPlainTextEdit(body);
  noteEditor->setObjectName(QStringLiteral("noteEditor"));
  QFont noteFont(QStringLiteral("MS Sans Serif"));
  noteFont.setStyleHint(QFont::SansSerif);
  noteFont.setPointSizeF(8.25);
  noteEditor->setFont(noteFont);
  noteEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  noteEditor->setGeometry(twips::rectPx(92, 525, 5200, 3960));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(menuBar);
  layout->addWidget(body);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(saveItem, &QAction::triggered, this, &NotepadWindow::saveItemClicked);
  connect(importItem, &QAction::triggered, this, &NotepadWindow::importItemClicked);
  connect(printItem, &QAction::triggered, this, &NotepadWindow::printItemClicked);
  connect(exitItem, &QAction::triggered, this, &NotepadWindow::exitItemClicked);
  connect(helpTopicsItem, &QAction::triggered, this, [this] {
    // Marks a loop of the notepad's as up for the length of the command, so that a song change or
    // an asking close meanwhile is held and does not take the window away under it.
    WindowLoops::Up loop(loops_);
    host_.showHelp(0);
  });
  connect(tooltipsItem, &QAction::triggered, this, &NotepadWindow::tooltipsItemClicked);
  connect(homePageItem, &QAction::triggered, this, [this] {
    WindowLoops::Up loop(loops_);
    host_.openHomePage();
  });
  connect(downloadsItem, &QAction::triggered, this, [this] {
    WindowLoops::Up loop(loops_);
    host_.openDownloadsPage();
  });
  connect(aboutItem, &QAction::triggered, this, [this] {
    WindowLoops::Up loop(loops_);
    host_.showAbout(this);
  });
  connect(noteEditor, &QPlainTextEdit::textChanged, this, [this] { session_.textEdited(noteEditor->toPlainText()); });

  new WindowKeyFilter(
      *this,
      [this](QObject*, const QKeyEvent& k) {
        if (windowKeyPressed(k.key(), k.modifiers())) return true;
        // An Alt key is a command (the menus' letters take theirs before it comes here), never a
        // character of the note: X11 gives Alt+I the text "i", which the box would type.
        return isAltCommand(k.modifiers()) && !k.text().isEmpty();
      },
      [](QObject*, const QKeyEvent&) { return false; });

  applyCaptions();
  // setChecked() emits toggled, not triggered, so showing the host's setting does not write it
  // back through tooltipsItemClicked().
  tooltipsItem->setChecked(host_.tooltipsOn());
  session_.open(notesFile);
  showNote();
  host_.notepadOpened(true);
  // A note kept from an earlier end is offered once the notepad is up, from the event loop: never
  // from inside the command that opens it, with the window half made.
  QTimer::singleShot(0, this, &NotepadWindow::offerKeptNote);
}

void NotepadWindow::offerKeptNote() {
  // Closed before the question came (the program ended, the song changed): the kept copy, maybe
  // just written by that close, waits for the next opening.
  if (asked_ || closed_) return;
  WindowLoops::Up loop(loops_);
  const NotepadSession::KeptNote answer = session_.offerKeptNote(this);
  if (answer == NotepadSession::KeptNote::Taken) showNote();
  // A taken copy stays until the session has its text in a notes file.
  if (answer == NotepadSession::KeptNote::Refused) session_.dropKeptNote();
}

NotepadWindow::~NotepadWindow() = default;

void NotepadWindow::applyCaptions() { ::applyCaptions(this, host_.captionContext()); }

void NotepadWindow::showNote() {
  // Putting the note into the box is no edit.
  const QSignalBlocker block(noteEditor);
  noteEditor->setPlainText(session_.text());
  noteTitleLabel->setText(session_.title());
}

void NotepadWindow::saveItemClicked() {
  WindowLoops::Up loop(loops_);
  session_.saveAs(this);
}

void NotepadWindow::importItemClicked() {
  WindowLoops::Up loop(loops_);
  // A false result leaves the editor alone, with its cursor and undo history, which setPlainText()
  // would reset.
  if (session_.importFile(this)) showNote();
}

void NotepadWindow::printItemClicked() {
  WindowLoops::Up loop(loops_);
  session_.print(this);
}

bool NotepadWindow::mayClose(bool mayCancel) {
  // Once the question is settled it is not put again, though reject() and closeEvent() can both
  // run for one close.
  if (asked_) return true;
  WindowLoops::Up loop(loops_);
  return session_.queryClose(this, mayCancel);
}

void NotepadWindow::exitItemClicked() { reject(); }

void NotepadWindow::tooltipsItemClicked() { host_.setTooltipsOn(tooltipsItem->isChecked()); }

// Every way of closing (Exit, Esc, Alt+F4, the close box, the program's end) comes here.
void NotepadWindow::reject() {
  if (!mayClose(true)) return;
  asked_ = true;
  if (!closed_) {
    closed_ = true;
    host_.notepadOpened(false);
  }
  QDialog::reject();
}

void NotepadWindow::closeKeepingUnsaved() {
  // Kept first, while the window and its session still exist; asked_ then takes reject() past the
  // question. Nothing here waits for a box that is up.
  session_.keepUnsaved();
  asked_ = true;
  reject();
}

void NotepadWindow::closeForAnEndByItself(std::function<void()> then) {
  // The lambda holds its own copy of `then`, since this call returns before the held one runs.
  if (loops_.holdWhileUp([this, then] { closeForAnEndByItself(then); })) return;
  closeKeepingUnsaved();
  // `then` is this call's own copy, so it can run even if the close has deleted the window; no
  // member may be used from here on.
  if (then) then();
}

bool NotepadWindow::closeAsking(bool mayCancel) {
  // The held call repeats the whole close, question included, but its result goes nowhere: the
  // caller has already been told false.
  if (loops_.holdWhileUp([this, mayCancel] { closeAsking(mayCancel); })) return false;
  if (!mayClose(mayCancel)) return false;
  asked_ = true;
  reject();
  return true;
}

void NotepadWindow::songChanging() {
  if (loops_.holdWhileUp([this] { songChanging(); })) return;
  // Tested only after the hold, so what the box led to counts: a note just written by Save As is
  // Saved and closes, one just replaced by Import is Modified and stays.
  if (session_.state() == NoteState::Modified) return;
  asked_ = true;
  reject();
}

void NotepadWindow::closeEvent(QCloseEvent* event) {
  if (!mayClose(true)) {
    event->ignore();
    return;
  }
  // QDialog::closeEvent() calls reject() on a visible dialog, which would ask a second time
  // without this.
  asked_ = true;
  QDialog::closeEvent(event);
}

bool NotepadWindow::windowKeyPressed(int key, Qt::KeyboardModifiers mods) {
  // The dialogs' own keys: Esc and Alt+F4 close, F1 is help.
  if (key == Qt::Key_Escape || isAltF4(key, mods)) {
    reject();
    return true;
  }
  if (key == Qt::Key_F1) {
    WindowLoops::Up loop(loops_);
    host_.showHelp(kHelpTopic);
    return true;
  }
  return false;
}

void notepadButtonClicked(NotepadSlot& notepad, const QString& currentFile) {
  // "/music/song.one.mid" opens "/music/song.one.txt": only the last extension is replaced.
  notepad.open(notesFileFor(currentFile, cdNotesFolder()), false);
}

void saveSongNotesButtonClicked(NotepadSlot& notepad, const QString& targetFile, QWidget* owner) {
  NotepadHost& host = notepad.host();
  // A name of blanks alone counts as none: "   " brings up the box and no notepad.
  if (targetFile.trimmed().isEmpty()) {
    const MsgBoxRequest box = MsgBoxRequest::information(
        host.msg(1811, QStringLiteral("Notes are related to a specific Combo ...")) + QStringLiteral("\r\n\r\n") +
        host.msg(1812, QStringLiteral("TYPE A VALID FILE NAME FOR COMBO")));
    host.messageBoxes().show(box, owner);
    return;
  }
  notepad.open(notesFileFor(targetFile, cdNotesFolder()), true);
}
