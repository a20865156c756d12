// The about box, the tip of the day, the address dialog and the file-type dialog in the whole
// program on fake devices, each opened from the main window's menu as the user opens it: one row
// for every control of each, worked in the dialog while it shows, with what the user then sees (a
// page asked of the desktop, another tip, a setting stored, a file chosen, the file types
// registered, the dialog closed).
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "list_window_table.h"
#include "player/mainwindow/main_window.h"
#include "program_run.h"
#include "windows/dialogs/about_box.h"
#include "windows/dialogs/address_dialog.h"
#include "windows/dialogs/tip_of_the_day.h"
#include "windows/file_types/file_types_dialog.h"

using qvtable::mouse;
using qvtable::Row;

namespace {

// One program serves a whole table: it starts here once, and every showing of the dialog works on
// it. Settings, opened pages and registration requests therefore carry over from row to row, and
// the row builders below clear them or compare with a count taken beforehand.
struct DialogRun {
  FakeDeviceProgram run;
  DialogRun() { run.start({}); }
  // `item` chosen from the main window's menu; `inside` runs while the dialog it opens shows (the
  // dialog is closed after it unless it closed itself).
  void during(const char* item, const char* name, const std::function<void(QDialog&)>& inside) {
    // The poll is running before the menu item is triggered, so the dialog is found even if the
    // trigger does not return until the dialog closes.
    bool ran = false;
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, inside, name, &ran] {
      QDialog* d = nullptr;
      for (QWidget* t : QApplication::topLevelWidgets())
        if (t->objectName() == QLatin1String(name) && t->isVisible()) d = qobject_cast<QDialog*>(t);
      if (!d) return;
      // Stopped before `inside` runs, since events handled in there could fire the timer again and
      // work the dialog twice. It is deleted later because this code runs within the timer's own
      // signal.
      poll->stop();
      poll->deleteLater();
      ran = true;
      // The callback may close the dialog and so have it destroyed; the guarded pointer turns null
      // then, where `d` would dangle.
      const QPointer<QDialog> open(d);
      inside(*d);
      if (open && open->isVisible()) open->reject();
    });
    poll->start();
    run.program->mainWindow()->action(QLatin1String(item))->trigger();
    // Covers a trigger that returns before the poll has found the dialog.
    EXPECT_TRUE(qvtable::settle([&] { return ran; })) << item;
    // Carries out the deletions still queued, the timer's among them, so that the next showing
    // does not start with leftovers of this one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Shows the dialog once for the walk, once to count the rows and once per row: four rows make
  // six showings. The dialog's object name must equal its class name, as `during` looks it up by
  // that.
  template <class D>
  void table(const char* item, std::vector<Row> (*rowsOf)(DialogRun&, D&)) {
    bool covered = false;
    // The walk of every control, in one showing.
    during(item, D::staticMetaObject.className(), [&](QDialog& d) {
      auto* w = qobject_cast<D*>(&d);
      // A failed assertion leaves only this lambda, so `covered` stays false and the check after
      // the showing ends the table. The unchecked casts further down rely on that.
      ASSERT_NE(w, nullptr);
      qvtable::expectEveryControlHasARow(w, rowsOf(*this, *w));
      covered = true;
    });
    ASSERT_TRUE(covered);
    // Each row in a showing of its own: several close the dialog.
    const size_t n = [&] {
      size_t count = 0;
      during(item, D::staticMetaObject.className(), [&](QDialog& d) { count = rowsOf(*this, *qobject_cast<D*>(&d)).size(); });
      return count;
    }();
    for (size_t i = 0; i < n; ++i)
      during(item, D::staticMetaObject.className(), [&](QDialog& d) {
        // Built anew for the dialog now open. The index picks the same row each time only while a
        // builder returns its rows in the same number and order at every showing.
        const std::vector<Row> rows = rowsOf(*this, *qobject_cast<D*>(&d));
        qvtable::runRows({rows[i]});
      });
  }
};

// A label has no click() as a button has, so the mouse press goes to its centre.
void clickLabel(QLabel* l) { mouse(l, l->rect().center()); }

std::vector<Row> aboutRows(DialogRun& r, AboutBox& w) {
  auto pages = [&r] { return r.run.opener->opened.size(); };
  // Taken when the rows are built, before any click. With two pages opened by earlier rows it
  // holds 2, and the check wants 3.
  auto keep = std::make_shared<size_t>(pages());  // the pages asked for before this showing
  return {
      {"OK closes the box", [&w] { return w.okButton; }, nullptr, [&w] { w.okButton->click(); },
       [&w] { EXPECT_FALSE(w.isVisible()); }},
      {"the home page label opens the home page", nullptr, nullptr, [&w] { clickLabel(w.webSiteLabel); },
       [keep, pages] { EXPECT_EQ(pages(), *keep + 1); }},
      {"the audio tool label opens its page", nullptr, nullptr, [&w] { clickLabel(w.wmaConverterLabel); },
       [keep, pages] { EXPECT_EQ(pages(), *keep + 1); }},
      {"the tag editor label opens its page", nullptr, nullptr, [&w] { clickLabel(w.tagEditorLabel); },
       [keep, pages] { EXPECT_EQ(pages(), *keep + 1); }},
  };
}

