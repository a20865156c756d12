// The lyrics and information window as a user meets it: a song's words and copyright from real
// songs (Latin-1 and UTF-8 words), media information, emptied on the next open, roll-up, drag,
// grip, maximise and restore, text size, keys, printing to a PDF read back with pdftotext, and a
// song with a huge lyric text that arrives without freezing the window.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QTextCursor>
#include <QLabel>
#include <QPushButton>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QToolButton>
#include <QTextBlock>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "app/services.h"
#include "companions/lyrics/lyrics_text_box.h"
#include "companions/lyrics/lyrics_window.h"
#include "companions_fakes.h"
#include "engine/song_engine.h"
#include "engine/song_texts.h"
#include "formats/midi_file.h"
#include "player/media/media_info.h"

using namespace companiontest;

namespace {
struct Window {
  FakeLyricsHost host;
  Services services;
  MidiPorts ports;
  SongEngine engine{services, ports};
  LyricsWindow* w = nullptr;

  Window() {
    services.setSettingsStore(std::make_unique<MemorySettingsStore>());
    w = new LyricsWindow(host);
  }
  ~Window() { delete w; }

  // The song's texts as the song engine delivers them.
  void load(const QByteArray& smf) {
    Midifile song;
    ASSERT_TRUE(song.loadBytes(smf.constData(), smf.size()));
    gatherSongTexts(engine, song);
    w->showSongTexts(deliverSongTexts(engine));
  }
  QString shown() const { return w->lyricsView->toPlainText(); }
  QString copyright() const { return w->copyrightView->toPlainText(); }
  QSize sizeTw() const { return QSize(w->width() * 15, w->height() * 15); }
  QPoint posTw() const { return QPoint(w->x() * 15, w->y() * 15); }
};
}  // namespace

TEST(LyricsWindow, SongWordsInLatin1AndUtf8StayAsWritten) {
  Window t;
  EXPECT_FALSE(t.w->isVisible());  // made for its texts: not shown
  EXPECT_FALSE(t.w->shownByUser());
  t.load(songWithWords({"Ca", "f\xe9 ", "au lait|", "na\xc3\xafve ", "caf\xc3\xa9"}, {"(c) 1999 ", "\xa9 Ren\xe9"}));
  // Each event decoded by itself: Windows-1252 where it is no UTF-8, UTF-8 where it is.
  EXPECT_EQ(t.shown(), QString::fromUtf8("Café au lait\nnaïve café"));
  EXPECT_EQ(t.copyright(), QString::fromUtf8("(c) 1999 © René"));
  EXPECT_TRUE(t.w->printButton->isEnabled());
  // Bytes that are no text at all still show as characters, never as broken ones.
  t.load(songWithWords({"\x93quoted\x94 \x80"}, {}));
  EXPECT_EQ(t.shown(), QString::fromUtf8("“quoted” €"));
  EXPECT_FALSE(t.shown().contains(QChar::ReplacementCharacter));
  EXPECT_EQ(t.copyright(), " No Copyright Info founded ...");

  // The media information of the song turns maximise on and leaves the words.
  t.w->showMediaInfo(readMediaInfo("/m/song.mid", "MID", {}));
  EXPECT_EQ(t.shown(), QString::fromUtf8("“quoted” €"));
  EXPECT_TRUE(t.w->maximiseButton->isEnabled());

  // Opening the next file while the window is shown empties it first; a song without words
  // then shows message 98 and leaves print off.
  t.w->showWindow();
  t.w->clearTexts();
  EXPECT_TRUE(t.shown().isEmpty());
  EXPECT_TRUE(t.copyright().isEmpty());
  EXPECT_FALSE(t.w->printButton->isEnabled());
  t.load(songWithWords({}, {}));
  EXPECT_EQ(t.shown(), "No Lyrics founded ...");
  EXPECT_FALSE(t.w->printButton->isEnabled());
  // A WAV shows its header and no copyright; maximise goes off.
  const QString wav = writeFile(qvtest::tempPath("a.wav"), QByteArray("RIFF\0\0\0\0WAVE", 12));
  t.w->showMediaInfo(readMediaInfo(wav, "WAV", {}));
  EXPECT_TRUE(t.shown().startsWith("WaveAudio Stereo\n\nSampling rate (Hz) : 0"));
  EXPECT_FALSE(t.w->maximiseButton->isEnabled());
  EXPECT_TRUE(t.w->printButton->isEnabled());
}

