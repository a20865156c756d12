/*
 * Drives clsCommonDialog without showing a dialog: the fakes record each request in `shown` and
 * hand back an entry of `answers`, and with none queued they act as a cancel. The tests set
 * properties, call ShowOpen or ShowPrinter, then check both what was asked for and what the
 * properties hold afterwards. Because `shown` grows with each call on one fixture, its indexes
 * depend on the order of the calls.
 */
#include <QPrinter>
#include <gtest/gtest.h>

#include "app/common_dialog.h"
#include "app/shared_procs.h"
#include "app/techmod2.h"
#include "support/test_env.h"

namespace {
// The fakes belong to tm once moved; the raw pointers kept here let a test queue answers and look
// at requests, and stay valid while tm holds them. The PDF output spares the tests a real printer.
struct Dlg {
  Techmod2 tm;
  FakeFileDialogs* files;
  FakePrintDialogs* prints;
  Dlg() {
    tm.settings = std::make_unique<MemorySettingsStore>();
    auto f = std::make_unique<FakeFileDialogs>();
    files = f.get();
    tm.fileDialogs = std::move(f);
    auto p = std::make_unique<FakePrintDialogs>();
    prints = p.get();
    tm.printDialogs = std::move(p);
    tm.printer = std::make_unique<QPrinter>();
    tm.printer->setOutputFormat(QPrinter::PdfFormat);
    tm.printer->setOutputFileName(qvtest::tempPath("out.pdf"));
  }
};
}  // namespace

TEST(CommonDialog, FiltersBecomeCaseInsensitiveDialogFilters) {
  // Each letter of a pattern becomes a pair of both cases, so *.htm turns into *.[hH][tT][mM],
  // while *.* becomes a plain *.
  EXPECT_EQ(clsCommonDialog::Qt_Name_Filters("File HTML (*.html;*.htm)|*.html;*.htm|All Files (*.*)|*.*"),
            (QStringList{"File HTML (*.html;*.htm) (*.[hH][tT][mM][lL] *.[hH][tT][mM])", "All Files (*.*) (*)"}));
  EXPECT_EQ(clsCommonDialog::Qt_Name_Filters("MIDI Files (*.MID)|*.MID"), QStringList{"MIDI Files (*.MID) (*.[mM][iI][dD])"});
  EXPECT_TRUE(clsCommonDialog::Qt_Name_Filters("").isEmpty());
}

TEST(CommonDialog, OpenResultBufferAndCancel) {
  Dlg d;
  clsCommonDialog cd(d.tm);
  cd.CancelError = true;
  cd.p_DialogTitle = " Open Multimedia File";
  cd.Filter = "MIDI Files (*.MID)|*.MID|MP3 (*.MP3)|*.MP3";
  // FilterIndex counts from 1 and the dialog from 0: 2 is offered as 1, and the answer's 1 comes
  // back as 2.
  cd.FilterIndex = 2;
  cd.Flags = cdlg::OFN_EXPLORER | cdlg::OFN_FILEMUSTEXIST | cdlg::OFN_HIDEREADONLY;
  d.files->answers.push_back({true, {"/music/a song.mp3"}, 1});
  ASSERT_TRUE(cd.ShowOpen());
  ASSERT_EQ(d.files->shown.size(), 1u);
  EXPECT_EQ(d.files->shown[0].mode, FileDialogMode::ExistingFile);
  EXPECT_EQ(d.files->shown[0].selectedFilter, 1);
  EXPECT_EQ(d.files->shown[0].title, " Open Multimedia File");
  EXPECT_EQ(cd.FileName.size(), 256);
  EXPECT_EQ(Strip_Null(cd.FileName), "/music/a song.mp3");
  EXPECT_EQ(cd.FileTitle(), "a song.mp3");
  EXPECT_EQ(cd.FilterIndex, 2);
  EXPECT_EQ(cd.ExtendedError(), 0);

  // Cancel: false whatever CancelError says, FileName empty, the rest kept.
  cd.FileName = "proposed.mid";
  EXPECT_FALSE(cd.ShowOpen());
  EXPECT_EQ(cd.FileName, "");
  EXPECT_EQ(cd.ExtendedError(), 0);
  EXPECT_EQ(cd.FilterIndex, 2);
  EXPECT_EQ(d.files->shown[1].proposedName, "proposed.mid");

  // Several files: the folder, each name, each ended by NUL, and one more NUL.
  clsCommonDialog multi(d.tm);
  multi.Flags = 0x81204;
  multi.MaxFileSize = 10000;
  d.files->answers.push_back({true, {"/m/a.mid", "/m/b.mid", "/m/c.mid"}, 0});
  ASSERT_TRUE(multi.ShowOpen());
  EXPECT_EQ(d.files->shown[2].mode, FileDialogMode::ExistingFiles);
  const QChar z(0);
  EXPECT_TRUE(multi.FileName.startsWith(QString("/m") + z + "a.mid" + z + "b.mid" + z + "c.mid" + z + z));
  EXPECT_EQ(multi.FileName.size(), 10000);
  EXPECT_EQ(Split_String(multi.FileName.trimmed(), QString(z)), (QStringList{"/m", "a.mid", "b.mid", "c.mid"}));

  // Saving: no must-exist flag, a new name may be typed.
  clsCommonDialog save(d.tm);
  save.Flags = 0x80004;
  // No answer is queued, yet the request is recorded: it is the fourth on this fixture, so index
  // 3.
  save.ShowOpen();
  EXPECT_EQ(d.files->shown[3].mode, FileDialogMode::AnyFile);
}