std::vector<Row> tipRows(DialogRun& r, TipOfTheDay& w) {
  // The tip at the opening of this showing. Next and Previous are both compared with it, not with
  // each other.
  auto text = std::make_shared<QString>(w.tipTextLabel->text());
  return {
      {"OK closes the tip", [&w] { return w.okButton; }, nullptr, [&w] { w.okButton->click(); },
       [&w] { EXPECT_FALSE(w.isVisible()); }},
      {"Next shows another tip", [&w] { return w.nextTipButton; }, nullptr, [&w] { w.nextTipButton->click(); },
       [&w, text] {
         // An empty label would also differ from the first tip and pass the comparison below.
         EXPECT_FALSE(w.tipTextLabel->text().isEmpty());
         EXPECT_NE(w.tipTextLabel->text(), *text);
       }},
      {"Previous shows another tip", [&w] { return w.previousTipButton; }, nullptr,
       [&w] { w.previousTipButton->click(); }, [&w, text] { EXPECT_NE(w.tipTextLabel->text(), *text); }},
      {"Help shows the help", [&w] { return w.helpButton; }, nullptr, [&w] { w.helpButton->click(); },
       [] { EXPECT_TRUE(qvtable::shown("HelpWindow")); }},
      {"the start switch is stored as the box closes", [&w] { return w.tipsAtStartCheck; }, nullptr,
       [&w] {
         // Set rather than clicked, so the box ends up ticked whatever it showed before.
         w.tipsAtStartCheck->setChecked(true);
         w.okButton->click();
       },
       [&r] { EXPECT_EQ(r.run.services.getSetting("UserDef", "ShowTips", ""), "1"); }},
  };
}

std::vector<Row> addressRows(DialogRun& r, AddressDialog& w) {
  return {
      {"an address typed and OK: the desktop opens it, and it is remembered", [&w] { return w.addressCombo; }, nullptr,
       [&w] {
         // Fills the edit field only; nothing is added to the list of the combo box by this call.
         w.addressCombo->setEditText("http://example.org/song.mp3");
         w.okButton->click();
       },
       [&r] {
         // back() on an empty list is undefined, so the row stops here if no page was asked for.
         // The last entry is the one to compare, as earlier ones stay in the list.
         ASSERT_FALSE(r.run.opener->opened.empty());
         EXPECT_EQ(r.run.opener->opened.back().toString(), "http://example.org/song.mp3");
       }},
      {"OK", [&w] { return w.okButton; }, [&w] { w.addressCombo->setEditText("http://example.org/b"); },
       [&w] { w.okButton->click(); }, [&w] { EXPECT_FALSE(w.isVisible()); }},
      {"Cancel closes it", [&w] { return w.cancelButton; }, nullptr, [&w] { w.cancelButton->click(); },
       [&w] { EXPECT_FALSE(w.isVisible()); }},
      {"the open button puts a local page in the box", [&w] { return w.openButton; },
       [&r] {
         // The file dialog's answer has to be queued before the open button is clicked.
         r.run.dialogs->answers.push_back({true, {"/tmp/page.html"}, 0});
       },
       [&w] { w.openButton->click(); }, [&w] { EXPECT_EQ(w.addressCombo->currentText(), "/tmp/page.html"); }},
      {"Clear empties the remembered addresses", [&w] { return w.clearButton; }, nullptr,
       [&w] { w.clearButton->click(); }, [&w] { EXPECT_EQ(w.addressCombo->count(), 0); }},
  };
}

std::vector<Row> fileTypeRows(DialogRun& r, FileTypesDialog& w) {
  std::vector<Row> rows = {
      {"OK registers the ticked types", [&w] { return w.okButton; },
       [&r, &w] {
         // Requests of earlier rows would satisfy the check even if this click registered nothing.
         // Ticking all boxes gives OK something to register whatever was ticked at the opening.
         r.run.associations->requests.clear();
         for (QCheckBox* box : w.findChildren<QCheckBox*>()) box->setChecked(true);
       },
       [&w] { w.okButton->click(); },
       [&r, &w] {
         EXPECT_FALSE(w.isVisible());
         EXPECT_FALSE(r.run.associations->requests.empty());
       }},
      {"Cancel registers nothing", [&w] { return w.cancelButton; }, [&r] { r.run.associations->requests.clear(); },
       [&w] { w.cancelButton->click(); }, [&r] { EXPECT_TRUE(r.run.associations->requests.empty()); }},
  };
  // One row per check box found in the dialog, so a type added there is covered without a change
  // here. `was` is read as the row is built, before the click that must flip it.
  for (QCheckBox* box : w.findChildren<QCheckBox*>())
    rows.push_back({"a type's box ticks and unticks", [box] { return box; }, nullptr, [box] { box->click(); },
                    [box, was = box->isChecked()] { EXPECT_NE(box->isChecked(), was); }});
  return rows;
}

}  // namespace

// The builder's second parameter must be the dialog type named in the template argument, or the
// call does not compile.
TEST(SmallDialogsTable, TheAboutBox) {
  DialogRun r;
  r.table<AboutBox>("aboutItem", aboutRows);
}

TEST(SmallDialogsTable, TheTipOfTheDay) {
  DialogRun r;
  r.table<TipOfTheDay>("tipsAtStartItem", tipRows);
}

// The order of the rows matters little here: each puts its own text in the box or checks only what
// its own click changes.
TEST(SmallDialogsTable, TheAddressDialog) {
  DialogRun r;
  r.table<AddressDialog>("openAddressItem", addressRows);
}

// The number of rows follows the dialog: three boxes would give five rows and seven showings.
TEST(SmallDialogsTable, TheFileTypeDialog) {
  DialogRun r;
  r.table<FileTypesDialog>("fileTypesItem", fileTypeRows);
}
