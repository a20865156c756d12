/*
 * Shows one song's note in a dialog and asks before unsaved changes are lost to a close. The slot
 * holds at most one window and forwards the program's events to it; the session owns the text,
 * which typing changes through textEdited() and which showNote() copies back into the box. The
 * closing paths set asked_ once the note is dealt with, so that the question is not put again when
 * one path leads into another, and closed_ lets the host hear of the close once. Key presses pass
 * through eventFilter() ahead of the control with the focus.
 */
#include "companions/notepad/technote.h"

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
#include <QVBoxLayout>

#include "app/captions/caption_table.h"
#include "app/dialogs/key_preview.h"
#include "app/twips.h"
#include "companions/notepad/notepad_host.h"
#include "companions/notepad/notes_file.h"
#include "platform/message_box.h"

namespace {
constexpr int kHelpTopic = 105;
// Both are in twips, 1440 to the inch, so the body is about 3.74 by 3.18 inches.
constexpr int kWidth = 5385, kHeight = 4575;
}  // namespace

NotepadSlot::~NotepadSlot() { delete window_.data(); }

void NotepadSlot::open(const QString& notesFile, bool modal) {
  if (window_) {
    window_->raise();
    window_->activateWindow();
    return;
  }
  window_ = new TechNote(host_, notesFile);
  if (modal) {
    // exec() returns once the dialog has closed and, with WA_DeleteOnClose set, deletes it, so
    // nothing may use the window after this line.
    window_->exec();
  } else {
    window_->show();
    window_->raise();
    window_->activateWindow();
  }
}

void NotepadSlot::songChanging() {
  // A modified note asks here, with Cancel. A cancelled question leaves the notepad open on its
  // old note, and the result is not passed on, so it cannot stop the song change.
  if (window_) window_->closeAsking(true);
}

void NotepadSlot::keepUnsavedNow() {
  if (window_) window_->session().keepUnsaved();
}

void NotepadSlot::programEndingWithoutAsking() {
  if (window_) window_->closeKeepingUnsaved();
}

bool NotepadSlot::programEnding(bool mayCancel) { return !window_ || window_->closeAsking(mayCancel); }

