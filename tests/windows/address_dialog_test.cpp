// The address dialog and its history.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "platform/file_dialogs.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "platform/shell_opener.h"
#include "support/test_env.h"
#include "windows/dialogs/address_dialog.h"
#include "windows/dialogs/address_history.h"
#include "windows/dialogs/dialog_services.h"

namespace {
QStringList keys(const SettingsStore& s) {
  QStringList out;
  for (int i = 0; i < 20; ++i) out << s.read("URL", QString::number(i), "<none>");
  return out;
}

// The services hold plain pointers to the fakes and the hook holds this, so a Rig must stay where
// it was made and outlive each dialog built on it.
struct Rig {
  MemorySettingsStore store;
  FakeMessageBoxes boxes;
  FakeShellOpener opener;
  FakeFileDialogs files;
  int bracketed = 0;
  DialogServices s;
  Rig() {
    s.settings = &store;
    s.messageBoxes = &boxes;
    s.shellOpener = &opener;
    s.fileDialogs = &files;
    s.captions.homeUrl = "www.quavermoor.org";
    // The hook has to run f as well as count it: the file dialog is shown inside that call.
    s.bracketed = [this](const std::function<void()>& f) {
      ++bracketed;
      f();
    };
  }
  // Writes only as many keys as v has values. The keys behind them stay missing rather than blank,
  // and the dialog is made after this so that it opens on the filled store.
  void history(const QStringList& v) {
    for (int i = 0; i < v.size(); ++i) store.write("URL", QString::number(i), v[i]);
  }
};
}  // namespace

TEST(AddressHistory, NewestFirstExactDuplicatesMovedTwentyKept) {
  struct Case {
    QStringList before;
    QString address;
    QStringList after;  // keys 0.. as written
  };
  QStringList twenty;
  for (int i = 0; i < 20; ++i) twenty << QStringLiteral("site%1.org").arg(i);
  const Case cases[] = {
      {{"a.org", "b.org", "c.org"}, "new.org", {"new.org", "a.org", "b.org", "c.org", ""}},
      {{"a.org", "b.org", "c.org"}, "b.org", {"b.org", "a.org", "c.org", ""}},
      // Another letter case is another address.
      {{"a.org"}, "A.org", {"A.org", "a.org", ""}},
      {twenty, "new.org", QStringList{"new.org"} + twenty.mid(0, 19)},
  };
  for (const Case& c : cases) {
    MemorySettingsStore s;
    for (int i = 0; i < c.before.size(); ++i) s.write("URL", QString::number(i), c.before[i]);
    // The old list is read before anything is written, because the insert overwrites the same keys
    // the list came from.
    insertAddress(s, c.address, readAddressHistory(s));
    EXPECT_EQ(keys(s).mid(0, c.after.size()), c.after) << qPrintable(c.address);
  }
}

TEST(AddressDialog, OpensOnTheHomePageAndOkOpensAndRemembersWhatWasTyped) {
  Rig r;
  {
    AddressDialog d(r.s);
    EXPECT_EQ(d.addressCombo->count(), 0);
    EXPECT_EQ(d.addressCombo->currentText(), "www.quavermoor.org");
    // The whole proposal is selected, so the first character typed replaces it.
    EXPECT_EQ(d.addressCombo->lineEdit()->selectedText(), "www.quavermoor.org");
    EXPECT_EQ(d.addressLabel->text(), "URL: (e.g.: www.quavermoor.org)");
    d.addressCombo->setEditText("example.org/page");
    // The key goes to the combo's line edit, where the focus is while typing, so this also covers
    // the way from there to OK.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(d.addressCombo->lineEdit(), &enter);
    EXPECT_EQ(d.result(), QDialog::Accepted);
  }
  ASSERT_EQ(r.opener.opened.size(), 1u);
  // Only the opened URL gains the https scheme. The history keeps the text exactly as typed, which
  // the next check reads from key 0.
  EXPECT_EQ(r.opener.opened[0], QUrl("https://example.org/page"));
  EXPECT_EQ(keys(r.store).mid(0, 2), (QStringList{"example.org/page", ""}));

  // The desktop cannot open it: the failure is said, the address is remembered all the same.
  r.opener.success = false;
  {
    AddressDialog d(r.s);
    // One entry, not two: the home page shown at the first opening was replaced before OK and so
    // never recorded.
    EXPECT_EQ(d.addressCombo->count(), 1);
    d.addressCombo->setEditText("other.org");
    d.okButtonClicked();
  }
  ASSERT_EQ(r.boxes.shown.size(), 1u);
  EXPECT_EQ(r.boxes.shown[0].text, "No association for file extension");
  EXPECT_EQ(r.boxes.shown[0].icon, MsgIcon::None);
  EXPECT_EQ(keys(r.store).mid(0, 3), (QStringList{"other.org", "example.org/page", ""}));
}

