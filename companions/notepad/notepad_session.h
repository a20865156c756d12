#pragma once
// The notepad's note and the rules that keep it from being lost: reading the notes file, the
// edit state, Import, Save As with its existence test and Retry, the question before closing, and
// the printed block. Widget-free; the notepad window shows it.
#include <QString>

class NotepadHost;
struct WriteFailure;
class QWidget;

enum class NoteState {
  Loading,    // the notes file is being read into the note
  Unchanged,  // loaded, not changed since
  Modified,   // changed by typing or by Import, not saved
  Saved,      // written by Save As, not changed since
};

class NotepadSession {
 public:
  // `cdNotesFolder`: the program's folder of CD-track notes, made when a note is first saved there.
  NotepadSession(NotepadHost& host, QString cdNotesFolder);

  // Reads `notesFile` (a missing or unreadable file gives an empty note, silently).
  void open(const QString& notesFile);
  QString text() const { return text_; }
  NoteState state() const { return state_; }
  QString notesFile() const { return notesFile_; }
  // The title line: "File : " and the song's title.
  QString title() const { return title_; }

  // The user changed the text.
  void textEdited(const QString& text);
  // Replaces the note with a chosen text file; true when it did.
  bool importFile(QWidget* owner);

  enum class SaveResult { Written, Cancelled, Failed };
  // Asks for a name (the notes file offered) and writes the note under it.
  SaveResult saveAs(QWidget* owner);
  // Before the notepad closes: a modified note asks whether to save it. True when the notepad may
  // close; a cancelled question, a cancelled save box or a failed write keep it open. Without
  // `mayCancel` (the program ends whatever the answer) the question has no Cancel and asks again
  // until the note is written or the user says No.
  bool queryClose(QWidget* owner, bool mayCancel = true);

  // A state of this note that had unsaved changes when the program was last ended without a
  // chance to ask: the user chooses whether it takes the place of the saved note (then modified,
  // so that closing asks to save it). A refused copy goes at once (dropKeptNote()); a taken one
  // stays until its text is in a notes file (Save As wrote it) or the user answers No to saving
  // it, so that a crash or a kill meanwhile loses nothing; a question closed without an answer
  // leaves it for the next opening.
  enum class KeptNote { None, Taken, Refused, Unanswered };
  KeptNote offerKeptNote(QWidget* owner);
  void dropKeptNote();
  // The program ends without a chance to ask: a modified note is kept for its next opening. True
  // when there was nothing to keep or it was kept.
  bool keepUnsaved();

  QString printText() const;
  void print(QWidget* owner) const;

 private:
  bool passesExistenceTest(QWidget* owner);
  // Why the note could not be written, in the user's language (empty when nothing says why).
  QString whyNotWritten(const WriteFailure& failure) const;
  // The text of a taken kept copy is now in a notes file, or the user chose to lose it.
  void dropTakenKeptNote();

  NotepadHost& host_;
  QString cdNotesFolder_;
  QString text_;
  QString notesFile_;
  QString title_;
  QString songPath_;
  NoteState state_ = NoteState::Loading;
  // The notes file whose kept copy was taken and whose text is in no notes file yet.
  QString takenKeptNote_;
};
