#pragma once
// The modal file-information box: heading "File Info", the path, size and date of a file, and OK.
#include <QDialog>
#include <QString>

class Techmod2;
class QLabel;

class frmMessage : public QDialog {
  Q_OBJECT
 public:
  explicit frmMessage(Techmod2& tm, QWidget* parent = nullptr);
  void Form_Load();
  void CmdOk_Click() { accept(); }
  QLabel* LabTit = nullptr;
  QLabel* LabMsg = nullptr;

 private:
  Techmod2& tm_;
};

// The box's text: the path, an empty line, the size in kilobytes rounded to a whole number (a half
// to the even neighbour) followed by " K", an empty line, and the file's date and time.
QString FileInfoText(const QString& path);
// Kilobytes of `bytes`, rounded half to even.
qint64 Kilobytes_Half_Even(qint64 bytes);
// Shows the box for `path`; an empty path shows nothing.
void Show_File_Info(Techmod2& tm, const QString& path, QWidget* parent = nullptr);