TEST(LyricsWindow, ShowHideRollDragAndGrip) {
  Window t;
  t.host.state.trackPanelMode = true;
  t.w->lyricsButtonClicked();
  EXPECT_TRUE(t.w->isVisible());
  EXPECT_TRUE(t.w->shownByUser());
  EXPECT_TRUE(t.host.latched);
  EXPECT_TRUE(t.host.buttonsEnabled);
  // Below the main window, its right edge at the track panel's end.
  EXPECT_EQ(t.posTw(), QPoint(990 + 11850 - 6495, 990 + 2400 + 60));
  EXPECT_EQ(t.sizeTw(), QSize(6495, 3360));

  // Rolled up to the strip; the keyboard window follows the new height.
  t.host.state.keyboard = {true, true, false, QRect(0, 6990, 9000, 1500)};
  t.w->windowDoubleClicked();
  EXPECT_TRUE(t.w->rolledUp());
  EXPECT_EQ(t.sizeTw(), QSize(1830, 300));
  EXPECT_FALSE(t.w->copyrightView->isVisible());
  EXPECT_FALSE(t.w->cornerGrip->isVisible());
  EXPECT_TRUE(t.host.calls.contains("dock keyboard"));

  // A drag moves it by the pointer's travel, clamped to the screen, and detaches it.
  const QPoint start = t.posTw();
  t.w->dragStart(QPoint(start.x() + 600, start.y() + 105));
  t.w->dragEnd(QPoint(start.x() + 600 + 30000, start.y() + 105 - 450));
  EXPECT_EQ(t.posTw(), QPoint(12000 - 1830, start.y() - 450));
  EXPECT_TRUE(t.w->detached());

  // Unrolled near the right edge: back to the full size, pulled inside the screen.
  t.w->windowDoubleClicked();
  EXPECT_FALSE(t.w->rolledUp());
  EXPECT_EQ(t.sizeTw(), QSize(6495, 3360));
  EXPECT_EQ(t.posTw().x(), 12000 - 6495);
  EXPECT_TRUE(t.w->cornerGrip->isVisible());

  // The grip: a width that would be 440 or less keeps the width, the height still applies.
  t.w->cornerGripMousePressed(QPoint(100, 100));
  t.w->cornerGripMouseReleased(QPoint(100 - 6090, 100 + 600));
  EXPECT_EQ(t.sizeTw(), QSize(6495, 3960));
  // Unrolling after a grip resize brings back the normal size.
  t.w->windowDoubleClicked();
  t.w->windowDoubleClicked();
  EXPECT_EQ(t.sizeTw(), QSize(6495, 3360));

  // Hidden by its close button: the lyrics buttons go back, the state is kept; the lyrics button
  // shows it again, docked again.
  t.w->closeButtonClicked();
  EXPECT_FALSE(t.w->isVisible());
  EXPECT_FALSE(t.w->shownByUser());
  EXPECT_FALSE(t.w->detached());
  EXPECT_FALSE(t.host.latched);
  t.w->dragStart(QPoint(0, 0));
  t.w->dragEnd(QPoint(150, 150));
  t.w->lyricsButtonClicked();
  EXPECT_FALSE(t.w->detached());
  t.w->lyricsButtonClicked();
  EXPECT_FALSE(t.w->isVisible());
}

