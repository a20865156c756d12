/*
 * Takes the program from its command line to visible windows, and later down to its end. Main sets
 * up the core, builds the dummy and main windows held by the one ProgramWindows, and drives the
 * other parts through hooks, where an empty hook skips its step or has a fallback.
 * Classify_Command_Line decides which of two routes the start takes. End_Program can run while
 * Main is still under way, so Main tests tm.Ending before it goes on.
 */
#include "app/startup/startup.h"

#include "platform/midi_synth.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>
#include <filesystem>

#include "app/core_start.h"
#include "app/shared_procs.h"
#include "app/stored_settings.h"
#include "app/techmod2.h"
#include "player/mainwindow/frm_dummy.h"
#include "player/mainwindow/techplay.h"

namespace {
// Handles the waiting events and returns. User actions can run in here, so tm.Ending may differ
// after a call.
void yieldOnce() { QCoreApplication::processEvents(); }


// A block device that is an optical drive.
bool isCdDevice(const QString& path) {
  // Links are resolved first, so a link to /dev/sr0 matches whatever its own name is. A missing
  // path resolves to empty text and can then match only by the two name prefixes.
  const QString real = QFileInfo(path).canonicalFilePath();
  static const QRegularExpression cd(QStringLiteral("^/dev/(sr|scd)\\d+$"));
  return cd.match(real).hasMatch() || path.startsWith(QLatin1String("/dev/cdrom")) ||
         path.startsWith(QLatin1String("/dev/dvd"));
}

// A folder that is the mount point of an optical disc.
bool isCdMountPoint(const QString& path) {
  const QStorageInfo si(path);
  // QStorageInfo describes the volume that holds the path, so a folder deep inside a disc is valid
  // too. Only the volume's own root passes.
  if (!si.isValid() || QDir(si.rootPath()).canonicalPath() != QDir(path).canonicalPath()) return false;
  const QByteArray fs = si.fileSystemType().toLower();
  return fs == "iso9660" || fs == "udf" || fs == "cd9660" || isCdDevice(QString::fromLocal8Bit(si.device()));
}

void showCritical(Techmod2& tm, const QString& text) {
  tm.MsgText = text;
  MsgBoxRequest r;
  r.text = tm.MsgText;
  r.title = QStringLiteral("Quavermoor");
  r.buttons = MsgButtons::Ok;
  r.icon = MsgIcon::Critical;
  r.defaultButton = MsgResult::Ok;
  if (tm.messageBoxes) tm.messageBoxes->show(r);
}

// Qt stacks override cursors, so a second set would need a second restore. This flag keeps at most
// one pushed from here, and makes setBusy(false) harmless when none is set.
bool cursorBusy = false;
void setBusy(bool on) {
  if (on && !cursorBusy) QApplication::setOverrideCursor(Qt::WaitCursor);
  if (!on && cursorBusy) QApplication::restoreOverrideCursor();
  cursorBusy = on;
}
}  // namespace

StartupHooks& Startup_Hooks() {
  static StartupHooks h;
  return h;
}

ProgramWindows& Program_Windows() {
  static ProgramWindows w;
  return w;
}

// The main window goes first because its taskbarWindow points to the dummy window.
void Release_Windows() {
  ProgramWindows& w = Program_Windows();
  w.main.reset();
  w.dummy.reset();
}

