#include "playlist/play_queue.h"

#include <algorithm>
#include <cmath>

#include "app/services.h"
#include "player/transport/transport_rules.h"
#include "playlist/entry_length_update.h"
#include "playlist/length_pool.h"
#include "playlist/playlist_line.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_ops.h"


void PlayQueue::mediumEnded(const MediumEnd& end) {
  // The length playing found is the ended file's, whatever has been opened or moved since.
  if (end.foundLengthMs > 0) setEntryLength(list_, end.file, qint64(end.foundLengthMs));
  PlaylistHost& host = list_.host();
  if (!host.holdsMedium(end.serial)) return;
  switch (endOfMediumAction(end.source, end.automatic, list_.repeatOn, list_.playlistMode,
                            countPlaylistLines(list_))) {
    case EndAction::None:
      return;
    case EndAction::EndProgram:
      // The media player's medium stops before the program ends; a song and a disc stop with it.
      if (end.source == EndSource::MediaPlayer) host.stopMedium();
      host.endProgramAfterMedium();
      return;
    case EndAction::Stop:
      host.stopMedium();
      return;
    case EndAction::StopThenNext:
      host.stopMedium();
      playNext();
      return;
    case EndAction::StopThenAgain:
      host.stopMedium();
      host.playMediumAgain();
      return;
  }
}

int PlayQueue::rowInPlay() const {
  if (inPlay_ == 0 || list_.playlistIndex != inPlayRow_) return list_.playlistIndex;
  const int row = list_.rowOf(inPlay_);
  return row >= 0 ? row : list_.playlistIndex;
}

void PlayQueue::playInTurn(OpenRequest request) {
  PlaylistModel& m = list_;
  ensurePlaylistLoaded(m);
  // The selection below must not play the entry a second time through play-on-select.
  m.playOnSelect = false;
  m.playlistMode = true;
  if (m.count() > 1 && !m.repeatOn) repeatButtonClicked(m);
  if (m.playlistIndex < 0) m.playlistIndex = 0;
  for (;;) {
    if (m.playlistIndex >= m.count()) {
      m.playlistMode = false;
      // Nothing was opened, so nothing else will clear the flag.
      m.host().setOpenInProgress(false);
      return;
    }
    const QString path = m.pathAt(m.playlistIndex);
    if (path.isEmpty()) {
      ++m.playlistIndex;
      continue;
    }
    if (!PlaylistLine::isCdText(path)) {
      const EntryFileState st = entryFileState(path);
      if (st == EntryFileState::Missing) {
        ++m.playlistIndex;
        continue;
      }
      if (st == EntryFileState::Unreadable) {
        m.host().setOpenInProgress(false);
        showNotFound(m, path);
        return;
      }
    }
    const quint64 id = m.entry(m.playlistIndex).id;
    // The entry before is still opening: the player takes no second open meanwhile.
    if (opening_ != 0) return;
    selectEntry(m, m.playlistIndex);
    // The selection's handling may have changed the list: the entry is played only while it is
    // there, wherever it now stands.
    const int row = m.rowOf(id);
    if (row < 0) {
      m.host().setOpenInProgress(false);
      return;
    }
    m.playlistIndex = row;
    inPlay_ = id;
    inPlayRow_ = row;
    inPlayList_ = m.listsReplaced;
    opening_ = id;
    m.host().setChosenFile(path);
    m.host().openMediaFile(path, request, [this, id](bool) {
      if (opening_ == id) opening_ = 0;
    });
    return;
  }
}

void PlayQueue::playNext() {
  PlaylistModel& m = list_;
  ensurePlaylistLoaded(m);
  const int n = m.count();
  if (n == 0) return;
  // The list the entry in play came from has been replaced by a playlist file's: the next is the
  // new list's entry at the index its load set (its first), not the one after it.
  const bool listReplaced = inPlay_ != 0 && m.rowOf(inPlay_) < 0 && m.listsReplaced != inPlayList_;
  m.playlistIndex = rowInPlay();
  if (n == 1) {
    m.playlistIndex = 0;
  } else {
    if (m.shuffleOn && n > 2) {
      int r = int(std::floor(float(n) * m.random()));
      r = std::clamp(r, 0, n - 1);
      if (r != m.playlistIndex) m.playlistIndex = r;
      else ++m.playlistIndex;
    } else if (!listReplaced) {
      ++m.playlistIndex;
    }
    if (m.playlistIndex > n - 1 || m.playlistIndex < 0) m.playlistIndex = 0;
  }
  playInTurn(OpenRequest::ListInRecent);
}