TEST(LyricsWindow, MaximiseAndRestoreArrangeTheOtherWindows) {
  Window t;
  t.host.state.playlist = {true, true, false, QRect(990, 3450, 5355, 3360)};
  t.host.state.keyboard = {true, true, false, QRect(990, 6990, 9000, 1500)};
  t.w->showWindow();
  t.host.calls.clear();
  t.w->maximiseButtonClicked();
  EXPECT_TRUE(t.w->maximisedState());
  EXPECT_TRUE(t.w->normalTextButton->isVisible());
  EXPECT_FALSE(t.w->maximiseButton->isVisible());
  EXPECT_FALSE(t.w->cornerGrip->isVisible());
  // The main window goes compact at the screen's bottom, the keyboard above it at its right
  // edge, the playlist rolled up above it.
  EXPECT_EQ(t.host.calls, QStringList({"compact 1", "main 990,8400", "keyboard -3210,6840", "focus main",
                                        "roll playlist 1", "playlist 990,8040", "focus playlist", "focus keyboard"}));
  // Roll and drag do nothing while maximised.
  const QSize big = t.sizeTw();
  t.w->windowDoubleClicked();
  EXPECT_FALSE(t.w->rolledUp());
  t.w->dragStart(QPoint(0, 0));
  t.w->dragEnd(QPoint(900, 900));
  EXPECT_FALSE(t.w->detached());
  EXPECT_EQ(t.sizeTw(), big);

  t.host.calls.clear();
  t.w->normalTextButtonClicked();
  EXPECT_FALSE(t.w->maximisedState());
  EXPECT_EQ(t.host.calls,
            QStringList({"show playlist 0", "show keyboard 0", "compact 0", "main 990,990", "roll playlist 0",
                         "playlist 990,3450", "keyboard 990,6990", "show playlist 1", "show keyboard 1",
                         "focus keyboard"}));

  // Already compact: Maximise leaves the main window and the keyboard where they are; Restore
  // then switches the main window to its normal layout.
  t.host.state.compactMode = true;
  t.host.state.playlist.shown = false;
  t.host.calls.clear();
  t.w->maximiseButtonClicked();
  EXPECT_FALSE(t.host.calls.join(";").contains("main "));
  EXPECT_FALSE(t.host.calls.join(";").contains("keyboard -"));
  t.w->normalTextButtonClicked();
  EXPECT_TRUE(t.host.calls.contains("compact 0"));
  // Hiding the maximised window keeps it maximised.
  t.w->maximiseButtonClicked();
  t.w->closeButtonClicked();
  EXPECT_TRUE(t.w->maximisedState());
}

TEST(LyricsWindow, TextSizeKeptAndKeysPassedOn) {
  Window t;
  EXPECT_EQ(t.w->fontSize(), 8);
  delete t.w;
  t.host.storedSize = "21,5";
  t.w = new LyricsWindow(t.host);
  EXPECT_EQ(t.w->fontSize(), 21.5);
  t.w->largerTextButton->click();
  EXPECT_EQ(t.w->fontSize(), 22.5);
  EXPECT_EQ(t.w->copyrightView->font().pointSizeF(), 22.5);
  t.w->largerTextButton->click();
  EXPECT_EQ(t.w->fontSize(), 22.5);
  t.w->smallerTextButton->click();
  EXPECT_EQ(t.w->lyricsView->font().pointSizeF(), 21.5);

  t.w->showWindow();
  t.w->lyricsView->setFocus();
  t.host.calls.clear();
  t.host.state.fileLoaded = true;
  t.host.state.playEnabled = false;
  t.host.state.playingOrPaused = false;
  keyClick(t.w->lyricsView, Qt::Key_Space);
  keyClick(t.w->lyricsView, Qt::Key_Escape);  // idle: swallowed, nothing stops
  keyClick(t.w->lyricsView, Qt::Key_F1, Qt::AltModifier);
  keyClick(t.w->lyricsView, Qt::Key_F2);
  t.host.state.trackPanelShown = true;
  keyClick(t.w->lyricsView, Qt::Key_F3, Qt::ShiftModifier);
  keyClick(t.w->lyricsView, Qt::Key_P, Qt::AltModifier);
  EXPECT_EQ(t.host.calls,
            QStringList({"pause", "trucco", "help 103", "language", "main tooltips", "row 3 1", "alt P"}));
  keyClick(t.w->lyricsView, Qt::Key_F4, Qt::AltModifier);
  EXPECT_FALSE(t.w->isVisible());
}

