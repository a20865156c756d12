// The about box: its texts, its links, and the player's keys it passes on.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/core_paths.h"
#include "app/program_version.h"
#include "platform/library_versions.h"
#include "platform/shell_opener.h"
#include "support/test_env.h"
#include "windows/captions/caption_table.h"
#include "windows/dialogs/about_box.h"
#include "windows/dialogs/dialog_services.h"

namespace {
// Answers the box's questions from plain flags that a test sets, and writes every command into one
// list, so that a test can check the order of the commands as well as their number.
struct Player : PlayerShortcuts {
  bool isBusy = false, loaded = false, playing = false, song = false, playOn = true;
  QStringList calls;
  bool busy() const override { return isBusy; }
  bool fileLoaded() const override { return loaded; }
  bool playingOrPaused() const override { return playing; }
  bool songLoaded() const override { return song; }
  bool playEnabled() const override { return playOn; }
  void play() override { calls << "play"; }
  void pause() override { calls << "pause"; }
  void stop() override { calls << "stop"; }
  // Qt's codes for letter keys equal the capital letters' character codes, so Qt::Key_P is
  // recorded as "alt P".
  void altKey(int key) override { calls << QStringLiteral("alt %1").arg(QChar(key)); }
  void volumeControl() override { calls << "volume"; }
};

// Everything the box needs from outside, with the opener and the help callback recording what they
// are asked. `s` points at `opener` and the callback holds `this`, so a Rig must not be copied or
// moved, and it is declared before the box so that it outlives it.
struct Rig {
  FakeShellOpener opener;
  QList<int> help;
  DialogServices s;
  explicit Rig(const QString& lang = "EN") {
    s.shellOpener = &opener;
    s.appDir = resolveAppDir();
    s.langCode = lang;
    // Reads `s.appDir`, so the folder has to be resolved first.
    s.captions.msg = messageFileLookup(s.appDir + "QVMSG", lang);
    s.captions.homeUrl = "www.quavermoor.org";
    s.captions.versionMajor = programVersionMajor();
    s.captions.versionMinor = programVersionMinor();
    s.shrinkerUrl = "www.quavermoor.org/sondrafel.htm";
    s.tagEditorUrl = "www.quavermoor.org/Brisko.htm";
    s.showHelp = [this](int c) { help << c; };
  }
};

// Delivers the event straight to the widget and returns once it is handled, so a test can check
// the effect on the next line without running the event loop.
void key(QWidget* to, QEvent::Type type, int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
  QKeyEvent e(type, k, m);
  QApplication::sendEvent(to, &e);
}
// Sends only the release, without a press before it, at a point just inside the widget's corner.
void click(QWidget* w) {
  QMouseEvent e(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(w->mapToGlobal(QPoint(2, 2))), Qt::LeftButton,
                Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
}  // namespace

TEST(AboutBox, ShowsTheBuildsVersionTheSystemAndTheLibrariesInUse) {
  Rig r;
  AboutBox d(r.s, nullptr);
  EXPECT_EQ(d.windowTitle(), " About Quavermoor");
  EXPECT_EQ(d.programNameLabel->text(), "Quavermoor");
  EXPECT_EQ(d.versionLabel->text(), "Version " + programVersionText());
  // Ties the program's own version text to the version the build defines; the line above only
  // compares the label with that text.
  EXPECT_EQ(programVersionText(), QStringLiteral(QV_PROJECT_VERSION));
  EXPECT_FALSE(d.platformLabel->text().contains("Windows"));
  EXPECT_TRUE(d.platformLabel->text().contains(QSysInfo::kernelVersion()));
  // The names carry the major version and its dot, so another major version of a library fails
  // here while a minor update passes.
  for (const char* name : {"Qt 6.", "FluidSynth 2.", "GStreamer 1.", "TagLib 1.", "libcdio 2.", "SoundFont"})
    EXPECT_TRUE(d.creditsLabel->text().contains(name)) << name << " in " << qPrintable(d.creditsLabel->text());
  // The sound font is left out of this loop; its licence is looked up by file path, as checked
  // below.
  for (const LibraryInfo& l : librariesInUse())
    if (l.name != "SoundFont") {
      EXPECT_FALSE(l.licence.isEmpty()) << qPrintable(l.name);
    }
  EXPECT_EQ(soundFontLicence("/usr/share/sounds/sf2/FluidR3_GM.sf2"), "MIT");
  EXPECT_EQ(soundFontLicence("/usr/share/sounds/sf2/TimGM6mb.sf2"), "GPL-2.0");
  EXPECT_TRUE(d.tagEditorLabel->text().contains("Tag & Rename"));  // the label shows one ampersand
  EXPECT_EQ(d.webSiteLabel->toolTip(), " Quavermoor   Web Site ");

  // A second rig with another language code shows that the title and the version line follow
  // `langCode`.
  Rig it("IT");
  AboutBox i(it.s, nullptr);
  EXPECT_EQ(i.windowTitle(), " Informazioni su Quavermoor");
  EXPECT_EQ(i.versionLabel->text(), "Versione " + programVersionText());
}

TEST(AboutBox, LinksOpenThroughTheDesktopAndTheBoxStays) {
  Rig r;
  AboutBox d(r.s, nullptr);
  click(d.webSiteLabel);
  click(d.mp3Icon);
  click(d.tagEditorLabel);
  // Stops the test here when the count is wrong, since the lines below index the list.
  ASSERT_EQ(r.opener.opened.size(), 3u);
  // The addresses in the rig have no scheme; the box is expected to put https in front before
  // opening them.
  EXPECT_EQ(r.opener.opened[0], QUrl("https://www.quavermoor.org"));
  EXPECT_EQ(r.opener.opened[1], QUrl("https://www.quavermoor.org/sondrafel.htm"));
  EXPECT_EQ(r.opener.opened[2], QUrl("https://www.quavermoor.org/Brisko.htm"));
  EXPECT_EQ(d.result(), 0);
}

TEST(AboutBox, PassesThePlayersKeysOnAndNoKeyReachesItsControls) {
  Rig r;
  Player p;
  AboutBox d(r.s, &p);
  int okClicks = 0;
  // Counts real clicks of the button, to show that Space and Return sent to it are taken by the
  // box before the button can act on them.
  QObject::connect(d.okButton, &QPushButton::clicked, [&] { ++okClicks; });
  d.okButton->setFocus();

  // Space: nothing without a song in the song engine (an MP3 plays through the media player).
  p.loaded = p.playing = true;
  key(d.okButton, QEvent::KeyPress, Qt::Key_Space);
  // A push button clicks when Space is released, so the release has to be sent too for the click
  // count to prove anything.
  key(d.okButton, QEvent::KeyRelease, Qt::Key_Space);
  EXPECT_TRUE(p.calls.isEmpty());
  p.song = true;
  // With a song loaded and play enabled, Space plays; once `playOn` is false, the next Space
  // pauses.
  key(d.okButton, QEvent::KeyPress, Qt::Key_Space);
  p.playOn = false;
  key(d.okButton, QEvent::KeyPress, Qt::Key_Space);
  // Alt+P as in the main window; Ctrl+Shift then Shift: the volume control; F1: the about topic.
  key(d.okButton, QEvent::KeyRelease, Qt::Key_P, Qt::AltModifier);
  // (The desktop reports the state before the press; the event then reads Ctrl+Shift.)
  key(d.okButton, QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier);
  key(d.okButton, QEvent::KeyPress, Qt::Key_F1);
  // Return would normally press a focused default button; here it must leave no click and no
  // command.
  key(d.okButton, QEvent::KeyPress, Qt::Key_Return);
  // Esc while playing stops, and the box stays; when nothing plays it closes the box.
  key(d.okButton, QEvent::KeyPress, Qt::Key_Escape);
  // One entry for each key that reached the player, in order: the two Spaces, Alt+P, the Shift
  // press and Esc. The first Space, F1 and Return add none.
  EXPECT_EQ(p.calls, (QStringList{"play", "pause", "alt P", "volume", "stop"}));
  EXPECT_EQ(r.help, QList<int>{126});
  EXPECT_EQ(okClicks, 0);
  EXPECT_EQ(d.result(), 0);
  p.playing = false;
  // Rejected is 0, which is also a new dialog's result. Setting -1 first makes the check below
  // fail unless Esc really closes the box.
  d.setResult(-1);
  key(d.okButton, QEvent::KeyPress, Qt::Key_Escape);
  EXPECT_EQ(d.result(), QDialog::Rejected);
}
