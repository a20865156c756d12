/*
 * Checks how CommonDialog turns its settings into requests to the file and print dialogs, and
 * their answers back into settings. Each test builds its own services around fakes: an answer is
 * queued first, the dialog is shown, and then both the recorded request and the resulting state
 * are read. A show call with no queued answer counts as a cancel. The copy and page rules are
 * tested without showing a dialog.
 */
#include <QPrinter>
#include <gtest/gtest.h>

#include "app/services.h"
#include "support/test_env.h"
#include "windows/common_dialog.h"

namespace {
struct Dlg {
  Services services;
  // Borrowed pointers: the services own both fakes after the moves below, so these are valid only
  // as long as services is.
  FakeFileDialogs* files;
  FakePrintDialogs* prints;
  Dlg() {
    services.setSettingsStore(std::make_unique<MemorySettingsStore>());
    auto f = std::make_unique<FakeFileDialogs>();
    files = f.get();
    services.setFileDialogs(std::move(f));
    auto p = std::make_unique<FakePrintDialogs>();
    prints = p.get();
    services.setPrintDialogs(std::move(p));
    services.setPrinter(std::make_unique<QPrinter>());
    // Printing to a PDF file in the test's temporary folder keeps the tests independent of the
    // printers installed on the machine.
    services.printer()->setOutputFormat(QPrinter::PdfFormat);
    services.printer()->setOutputFileName(qvtest::tempPath("out.pdf"));
  }
};
}  // namespace

TEST(CommonDialog, FiltersBecomeCaseInsensitiveDialogFilters) {
  // Each letter of a pattern becomes a pair, so *.htm turns into *.[hH][tT][mM] and also finds
  // PAGE.HTM. The pattern *.* becomes a plain *, which also takes names without a dot.
  EXPECT_EQ(CommonDialog::qtNameFilters("File HTML (*.html;*.htm)|*.html;*.htm|All Files (*.*)|*.*"),
            (QStringList{"File HTML (*.html;*.htm) (*.[hH][tT][mM][lL] *.[hH][tT][mM])", "All Files (*.*) (*)"}));
  EXPECT_EQ(CommonDialog::qtNameFilters("MIDI Files (*.MID)|*.MID"), QStringList{"MIDI Files (*.MID) (*.[mM][iI][dD])"});
  EXPECT_TRUE(CommonDialog::qtNameFilters("").isEmpty());
}

TEST(CommonDialog, OpenChosenFilesAndCancel) {
  Dlg d;
  CommonDialog cd(d.services);
  cd.title = " Open Multimedia File";
  cd.filter = "MIDI Files (*.MID)|*.MID|MP3 (*.MP3)|*.MP3";
  // This index counts from 1 and the dialog's from 0, so 2 goes out as 1, and the answer's 1 comes
  // back as 2.
  cd.filterIndex = 2;
  cd.mode = FileDialogMode::ExistingFile;
  d.files->answers.push_back({true, {"/music/a song.mp3"}, 1});
  ASSERT_TRUE(cd.showOpen());
  ASSERT_EQ(d.files->shown.size(), 1u);
  EXPECT_EQ(d.files->shown[0].mode, FileDialogMode::ExistingFile);
  EXPECT_EQ(d.files->shown[0].selectedFilter, 1);
  EXPECT_EQ(d.files->shown[0].title, " Open Multimedia File");
  EXPECT_EQ(cd.chosenFile(), "/music/a song.mp3");
  EXPECT_EQ(cd.chosenFiles(), QStringList{"/music/a song.mp3"});
  EXPECT_EQ(cd.filterIndex, 2);

  // Cancel: false, nothing chosen, the rest kept.
  cd.proposedName = "proposed.mid";
  EXPECT_FALSE(cd.showOpen());
  // A cancel must wipe the file chosen by the earlier call, or a caller would take the old name
  // for a new choice.
  EXPECT_EQ(cd.chosenFile(), "");
  EXPECT_TRUE(cd.chosenFiles().isEmpty());
  EXPECT_EQ(cd.filterIndex, 2);
  EXPECT_EQ(d.files->shown[1].proposedName, "proposed.mid");

  // Several files: each whole path, in the dialog's order.
  CommonDialog multi(d.services);
  multi.mode = FileDialogMode::ExistingFiles;
  d.files->answers.push_back({true, {"/m/a.mid", "/m/b.mid", "/m/c.mid"}, 0});
  ASSERT_TRUE(multi.showOpen());
  // All the dialogs here share one fake, so its record runs on: two calls by cd, then this one at
  // index 2 and the save at 3.
  EXPECT_EQ(d.files->shown[2].mode, FileDialogMode::ExistingFiles);
  EXPECT_EQ(multi.chosenFiles(), (QStringList{"/m/a.mid", "/m/b.mid", "/m/c.mid"}));
  EXPECT_EQ(multi.chosenFile(), "/m/a.mid");

  // Saving: a save box where a new name may be typed.
  CommonDialog save(d.services);
  save.showSave();
  EXPECT_EQ(d.files->shown[3].mode, FileDialogMode::AnyFile);
  EXPECT_TRUE(d.files->shown[3].saveBox);
}