// However large the text, the copyright line shows whole: its box grows upwards with its font,
// the lyrics box gives up the room, and both stay inside the window, normal or maximised.
TEST(LyricsWindow, TheCopyrightLineShowsWholeAtEverySize) {
  Window t;
  t.load(songWithWords({"la"}, {"\xa9 2001 Quavermoor"}));
  t.w->showWindow();
  auto lineWhole = [&t](const char* state) {
    SCOPED_TRACE(testing::Message() << state << " at " << t.w->fontSize() << " pt");
    QCoreApplication::processEvents();
    LyricsTextBox* box = t.w->copyrightView;
    EXPECT_TRUE(box->isVisibleTo(t.w));
    EXPECT_GE(box->viewport()->height(), QFontMetrics(box->font()).lineSpacing());
    const QRect line = box->cursorRect(QTextCursor(box->document()));
    EXPECT_GE(line.top(), 0);
    EXPECT_LE(line.bottom(), box->viewport()->height() - 1);
    EXPECT_FALSE(t.w->lyricsView->geometry().intersects(box->geometry()));
    EXPECT_LE(box->geometry().bottom(), t.w->height() - 1);
    EXPECT_LE(t.w->largerTextButton->geometry().bottom(), t.w->height() - 1);
  };
  EXPECT_EQ(t.w->copyrightView->height(), 21);  // the designed 315 twips at the default size
  while (t.w->fontSize() > 1.5) t.w->smallerTextButton->click();
  for (;;) {
    lineWhole("normal");
    if (t.w->fontSize() >= 22) break;
    t.w->largerTextButton->click();
  }
  t.w->maximiseButtonClicked();
  lineWhole("maximised");
  t.w->normalTextButtonClicked();
  lineWhole("restored");
  // Smaller again, the box goes back to its designed height.
  while (t.w->fontSize() > 8) t.w->smallerTextButton->click();
  EXPECT_EQ(t.w->copyrightView->height(), 21);
}

TEST(LyricsWindow, CtrlCCopiesTheSelectedLyrics) {
  Window t;
  t.load(songWithWords({"one|", "two"}, {}));
  t.w->showWindow();
  t.w->lyricsView->setFocus();
  t.w->lyricsView->selectAll();
  keyClick(t.w->lyricsView, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "one\ntwo");
}

TEST(LyricsWindow, PrintsTitlePathLyricsAndCopyrightThroughTheDialog) {
  Window t;
  t.host.title = QString::fromUtf8(" Perché.mid");
  t.host.path = QString::fromUtf8("/music/Città/Perché.mid");
  t.load(songWithWords({"Per", "ch\xe9 ", "no|", "\xc3\xa0 vous"}, {"\xa9 2001 Jos\xe9"}));
  // Cancel prints nothing.
  t.host.printer.cancel = true;
  t.w->printButtonClicked();
  EXPECT_FALSE(QFile::exists(t.host.printer.file()));
  t.host.printer.cancel = false;
  t.w->printButton->click();
  ASSERT_TRUE(QFile::exists(t.host.printer.file()));
  const QString text = pdfText(t.host.printer.file());
  ASSERT_FALSE(text.isEmpty()) << "pdftotext could not read the printout";
  EXPECT_TRUE(text.contains("File :")) << qPrintable(text);
  EXPECT_TRUE(text.contains(QString::fromUtf8("Perché.mid")));
  EXPECT_TRUE(text.contains(QString::fromUtf8("(/music/Città/Perché.mid)")));
  EXPECT_TRUE(text.contains(QString::fromUtf8("Perché no")));
  EXPECT_TRUE(text.contains(QString::fromUtf8("à vous")));
  EXPECT_TRUE(text.contains(QString::fromUtf8("© 2001 José")));
  // In that order.
  EXPECT_LT(text.indexOf("File :"), text.indexOf("(/music"));
  EXPECT_LT(text.indexOf("(/music"), text.indexOf(QString::fromUtf8("Perché no")));
  EXPECT_LT(text.indexOf(QString::fromUtf8("à vous")), text.indexOf(QString::fromUtf8("© 2001")));
}

