/*
 * Holds the text of one note in memory and takes it from reading, through edits and imports, to
 * saving, printing and closing. The note's state decides whether closing has to ask and whether
 * there is anything to keep when the program ends. A kept copy is offered against the text just
 * loaded, so open must run before offerKeptNote. A taken copy stays on disk until its text has
 * been written or the user declines to save it. Files go through the notes file and recovery
 * helpers, while questions and dialogs go through the host.
 */
#include "companions/notepad/notepad_session.h"

#include <QDir>
#include <QFileInfo>

#include "app/failure_reason.h"
#include "app/file_messages.h"
#include "companions/notepad/note_recovery.h"
#include "companions/notepad/notepad_host.h"
#include "companions/notepad/notes_file.h"
#include "companions/text_printing.h"
#include "platform/file_dialogs.h"
#include "platform/message_box.h"
#include "player/transport/transport_rules.h"
#include "windows/common_dialog.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");
// An empty reason adds nothing, not even the blank line, so a message can append the result
// unconditionally.
QString withReason(const QString& why) { return why.isEmpty() ? QString() : kCrLf + kCrLf + why; }
// The question that offers a note kept from the last end.
constexpr int kMsgKeptNote = 23701;
}  // namespace

NotepadSession::NotepadSession(NotepadHost& host, QString cdNotesFolder)
    : host_(host), cdNotesFolder_(std::move(cdNotesFolder)) {}

void NotepadSession::open(const QString& notesFile) {
  state_ = NoteState::Loading;
  notesFile_ = notesFile;
  text_.clear();
  readNotesFile(notesFile_, &text_);
  // The note belongs to the song loaded now: its title and its path stay the note's while
  // another song opens beneath it.
  title_ = QStringLiteral("File : ") + host_.songTitle();
  songPath_ = host_.songPath();
  state_ = NoteState::Unchanged;
}

// Unanswered is kept apart from Refused so that a box closed without a choice is not taken for a
// No. No branch here deletes the copy; that is left to dropKeptNote and dropTakenKeptNote.
NotepadSession::KeptNote NotepadSession::offerKeptNote(QWidget* owner) {
  const std::optional<QString> kept = keptUnsavedNote(host_.unsavedNotesFolder(), notesFile_);
  if (!kept) return KeptNote::None;
  // The same text as the saved note: nothing to choose.
  if (*kept == text_) return KeptNote::Refused;
  const MsgBoxRequest box = MsgBoxRequest::offer(
      host_.msg(kMsgKeptNote, QStringLiteral("When Quavermoor was last ended, this note had changes "
                                             "that were not saved. They were kept. Open them in "
                                             "place of the saved note?")) +
      kCrLf + kCrLf + notesFile_);
  switch (host_.messageBoxes().show(box, owner)) {
    case MsgResult::Yes:
      text_ = *kept;
      state_ = NoteState::Modified;
      // The name is remembered separately because saveAs can change notesFile_, while the copy on
      // disk is still filed under the name it was kept for.
      takenKeptNote_ = notesFile_;
      return KeptNote::Taken;
    case MsgResult::No: return KeptNote::Refused;
    default: return KeptNote::Unanswered;
  }
}

void NotepadSession::dropKeptNote() { dropUnsavedNote(host_.unsavedNotesFolder(), notesFile_); }

void NotepadSession::dropTakenKeptNote() {
  if (takenKeptNote_.isEmpty()) return;
  dropUnsavedNote(host_.unsavedNotesFolder(), takenKeptNote_);
  takenKeptNote_.clear();
}

// True also means that there was nothing to keep. False means that a modified note could not be
// stored, for instance because the host names no folder.
bool NotepadSession::keepUnsaved() {
  if (state_ != NoteState::Modified) return true;
  return keepUnsavedNote(host_.unsavedNotesFolder(), notesFile_, text_);
}

void NotepadSession::textEdited(const QString& text) {
  text_ = text;
  // Text arriving during loading is stored without counting as a change by the user. After that,
  // any call marks the note modified, even if the text is the same.
  if (state_ != NoteState::Loading) state_ = NoteState::Modified;
}

bool NotepadSession::importFile(QWidget* owner) {
  FileDialogRequest req;
  req.parent = owner;
  req.nameFilters = CommonDialog::qtNameFilters(QStringLiteral("All Files (*.*)|*.*|Text Files (*.txt)|*.txt"));
  req.selectedFilter = 1;
  req.mode = FileDialogMode::ExistingFile;
  const FileDialogResult r = host_.fileDialogs().getOpen(req);
  if (!r.accepted || r.files.isEmpty()) return false;
  // Reading into a local leaves the current note and its state untouched when the read fails. A
  // successful import replaces the text but not notesFile_, so saving still proposes the note's
  // own name.
  QString imported;
  if (!readNotesFile(r.files.first(), &imported)) return false;
  text_ = imported;
  state_ = NoteState::Modified;
  return true;
}

