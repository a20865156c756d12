/*
 * Lets the user pick English or Italian in a small modal dialog. Choose_Language shows it and
 * waits; a button writes the new code to tm.LangCode and accepts, while Escape, Alt+F4 or the
 * close button leave the code as it was. Either way done() derives tm.MsgSection from the code,
 * and Choose_Language then stores the code and rebuilds the language paths.
 */
#include "app/language_dialog.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "app/core_paths.h"
#include "app/shared_procs.h"
#include "app/stored_settings.h"
#include "app/techmod2.h"
#include "app/twips.h"

namespace {
// Small flag pictures beside the two buttons.
QPixmap flag(bool italian) {
  // The fills must cover the whole pixmap, which starts out uninitialised. In the second flag the
  // order matters: white goes down first and a narrower red over it, so the 6 pixel upright from x
  // = 12 keeps one white pixel on either side of the red 4 from x = 13.
  QPixmap pm(30, 20);
  QPainter p(&pm);
  if (italian) {
    p.fillRect(0, 0, 10, 20, QColor(0, 146, 70));
    p.fillRect(10, 0, 10, 20, Qt::white);
    p.fillRect(20, 0, 10, 20, QColor(206, 43, 55));
  } else {
    p.fillRect(pm.rect(), QColor(1, 33, 105));
    p.setPen(QPen(Qt::white, 6));
    p.drawLine(0, 0, 30, 20);
    p.drawLine(0, 20, 30, 0);
    p.setPen(QPen(QColor(200, 16, 46), 2));
    p.drawLine(0, 0, 30, 20);
    p.drawLine(0, 20, 30, 0);
    p.fillRect(12, 0, 6, 20, Qt::white);
    p.fillRect(0, 7, 30, 6, Qt::white);
    p.fillRect(13, 0, 4, 20, QColor(200, 16, 46));
    p.fillRect(0, 8, 30, 4, QColor(200, 16, 46));
  }
  return pm;
}
}  // namespace

TechLan::TechLan(Techmod2& tm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      tm_(tm) {
  setObjectName("TechLan");
  setWindowTitle(" Quavermoor");
  setModal(true);
  QFont f("Arial");
  f.setPointSizeF(8.25);
  setFont(f);
  setFixedSize(twips::sizePx(4905, 1395));

  auto* frame1 = new QFrame(this);
  frame1->setObjectName("frame1");
  frame1->setGeometry(twips::rectPx(70, 0, 4775, 1335));
  frame1->setFrameShape(QFrame::Box);
  frame1->setFrameShadow(QFrame::Sunken);

  auto* label1 = new QLabel(QStringLiteral("Select the language              Selezionare la lingua "), frame1);
  label1->setObjectName("Label1");
  QFont bold = f;
  bold.setBold(true);
  label1->setFont(bold);
  label1->setGeometry(twips::rectPx(360, 240, 4095, 375));

  cmdEN = new QPushButton(QStringLiteral("English"), frame1);
  cmdEN->setObjectName("cmdEN");
  cmdEN->setGeometry(twips::rectPx(840, 720, 1100, 330));
  cmdIT = new QPushButton(QStringLiteral("Italiano"), frame1);
  cmdIT->setObjectName("cmdIT");
  cmdIT->setGeometry(twips::rectPx(3240, 720, 1100, 330));

  auto* image0 = new QLabel(frame1);
  image0->setObjectName("Image0");
  image0->setScaledContents(true);
  image0->setPixmap(flag(false));
  image0->setGeometry(twips::rectPx(360, 698, 375, 375));
  auto* image3 = new QLabel(frame1);
  image3->setObjectName("Image3");
  image3->setScaledContents(true);
  image3->setPixmap(flag(true));
  image3->setGeometry(twips::rectPx(2640, 698, 375, 375));

  connect(cmdEN, &QPushButton::clicked, this, [this] { cmdEN_Click(); });
  connect(cmdIT, &QPushButton::clicked, this, [this] { cmdIt_Click(); });
}

void TechLan::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  Center_Form(this, nullptr);
  // With the focus on the current language's button, Enter keeps that choice; any other code
  // leaves the focus where Qt puts it.
  if (tm_.LangCode == "EN") cmdEN->setFocus();
  else if (tm_.LangCode == "IT") cmdIT->setFocus();
}

void TechLan::keyPressEvent(QKeyEvent* e) {
  // The keypad flag is masked out before comparing, so Alt must be the only other modifier held.
  const bool altF4 = e->key() == Qt::Key_F4 && (e->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
  if (e->key() == Qt::Key_Escape || altF4) {
    reject();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TechLan::cmdEN_Click() {
  tm_.LangCode = "EN";
  accept();
}

void TechLan::cmdIt_Click() {
  tm_.LangCode = "IT";
  accept();
}

// accept() and reject() both end here; the section is set before the base class hides the dialog
// and emits finished().
void TechLan::done(int r) {
  // Every way of closing fixes the message section to the language now set.
  tm_.MsgSection = Msg_Section_For(tm_.LangCode);
  QDialog::done(r);
}

// The result of exec() is not looked at, so closing without a choice stores the present code
// again. At the end of the inner block dlg is destroyed before bracket, in reverse order of
// creation.
void Choose_Language(Techmod2& tm) {
  {
    TopmostBracket bracket(tm);
    TechLan dlg(tm, tm.MainWindow);
    dlg.exec();
    tm.MsgSection = Msg_Section_For(tm.LangCode);
    Store_Language(tm, tm.LangCode);
    Build_Language_Paths(tm);
  }
}