// The printed PDF had no title: its viewer showed an untitled document.
TEST(LyricsWindow, ThePrintedPdfIsTitledByTheSong_NotUntitled) {
  if (QStandardPaths::findExecutable("pdfinfo").isEmpty()) GTEST_SKIP() << "poppler-utils is needed (scripts/deps.sh)";
  Window t;
  t.host.title = QString::fromUtf8(" Perché.mid");
  t.host.path = QString::fromUtf8("/music/Perché.mid");
  t.load(songWithWords({"la la"}, {}));
  t.w->printButton->click();
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {t.host.printer.file()});
  ASSERT_TRUE(info.waitForFinished(30000));
  const QString out = QString::fromUtf8(info.readAllStandardOutput());
  EXPECT_TRUE(out.contains(QRegularExpression(QString::fromUtf8("^Title: +Perché\\.mid$"),
                                              QRegularExpression::MultilineOption)))
      << qPrintable(out);
}

TEST(LyricsWindow, TheProgramsPrintDialogChoosesThePrinter) {
  // Through the open and print dialog object on the program's printer, here a PDF file.
  Services services;
  services.setSettingsStore(std::make_unique<MemorySettingsStore>());
  auto* dialogs = qvtest::installFake<FakePrintDialogs>(services, &Services::setPrintDialogs);
  services.setPrinter(std::make_unique<QPrinter>());
  services.printer()->setOutputFormat(QPrinter::PdfFormat);
  const QString pdf = qvtest::tempPath("program.pdf");
  services.printer()->setOutputFileName(pdf);
  CommonDialogPrintChooser chooser(services);
  EXPECT_FALSE(printWithDialog(chooser, nullptr, "nothing"));    // the fake cancels
  PrintDialogResult ok;
  ok.accepted = true;
  dialogs->answers.push_back(ok);
  EXPECT_TRUE(printWithDialog(chooser, nullptr, textPrintBlock("File : x", "/p", {"la la", "(c)"})));
  ASSERT_EQ(dialogs->shown.size(), 2u);
  EXPECT_TRUE(dialogs->shown[1].noSelection);
  EXPECT_TRUE(pdfText(pdf).contains("la la"));
}

namespace {
// The number of pages of a PDF as pdfinfo counts them; -1 when it cannot be read.
int pdfPages(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {pdf});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return -1;
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
    if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
  return -1;
}

