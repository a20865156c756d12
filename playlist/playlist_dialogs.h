#pragma once
// File dialogs of the playlist window, injectable so that tests script them. The real ones are
// QFileDialog boxes; the common dialog adapter can take their place.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

struct PlaylistDialogRequest {
  QWidget* parent = nullptr;
  QString title;
  QString startFolder;
  QStringList filters;  // Qt form: "Description (*.a *.b)"
  bool multiSelect = false;
  bool save = false;  // save box: any name may be typed; the caller asks about overwriting
};

// Chosen full paths; empty when cancelled.
using PlaylistDialogFn = std::function<QStringList(const PlaylistDialogRequest&)>;

// The dialog the playlist uses; set it to a script in tests, or to the common dialog adapter.
PlaylistDialogFn& Playlist_Dialog();
QStringList Show_Playlist_Dialog_Qt(const PlaylistDialogRequest& request);
