// Every row of the caption table against the real windows, in English and in Italian: the named
// control exists once in its window and shows the row's text; the language switch re-captions
// every loaded window at once; tooltips go off and on.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#include "app/captions/caption_context.h"
#include "app/captions/caption_table.h"
#include "app/core_paths.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/frmtip.h"
#include "app/dialogs/techcre.h"
#include "app/dialogs/techurl.h"
#include "app/favourites/techfav.h"
#include "app/file_types/techlink.h"
#include "app/shared_procs.h"
#include "app/techmod2.h"
#include "player/tracks/midi_setup_dialogs.h"
#include "player/mainwindow/techplay.h"
#include "player/tracks/main_track_panel.h"
#include "playlist/playlist_model.h"
#include "playlist/techpll.h"
#include "support/test_env.h"

namespace {
struct LoadedWindows {
  Techmod2 tm;
  std::unique_ptr<TechPlay> main;
  std::vector<std::unique_ptr<QWidget>> dialogs;
  std::map<QString, QWidget*> byName;

  explicit LoadedWindows(const QString& lang) {
    tm.settings = std::make_unique<MemorySettingsStore>();
    tm.messageBoxes = std::make_unique<FakeMessageBoxes>();
    tm.programEnd = std::make_unique<FakeProgramEnd>();
    tm.instanceLock = std::make_unique<FakeInstanceLock>();
    tm.fileAssociations = std::make_unique<FakeFileAssociations>();
    Set_App_Dir(tm, Resolve_App_Dir());
    setLanguage(lang);
    tm.LyricsMode = true;

    main = std::make_unique<TechPlay>(tm);
    main->Set_Captions();
    main->Set_Tooltips(true);
    Playlist_Of(tm).loaded = true;
    TechPLL* pll = TechPLL::open(tm);
    const DialogServices s = Dialog_Services(tm);
    dialogs.emplace_back(new MIDISetupPlay(tm, {}));
    dialogs.emplace_back(new MIDISetupForm(tm, {}));
    dialogs.emplace_back(new TechFav(s, nullptr));
    dialogs.emplace_back(new TechURL(s));
    dialogs.emplace_back(new TechLink(s));
    dialogs.emplace_back(new TechCre(s, nullptr));
    dialogs.emplace_back(new frmTip(s));
    for (QWidget* w : all()) byName[w->objectName()] = w;
    byName["TechPLL"] = pll;
  }
  ~LoadedWindows() {
    delete TechPLL::instance(tm);
  }
  void setLanguage(const QString& lang) {
    tm.LangCode = lang;
    Build_Language_Paths(tm);
    Build_Web_Addresses(tm);
  }
  QList<QWidget*> all() {
    QList<QWidget*> out{main.get()};
    if (TechPLL::instance(tm)) out << TechPLL::instance(tm);
    for (const auto& d : dialogs) out << d.get();
    return out;
  }
};

// Every row of the table shows its text in the windows as they stand.
void walk(LoadedWindows& lw, bool tooltipsOn) {
  const CaptionContext ctx = Caption_Context(lw.tm);
  const QString section = Msg_Section_For(lw.tm.LangCode);
  for (const CaptionRow& row : Caption_Rows()) {
    const QString where = QStringLiteral("%1.%2 (%3)").arg(row.window, row.control, lw.tm.LangCode);
    ASSERT_TRUE(lw.byName.count(row.window)) << "no real window for " << qPrintable(where);
    QWidget* window = lw.byName[row.window];
    QObject* control = Caption_Control(window, row.control);
    ASSERT_NE(control, nullptr) << qPrintable(where);
    if (*row.control) {
      EXPECT_EQ(window->findChildren<QObject*>(row.control).size(), 1) << qPrintable(where);
    }
    if (row.number > 0) {
      // The shipped message file has the text in this language.
      const QString probe = QStringLiteral("\x01");
      EXPECT_NE(Read_Ini_String(section, QString::number(row.number), probe, lw.tm.MsgFile), probe) << qPrintable(where);
    }
    QObject* source = row.shape == CaptionShape::CopyOf ? Caption_Control(window, row.english) : nullptr;
    if (row.shape == CaptionShape::CopyOf) {
      ASSERT_NE(source, nullptr) << qPrintable(where);
    }
    if (row.part == CaptionPart::Caption) {
      const QString expected = source               ? Shown_Caption(source)
                               : control == window ? Window_Title_Text(Caption_Text(row, ctx))
                                                    : Caption_For_Control(control, Caption_Text(row, ctx));
      EXPECT_EQ(Shown_Caption(control), expected) << qPrintable(where);
      EXPECT_FALSE(Shown_Caption(control).isEmpty()) << qPrintable(where);
      // A button's caption shows whole.
      if (auto* b = qobject_cast<QAbstractButton*>(control)) {
        QString text = b->text();
        text.remove(QRegularExpression("&(?!&)"));
        EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(text), b->width() - 4) << qPrintable(where);
      }
    } else if (row.shape == CaptionShape::CheckedWhenOn) {
      EXPECT_EQ(qobject_cast<QAction*>(control)->isChecked(), tooltipsOn) << qPrintable(where);
    } else {
      const QString expected = !tooltipsOn ? QString() : source ? Shown_Tooltip(source) : Caption_Text(row, ctx);
      EXPECT_EQ(Shown_Tooltip(control), expected) << qPrintable(where);
      if (tooltipsOn) {
        EXPECT_FALSE(expected.isEmpty()) << qPrintable(where);
      }
    }
  }
}
}  // namespace

