/*
 * Builds a Qt file dialog from one request, runs it modally and copies the outcome into a plain
 * result.
 */
#include "platform/file_dialogs.h"

#include <QFileDialog>
#include <algorithm>

#include "platform/modal_loops.h"

FileDialogResult QtFileDialogs::getOpen(const FileDialogRequest& req) {
  QFileDialog dlg(req.parent, req.title, req.directory);
  dlg.setAcceptMode(req.saveBox ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (req.saveBox) dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
  switch (req.mode) {
    case FileDialogMode::AnyFile: dlg.setFileMode(QFileDialog::AnyFile); break;
    case FileDialogMode::ExistingFile: dlg.setFileMode(QFileDialog::ExistingFile); break;
    case FileDialogMode::ExistingFiles: dlg.setFileMode(QFileDialog::ExistingFiles); break;
    case FileDialogMode::ExistingFolder:
      dlg.setFileMode(QFileDialog::Directory);
      dlg.setOption(QFileDialog::ShowDirsOnly, true);
      break;
  }
  // The filters carry case-insensitive patterns; show only their descriptions.
  dlg.setOption(QFileDialog::HideNameFilterDetails, true);
  if (!req.nameFilters.isEmpty()) {
    dlg.setNameFilters(req.nameFilters);
    // An index outside the list, such as 3 with two filters, is ignored and the dialog keeps its
    // own selection.
    if (req.selectedFilter >= 0 && req.selectedFilter < req.nameFilters.size())
      dlg.selectNameFilter(req.nameFilters.at(req.selectedFilter));
  }
  if (!req.proposedName.isEmpty()) dlg.selectFile(req.proposedName);
  FileDialogResult r;
  // Cancel returns the untouched result: not accepted, no files, and filter 0 whatever the request
  // had selected.
  if (modal_loops::exec(dlg) != QDialog::Accepted) return r;
  r.files = dlg.selectedFiles();
  r.accepted = !r.files.isEmpty();
  // indexOf gives -1 when the dialog's filter is not in the request's list; the result then says
  // 0.
  r.selectedFilter = std::max<int>(0, req.nameFilters.indexOf(dlg.selectedNameFilter()));
  return r;
}
