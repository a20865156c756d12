#include "playlist/playlist_load_message.h"

#include "app/techmod2.h"

void Show_Playlist_Load_Failure(Techmod2& tm, const QString& listfile, const PlaylistReadResult& r, QWidget* parent) {
  if (r || r.status == PlaylistReadStatus::Cancelled) return;
  if (r.status == PlaylistReadStatus::Unreadable && r.fileStatus == FileReadStatus::NotFound) return;
  const MessageText m = Playlist_Load_Failure_Text(r);
  MsgBoxRequest box;
  box.text = tm.Msg(m.number, QString::fromUtf8(m.english)) + tm.CrLf + tm.CrLf + listfile;
  box.title = QStringLiteral("Quavermoor");
  box.buttons = MsgButtons::Ok;
  box.icon = MsgIcon::Exclamation;
  if (tm.messageBoxes) tm.messageBoxes->show(box, parent);
}
