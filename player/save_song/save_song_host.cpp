#include "player/save_song/save_song_host.h"

#include <QInputDialog>
#include <QStorageInfo>
#include <algorithm>

#include "app/shared_procs.h"
#include "app/techmod2.h"
#include "platform/file_trash.h"
#include "player/mainwindow/frm_message.h"

std::vector<SaveVolume> Techmod2SaveSongHost::volumes() const {
  std::vector<SaveVolume> out;
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
    if (!v.isValid()) continue;
    const QString root = v.rootPath();
    // Kernel and runtime file systems hold no songs.
    if (root.startsWith(QStringLiteral("/proc")) || root.startsWith(QStringLiteral("/sys")) ||
        root.startsWith(QStringLiteral("/dev")) || root.startsWith(QStringLiteral("/run")))
      continue;
    SaveVolume s;
    s.rootPath = root;
    const QString label = v.displayName();
    s.name = label == root || label.isEmpty() ? root : root + QStringLiteral("  [") + label + QLatin1Char(']');
    s.ready = v.isReady();
    out.push_back(s);
  }
  std::sort(out.begin(), out.end(), [](const SaveVolume& a, const SaveVolume& b) { return a.rootPath < b.rootPath; });
  return out;
}

Techmod2SaveSongHost::Techmod2SaveSongHost(Techmod2& tm) : tm_(tm), trash_(std::make_unique<DesktopTrash>()) {}
Techmod2SaveSongHost::~Techmod2SaveSongHost() = default;

QString Techmod2SaveSongHost::msg(int number, const QString& english) const { return tm_.Msg(number, english); }

MsgResult Techmod2SaveSongHost::showMessage(const MsgBoxRequest& request) {
  return tm_.messageBoxes->show(request, nullptr);
}

FileTrash& Techmod2SaveSongHost::trash() { return *trash_; }
QString Techmod2SaveSongHost::crLf() const { return tm_.CrLf; }
QString Techmod2SaveSongHost::midFolder() const { return tm_.MidFolder; }
void Techmod2SaveSongHost::setLastFolder(const QString& folder) { tm_.LastFolder = folder; }
void Techmod2SaveSongHost::showFileInfo(const QString& path, QWidget* parent) { Show_File_Info(tm_, path, parent); }
void Techmod2SaveSongHost::showHelp(int context) { Show_Help(tm_, context); }
void Techmod2SaveSongHost::showVolumeControl() { Show_Volume_Control(tm_); }
void Techmod2SaveSongHost::openHomePage() { Open_URL(tm_); }
bool Techmod2SaveSongHost::tooltipsOn() const { return tm_.config.TooltipsOn; }

QString Techmod2SaveSongHost::askText(const QString& prompt, const QString& title, QWidget* parent) {
  bool ok = false;
  const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, QString(), &ok);
  return ok ? text : QString();
}
