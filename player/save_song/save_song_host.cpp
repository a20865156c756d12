/*
 * Gives the save-song window what it needs of the rest of the program. Most calls pass straight on
 * to the Services object received at construction. The host itself adds three things: the list of
 * mounted volumes, filtered and sorted by root path; the desktop trash, which it owns; and a text
 * prompt run in a modal loop.
 */
#include "player/save_song/save_song_host.h"

#include <QInputDialog>
#include <QStorageInfo>
#include <algorithm>

#include "app/services.h"
#include "app/shared_procs.h"
#include "platform/file_trash.h"
#include "platform/modal_loops.h"
#include "player/mainwindow/file_info_box.h"
#include "windows/help_window.h"

std::vector<SaveVolume> ServicesSaveSongHost::volumes() const {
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
    // A volume at "/media/usb" labelled "MUSIC" is named "/media/usb  [MUSIC]". displayName falls
    // back to the root path when there is no label, and the comparison keeps that path from
    // appearing twice.
    s.name = label == root || label.isEmpty() ? root : root + QStringLiteral("  [") + label + QLatin1Char(']');
    // A volume that is not ready stays in the list with this flag false.
    s.ready = v.isReady();
    out.push_back(s);
  }
  std::sort(out.begin(), out.end(), [](const SaveVolume& a, const SaveVolume& b) { return a.rootPath < b.rootPath; });
  return out;
}

ServicesSaveSongHost::ServicesSaveSongHost(Services& services)
    : services_(services), trash_(std::make_unique<DesktopTrash>()) {}
// Defined here, where file_trash.h gives the full type that the unique_ptr needs to delete the
// trash.
ServicesSaveSongHost::~ServicesSaveSongHost() = default;

QString ServicesSaveSongHost::msg(int number, const QString& english) const { return services_.msg(number, english); }

MsgResult ServicesSaveSongHost::showMessage(const MsgBoxRequest& request) {
  return services_.messageBoxes().show(request, nullptr);
}

// The host keeps ownership; the reference is good only as long as the host lives.
FileTrash& ServicesSaveSongHost::trash() { return *trash_; }
QString ServicesSaveSongHost::crLf() const { return services_.crLf; }
QString ServicesSaveSongHost::midFolder() const { return services_.settings().folder(setting::MidFolder); }
void ServicesSaveSongHost::setLastFolder(const QString& folder) { services_.setLastFolder(folder); }
void ServicesSaveSongHost::showFileInfo(const QString& path, QWidget* parent) {
  showFileInfoBox(services_, path, parent);
}
void ServicesSaveSongHost::showHelp(int context) { openHelp(services_, context); }
void ServicesSaveSongHost::showVolumeControl() { startVolumeControl(services_); }
void ServicesSaveSongHost::openHomePage() { openUrl(services_); }
bool ServicesSaveSongHost::tooltipsOn() const { return services_.settings().tooltipsOn; }

QString ServicesSaveSongHost::askText(const QString& prompt, const QString& title, QWidget* parent) {
  // A running loop as every other box is, so that an end that cannot wait closes it as a Cancel
  // and finds no box left up.
  QInputDialog box(parent);
  box.setInputMode(QInputDialog::TextInput);
  box.setWindowTitle(title);
  box.setLabelText(prompt);
  // Cancel gives a null string, which isEmpty cannot tell from an OK on an empty box.
  return modal_loops::exec(box) == QDialog::Accepted ? box.textValue() : QString();
}
