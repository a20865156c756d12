// The tip of the day: the tips file, moving through it, and the window.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/core_paths.h"
#include "platform/settings_store.h"
#include "support/test_env.h"
#include "windows/captions/caption_table.h"
#include "windows/dialogs/dialog_services.h"
#include "windows/dialogs/tip_of_the_day.h"
#include "windows/dialogs/tips.h"

namespace {
// Writes the bytes as given, so line ends and zero bytes reach the reader unchanged. An earlier
// file of the same name is replaced, and the file is closed on return, before a reader opens it.
QString writeTips(const QString& name, const QByteArray& bytes) {
  const QString p = qvtest::tempPath("data/" + name);
  QFile f(p);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  return p;
}

// The language code picks the tips file in the data folder: "EN" reads QVTIP_EN and "IT" reads
// QVTIP_IT.
struct Rig {
  MemorySettingsStore store;
  QList<int> help;
  DialogServices s;
  explicit Rig(const QString& lang = "EN") {
    s.settings = &store;
    s.appDir = qvtest::tempRoot() + "/data/";
    s.langCode = lang;
    s.showHelp = [this](int c) { help << c; };
  }
};

struct Seen {
  QString tip, heading;
  bool picture;
  bool operator==(const Seen& o) const { return tip == o.tip && heading == o.heading && picture == o.picture; }
};
Seen seen(const TipOfTheDay& d) {
  // isHidden is asked because the window is not shown in these tests, and isVisible would be false
  // for the picture either way.
  return {d.tipTextLabel->text(), d.didYouKnowLabel->text(), !d.tipPicture->isHidden()};
}
}  // namespace

TEST(Tips, LinesEndAtCrLfCrOrLfAndAFinalEndAddsNoTip) {
  // A blank line in the middle is a tip of its own, so "one\ntwo\n\nfour\n" has four. The last
  // line end adds none: "\n" is one empty tip, while an empty file has no tips at all.
  const std::pair<QByteArray, QStringList> cases[] = {
      {"one\r\ntwo\r\nthree\r\n", {"one", "two", "three"}},
      {"one\rtwo\rthree", {"one", "two", "three"}},
      {"one\ntwo\n\nfour\n", {"one", "two", "", "four"}},
      {"", {}},
      {"\n", {""}},
  };
  for (const auto& [bytes, tips] : cases) {
    TipList t;
    ASSERT_TRUE(t.loadTips(writeTips("QVTIP_EN", bytes))) << bytes.constData();
    EXPECT_EQ(t.count(), tips.size()) << bytes.constData();
    for (int i = 0; i < tips.size(); ++i) {
      EXPECT_EQ(t.tip(), tips[i]);
      t.nextTip();
    }
    if (!tips.isEmpty()) {
      // Positions count from 1. The loop moves on once per tip, so after three tips it has gone 1,
      // 2, 3 and back to 1. An empty list has no first tip and is left out.
      EXPECT_EQ(t.current(), 1);  // past the last comes back to the first
    }
  }
}

TEST(Tips, WhatIsNoTipsFileIsNotRead) {
  TipList t;
  EXPECT_FALSE(t.loadTips(""));
  EXPECT_FALSE(t.loadTips(qvtest::tempPath("data/none")));
  EXPECT_FALSE(t.loadTips(qvtest::tempRoot()));  // a folder
  // The length is given because the text holds zero bytes and would otherwise end at the first
  // one. The file's name is a proper one, so it is refused for its contents.
  EXPECT_FALSE(t.loadTips(writeTips("QVTIP_EN", QByteArray("MThd\0\0\0\x06\0\x01", 10))));  // binary
  const QString fifo = qvtest::tempPath("data/pipe");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  EXPECT_FALSE(t.loadTips(fifo));  // and no wait for a writer
  EXPECT_EQ(t.count(), 0);
  // Windows-1252 text reads as such.
  ASSERT_TRUE(t.loadTips(writeTips("QVTIP_IT", "Perch\xe9 no?\r\n")));
  // The byte E9 is é in Windows-1252, but followed by a space it is not valid UTF-8.
  EXPECT_EQ(t.tip(), QString::fromUtf8("Perché no?"));
}

