#include "program/startup.h"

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
#include <utility>

#include "app/cd_track.h"
#include "app/core_start.h"
#include "app/file_types/file_types.h"
#include "app/services.h"
#include "app/settings_save_notice.h"
#include "app/shared_procs.h"
#include "app/stored_settings.h"
#include "engine/midi_ports.h"
#include "engine/song_engine.h"
#include "platform/media_stream.h"
#include "platform/midi_synth.h"
#include "player/mainwindow/main_window.h"
#include "player/mainwindow/taskbar_stand_in.h"
#include "windows/help_window.h"
#include "windows/language_dialog.h"

namespace {

// A block device that is an optical drive.
bool isCdDevice(const QString& path) {
  const QString real = QFileInfo(path).canonicalFilePath();
  static const QRegularExpression cd(QStringLiteral("^/dev/(sr|scd)\\d+$"));
  return cd.match(real).hasMatch() || path.startsWith(QLatin1String("/dev/cdrom")) ||
         path.startsWith(QLatin1String("/dev/dvd"));
}

// A folder that is the mount point of an optical disc.
bool isCdMountPoint(const QString& path) {
  const QStorageInfo si(path);
  if (!si.isValid() || QDir(si.rootPath()).canonicalPath() != QDir(path).canonicalPath()) return false;
  const QByteArray fs = si.fileSystemType().toLower();
  return fs == "iso9660" || fs == "udf" || fs == "cd9660" || isCdDevice(QString::fromLocal8Bit(si.device()));
}

void showCritical(Services& services, const QString& text) {
  const MsgBoxRequest r = MsgBoxRequest::error(text);
  services.messageBoxes().show(r);
}

void setBusy(ProgramWindows& w, bool on) {
  if (on && !w.cursorBusy) QApplication::setOverrideCursor(Qt::WaitCursor);
  if (!on && w.cursorBusy) QApplication::restoreOverrideCursor();
  w.cursorBusy = on;
}

void selectFirstEntry(StartupSteps& steps) {
  try {
    steps.selectPlaylistEntry(0);
  } catch (...) {
  }
}

// The start is over: a close that came meanwhile ends the program now.
void finishStart(Services& services, StartupSteps& steps, ProgramWindows& windows, const CommandLineItem& cl) {
  // A command-line song that began before the windows is the player's now, or is not to play.
  giveUpSongAheadOfPlayer();
  windows.starting = false;
  steps.started(cl);
  if (windows.endWanted) {
    // The user closed the program while it started: it ends now that every window is whole.
    windows.endWanted = false;
    runOrderlyEnd(services, windows);
  }
  if (windows.ending) return;
  steps.registerFileType(QStringLiteral("PLL"), QStringLiteral("Quavermoor PlayList"), QStringLiteral("QVIcons.icl,7"));
  // The hourglass of a command-line start ends here on every path.
  setBusy(windows, false);
}
}  // namespace

void ProgramWindows::release() {
  giveUpStartOpen = nullptr;
  main.reset();
  dummy.reset();
  setBusy(*this, false);
}

ProgramWindows::~ProgramWindows() { release(); }

