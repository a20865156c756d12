#pragma once
// The notepad: a small dialog that keeps a plain text note beside each song. It reads the song's
// notes file when it opens, lets the user edit, import, save under a chosen name and print, and
// asks before a modified note is thrown away. Made each time it opens, gone when it closes; the
// program keeps the one open notepad in a NotepadSlot. A close that the program asks for while a
// box or dialog of the notepad's is up waits until it has been answered.
#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

#include "companions/notepad/notepad_session.h"
#include "platform/modal_loops.h"

class NotepadHost;
class QAction;
class QFrame;
class QLabel;
class QPlainTextEdit;

class NotepadWindow : public QDialog {
  Q_OBJECT
 public:
  NotepadWindow(NotepadHost& host, const QString& notesFile);
  ~NotepadWindow() override;

  NotepadSession& session() { return session_; }

  // The menu commands.
  void saveItemClicked();
  void importItemClicked();
  void printItemClicked();
  void exitItemClicked();
  void tooltipsItemClicked();
  // True when the key is swallowed.
  bool windowKeyPressed(int key, Qt::KeyboardModifiers modifiers);
  void applyCaptions();
  // Closes after asking about a modified note; false when the user keeps it open, or when a box
  // of the notepad's is up (it then closes, asking, once the box has been answered).
  bool closeAsking(bool mayCancel);
  // The loaded song is about to change: a note as it was read or saved closes with its song; a
  // note with changes stays open, still the note of the song it was opened for, until the user
  // closes it. A question now would take the keys the user is typing into the note. With a box
  // of the notepad's up, this waits until the box has been answered.
  void songChanging();
  // The program ends without a chance to ask: a modified note is kept for its next opening, and
  // the notepad closes.
  void closeKeepingUnsaved();
  // The program ends by itself (the medium named on the command line has ended) while the user
  // may be typing here: as at closeKeepingUnsaved, nothing is asked, since a question would take
  // the keys typed into the note. `then` goes on with the end once the notepad has closed: with a
  // box of the notepad's up, once that has been answered.
  void closeForAnEndByItself(std::function<void()> then);

  QFrame* dividerLine = nullptr;
  QLabel* noteTitleLabel = nullptr;
  QPlainTextEdit* noteEditor = nullptr;
  QAction *saveItem = nullptr, *importItem = nullptr, *printItem = nullptr, *exitItem = nullptr;
  QAction *helpTopicsItem = nullptr, *tooltipsItem = nullptr, *homePageItem = nullptr, *downloadsItem = nullptr,
          *aboutItem = nullptr;
  QMenu *fileMenu = nullptr, *helpMenu = nullptr, *sitesMenu = nullptr;

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;


 private:
  void showNote();
  void offerKeptNote();
  // The question before closing, unless it was answered: true when the notepad may close.
  bool mayClose(bool mayCancel);

  NotepadHost& host_;
  NotepadSession session_;
  WindowLoops loops_{*this};
  bool asked_ = false;   // the question was answered: the close goes through
  bool closed_ = false;  // the host was told that the notepad closed
};

// The notepad of a run: at most one is open, and it is reached through here.
class NotepadSlot {
 public:
  // `host` outlives the slot.
  explicit NotepadSlot(NotepadHost& host) : host_(host) {}
  ~NotepadSlot();
  NotepadSlot(const NotepadSlot&) = delete;
  NotepadSlot& operator=(const NotepadSlot&) = delete;

  // The open notepad, or null.
  NotepadWindow* window() const { return window_.data(); }
  NotepadHost& host() const { return host_; }
  // Opens the notepad on `notesFile`, without blocking the other windows or, with `modal`, as a
  // modal dialog (returning when it closes). When it is open already it only comes forward: the
  // note is not read again, whatever `notesFile` is now.
  void open(const QString& notesFile, bool modal);
  // Before the loaded song changes: an open notepad closes, unless its note has changes (see
  // NotepadWindow::songChanging).
  void songChanging();
  // Before the program ends: true when it may end. `mayCancel` false: the end cannot be stopped,
  // so the question has no Cancel.
  bool programEnding(bool mayCancel = true);
  // The program ends without a chance to ask (a signal, a lost display): an open notepad keeps a
  // modified note for its next opening and closes.
  void programEndingWithoutAsking();
  // The program ends by itself: the notepad closes as at programEndingWithoutAsking, then `then`
  // ends the program (see NotepadWindow::closeForAnEndByItself).
  void programEndsByItself(std::function<void()> then);
  // The same keeping, the notepad left as it is (the windows can no longer be used).
  void keepUnsavedNow();

 private:
  NotepadHost& host_;
  QPointer<NotepadWindow> window_;
};

// The main window's notes button: the notepad of the loaded file, without blocking.
void notepadButtonClicked(NotepadSlot& notepad, const QString& currentFile);
// The save-song window's notes button: the notepad of the song about to be written, modal; with
// no valid target name yet (empty `targetFile`) messages 1811 and 1812 say so.
void saveSongNotesButtonClicked(NotepadSlot& notepad, const QString& targetFile, QWidget* owner);
