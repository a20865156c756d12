/*
 * Builds a small fixed-size modal box from two labels and an OK button, and fills it with a file's
 * path, size and date. Show_File_Info makes the box on the stack, sets the message text and blocks
 * in exec() until the dialog ends, so no box outlives the call.
 */
#include "player/mainwindow/frm_message.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>

#include "app/techmod2.h"
#include "app/twips.h"

frmMessage::frmMessage(Techmod2& tm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), tm_(tm) {
  setObjectName("frmMessage");
  setModal(true);
  QFont f("Arial");
  f.setPointSizeF(8.25);
  setFont(f);
  setFixedSize(twips::sizePx(6330, 2715));
  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
  frame->setGeometry(twips::rectPx(98, 0, 6135, 2175));
  LabTit = new QLabel(frame);
  LabTit->setObjectName("LabTit");
  LabTit->setAlignment(Qt::AlignCenter);
  QFont bold = f;
  bold.setBold(true);
  LabTit->setFont(bold);
  LabTit->setGeometry(twips::rectPx(120, 240, 5775, 255));
  LabMsg = new QLabel(frame);
  LabMsg->setObjectName("LabMsg");
  LabMsg->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  LabMsg->setWordWrap(true);
  // Plain text keeps a path with characters such as < or & from being read as markup.
  LabMsg->setTextFormat(Qt::PlainText);
  LabMsg->setGeometry(twips::rectPx(120, 720, 5775, 1335));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName("CmdOk");
  ok->setDefault(true);
  ok->setAutoDefault(true);
  ok->setGeometry(twips::rectPx(2615, 2300, 1100, 330));
  connect(ok, &QPushButton::clicked, this, [this] { CmdOk_Click(); });
  // Form_Load writes to LabTit, so it must run after the labels are made.
  Form_Load();
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

void frmMessage::Form_Load() { LabTit->setText(tm_.Msg(821, "File Info")); }

qint64 Kilobytes_Half_Even(qint64 bytes) {
  qint64 q = bytes / 1024;
  const qint64 r = bytes % 1024;
  // 1536 bytes leave 1 and a remainder of 512; 1 is odd, so the result is 2. 2560 bytes also leave
  // 512, but 2 is even and stays.
  if (r > 512 || (r == 512 && (q % 2) == 1)) ++q;
  return q;
}

QString FileInfoText(const QString& path) {
  // For a file that does not exist, QFileInfo reports size 0, so the text shows "0 K" and an empty
  // date.
  const QFileInfo fi(path);
  const QString when = QLocale().toString(fi.lastModified(), QLocale::ShortFormat);
  return path + "\n\n" + QString::number(Kilobytes_Half_Even(fi.size())) + " K\n\n" + when;
}

void Show_File_Info(Techmod2& tm, const QString& path, QWidget* parent) {
  if (path.isEmpty()) return;
  frmMessage box(tm, parent);
  box.LabMsg->setText(FileInfoText(path));
  box.exec();
}
