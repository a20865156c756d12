#pragma once
// Fakes of what the lyrics window and the notepad ask of the program, a PDF printer whose output
// is read back as text, and songs with words built at test time.
#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QWidget>
#include <QPrinter>
#include <QProcess>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "companions/lyrics/lyrics_host.h"
#include "companions/notepad/notepad_host.h"
#include "companions/text_printing.h"
#include "platform/file_dialogs.h"
#include "platform/message_box.h"
#include "support/smf_builder.h"
#include "support/test_env.h"

namespace companiontest {

// Prints to a PDF file; `cancel` answers the dialog with Cancel.
class PdfPrintChooser : public PrintChooser {
 public:
  explicit PdfPrintChooser(QString file) : file_(std::move(file)) {}
  bool cancel = false;
  int copies = 1;
  int asked = 0;
  QPrinter* choosePrinter(QWidget*, int* jobs) override {
    ++asked;
    if (cancel) return nullptr;
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(file_);
    if (jobs) *jobs = copies;
    return printer_.get();
  }
  QString file() const { return file_; }

 private:
  QString file_;
  std::unique_ptr<QPrinter> printer_;
};

// The text a PDF holds, as pdftotext reads it; empty when it cannot be read. The printed font
// sets "ff", "fi" and "fl" as ligatures, which come back as their own characters (a temporary
// folder named "YknffP" read "Ykn\uFB00P"): they are read as the letters they stand for.
inline QString pdfText(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
  QString text = QString::fromUtf8(p.readAllStandardOutput());
  for (char16_t ligature = 0xFB00; ligature <= 0xFB06; ++ligature)
    text.replace(QChar(ligature), QString(QChar(ligature)).normalized(QString::NormalizationForm_KC));
  return text;
}

struct FakeLyricsHost : LyricsHost {
  LyricsSurroundings state;
  QString storedSize;
  QString title = QStringLiteral(" song.mid");
  QString path = QStringLiteral("/music/song.mid");
  PdfPrintChooser printer{qvtest::tempPath(QStringLiteral("lyrics.pdf"))};
  QStringList calls;  // every command the window passed on, in order
  bool latched = false, buttonsEnabled = true, isBusy = false;

