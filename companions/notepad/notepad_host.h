#pragma once
// What the notepad needs of the rest of the program: texts, the song it belongs to, the dialogs
// and message boxes, printing and the help and tooltip commands. The program implements it once;
// tests use fakes of the dialogs and boxes.
#include <QString>

#include "windows/captions/caption_table.h"

class FileDialogs;
class MessageBoxes;
class PrintChooser;
class QWidget;

class NotepadHost {
 public:
  virtual ~NotepadHost() = default;

  // The text of message `number` in the current language, else `english`.
  virtual QString msg(int number, const QString& english) const = 0;
  // What the caption table's rows of the notepad need.
  virtual CaptionContext captionContext() const = 0;
  // The loaded file's title as the main window shows it, and its path (or CD track name).
  virtual QString songTitle() const = 0;
  virtual QString songPath() const = 0;
  // The window the notepad is centred on and belongs to; may be null.
  virtual QWidget* owner() const = 0;

  virtual FileDialogs& fileDialogs() = 0;
  virtual MessageBoxes& messageBoxes() = 0;
  virtual PrintChooser& printing() = 0;

  virtual bool tooltipsOn() const = 0;
  // The Show Tooltips item: switches the tooltips of every loaded window.
  virtual void setTooltipsOn(bool /*on*/) = 0;
  virtual void showHelp(int /*topic*/) = 0;  // 0: the contents
  virtual void openHomePage() = 0;
  virtual void openDownloadsPage() = 0;
  virtual void showAbout(QWidget* /*owner*/) = 0;
  // While the notepad is open an always-on-top main window gives up its topmost state, so that
  // the notepad is never hidden behind it; the host does nothing while always-on-top is off.
  virtual void notepadOpened(bool /*open*/) = 0;
  // Where a note with unsaved changes is kept when the program ends without a chance to ask
  // (beside the settings); empty: such a note cannot be kept.
  virtual QString unsavedNotesFolder() const = 0;
};