TEST(CommonDialog, LongChosenPathsAreNeverLost) {
  Dlg d;
  CommonDialog cd(d.services);
  // The path has 410 characters, longer than a fixed buffer of 260 would hold.
  const QString deep = "/" + QString(400, 'd') + "/song.mid";
  d.files->answers.push_back({true, {deep}, 0});
  ASSERT_TRUE(cd.showOpen());
  EXPECT_EQ(cd.chosenFile(), deep);
}

TEST(CommonDialog, CopiesAndPageRange) {
  Dlg d;
  CommonDialog cd(d.services);
  cd.setCopies(-3);
  EXPECT_EQ(cd.copies(), 0);
  cd.setCopies(4);
  cd.letPrinterMakeCopies = true;
  // The flag hides the number without losing it: copies() says 1 while the printer multiplies, and
  // 4 returns once the flag is off.
  EXPECT_EQ(cd.copies(), 1);
  cd.letPrinterMakeCopies = false;
  EXPECT_EQ(cd.copies(), 4);
  cd.setMin(1);
  cd.setMax(9);
  cd.setFromPage(2);
  cd.setToPage(5);
  // Lowering the maximum to 3 pulls the last page down from 5, while first page 2 is still in
  // range.
  cd.setMax(3);
  EXPECT_EQ(cd.toPage(), 3);
  EXPECT_EQ(cd.fromPage(), 2);
  EXPECT_EQ(cd.min(), 1);
  // A minimum above the maximum wins: 7 lifts the maximum from 3, and both pages follow into the
  // range 7 to 7.
  cd.setMin(7);
  EXPECT_EQ(cd.max(), 7);
  EXPECT_EQ(cd.fromPage(), 7);
  EXPECT_EQ(cd.toPage(), 7);
}

TEST(CommonDialog, PrinterDialogOkAndCancel) {
  Dlg d;
  CommonDialog cd(d.services);
  cd.offerSelection = false;
  cd.letPrinterMakeCopies = true;
  EXPECT_FALSE(cd.showPrinter());  // cancel: the printer still makes the copies
  EXPECT_EQ(cd.copies(), 1);
  EXPECT_TRUE(d.prints->shown[0].noSelection);
  d.prints->answers.push_back({true, 3, 0, 0});
  ASSERT_TRUE(cd.showPrinter());
  // A PDF printer cannot make copies itself, so the caller prints them.
  if (!cd.chosenPrinter().supportsMultipleCopies()) EXPECT_EQ(cd.copies(), 3);
  else EXPECT_EQ(cd.copies(), 1);
  // Compares addresses: the caller must get the services' own printer, not a copy.
  EXPECT_EQ(&cd.chosenPrinter(), d.services.printer());
}
