/*
 * Asks for one existing folder through Qt's ready-made dialog; cancelling gives an empty string.
 */
#include "platform/folder_picker.h"

#include <QFileDialog>

QString QtFolderPicker::pick(const FolderPickRequest& request) {
  return QFileDialog::getExistingDirectory(request.owner, request.title, request.startFolder,
                                           QFileDialog::ShowDirsOnly);
}