CommandLineItem classifyCommandLine(Services& services, const QString& commandLine) {
  CommandLineItem r;
  QString text = commandLine;
  if (text.trimmed().isEmpty()) return r;
  auto bad = [&](const QString& msg) {
    r.kind = CommandLineItem::Bad;
    r.message = msg;
    return r;
  };
  const QString twoLines = services.crLf + services.crLf;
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
      return bad(services.msg(23104, "This CD track name carries no track number:") + twoLines + text);
    r.kind = CommandLineItem::CdTrack;
    r.item = cdTrackRef(track);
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
    const int track = cdaTrackNumber(text);
    if (track <= 0) return bad(services.msg(23104, "This CD track name carries no track number:") + twoLines + text);
    r.kind = CommandLineItem::CdTrack;
    r.item = cdTrackRef(track);
    return r;
  }
  if (QDir::isRelativePath(text)) text = QFileInfo(text).absoluteFilePath();
  r.item = text;
  std::error_code ec;
  const std::filesystem::path p(text.toStdString());
  const auto st = std::filesystem::status(p, ec);
  if (ec || !std::filesystem::exists(st))
    return bad("FILE :" + twoLines + text + twoLines + services.msg(1022, "Not Found !"));
  if (std::filesystem::is_block_file(st) || std::filesystem::is_character_file(st)) {
    if (isCdDevice(text)) {
      r.kind = CommandLineItem::CdDrive;
      return r;
    }
    return bad(services.msg(23102, "This device is not an audio CD drive:") + twoLines + text);
  }
  if (std::filesystem::is_directory(st)) {
    if (isCdMountPoint(text)) {
      r.kind = CommandLineItem::CdDrive;
      return r;
    }
    return bad(services.msg(23101, "This is a folder, not a file that Quavermoor can play:") + twoLines + text);
  }
  const QString name = fileNameOf(text);
  if (!name.contains('.') || name.endsWith('.'))
    return bad(services.msg(23103, "This file has no extension, so Quavermoor cannot tell what kind of file it is:") +
               twoLines + text);
  const QString ext = text.right(4).toUpper();
  r.kind = (ext == ".PLL" || ext == ".PLS" || ext == ".M3U") ? CommandLineItem::Playlist : CommandLineItem::MediaFile;
  return r;
}