TechNote::TechNote(NotepadHost& host, const QString& notesFile)
    : QDialog(host.owner(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                Qt::WindowCloseButtonHint),
      host_(host),
      session_(host, Cd_Notes_Folder()) {
  setObjectName(QStringLiteral("TechNote"));
  setAttribute(Qt::WA_DeleteOnClose);
  // Closing the notepad as the last visible window must not end the program.
  setAttribute(Qt::WA_QuitOnClose, false);
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(8.25);
  setFont(f);

  auto* menuBar = new QMenuBar(this);
  Menufile = menuBar->addMenu(QString());
  mnuFileSave = Menufile->addAction(QString());
  fileimport = Menufile->addAction(QString());
  mnuFilePrint = Menufile->addAction(QString());
  Menufile->addSeparator();
  fileclose = Menufile->addAction(QString());
  menuhelp = menuBar->addMenu(QString());
  HelpTL = menuhelp->addAction(QString());
  Helptool = menuhelp->addAction(QString());
  Helptool->setCheckable(true);
  menuhelp->addSeparator();
  Helpsite = menuhelp->addMenu(QString());
  HelpInternet = Helpsite->addAction(QString());
  HelpDown = Helpsite->addAction(QString());
  menuhelp->addSeparator();
  HelpAbout = menuhelp->addAction(QString());
  // The names the caption table knows them by.
  const std::pair<QObject*, const char*> names[] = {
      {Menufile, "Menufile"},         {mnuFileSave, "mnuFileSave"}, {fileimport, "fileimport"},
      {mnuFilePrint, "mnuFilePrint"}, {fileclose, "fileclose"},     {menuhelp, "menuhelp"},
      {HelpTL, "HelpTL"},             {Helptool, "Helptool"},       {Helpsite, "Helpsite"},
      {HelpInternet, "HelpInternet"}, {HelpDown, "HelpDown"},       {HelpAbout, "HelpAbout"}};
  for (const auto& [o, name] : names) o->setObjectName(QLatin1String(name));

  auto* body = new QWidget(this);
  body->setFixedSize(twips::sizePx(kWidth, kHeight));
  Frame4 = new QFrame(body);
  Frame4->setFrameShape(QFrame::HLine);
  Frame4->setFrameShadow(QFrame::Sunken);
  Frame4->setGeometry(twips::rectPx(-120, 0, 6135, 30));
  LabTitle = new QLabel(body);
  LabTitle->setObjectName(QStringLiteral("LabTitle"));
  LabTitle->setFrameShape(QFrame::Box);
  QFont bold = f;
  bold.setBold(true);
  LabTitle->setFont(bold);
  LabTitle->setGeometry(twips::rectPx(92, 150, 5200, 255));
  txtNote = new QPlainTextEdit(body);
  txtNote->setObjectName(QStringLiteral("txtNote"));
  QFont noteFont(QStringLiteral("MS Sans Serif"));
  noteFont.setStyleHint(QFont::SansSerif);
  noteFont.setPointSizeF(8.25);
  txtNote->setFont(noteFont);
  txtNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Left 92 plus width 5200 ends at 5292, 93 short of the body's right edge; top 525 plus height
  // 3960 ends at 4485, 90 short of its bottom.
  txtNote->setGeometry(twips::rectPx(92, 525, 5200, 3960));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(menuBar);
  layout->addWidget(body);
  // The dialog takes the size of its contents and cannot be resized: the controls have fixed
  // places and would not follow.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(mnuFileSave, &QAction::triggered, this, &TechNote::mnuFileSave_Click);
  connect(fileimport, &QAction::triggered, this, &TechNote::fileimport_Click);
  connect(mnuFilePrint, &QAction::triggered, this, &TechNote::mnuFilePrint_Click);
  connect(fileclose, &QAction::triggered, this, &TechNote::fileclose_Click);
  connect(HelpTL, &QAction::triggered, this, [this] { host_.showHelp(0); });
  connect(Helptool, &QAction::triggered, this, &TechNote::Helptool_Click);
  connect(HelpInternet, &QAction::triggered, this, [this] { host_.openHomePage(); });
  connect(HelpDown, &QAction::triggered, this, [this] { host_.openDownloadsPage(); });
  connect(HelpAbout, &QAction::triggered, this, [this] { host_.showAbout(this); });
  connect(txtNote, &QPlainTextEdit::textChanged, this, [this] { session_.textEdited(txtNote->toPlainText()); });

  // Every key reaches the window before the control that has the focus.
  installEventFilter(this);
  // findChildren() lists what exists now, at any depth, so this comes after the widgets are made;
  // one added later would bypass the filter until it is given it too.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);

  Set_Captions();
  Helptool->setChecked(host_.tooltipsOn());
  session_.open(notesFile);
  // Offered before showNote(), so that a copy the user takes is what the box first shows. The
  // host's owner is passed as the owner, this dialog not being on screen yet.
  session_.offerKeptNote(host.owner());
  showNote();
  host_.notepadOpened(true);
}

TechNote::~TechNote() = default;

void TechNote::Set_Captions() { ::Set_Captions(this, host_.captionContext()); }

void TechNote::showNote() {
  // Putting the note into the box is no edit.
  const QSignalBlocker block(txtNote);
  txtNote->setPlainText(session_.text());
  LabTitle->setText(session_.title());
}

void TechNote::mnuFileSave_Click() { session_.saveAs(this); }

void TechNote::fileimport_Click() {
  if (session_.importFile(this)) showNote();
}

void TechNote::mnuFilePrint_Click() { session_.print(this); }

void TechNote::fileclose_Click() { reject(); }

// A checkable action has switched its mark before triggered arrives, so isChecked() is already the
// new setting.
void TechNote::Helptool_Click() { host_.setTooltipsOn(Helptool->isChecked()); }

// Every way of closing (Exit, Esc, Alt+F4, the close box, the program's end) comes here.
void TechNote::reject() {
  if (!asked_ && !session_.queryClose(this)) return;
  asked_ = true;
  if (!closed_) {
    closed_ = true;
    host_.notepadOpened(false);
  }
  QDialog::reject();
}

void TechNote::closeKeepingUnsaved() {
  // The keeping comes before reject(), which with asked_ set closes without a question.
  session_.keepUnsaved();
  asked_ = true;
  reject();
}

bool TechNote::closeAsking(bool mayCancel) {
  if (!asked_ && !session_.queryClose(this, mayCancel)) return false;
  asked_ = true;
  reject();
  return true;
}

void TechNote::closeEvent(QCloseEvent* event) {
  if (!asked_ && !session_.queryClose(this)) {
    event->ignore();
    return;
  }
  asked_ = true;
  QDialog::closeEvent(event);
}

namespace {
// Alt held without Ctrl (Ctrl+Alt is how some layouts reach a third character on a key).
bool Is_Alt_Command(Qt::KeyboardModifiers mods) {
  return (mods & Qt::AltModifier) && !(mods & Qt::ControlModifier);
}
}  // namespace

bool TechNote::Form_KeyDown(int key, Qt::KeyboardModifiers mods) {
  // The dialogs' own keys: Esc and Alt+F4 close, F1 is help.
  if (key == Qt::Key_Escape || Is_Alt_F4(key, mods)) {
    // The key is swallowed even when the user cancels the question and the notepad stays.
    reject();
    return true;
  }
  if (key == Qt::Key_F1) {
    host_.showHelp(kHelpTopic);
    return true;
  }
  return false;
}

bool TechNote::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    QWidget* f = focusWidget();
    // A key press that the focused control ignores travels on to its parents, which carry the same
    // filter. With txtNote in focus, only the press watched at txtNote is handled; the same press
    // coming by at its parent fails this test, so one key does not act twice. With no focus widget
    // the window itself stands in.
    if (watched == (f ? static_cast<QObject*>(f) : this)) {
      auto* k = static_cast<QKeyEvent*>(event);
      if (Form_KeyDown(k->key(), k->modifiers())) return true;
      // An Alt key is a command (the menus' letters take theirs before it comes here), never a
      // character of the note: X11 gives Alt+I the text "i", which the box would type.
      if (Is_Alt_Command(k->modifiers()) && !k->text().isEmpty()) return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void CmdNote_Click(NotepadSlot& notepad, const QString& currentFile) {
  notepad.open(Notes_File_For(currentFile, Cd_Notes_Folder()), false);
}

void Save_Song_Notes_Click(NotepadSlot& notepad, const QString& targetFile, QWidget* owner) {
  NotepadHost& host = notepad.host();
  // Tested on a trimmed copy, so a name of spaces alone gets the message too, and no notepad
  // opens.
  if (targetFile.trimmed().isEmpty()) {
    MsgBoxRequest box;
    box.text = host.msg(1811, QStringLiteral("Notes are related to a specific Combo ...")) + QStringLiteral("\r\n\r\n") +
               host.msg(1812, QStringLiteral("TYPE A VALID FILE NAME FOR COMBO"));
    box.buttons = MsgButtons::Ok;
    box.icon = MsgIcon::Information;
    host.messageBoxes().show(box, owner);
    return;
  }
  notepad.open(Notes_File_For(targetFile, Cd_Notes_Folder()), true);
}
