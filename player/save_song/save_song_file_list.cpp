// The save-song window's file list: a click names the file, a double-click saves, and its pop-up
// menu shows, copies, moves, renames and deletes the file it was opened on.
#include <QAction>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTimer>

#include "app/shared_procs.h"
#include "app/twips.h"
#include "platform/modal_loops.h"
#include "player/save_song/rename_dialog.h"
#include "player/save_song/save_song_names.h"
#include "player/save_song/save_song_window.h"

void SaveSongWindow::fileListClicked(const QModelIndex& index) {
  if (index.isValid()) fileNameBox->setText(files_->fileName(index));
}

void SaveSongWindow::fileListDoubleClicked(const QModelIndex& index) {
  if (!index.isValid()) return;
  fileListClicked(index);
  // OK is pressed once the list has handled its double-click: a save closes and deletes the
  // window, which must not happen under the list's own event.
  QTimer::singleShot(0, this, &SaveSongWindow::okButtonClicked);
}

QMenu* SaveSongWindow::fileListMousePressed(const QPoint& pos, bool show) {
  popupRow_ = fileList->indexAt(pos);
  // Cleared first, so that a press on empty space makes popupTarget fall back to `targetPath` and
  // not to the row of the previous press.
  popupFile_.clear();
  if (popupRow_.isValid()) {
    fileList->setCurrentIndex(popupRow_);
    fileListClicked(popupRow_);
    // The name box's target ends in ".MID"; the row may be "song.mid", a file of its own here.
    popupFile_ = files_->filePath(popupRow_);
  }
  // All items start disabled and the branches below enable what fits: a target enables everything
  // but Paste, which also needs a filled clipboard; a clipboard alone enables only Paste.
  for (QAction* a : {fileInfoItem, cutItem, copyItem, pasteItem, renameItem, deleteItem}) a->setEnabled(false);
  QAction* defaultItem = nullptr;
  if (!popupTarget().isEmpty()) {
    for (QAction* a : {fileInfoItem, cutItem, copyItem, renameItem, deleteItem}) a->setEnabled(true);
    pasteItem->setEnabled(!fileClipboard.isEmpty());
    defaultItem = fileInfoItem;
  } else if (!fileClipboard.isEmpty()) {
    pasteItem->setEnabled(true);
    defaultItem = pasteItem;
  } else {
    // With neither a target nor a clipboard no item could be used, so the menu is returned without
    // being shown.
    return listMenu;
  }
  listMenu->setDefaultAction(defaultItem);
  // With `show` false the menu is prepared just the same but no modal loop is entered.
  if (show) {
    WindowLoops::Up loop(loops_);
    modal_loops::exec(*listMenu, fileList->viewport()->mapToGlobal(pos));
  }
  return listMenu;
}

QString SaveSongWindow::popupTarget() const { return popupFile_.isEmpty() ? targetPath : popupFile_; }

void SaveSongWindow::fileInfoItemClicked() {
  const QString target = popupTarget();
  if (filePresent(target)) {
    WindowLoops::Up loop(loops_);
    host_.showFileInfo(target, this);
    return;
  }
  boxes_.showMessage(MsgBoxRequest::error(QStringLiteral("FILE :") + host_.crLf() + host_.crLf() + target +
                                         host_.crLf() + host_.crLf() + host_.msg(1022, QStringLiteral("Not Found !"))));
}

void SaveSongWindow::copyItemClicked() {
  fileClipboard = popupTarget();
  cutPending = false;
  pasteItem->setEnabled(true);
}

void SaveSongWindow::cutItemClicked() {
  copyItemClicked();
  // Set after copyItemClicked, which resets the flag to false; the other way round a cut would
  // paste as a copy.
  cutPending = true;
}

void SaveSongWindow::pasteItemClicked() {
  if (fileClipboard.isEmpty()) return;
  // Leaves before anything is changed, so the clipboard and a pending cut are kept for a later
  // paste.
  if (working()) return;
  bool nothingToDo = false;
  const std::optional<FileJob> job =
      cutPending ? ops_.prepareMove(fileClipboard, folder_, &nothingToDo) : ops_.prepareCopy(fileClipboard, folder_);
  // One paste uses up the clipboard, even when the user answered No. The job holds its own paths,
  // so clearing here does not affect it.
  cutPending = false;
  pasteItem->setEnabled(false);
  fileClipboard.clear();
  // No job means a refusal, a missing source or a move into the file's own folder; all end here
  // with just a fresh list.
  if (!job) {
    refreshFiles();
    return;
  }
  // Both lambdas hold their own copy of the job, as the local one ends with this function. The
  // first does only the disk work; questions were asked before it, and the restoring and reporting
  // come in the second.
  startWork([j = *job] { return runFileJob(j); },
            [this, j = *job](bool done) {
              ops_.finishFileJob(j, done);
              refreshFiles();
            });
}

void SaveSongWindow::renameItemClicked() {
  const QString target = popupTarget();
  const QString oldName = fileNameOf(target);
  QRect row;
  // Without a pressed row the target is looked up in the model. If that finds nothing either,
  // `row` stays an invalid rectangle, and the rename box then keeps its default place and size.
  const QModelIndex index = popupRow_.isValid() ? popupRow_ : files_->index(target);
  if (index.isValid()) {
    const QRect r = fileList->visualRect(index);
    // visualRect is relative to the viewport, while the box is a window of its own and needs
    // global coordinates.
    row = QRect(fileList->viewport()->mapToGlobal(r.topLeft()), QSize(fileList->width() - twips::toPx(50), r.height()));
  }
  QString answer;
  {
    // The inner block ends `loop` as soon as the box has closed, before the rename and any message
    // it shows.
    WindowLoops::Up loop(loops_);
    answer = askNewName(oldName, row, this);
  }
  if (answer.isEmpty()) return;
  // An answer with a slash is used as the whole path, so "/songs/b.mid" can also move the file to
  // another folder; a bare "b.mid" stays beside the old file.
  const QString newPath = answer.contains(QLatin1Char('/')) ? answer : folderOfPath(target) + answer;
  ops_.renameThisFile(target, newPath);
  refreshFiles();
}

void SaveSongWindow::deleteItemClicked() {
  ops_.deleteFilesToBin({popupTarget()});
  refreshFiles();
}

