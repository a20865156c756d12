/*
 * Asks for the language with two buttons, English and Italian, each beside a small painted flag. A
 * button sets the language in the services and closes the dialog; Escape, Alt+F4 or the close
 * button leave it as it was. runLanguageDialog ignores how the dialog ended: it stores whatever
 * language is then in force and rebuilds the paths that depend on it.
 */
#include "windows/language_dialog.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "app/core_paths.h"
#include "app/services.h"
#include "app/shared_procs.h"
#include "app/stored_settings.h"
#include "app/twips.h"
#include "platform/modal_loops.h"
#include "windows/window_placing.h"

namespace {
// Small flag pictures beside the two buttons.
QPixmap flag(bool italian) {
  // A new pixmap has undefined contents, so each branch must paint all of it: three bands of 10
  // make up the width of 30, and the other flag starts with a full fill.
  QPixmap pm(30, 20);
  QPainter p(&pm);
  if (italian) {
    p.fillRect(0, 0, 10, 20, QColor(0, 146, 70));
    p.fillRect(10, 0, 10, 20, Qt::white);
    p.fillRect(20, 0, 10, 20, QColor(206, 43, 55));
  } else {
    p.fillRect(pm.rect(), QColor(1, 33, 105));
    // Painted from back to front: the diagonals first, then the upright cross over them. The red
    // bars are 4 wide on white ones of 6, which leaves a white edge of one pixel on both sides
    // (white 12 to 17, red 13 to 16).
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

// CustomizeWindowHint switches off the default title bar buttons, so only the hints listed here
// apply.
LanguageDialog::LanguageDialog(Services& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      services_(services) {
  setObjectName("LanguageDialog");
  setWindowTitle(" Quavermoor");
  setModal(true);
  QFont f("Arial");
  f.setPointSizeF(8.25);
  setFont(f);
  setFixedSize(twips::sizePx(4905, 1395));

  auto* languageFrame = new QFrame(this);
  languageFrame->setObjectName("languageFrame");
  languageFrame->setGeometry(twips::rectPx(70, 0, 4775, 1335));
  languageFrame->setFrameShape(QFrame::Box);
  languageFrame->setFrameShadow(QFrame::Sunken);

  // Both languages stand in the text itself, since none has been chosen yet.
  auto* languageLabel = new QLabel(QStringLiteral("Select the language              Selezionare la lingua "), languageFrame);
  languageLabel->setObjectName("languageLabel");
  QFont bold = f;
  bold.setBold(true);
  languageLabel->setFont(bold);
  languageLabel->setGeometry(twips::rectPx(360, 240, 4095, 375));

  englishButton = new QPushButton(QStringLiteral("English"), languageFrame);
  englishButton->setObjectName("englishButton");
  englishButton->setGeometry(twips::rectPx(840, 720, 1100, 330));
  italianButton = new QPushButton(QStringLiteral("Italiano"), languageFrame);
  italianButton->setObjectName("italianButton");
  italianButton->setGeometry(twips::rectPx(3240, 720, 1100, 330));

  // The 30 by 20 picture is stretched to a square label, without keeping its proportions. Its top
  // of 698 centres it on the button: 698 + 187 and 720 + 165 both come to 885.
  auto* englishFlag = new QLabel(languageFrame);
  englishFlag->setObjectName("englishFlag");
  englishFlag->setScaledContents(true);
  englishFlag->setPixmap(flag(false));
  englishFlag->setGeometry(twips::rectPx(360, 698, 375, 375));
  auto* italianFlag = new QLabel(languageFrame);
  italianFlag->setObjectName("italianFlag");
  italianFlag->setScaledContents(true);
  italianFlag->setPixmap(flag(true));
  italianFlag->setGeometry(twips::rectPx(2640, 698, 375, 375));

  connect(englishButton, &QPushButton::clicked, this, [this] { englishButtonClicked(); });
  connect(italianButton, &QPushButton::clicked, this, [this] { italianButtonClicked(); });
}

void LanguageDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  centreWindow(this, nullptr);
  // The button of the current language gets the focus, so the keyboard can confirm it directly.
  // Any other code leaves the focus where Qt puts it.
  if (services_.languageCode() == "EN") englishButton->setFocus();
  else if (services_.languageCode() == "IT") italianButton->setFocus();
}

void LanguageDialog::keyPressEvent(QKeyEvent* e) {
  // The keypad flag is masked out before comparing, so it cannot spoil the match; another modifier
  // held with Alt, such as Shift, does.
  const bool altF4 = e->key() == Qt::Key_F4 && (e->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
  if (e->key() == Qt::Key_Escape || altF4) {
    reject();
    return;
  }
  QDialog::keyPressEvent(e);
}

// The language is set before the dialog closes, because runLanguageDialog reads it as soon as exec
// returns.
void LanguageDialog::englishButtonClicked() {
  services_.setLanguage("EN");
  accept();
}

void LanguageDialog::italianButtonClicked() {
  services_.setLanguage("IT");
  accept();
}

void runLanguageDialog(Services& services) {
  {
    // Declared before the dialog, so it is destroyed after it: the bracket still holds while the
    // dialog goes away.
    TopmostBracket bracket(services);
    LanguageDialog dlg(services, services.mainWindow());
    modal_loops::exec(dlg);
    // Also runs after a cancel, which stores the unchanged code.
    storeLanguage(services, services.languageCode());
    buildLanguagePaths(services);
  }
}
