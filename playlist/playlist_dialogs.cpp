/*
 * Runs a modal Qt file box for the playlist, reached through one shared function object.
 */
#include "playlist/playlist_dialogs.h"

#include <QFileDialog>

PlaylistDialogFn& Playlist_Dialog() {
  static PlaylistDialogFn fn = Show_Playlist_Dialog_Qt;
  // Handed out by reference, so assigning to the result replaces the dialog for later calls.
  return fn;
}

QStringList Show_Playlist_Dialog_Qt(const PlaylistDialogRequest& r) {
  QFileDialog box(r.parent, r.title, r.startFolder);
  box.setNameFilters(r.filters);
  box.setOption(QFileDialog::DontUseNativeDialog, true);
  box.setOption(QFileDialog::DontConfirmOverwrite, true);
  if (r.save) {
    box.setAcceptMode(QFileDialog::AcceptSave);
    box.setFileMode(QFileDialog::AnyFile);
  } else {
    box.setAcceptMode(QFileDialog::AcceptOpen);
    // Both modes accept existing files only, unlike the save branch.
    box.setFileMode(r.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  }
  if (box.exec() != QDialog::Accepted) return {};
  return box.selectedFiles();
}