// The first matching form wins. Forms that name a CD by text alone come before the disk is asked,
// since nothing need exist at such a path. Blank text returns the default item, which Main treats
// as an ordinary start.
CommandLineItem Classify_Command_Line(Techmod2& tm, const QString& commandLine) {
  CommandLineItem r;
  QString text = commandLine;
  if (text.trimmed().isEmpty()) return r;
  auto bad = [&](const QString& msg) {
    r.kind = CommandLineItem::Bad;
    r.message = msg;
    return r;
  };
  const QString twoLines = tm.CrLf + tm.CrLf;
  if (text.startsWith(QLatin1String("cdda://"), Qt::CaseInsensitive)) {
    const QString n = text.mid(7).trimmed();
    if (n.isEmpty()) {
      r.kind = CommandLineItem::CdDrive;
      r.item = text;
      return r;
    }
    bool ok = false;
    const int track = n.toInt(&ok);
    if (!ok || track <= 0)
      return bad(tm.Msg(23104, "This CD track name carries no track number:") + twoLines + text);
    r.kind = CommandLineItem::CdTrack;
    r.item = "CD " + QString::number(track);
    return r;
  }
  if (text.startsWith(QLatin1String("file://"), Qt::CaseInsensitive)) text = QUrl(text).toLocalFile();
  // A drive root in the form the file-type registration of other systems passes.
  if (text.endsWith(QLatin1String(":\\"))) {
    r.kind = CommandLineItem::CdDrive;
    r.item = text;
    return r;
  }
  // A CD track file names its track by the two characters before the extension; it need not exist.
  if (text.toUpper().endsWith(QLatin1String(".CDA"))) {
    bool ok = false;
    // ".CDA" takes four characters, so the number starts six from the end: "Track07.cda" has 11
    // characters, and the two at position 5 are "07", giving "CD 7". "Track7.cda" yields "k7" and
    // is refused.
    const int track = text.mid(text.size() - 6, 2).trimmed().toInt(&ok);
    if (text.size() < 6 || !ok || track <= 0)
      return bad(tm.Msg(23104, "This CD track name carries no track number:") + twoLines + text);
    r.kind = CommandLineItem::CdTrack;
    r.item = "CD " + QString::number(track);
    return r;
  }
  // Comes after the CD forms, which must not be turned into paths.
  if (QDir::isRelativePath(text)) text = QFileInfo(text).absoluteFilePath();
  r.item = text;
  std::error_code ec;
  const std::filesystem::path p(text.toStdString());
  // The error_code form reports failure without throwing; an error and a missing file get the same
  // answer below.
  const auto st = std::filesystem::status(p, ec);
  if (ec || !std::filesystem::exists(st))
    return bad("FILE :" + twoLines + text + twoLines + tm.Msg(1022, "Not Found !"));
  if (std::filesystem::is_block_file(st) || std::filesystem::is_character_file(st)) {
    if (isCdDevice(text)) {
      r.kind = CommandLineItem::CdDrive;
      return r;
    }
    return bad(tm.Msg(23102, "This device is not an audio CD drive:") + twoLines + text);
  }
  if (std::filesystem::is_directory(st)) {
    if (isCdMountPoint(text)) {
      r.kind = CommandLineItem::CdDrive;
      return r;
    }
    return bad(tm.Msg(23101, "This is a folder, not a file that Quavermoor can play:") + twoLines + text);
  }
  const QString name = File_Name_Of(text);
  if (!name.contains('.') || name.endsWith('.'))
    return bad(tm.Msg(23103, "This file has no extension, so Quavermoor cannot tell what kind of file it is:") +
               twoLines + text);
  // Only the last four characters count: "list.m3u" is a playlist, but "list.m3u8" ends in "M3U8"
  // and is taken as a media file.
  const QString ext = text.right(4).toUpper();
  r.kind = (ext == ".PLL" || ext == ".PLS" || ext == ".M3U") ? CommandLineItem::Playlist : CommandLineItem::MediaFile;
  return r;
}

void Main(Techmod2& tm, const QStringList& args) {
  StartupHooks& hooks = Startup_Hooks();
  Wire_Startup_Hooks(tm, hooks);
  Main(tm, args, hooks);
}