bool NotepadSession::passesExistenceTest(QWidget* owner) {
  for (;;) {
    const ExistenceTest t = testExistence(notesFile_);
    // An absent file passes because saving may create it. The other results ask the user, and
    // Retry tests the same path again.
    if (t == ExistenceTest::Exists || t == ExistenceTest::Absent) return true;
    const MsgBoxRequest box = MsgBoxRequest::retryOrCancel(
        t == ExistenceTest::NotReady
            ? QStringLiteral("Drive ") + driveOf(notesFile_) + QLatin1Char(' ') +
                  host_.msg(1002, QStringLiteral("Not Ready ..."))
            : host_.msg(1023, QStringLiteral("ERROR loading file ...")) + kCrLf + kCrLf +
                  host_.msg(1024, QStringLiteral("INCORRECT PATH / CD / FLOPPY DISK FOR FILE:")) + kCrLf + kCrLf +
                  notesFile_);
    if (host_.messageBoxes().show(box, owner) != MsgResult::Retry) return false;
  }
}

NotepadSession::SaveResult NotepadSession::saveAs(QWidget* owner) {
  FileDialogRequest req;
  req.parent = owner;
  req.nameFilters = CommonDialog::qtNameFilters(QStringLiteral("Text File (*.txt)|*.txt|All Files (*.*)|*.*"));
  req.selectedFilter = 0;
  req.proposedName = notesFile_;
  req.mode = FileDialogMode::AnyFile;
  req.saveBox = true;
  const FileDialogResult r = host_.fileDialogs().getOpen(req);
  if (!r.accepted || r.files.isEmpty() || r.files.first().isEmpty()) return SaveResult::Cancelled;
  // The chosen name replaces the old one before the test and the write, since both work on
  // notesFile_. It remains in place if either fails, and the next save box then proposes it.
  notesFile_ = r.files.first();
  if (!passesExistenceTest(owner)) return SaveResult::Cancelled;

  // The program's own folder of CD-track notes is made with the first note kept there.
  const QString folder = QFileInfo(notesFile_).absolutePath();
  // Both paths are cleaned so that spellings such as "notes/cd/" and "notes/cd" match. No other
  // missing folder is created here.
  if (!cdNotesFolder_.isEmpty() && QDir::cleanPath(folder) == QDir::cleanPath(cdNotesFolder_)) QDir().mkpath(folder);

  WriteFailure failure;
  if (!writeNotesFile(notesFile_, text_, nullptr, &failure)) {
    const MsgBoxRequest box =
        MsgBoxRequest::error(host_.msg(22051, QStringLiteral("ERROR saving file")) + kCrLf + kCrLf + notesFile_ +
                             withReason(whyNotWritten(failure)));
    host_.messageBoxes().show(box, owner);
    return SaveResult::Failed;
  }
  state_ = NoteState::Saved;
  // Only now is the text in the user's own file, so the kept copy must not be dropped any earlier.
  dropTakenKeptNote();
  return SaveResult::Written;
}

QString NotepadSession::whyNotWritten(const WriteFailure& failure) const {
  const MessageLookup msg = [this](int number, const QString& english) { return host_.msg(number, english); };
  if (failure.systemError) return writeFailureReason(msg, failure, notesFile_, kCrLf);
  // Refused by the notepad itself: a name that is a symbolic link.
  const QString link = symbolicLinkTarget(notesFile_);
  // With no system error and no link there is no reason to give, and the message ends with the
  // file name.
  if (link.isEmpty()) return {};
  return msg(kMsgNoteThroughLink.number, QString::fromUtf8(kMsgNoteThroughLink.english)) + kCrLf + kCrLf +
         QDir::toNativeSeparators(link);
}

// True means that the note may close. Without mayCancel, a Yes followed by a cancelled or failed
// save asks again, so the loop ends only with a written note, a No or a box closed without an
// answer.
bool NotepadSession::queryClose(QWidget* owner, bool mayCancel) {
  while (state_ == NoteState::Modified) {
    const QString text = host_.msg(1202, QStringLiteral("Save modified text ?"));
    const MsgBoxRequest box = mayCancel ? MsgBoxRequest::offerOrCancel(text) : MsgBoxRequest::offer(text);
    const MsgResult answer = host_.messageBoxes().show(box, owner);
    if (answer == MsgResult::No) {
      dropTakenKeptNote();
      return true;
    }
    if (answer != MsgResult::Yes) return false;
    // Nothing written (the save box cancelled, the write failed): the note stays open.
    if (saveAs(owner) == SaveResult::Written) return true;
    if (mayCancel) return false;
  }
  return true;
}

// Prints the text in memory, including changes not yet saved.
QString NotepadSession::printText() const { return textPrintBlock(title_, songPath_, {text_}); }

void NotepadSession::print(QWidget* owner) const { printWithDialog(host_.printing(), owner, printText()); }