// The text of one page of a PDF.
QString pdfPageText(const QString& pdf, int page) {
  QProcess p;
  const QString n = QString::number(page);
  p.start(QStringLiteral("pdftotext"), {"-f", n, "-l", n, "-enc", "UTF-8", pdf, "-"});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

TEST(LyricsWindow, CopiesToAFileAreOneJobWithEveryCopyFromANewPage) {
  if (QStandardPaths::findExecutable("pdfinfo").isEmpty()) GTEST_SKIP() << "poppler-utils is needed (scripts/deps.sh)";
  QString longLyrics;
  for (int i = 0; i < 120; ++i) longLyrics += QStringLiteral("line %1 of the song\r\n").arg(i);
  struct Case {
    const char* name;
    int copies;
    QString lyrics;
    int pagesPerCopy;
  };
  const Case cases[] = {
      {"one copy", 1, "la la", 1},
      {"three copies of one page", 3, "la la", 1},
      {"two copies of a longer text", 2, longLyrics, 0},  // its length measured from the one-copy print
  };
  int longPages = 0;
  {
    Services services;
    services.setSettingsStore(std::make_unique<MemorySettingsStore>());
    services.setPrintDialogs(std::make_unique<FakePrintDialogs>());
    services.setPrinter(std::make_unique<QPrinter>());
    services.printer()->setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = qvtest::tempPath("long.pdf");
    services.printer()->setOutputFileName(pdf);
    ASSERT_TRUE(printPlainText(*services.printer(), textPrintBlock("File : long", "/p", {longLyrics, "(c)"}), 1));
    longPages = pdfPages(pdf);
    ASSERT_GE(longPages, 2) << "the long text should need more than one page";
  }
  for (const Case& c : cases) {
    Services services;
    services.setSettingsStore(std::make_unique<MemorySettingsStore>());
    auto* dialogs = qvtest::installFake<FakePrintDialogs>(services, &Services::setPrintDialogs);
    services.setPrinter(std::make_unique<QPrinter>());
    services.printer()->setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = qvtest::tempPath(QStringLiteral("copies-%1.pdf").arg(c.copies));
    services.printer()->setOutputFileName(pdf);
    PrintDialogResult ok;
    ok.accepted = true;
    ok.copies = c.copies;
    dialogs->answers.push_back(ok);
    CommonDialogPrintChooser chooser(services);
    ASSERT_TRUE(printWithDialog(chooser, nullptr, textPrintBlock("File : song", "/p", {c.lyrics, "(c)"}))) << c.name;
    const int perCopy = c.pagesPerCopy ? c.pagesPerCopy : longPages;
    EXPECT_EQ(pdfPages(pdf), c.copies * perCopy) << c.name;
    for (int copy = 0; copy < c.copies; ++copy) {
      const QString first = pdfPageText(pdf, copy * perCopy + 1);
      EXPECT_TRUE(first.trimmed().startsWith("File : song")) << c.name << " copy " << copy + 1 << ": " << qPrintable(first);
      EXPECT_TRUE(pdfPageText(pdf, (copy + 1) * perCopy).contains("(c)")) << c.name << " copy " << copy + 1;
    }
    // The printer's own copy count is left as the dialog set it.
    EXPECT_EQ(services.printer()->copyCount(), c.copies) << c.name;
  }
}

TEST(LyricsWindow, HugeLyricsArriveWithoutFreezingTheWindow) {
  Window t;
  // 20,000 lyric events, and one event of 2 MB without a line end.
  std::vector<std::string> many;
  for (int i = 0; i < 20000; ++i) many.push_back(i % 4 == 3 ? "la|" : "la ");
  t.load(songWithWords(many, {}));
  for (int i = 0; i < 100 && t.w->lyricsView->arriving(); ++i) QCoreApplication::processEvents();
  EXPECT_EQ(t.w->lyricsView->document()->blockCount(), 5001);

  QString huge;
  for (int i = 0; i < 250000; ++i) huge += QStringLiteral("word %1\n").arg(i);
  t.w->lyricsView->showText(huge);
  // What shows at once is one batch; the rest follows between event-loop passes.
  EXPECT_EQ(t.w->lyricsView->document()->blockCount(), LyricsTextBox::kBatchLines);
  EXPECT_TRUE(t.w->lyricsView->arriving());
  int passes = 0;
  while (t.w->lyricsView->arriving() && passes < 10000) {
    QCoreApplication::processEvents();
    ++passes;
  }
  EXPECT_GT(passes, 10);
  EXPECT_EQ(t.w->lyricsView->document()->blockCount(), 250001);
  EXPECT_EQ(t.w->lyricsView->document()->findBlockByNumber(249999).text(), "word 249999");
  // A new text replaces one still arriving.
  t.w->lyricsView->showText(huge);
  t.w->clearTexts();
  for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(t.shown().isEmpty());

  std::string longEvent(2 * 1024 * 1024, 'a');
  for (size_t i = 0; i < longEvent.size(); i += 7) longEvent[i] = ' ';
  t.load(songWithWords({longEvent}, {}));
  // Broken into lines the layout can take; the words themselves are all there.
  EXPECT_GT(t.w->lyricsView->document()->blockCount(), 2000);
  for (int i = 0; i < 10000 && t.w->lyricsView->arriving(); ++i) QCoreApplication::processEvents();
  QString all = t.shown();
  all.remove('\n');
  EXPECT_EQ(all.size(), qsizetype(longEvent.size()));
  // The printed text is the song's own, unbroken.
  EXPECT_EQ(t.w->content().lyricText().size(), qsizetype(longEvent.size()));
}