  FakeLyricsHost() {
    state.screen = QRect(0, 0, 12000, 9000);
    // Multiples of 15 twips, so that every place is a whole pixel.
    state.mainWindow = QRect(990, 990, 7005, 2400);
  }
  LyricsSurroundings surroundings() const override { return state; }
  QString msg(int, const QString& english) const override { return english; }
  CaptionContext captionContext() const override {
    return captionContextOf([](int, const QString& english) { return english; });
  }
  QString storedFontSize() const override { return storedSize; }
  QString songTitle() const override { return title; }
  QString songPath() const override { return path; }
  PrintChooser& printing() override { return printer; }
  void showLyricsButtons(bool l, bool e) override {
    latched = l;
    buttonsEnabled = e;
  }
  void setMainCompact(bool compact) override {
    calls << QStringLiteral("compact %1").arg(compact);
    state.compactMode = compact;
    state.mainWindow.setSize(compact ? QSize(4800, 600) : QSize(7005, 2400));
  }
  void moveMainWindow(QPoint p) override {
    calls << QStringLiteral("main %1,%2").arg(p.x()).arg(p.y());
    state.mainWindow.moveTopLeft(p);
  }
  void movePeer(PeerWindow w, QPoint p) override {
    PeerWindowState& s = w == PeerWindow::Playlist ? state.playlist : state.keyboard;
    calls << QStringLiteral("%1 %2,%3").arg(w == PeerWindow::Playlist ? "playlist" : "keyboard").arg(p.x()).arg(p.y());
    s.geometry.moveTopLeft(p);
  }
  void showPeer(PeerWindow w, bool shown) override {
    calls << QStringLiteral("%1 %2").arg(w == PeerWindow::Playlist ? "show playlist" : "show keyboard").arg(shown);
  }
  void rollPlaylist() override {
    state.playlist.rolledUp = !state.playlist.rolledUp;
    state.playlist.geometry.setSize(state.playlist.rolledUp ? QSize(1830, 300) : QSize(5355, 3360));
    calls << QStringLiteral("roll playlist %1").arg(state.playlist.rolledUp);
  }
  void dockKeyboard() override { calls << QStringLiteral("dock keyboard"); }
  void focusMainWindow() override { calls << QStringLiteral("focus main"); }
  void focusPlaylist() override { calls << QStringLiteral("focus playlist"); }
  bool focusKeyboard() override {
    calls << QStringLiteral("focus keyboard");
    return true;
  }
  bool busy() const override { return isBusy; }
  void play() override { calls << QStringLiteral("play"); }
  void pause() override { calls << QStringLiteral("pause"); }
  void stop() override { calls << QStringLiteral("stop"); }
  void focusHiddenButton() override { calls << QStringLiteral("trucco"); }
  void openCommand() override { calls << QStringLiteral("open"); }
  void altKey(int k) override { calls << QStringLiteral("alt %1").arg(QChar(k)); }
  void selectTrackRow(int n, bool shift) override { calls << QStringLiteral("row %1 %2").arg(n).arg(shift); }
  void showHelp(int topic) override { calls << QStringLiteral("help %1").arg(topic); }
  void showVolumeControl() override { calls << QStringLiteral("volume"); }
  void chooseLanguage() override { calls << QStringLiteral("language"); }
  void refreshMainTooltips() override { calls << QStringLiteral("main tooltips"); }
};

struct FakeNotepadHost : NotepadHost {
  FakeFileDialogs dialogs;
  FakeMessageBoxes boxes;
  PdfPrintChooser printer{qvtest::tempPath(QStringLiteral("notes.pdf"))};
  QString title = QStringLiteral(" song.mid");
  QString path = QStringLiteral("/music/song.mid");
  bool tooltips = true;
  QStringList calls;

  QString msg(int, const QString& english) const override { return english; }
  CaptionContext captionContext() const override {
    return captionContextOf([](int, const QString& english) { return english; });
  }
  QString songTitle() const override { return title; }
  QString songPath() const override { return path; }
  QWidget* owner() const override { return nullptr; }
  QString unsavedFolder;
  QString unsavedNotesFolder() const override { return unsavedFolder; }
  FileDialogs& fileDialogs() override { return dialogs; }
  MessageBoxes& messageBoxes() override { return boxes; }
  PrintChooser& printing() override { return printer; }
  bool tooltipsOn() const override { return tooltips; }
  void setTooltipsOn(bool on) override {
    tooltips = on;
    calls << QStringLiteral("tooltips %1").arg(on);
  }
  void showHelp(int topic) override { calls << QStringLiteral("help %1").arg(topic); }
  void openHomePage() override { calls << QStringLiteral("home page"); }
  void openDownloadsPage() override { calls << QStringLiteral("downloads"); }
  void showAbout(QWidget*) override { calls << QStringLiteral("about"); }
  void notepadOpened(bool open) override { calls << QStringLiteral("opened %1").arg(open); }

  // The next file box answers with `path` (Cancel when empty).
  void answerFile(const QString& file) {
    FileDialogResult r;
    r.accepted = !file.isEmpty();
    if (r.accepted) r.files << file;
    dialogs.answers.push_back(r);
  }
};

// A song with words: one track of lyric events (each followed by a note), one with copyright.
inline QByteArray songWithWords(const std::vector<std::string>& lyrics, const std::vector<std::string>& copyright) {
  qvtest::TrackBytes words, notes;
  for (const auto& c : copyright) words.meta(0, 2, c);
  for (const auto& l : lyrics) words.meta(0, 5, l).on(0, 1, 60).off(24, 1, 60);
  words.end();
  notes.program(0, 1, 0).end();
  return qvtest::song(1, 96, {words, notes});
}

// A key pressed and released on `w`, as the keyboard would send it.
inline void keyClick(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QCoreApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QCoreApplication::sendEvent(w, &release);
}

using qvtest::writeFile;

}  // namespace companiontest
