#pragma once
// The modal file-information box: heading "File Info", the path, size and date of a file, and OK.
#include <QDialog>
#include <QString>

class Services;
class QLabel;

class FileInfoBox : public QDialog {
  Q_OBJECT
 public:
  explicit FileInfoBox(Services& services, QWidget* parent = nullptr);
  void loadWindow();
  void okButtonClicked() { accept(); }
  QLabel* titleLabel = nullptr;
  QLabel* messageLabel = nullptr;

 private:
  Services& services_;
};

// The box's text: the path, an empty line, the size in kilobytes rounded to a whole number (a half
// to the even neighbour) followed by " K", an empty line, and the file's date and time.
QString fileInfoText(const QString& path);
// Kilobytes of `bytes`, rounded half to even.
qint64 kilobytesHalfEven(qint64 bytes);
// Shows the box for `path`; an empty path shows nothing.
void showFileInfoBox(Services& services, const QString& path, QWidget* parent = nullptr);