TEST(CommonDialog, LongNamesAreCutWhenOfferedAndNeverLostWhenReturned) {
  const QString longName = QString(300, 'n');
  const QString offered = clsCommonDialog::Result_Buffer(longName, 256, {});
  EXPECT_EQ(offered, QString(255, 'n') + QChar(0));
  EXPECT_EQ(clsCommonDialog::Result_Buffer("", 256, {}), QString(255, ' ') + QChar(0));
  // The path has 1 + 400 + 9 = 410 characters, more than the 256 of the buffer, and must still
  // come back whole.
  const QString deep = "/" + QString(400, 'd') + "/song.mid";
  EXPECT_EQ(Strip_Null(clsCommonDialog::Result_Buffer("", 256, {deep})), deep);
}

TEST(CommonDialog, CopiesAndPageRange) {
  Dlg d;
  clsCommonDialog cd(d.tm);
  cd.setCopies(-3);
  EXPECT_EQ(cd.Copies(), 0);
  cd.setCopies(4);
  cd.Flags = cdlg::PD_USEDEVMODECOPIESANDCOLLATE;
  EXPECT_EQ(cd.Copies(), 1);
  cd.Flags = 0;
  cd.setMin(1);
  cd.setMax(9);
  cd.setFromPage(2);
  cd.setToPage(5);
  // Lowering the maximum to 3 pulls the last page from 5 down to 3 and leaves the first at 2.
  cd.setMax(3);
  EXPECT_EQ(cd.ToPage(), 3);
  EXPECT_EQ(cd.FromPage(), 2);
  EXPECT_EQ(cd.Min(), 1);
  // A minimum of 7 lies above the maximum of 3, so the maximum and both pages move up to 7.
  cd.setMin(7);
  EXPECT_EQ(cd.Max(), 7);
  EXPECT_EQ(cd.FromPage(), 7);
  EXPECT_EQ(cd.ToPage(), 7);
}

TEST(CommonDialog, PrinterDialogOkAndCancel) {
  Dlg d;
  clsCommonDialog cd(d.tm);
  cd.Flags = 0x40004;
  EXPECT_FALSE(cd.ShowPrinter());  // cancel
  EXPECT_EQ(cd.Flags, 0x40004);
  EXPECT_TRUE(d.prints->shown[0].noSelection);
  d.prints->answers.push_back({true, 3, 0, 0});
  ASSERT_TRUE(cd.ShowPrinter());
  // A PDF printer cannot make copies itself, so the caller prints them.
  if (!cd.Printer().supportsMultipleCopies()) EXPECT_EQ(cd.Copies(), 3);
  else EXPECT_EQ(cd.Copies(), 1);
  EXPECT_EQ(&cd.Printer(), d.tm.printer.get());
}
