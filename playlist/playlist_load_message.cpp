/*
 * Turns a failed playlist read into one warning box, after two silent exits.
 */
#include "playlist/playlist_load_message.h"

#include "app/services.h"

void showPlaylistLoadFailure(Services& services, const QString& listfile, const PlaylistReadResult& r,
                             QWidget* parent) {
  if (r || r.status == PlaylistReadStatus::Cancelled) return;
  // The file status counts only together with Unreadable; any other failure goes on to the box,
  // whatever fileStatus holds.
  if (r.status == PlaylistReadStatus::Unreadable && r.fileStatus == FileReadStatus::NotFound) return;
  const MessageText m = playlistLoadFailureText(r);
  const MsgBoxRequest box = MsgBoxRequest::warning(services.msg(m.number, QString::fromUtf8(m.english)) +
                                                   services.crLf + services.crLf + listfile);
  services.messageBoxes().show(box, parent);
}