void Main(Techmod2& tm, const QStringList& args, const StartupHooks& hooks) {
  // Windows left from an earlier call are destroyed before the core is set up again.
  Release_Windows();
  ProgramWindows& windows = Program_Windows();

  Init_Core(tm);  // folder, language (asked on a first run), message file, help paths, addresses
  tm.Starting = true;

  windows.dummy = std::make_unique<frmDummy>(tm);
  windows.dummy->showMinimized();

  // The stored switches are read before either auto-play override, so the override has the last
  // word.
  Read_Start_Values(tm);  // remembered folders and stored switches
  // A song named on the command line will need the synth: it loads while the windows are built.
  WarmUpBuiltInSynthFor(args.join(' '), tm.GetSetting(QStringLiteral("MidiOut"), QStringLiteral("SynthDriver"), QString()));

  const bool another = tm.instanceLock && tm.instanceLock->anotherInstanceRunning();
  if (another) Override_AutoPlay_For_Run(tm, false);

  if (hooks.loadMediaPlayerHost) {
    // A missing player only sets NoMediaPlayer and shows a message, and the start goes on. No
    // sound card ends the program.
    const MediaHostResult host_ = hooks.loadMediaPlayerHost();
    if (host_ == MediaHostResult::Missing) {
      tm.NoMediaPlayer = true;
      showCritical(tm, tm.Msg(1001,
                              "Attention ! Quavermoor requires Windows Media Player correcly installed. You can "
                              "download Windows Media Player components from the Microsoft official Web site : ") +
                           tm.CrLf + tm.CrLf +
                           tm.GetSetting("UserDef", "MediaPlayerURL", "https://gstreamer.freedesktop.org/download/"));
    } else if (host_ == MediaHostResult::NoSoundCard) {
      End_Program(tm);
    }
  }
  // End_Program can return to its caller, so the start must be stopped here as well.
  if (tm.Ending) return;

  // The arguments are joined with blanks into one item, so an unquoted my song.mp3, which arrives
  // as two words, is still one path.
  CommandLineItem cl = Classify_Command_Line(tm, args.join(' '));
  if (cl.kind == CommandLineItem::Bad) {
    // A clear word about the argument, then an ordinary start without it.
    showCritical(tm, cl.message);
    cl = CommandLineItem();
  }

  // A copy, because the caller's hooks are const and may lack endProgram. The lambda holds tm by
  // reference, so tm must outlive the main window.
  MainWindowHooks mainHooks = hooks.mainWindow;
  if (!mainHooks.endProgram) mainHooks.endProgram = [&tm] { End_Program(tm); };
  windows.main = std::make_unique<TechPlay>(tm, mainHooks);
  TechPlay& main = *windows.main;
  tm.MainWindow = &main;  // the window whose always-on-top state the dialogs bracket
  main.taskbarWindow = windows.dummy.get();
  windows.dummy->mainWindow = &main;
  windows.dummy->playlistWindow = mainHooks.playlistWindow;
  windows.dummy->keyboardWindow = mainHooks.keyboardWindow;
  windows.dummy->lyricsWindow = mainHooks.lyricsWindow;

  auto bringUpCompanions = [&] {
    if (hooks.openPlaylistWindow) hooks.openPlaylistWindow(main);
    // Without a MIDI device the keyboard stays closed and its two buttons are left as they are.
    if (!tm.NoMidiDevice) {
      if (tm.KeyboardAtStart) {
        if (hooks.openKeyboardWindow) hooks.openKeyboardWindow(main);
      } else {
        main.control("cmdKey")->setEnabled(true);
        main.control("cmdKey2")->setEnabled(true);
      }
    }
  };
  auto repeatOn = [&] {
    if (hooks.repeatClick) {
      hooks.repeatClick(main);
    } else {
      // The fallback flips RepeatOn rather than setting it, then brings the lamp and the button
      // into line.
      tm.RepeatOn = !tm.RepeatOn;
      main.setLamp("shpRep", tm.RepeatOn ? QColor(0xFF, 0, 0) : QColor(0xE0, 0xE0, 0xE0));
      main.button("cmdRepeat")->setChecked(tm.RepeatOn);
    }
  };

  if (cl.kind != CommandLineItem::None) {
    // A1: a command-line start plays MIDI songs through the media player.
    tm.EditMode = false;
    tm.InfoShown = tm.GetSwitch("UserDef", "SWShowInfo", false);
    setBusy(true);
    tm.ChosenFile = cl.item;
    QString item = cl.item;
    if (cl.kind == CommandLineItem::CdDrive) {
      if (hooks.loadCdTracks) hooks.loadCdTracks();
      // A whole drive starts at its first track. tm.ChosenFile keeps the item as classified; only
      // the local item changes.
      item = QStringLiteral("CD 1");
      if (hooks.selectPlaylistEntry) {
        try {
          // An exception from the selection is dropped so that it cannot stop the start.
          hooks.selectPlaylistEntry(0);
        } catch (...) {
        }
      }
    }
    tm.AutoMode = QStringLiteral("AUTO");
    // A second instance keeps the override to off made earlier, even when it was given a file.
    if (!another) Override_AutoPlay_For_Run(tm, true);
    tm.PlayPosition = 0;

    main.Form_Load();
    yieldOnce();
    if (hooks.loadKeyboardHidden) hooks.loadKeyboardHidden();
    main.show();
    if (tm.AlwaysOnTop) main.Top_Form();
    bringUpCompanions();

    if (item == QLatin1String("CD 1")) {
      tm.PlaylistMode = true;
      repeatOn();
    }
    if (cl.kind == CommandLineItem::Playlist) {
      if (hooks.loadPlaylistFile) hooks.loadPlaylistFile(item, QString());
      tm.PlaylistMode = true;
      repeatOn();
    } else {
      if (hooks.openMediaFile) hooks.openMediaFile(item, QStringLiteral("N"), 0.0, false);
      yieldOnce();
      if (tm.MediaKind != QLatin1String("CDA") && hooks.addToPlaylist) hooks.addToPlaylist(item);
      // A CD track gets its entry here, with the length shown in LabTot, so this has to follow the
      // open and the event pass.
      if (cl.kind == CommandLineItem::CdTrack && hooks.addPlaylistEntry) {
        const QLabel* tot = main.label("LabTot");
        hooks.addPlaylistEntry(tm.CurrentFile.isEmpty() ? item : tm.CurrentFile, tot ? tot->text() : QString(),
                               QString());
      }
      if (hooks.selectPlaylistEntry) {
        try {
          hooks.selectPlaylistEntry(0);
        } catch (...) {
        }
      }
    }
  } else {
    main.Form_Load();
    yieldOnce();
    if (!tm.NoMidiDevice && hooks.loadKeyboardHidden) hooks.loadKeyboardHidden();
    main.show();
    yieldOnce();
    if (tm.AlwaysOnTop) main.Top_Form();
    bringUpCompanions();
    if (tm.GetNumber("UserDef", "ShowTips", 1) != 0 && hooks.showTipOfDay) hooks.showTipOfDay();
    // storeLinked writes "Y" or "N", so an empty value means that no choice has been stored yet.
    if (tm.GetSetting("Linked", "MID", QString()).isEmpty() && hooks.showFileTypes) hooks.showFileTypes();
  }

  yieldOnce();
  // The events or dialogs above may have ended the program. End_Program has then already restored
  // the cursor.
  if (tm.Ending) return;
  tm.Starting = false;
  if (hooks.registerFileType)
    hooks.registerFileType(QStringLiteral("PLL"), QStringLiteral("Quavermoor PlayList"), QStringLiteral("QVIcons.icl,7"));
  // The hourglass of a command-line start ends here on every path.
  setBusy(false);
}

void End_Program(Techmod2& tm) {
  if (tm.Ending) return;
  // Set before any window closes, so a close that leads back here returns at once.
  tm.Ending = true;
  setBusy(false);
  End_Core(tm);  // help window and its index file, settings made durable
  // The list is returned by value, so closing windows does not disturb the loop.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isWindow() || qobject_cast<QMenu*>(w)) continue;
    w->close();
  }
  yieldOnce();
  // End_Core has already saved the settings; this second flush covers values stored while the
  // windows were closing.
  if (tm.settings) tm.settings->flush();
  if (tm.programEnd) tm.programEnd->end(0);
}