void runStartup(Services& services, const QStringList& args, StartupSteps& steps, ProgramWindows& windows) {
  windows.release();
  windows.endWanted = false;

  // Folder, language (asked on a first run), message file, help paths, addresses. The command
  // line's song waits for the answer.
  initCore(services, [&services] {
    giveUpSongAheadOfPlayer();
    runLanguageDialog(services);
  });
  windows.starting = true;

  windows.dummy = std::make_unique<TaskbarStandIn>(services);
  windows.dummy->showMinimized();

  readStartValues(services);  // remembered folders and stored switches
  // A song named on the command line: the synth began loading as the process started; this gives
  // it the stored driver before its output first starts.
  if (!args.isEmpty()) warmUpBuiltInSynthFor(args.join(' '), services.settings().get(setting::SynthDriver));

  const bool another = services.instanceLock().anotherInstanceRunning();
  if (another) {
    overrideAutoPlayForRun(services, false);
    giveUpSongAheadOfPlayer();  // it does not play by itself
  }

  const MediaHostResult host_ = steps.loadMediaPlayerHost();
  if (host_ != MediaHostResult::Ready) giveUpSongAheadOfPlayer();
  bool noMediaPlayer = false;
  if (host_ == MediaHostResult::Missing) {
    noMediaPlayer = true;
    showCritical(services, services.msg(1001,
                            "Attention ! Quavermoor requires Windows Media Player correcly installed. You can "
                            "download Windows Media Player components from the Microsoft official Web site : ") +
                         services.crLf + services.crLf +
                         services.settings().get(setting::MediaPlayerUrl));
  } else if (host_ == MediaHostResult::NoSoundCard) {
    windows.starting = false;
    runOrderlyEnd(services, windows);
  }
  if (windows.ending) return;

  CommandLineItem cl = classifyCommandLine(services, args.join(' '));
  // Only a medium file opens on the media player from its beginning.
  if (cl.kind != CommandLineItem::MediaFile) giveUpSongAheadOfPlayer();
  if (cl.kind == CommandLineItem::Bad) {
    // A clear word about the argument, then an ordinary start without it.
    showCritical(services, cl.message);
    cl = CommandLineItem();
  }

  windows.main = std::make_unique<MainWindow>(services, steps.songEngine(), steps.mainWindowLinks());
  MainWindow& main = *windows.main;
  services.setMainWindow(&main);  // the window whose always-on-top state the dialogs bracket
  main.taskbarWindow = windows.dummy.get();
  main.noMediaPlayer = noMediaPlayer;
  // Track mode and the lyrics window as the user left them.
  const StoredSwitches stored = readSwitches(services);
  main.trackModeOn = stored.trackMode;
  main.lyricsWithNextSong = lyricsShownAtStart(stored);
  windows.dummy->mainWindow = &main;
  steps.mainWindowMade(main);

  auto bringUpCompanions = [&] {
    steps.openPlaylistWindow(main);
    if (!steps.songEngine().ports().noMidiDevice) {
      if (services.settings().keyboardAtStart) {
        steps.openKeyboardWindow(main);
      } else {
        main.enableKeyboardButtons();
      }
    }
    // The main window has the focus at start, not the companion windows just shown.
    main.activateWindow();
  };
  // Repeat ends up on: the playlist's first play may have switched it on already.
  auto repeatOn = [&] {
    if (!steps.repeatOn()) steps.clickRepeatButton(main);
  };
  auto selectFirst = [&] { selectFirstEntry(steps); };

  if (cl.kind != CommandLineItem::None) {
    // A1: a command-line start plays MIDI songs through the media player.
    main.trackModeOn = false;
    main.lyricsWithNextSong = services.settings().get(setting::ShowLyrics);
    setBusy(windows, true);
    steps.setChosenFile(cl.item);
    QString item = cl.item;
    bool cdReady = true;
    if (cl.kind == CommandLineItem::CdDrive) {
      cdReady = steps.loadCdTracks();
      item = QStringLiteral("CD 1");
      if (cdReady) selectFirst();
    }
    steps.setAutoMode(true);
    if (!another) overrideAutoPlayForRun(services, true);

    main.loadWindow();
    steps.loadKeyboardHidden();
    main.show();
    if (services.settings().alwaysOnTop) main.keepOnTop();
    bringUpCompanions();

    // No drive or no disc: the CD command's "Not Ready", now that the windows are up. Cancelled,
    // nothing is opened and no mode is switched on: the player waits like after a plain start.
    if (cl.kind == CommandLineItem::CdDrive && !cdReady) {
      setBusy(windows, false);
      cdReady = steps.askUntilCdReady();
      setBusy(windows, true);
      if (cdReady) selectFirst();
      else steps.setAutoMode(false);
    }
    if (item == QLatin1String("CD 1") && cdReady) {
      steps.setPlaylistMode(true);
      repeatOn();
    }
    if (windows.endWanted) {
      // Closed while the windows came up: nothing more is opened, the end follows below.
    } else if (cl.kind == CommandLineItem::CdDrive && !cdReady) {
      // Nothing to open.
    } else if (cl.kind == CommandLineItem::Playlist) {
      steps.loadPlaylistFile(item);
      steps.setPlaylistMode(true);
      repeatOn();
    } else {
      // The rest of the start follows the open, which may still be reading a long song.
      windows.giveUpStartOpen = [&steps] { steps.abandonOpen(); };
      steps.openMediaFile(item, OpenRequest::KeepRecentOrder, 0.0, false, [&services, &steps, &windows, cl, item] {
        windows.giveUpStartOpen = nullptr;
        if (steps.openedMedium() != Medium::Cd) steps.addToPlaylist(item);
        if (cl.kind == CommandLineItem::CdTrack)
          steps.addPlaylistEntry(steps.currentFile().isEmpty() ? item : steps.currentFile());
        selectFirstEntry(steps);
        finishStart(services, steps, windows, cl);
      });
      return;
    }
  } else {
    main.loadWindow();
    if (!steps.songEngine().ports().noMidiDevice) steps.loadKeyboardHidden();
    main.show();
    if (services.settings().alwaysOnTop) main.keepOnTop();
    bringUpCompanions();
    if (services.settings().get(setting::ShowTips) != 0) steps.showTipOfDay();
    if (fileTypesNeverChosen(services.settingsStore())) steps.showFileTypes();
  }

  finishStart(services, steps, windows, cl);
}

void runOrderlyEnd(Services& services, ProgramWindows& windows) {
  if (windows.ending) return;
  giveUpSongAheadOfPlayer();
  if (windows.starting) {
    windows.endWanted = true;
    // An open of the start still reading its medium gives up now: the start ends with it, and so
    // the program.
    if (auto giveUp = std::exchange(windows.giveUpStartOpen, nullptr)) giveUp();
    return;
  }
  windows.ending = true;
  setBusy(windows, false);
  closeHelpWindow();
  endCore(services, windows.saveNotice);  // the help index file, settings made durable
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isWindow() || qobject_cast<QMenu*>(w)) continue;
    w->close();
  }
  flushSettings(services, windows.saveNotice);
  services.programEnd().end(0);
}