TEST(AddressDialog, EmptyTextOpensTheHomePageAndKeepsTheHistory) {
  Rig r;
  r.history({"a.org", "b.org"});
  AddressDialog d(r.s);
  d.addressCombo->setEditText("");
  d.okButtonClicked();
  ASSERT_EQ(r.opener.opened.size(), 1u);
  // Empty text falls back to captions.homeUrl, with the scheme added. The fallback is not
  // something the user typed, so the history below gains no entry.
  EXPECT_EQ(r.opener.opened[0], QUrl("https://www.quavermoor.org"));
  EXPECT_EQ(readAddressHistory(r.store), (QStringList{"a.org", "b.org"}));
}

TEST(AddressDialog, ClearEmptiesTheHistoryAtOnceEvenWhenCancelFollows) {
  Rig r;
  r.history({"a.org", "b.org", "c.org"});
  AddressDialog d(r.s);
  d.clearButtonClicked();
  EXPECT_EQ(d.addressCombo->count(), 0);
  EXPECT_EQ(d.addressCombo->currentText(), "www.quavermoor.org");
  d.cancelButtonClicked();
  // No address typed before stays in the store.
  EXPECT_EQ(keys(r.store), QStringList(20, QString()));
  EXPECT_TRUE(r.opener.opened.empty());
}

TEST(AddressDialog, BrowseChoosesALocalPageWhichOkOpensAndRecords) {
  Rig r;
  const QString page = qvtest::tempPath("pages/notes.html");
  QFile f(page);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<html></html>");
  f.close();
  AddressDialog d(r.s);
  // With no answer queued the fake dialog reports a cancel.
  d.openButtonClicked();  // cancelled: the text stays
  EXPECT_EQ(d.addressCombo->currentText(), "www.quavermoor.org");
  FileDialogResult chosen;
  chosen.accepted = true;
  chosen.files = {page};
  r.files.answers.push_back(chosen);
  d.openButtonClicked();
  // The fake records cancelled requests too, so index 1 is the accepted one.
  ASSERT_EQ(r.files.shown.size(), 2u);
  EXPECT_EQ(r.files.shown[1].title, " Local URL selection");
  EXPECT_EQ(r.files.shown[1].nameFilters.size(), 2);
  EXPECT_EQ(r.files.shown[1].mode, FileDialogMode::ExistingFile);
  EXPECT_EQ(r.bracketed, 2);
  EXPECT_EQ(d.addressCombo->currentText(), page);
  EXPECT_TRUE(readAddressHistory(r.store).isEmpty());    // not before OK
  d.okButtonClicked();
  ASSERT_EQ(r.opener.opened.size(), 1u);
  // A chosen path is opened as a file URL and does not get the https scheme that typed addresses
  // get.
  EXPECT_EQ(r.opener.opened[0], QUrl::fromLocalFile(page));
  EXPECT_EQ(readAddressHistory(r.store), QStringList{page});
}