TEST(CaptionTable, EveryRowShowsInTheRealWindowsInBothLanguagesAndTheSwitchRecaptionsThemAll) {
  LoadedWindows lw("EN");
  // The track panel's controls are made on first use, after the window took its captions and
  // tooltips: they come with their own.
  ASSERT_FALSE(lw.main->trackPanel()->widgetMade());
  lw.main->trackPanel()->widget();
  walk(lw, true);
  EXPECT_EQ(lw.main->button("cmdPlayList")->text(), "PLAYLIST");
  EXPECT_EQ(lw.byName["TechURL"]->findChild<QObject*>("LabURL")->property("text").toString(),
            "URL: (e.g.: " + lw.tm.HomeURL + ")");

  // The language switch: one call, every loaded window in the new language.
  lw.setLanguage("IT");
  Recaption_Windows(lw.all(), Caption_Context(lw.tm), true);
  walk(lw, true);
  EXPECT_EQ(lw.main->button("cmdRepeat")->text(), "RIPETI");
  EXPECT_EQ(lw.byName["TechPLL"]->findChild<QAbstractButton*>("cmdAdd")->text(), "AGGIUNGI");
  EXPECT_EQ(lw.byName["TechFav"]->windowTitle(), "Preferiti");

  // Tooltips off everywhere, then on again.
  Set_Tooltips_Everywhere(lw.all(), Caption_Context(lw.tm), false);
  walk(lw, false);
  Set_Tooltips_Everywhere(lw.all(), Caption_Context(lw.tm), true);
  walk(lw, true);
}

TEST(CaptionTable, LyricsButtonKeepsInfoWhereOnlyMediaInformationIsOffered) {
  LoadedWindows lw("EN");
  auto info = [&] { return lw.main->button("cmdInfo")->text(); };
  EXPECT_EQ(info(), "LYRICS");
  lw.tm.CurrentFile = "/music/a.mp3";
  lw.main->Set_Captions();
  EXPECT_EQ(info(), "INFO");
  EXPECT_EQ(lw.main->button("cmdInfo2")->text(), "INFO");
  lw.tm.CurrentFile = "/music/a.mid";
  lw.setLanguage("IT");
  Recaption_Windows(lw.all(), Caption_Context(lw.tm), true);
  EXPECT_EQ(info(), "TESTI");
  lw.tm.LyricsMode = false;  // no MIDI device
  lw.main->Set_Captions();
  EXPECT_EQ(info(), "INFO");
}

TEST(CaptionTable, WindowsOutsideTheTableAreLeftAlone) {
  QWidget w;
  w.setObjectName("TechLan");
  w.setWindowTitle(" Quavermoor");
  CaptionContext ctx;
  Set_Captions(&w, ctx);
  Set_Tooltips(&w, ctx, true);
  EXPECT_EQ(w.windowTitle(), " Quavermoor");
}
