/*
 * Shows a file's path, size and date in a fixed-size modal dialog. showFileInfoBox() builds the
 * box on its stack, the constructor lays it out and sets the heading through loadWindow(), and the
 * message is filled in before the modal loop runs.
 */
#include "player/mainwindow/file_info_box.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>

#include "app/services.h"
#include "app/twips.h"
#include "platform/modal_loops.h"

FileInfoBox::FileInfoBox(Services& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), services_(services) {
  setObjectName("FileInfoBox");
  setModal(true);
  QFont f("Arial");
  f.setPointSizeF(8.25);
  setFont(f);
  setFixedSize(twips::sizePx(6330, 2715));
  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
  frame->setGeometry(twips::rectPx(98, 0, 6135, 2175));
  titleLabel = new QLabel(frame);
  titleLabel->setObjectName("titleLabel");
  titleLabel->setAlignment(Qt::AlignCenter);
  QFont bold = f;
  bold.setBold(true);
  titleLabel->setFont(bold);
  titleLabel->setGeometry(twips::rectPx(120, 240, 5775, 255));
  messageLabel = new QLabel(frame);
  messageLabel->setObjectName("messageLabel");
  messageLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  messageLabel->setWordWrap(true);
  // Plain text keeps a path containing characters such as < or & from being read as markup.
  messageLabel->setTextFormat(Qt::PlainText);
  messageLabel->setGeometry(twips::rectPx(120, 720, 5775, 1335));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName("okButton");
  ok->setDefault(true);
  ok->setAutoDefault(true);
  ok->setGeometry(twips::rectPx(2615, 2300, 1100, 330));
  connect(ok, &QPushButton::clicked, this, [this] { okButtonClicked(); });
  loadWindow();
  // rect() starts at 0,0, so its center is half the box's size, and subtracting it centers the box
  // in the available area.
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

void FileInfoBox::loadWindow() { titleLabel->setText(services_.msg(821, "File Info")); }

qint64 kilobytesHalfEven(qint64 bytes) {
  qint64 q = bytes / 1024;
  const qint64 r = bytes % 1024;
  // A remainder of exactly 512 goes up only from an odd quotient: 1536 bytes (1, remainder 512)
  // give 2, and 2560 bytes (2, remainder 512) stay at 2.
  if (r > 512 || (r == 512 && (q % 2) == 1)) ++q;
  return q;
}

QString fileInfoText(const QString& path) {
  const QFileInfo fi(path);
  // For a file that does not exist the date is invalid and its text empty, and the size below
  // reads 0 K.
  const QString when = QLocale().toString(fi.lastModified(), QLocale::ShortFormat);
  return path + "\n\n" + QString::number(kilobytesHalfEven(fi.size())) + " K\n\n" + when;
}

void showFileInfoBox(Services& services, const QString& path, QWidget* parent) {
  if (path.isEmpty()) return;
  FileInfoBox box(services, parent);
  box.messageLabel->setText(fileInfoText(path));
  modal_loops::exec(box);
}
