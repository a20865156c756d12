#pragma once
// What plays next: the one owner of the playlist's turn. The transport only says that a medium
// has ended (MediumEnd); the queue decides what follows (the next entry, shuffle's draw, the same
// medium again, a stop, or the program's end after a command-line start) and asks the player for
// it through the playlist's host. A double-click, Enter, the Next button and a selection that
// plays start their entry here too.
//
// Every step holds the entry it plays by its id, never by a row read again later, and runs on
// from what completes it: the open it asks for may finish inside the call or later.
#include <QString>

#include "player/transport/open_request.h"

class PlaylistModel;
struct MediumEnd;

class PlayQueue {
 public:
  explicit PlayQueue(PlaylistModel& list) : list_(list) {}

  // The transport's word that `end` played to its end.
  void mediumEnded(const MediumEnd& end);
  // Plays the list's entry in play (the model's playlistIndex), or the first playable one after
  // it, opened as `request` asks. Past the end, playlist mode ends.
  void playInTurn(OpenRequest request);
  // The entry after the one in play (or shuffle's draw), then playInTurn, listed in the recent files.
  void playNext();
  // The open of an entry asked for has not finished yet.
  bool opening() const { return opening_ != 0; }

 private:
  // The row the entry in play stands on now: where its entry moved to, or where it stood if it is gone.
  int rowInPlay() const;

  PlaylistModel& list_;
  quint64 inPlay_ = 0;   // the id of the entry last opened in turn
  int inPlayRow_ = -1;   // the row it stood on then (a row set since by a command wins)
  quint64 inPlayList_ = 0;  // the list it was opened from (the model's count of replaced lists)
  quint64 opening_ = 0;  // the id of the entry whose open has not finished
};