TEST(TipWindow, OpensOnTheFirstTipUnderItsHeadingAndWrapsBothWays) {
  Rig r;
  writeTips("QVTIP_EN", "first\nsecond\nthird\n");
  TipOfTheDay d(r.s);
  // The first tip has its own heading and the picture; the others share "Did you know ..." without
  // it.
  const Seen one{"first", "To play a music file:", true};
  const Seen two{"second", "Did you know ...", false};
  const Seen three{"third", "Did you know ...", false};
  EXPECT_EQ(seen(d), one);
  d.nextTipButtonClicked();
  EXPECT_EQ(seen(d), two);
  d.nextTipButtonClicked();
  EXPECT_EQ(seen(d), three);
  d.nextTipButtonClicked();
  EXPECT_EQ(seen(d), one);
  d.previousTipButtonClicked();
  EXPECT_EQ(seen(d), three);
  d.helpButtonClicked();
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  // The button and F1 both ask for help topic 0, and F1 works from a child control as well.
  QApplication::sendEvent(d.nextTipButton, &f1);
  EXPECT_EQ(r.help, (QList<int>{0, 0}));
}

TEST(TipWindow, AMissingOrEmptyFileLeavesTheNoticeAndOnlyTheHeadingMoves) {
  {
    Rig r("IT");
    // An English file is there, but it must not stand in for the Italian one.
    writeTips("QVTIP_EN", "only the English file\n");
    TipOfTheDay d(r.s);
    EXPECT_TRUE(d.tipTextLabel->text().startsWith("That the QVTIP_IT file was not found?"));
    EXPECT_TRUE(d.tipTextLabel->text().contains(r.s.appDir));
    EXPECT_TRUE(d.tipPicture->isHidden());
    const QString notice = d.tipTextLabel->text();
    d.nextTipButtonClicked();
    EXPECT_EQ(d.tipTextLabel->text(), notice);
    // The step still changes the picture although there is no tip to move to, while the notice
    // stays as it was.
    EXPECT_FALSE(d.tipPicture->isHidden());
  }
  {
    Rig r;
    writeTips("QVTIP_EN", "");
    TipOfTheDay d(r.s);
    EXPECT_EQ(d.didYouKnowLabel->text(), "To play a music file:");
    EXPECT_FALSE(d.tipPicture->isHidden());
    // An empty file counts as found: there is no notice, just the first heading over an empty
    // text.
    EXPECT_TRUE(d.tipTextLabel->text().isEmpty());
  }
}

TEST(TipWindow, TheBoxIsTickedAtEveryOpeningAndStoredAtEveryClose) {
  Rig r;
  writeTips("QVTIP_EN", "a\n");
  {
    TipOfTheDay d(r.s);
    EXPECT_TRUE(d.tipsAtStartCheck->isChecked());
    d.tipsAtStartCheck->setChecked(false);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Leaving with Escape stores the box as well, not only OK.
    QApplication::sendEvent(d.tipsAtStartCheck, &esc);
  }
  EXPECT_EQ(r.store.read("UserDef", "ShowTips", ""), "0");
  EXPECT_FALSE(tipOfDayAtStart(r.store));
  {
    TipOfTheDay d(r.s);
    // The box does not reflect the stored "0". Closing without touching it therefore turns the
    // tips on again.
    EXPECT_TRUE(d.tipsAtStartCheck->isChecked());
    d.okButtonClicked();
  }
  EXPECT_EQ(r.store.read("UserDef", "ShowTips", ""), "1");
  // With nothing stored the tips are shown.
  EXPECT_TRUE(tipOfDayAtStart(MemorySettingsStore()));
}

// The tips shipped with the program: a dozen at least in each language, one for one, each fitting
// the window's tip label.
TEST(TipWindow, ShippedTipsAreManyMatchInBothLanguagesAndFit) {
  const QString dir = resolveAppDir();
  int counts[2] = {0, 0};
  int k = 0;
  for (const char* lang : {"EN", "IT"}) {
    DialogServices s;
    MemorySettingsStore store;
    s.settings = &store;
    s.appDir = dir;
    s.langCode = lang;
    s.captions.msg = messageFileLookup(dir + "QVMSG", lang);
    TipOfTheDay d(s);
    TipList t;
    ASSERT_TRUE(t.loadTips(dir + tipsFileName(lang)));
    counts[k++] = t.count();
    EXPECT_GE(t.count(), 12) << lang;
    const QRect room = d.tipTextLabel->contentsRect();
    for (int i = 1; i <= t.count(); ++i, t.nextTip()) {
      EXPECT_FALSE(t.tip().trimmed().isEmpty()) << lang << " " << i;
      // Measures the tip wrapped to the label's width, so the height alone decides whether it
      // fits.
      const QRect need = QFontMetrics(d.tipTextLabel->font()).boundingRect(room, Qt::TextWordWrap, t.tip());
      EXPECT_LE(need.height(), room.height()) << lang << " tip " << i << " is too long";
    }
  }
  EXPECT_EQ(counts[0], counts[1]);
}
