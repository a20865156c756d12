#pragma once
// The instrument picker window: a small borderless window over a track-grid row's instrument
// cell, holding only the list of instrument names. Loaded on first use and unloaded by Enter,
// Backspace, the function keys and the program's own occasions (opening a file, moving the main
// window, a row chosen by function key); a pick by the mouse only hides it.
#include <QComboBox>
#include <QFont>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "companions/companion_keys.h"
#include "companions/picker/instrument_picker.h"

// The list of names in its closed state: as narrow as its cell, the shown name ends in "…" when it
// is longer than the cell has room for; the open list is as wide as its longest name.
class InstrumentNameBox : public QComboBox {
 public:
  using QComboBox::QComboBox;
  // The text the closed box shows: the current name, elided to the room beside the arrow.
  QString shownText() const;
  // The width the open list needs to show every name whole.
  int listWidth() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// What the picker asks of the program besides the song: the main window's commands behind its
// keys and where the focus goes after a pick.
class PickerHost : public MainWindowCommands {
 public:
  // The keyboard window's octave slider while the keyboard is shown, else the main window.
  virtual void focusAfterPick() = 0;
};

class InstrumentPickerWindow : public QWidget {
  Q_OBJECT
 public:
  InstrumentPickerWindow(PickerSong& song, PickerHost& host, QWidget* owner = nullptr);

  InstrumentPicker& picker() { return picker_; }
  // Fills the list with the instrument names.
  void loadWindow();
  // Exactly over the cell at `cellGlobalPx` of grid row `row`, in the grid's `font`, the list
  // showing `program` (-1: none).
  void openOver(int row, int program, const QRect& cellGlobalPx, const QFont& font);
  // The list's selection handler.
  void instrumentComboClicked(int index);
  // Applies the shown entry and asks to be unloaded.
  void applyAndUnload();
  // True when the key goes no further.
  bool windowKeyPressed(int qtKey, Qt::KeyboardModifiers modifiers, bool autoRepeat = false);

  InstrumentNameBox* instrumentCombo = nullptr;

 signals:
  void unloadRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void afterApply();
  PickerHost& host_;
  InstrumentPicker picker_;
};

// The picker of the run: made when the grid first opens it, unloaded on the occasions above.
class InstrumentPickerSlot {
 public:
  // `owner`: the window the picker stays above (the main window); may be null.
  InstrumentPickerSlot(PickerSong& song, PickerHost& host, std::function<QWidget*()> owner = {});
  ~InstrumentPickerSlot();
  InstrumentPickerSlot(const InstrumentPickerSlot&) = delete;
  InstrumentPickerSlot& operator=(const InstrumentPickerSlot&) = delete;

  // A click on grid row `row` (not channel 10): the picker over its instrument cell, in the
  // grid's font.
  void show(int row, int program, const QRect& cellGlobalPx, const QFont& gridFont);
  // A function key chosen from the picker: the shown entry is applied and the picker unloaded.
  void commit();
  void unload();
  InstrumentPickerWindow* window() const { return window_.data(); }

 private:
  PickerSong& song_;
  PickerHost& host_;
  std::function<QWidget*()> owner_;
  QPointer<InstrumentPickerWindow> window_;
};
