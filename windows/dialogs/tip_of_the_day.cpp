/*
 * Shows one tip at a time and stores, on closing, whether tips appear at start-up. The constructor
 * lays out the window and then loads the tips file. Next and Previous move the position in the tip
 * list first, then refresh heading and text from it. All ways of closing meet in done(), which
 * writes the switch.
 */
#include "windows/dialogs/tip_of_the_day.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "app/shared_procs.h"
#include "app/stored_settings.h"
#include "app/twips.h"
#include "platform/modal_loops.h"
#include "platform/settings_store.h"
#include "windows/dialogs/dialog_look.h"
#include "windows/dialogs/key_preview.h"
#include "windows/window_placing.h"

namespace {
QPushButton* button(QWidget* parent, const char* name, int top) {
  // The column starts 120 twips right of the panel, which ends at 3840, and leaves 120 at the
  // window's right edge: 3960 + 1200 = 5160 of 5280.
  return namedButton(parent, name, QRect(3960, top, 1200, 375));
}
}  // namespace

TipOfTheDay::TipOfTheDay(const DialogServices& services, QWidget* parent)
    // A window of its own (not a dialog of the main window): it has a taskbar entry.
    : QDialog(parent, Qt::Window), services_(services) {
  // Adds its flags to those already set, so the Qt::Window type given to the base class survives.
  setUpDialog(this, "TipOfTheDay", services_.appDir, 5280, 3285);

  panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("tipPanel"));
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  // A child widget does not paint its own background unless told to; without this the white below
  // would not show.
  panel->setAutoFillBackground(true);
  QPalette white = panel->palette();
  white.setColor(QPalette::Window, Qt::white);
  // Set along with the white so that the labels inside stay readable under a dark desktop theme.
  white.setColor(QPalette::WindowText, Qt::black);
  panel->setPalette(white);
  panel->setGeometry(twips::rectPx(120, 120, 3720, 2550));

  tipPicture = new QLabel(panel);
  tipPicture->setObjectName(QStringLiteral("tipPicture"));
  tipPicture->setGeometry(twips::rectPx(120, 120, 480, 480));
  tipPicture->setPixmap(programIcon(services_.appDir).pixmap(twips::toPx(480), twips::toPx(480)));
  // Stays hidden until showHeading() finds the first tip current, so a missing tips file shows no
  // picture.
  tipPicture->hide();
  didYouKnowLabel = new QLabel(services_.msg(25, "Did you know ..."), panel);
  didYouKnowLabel->setObjectName(QStringLiteral("didYouKnowLabel"));
  // Starts from the dialog's own font, so just weight and size differ.
  QFont heading = font();
  heading.setBold(true);
  heading.setPointSizeF(9.75);
  didYouKnowLabel->setFont(heading);
  // Some languages need two lines for it.
  didYouKnowLabel->setWordWrap(true);
  didYouKnowLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Begins at 720, clear of the picture, which spans 120 to 600.
  didYouKnowLabel->setGeometry(twips::rectPx(720, 105, 2880, 600));
  tipTextLabel = new QLabel(panel);
  tipTextLabel->setObjectName(QStringLiteral("tipTextLabel"));
  tipTextLabel->setWordWrap(true);
  tipTextLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // A tip containing "<" or "&" appears as written instead of being read as markup.
  tipTextLabel->setTextFormat(Qt::PlainText);
  tipTextLabel->setGeometry(twips::rectPx(120, 780, 3480, 1680));

  okButton = button(this, "okButton", 120);
  nextTipButton = button(this, "nextTipButton", 600);
  previousTipButton = button(this, "previousTipButton", 1080);
  helpButton = button(this, "helpButton", 1560);
  okButton->setDefault(true);
  tipsAtStartCheck = new QCheckBox(this);
  tipsAtStartCheck->setObjectName(QStringLiteral("tipsAtStartCheck"));
  tipsAtStartCheck->setGeometry(twips::rectPx(120, 2790, 3720, 330));

  connect(okButton, &QPushButton::clicked, this, &TipOfTheDay::okButtonClicked);
  connect(nextTipButton, &QPushButton::clicked, this, &TipOfTheDay::nextTipButtonClicked);
  connect(previousTipButton, &QPushButton::clicked, this, &TipOfTheDay::previousTipButtonClicked);
  connect(helpButton, &QPushButton::clicked, this, &TipOfTheDay::helpButtonClicked);
  // Confirm is left empty on purpose: Enter goes on to the controls, so it presses Next when Next
  // has the focus, and otherwise OK as the default button.
  new DialogKeyFilter(*this, {[this] { reject(); }, nullptr, [this] { services_.help(0); }});
  loadWindow();
}

TipOfTheDay::~TipOfTheDay() = default;

void TipOfTheDay::loadWindow() {
  applyCaptions(this, services_.captions);
  const QString name = tipsFileName(services_.langCode);
  // Ticked at every opening: closing it unticked is how the user turns the tips off.
  tipsAtStartCheck->setChecked(true);
  // On failure the tip list stays empty and the explanation takes the place of a tip.
  if (!tips_.loadTips(services_.appDir + name)) {
    tipTextLabel->setText(tipsMissingText(name, services_.appDir));
    return;
  }
  // Follows applyCaptions() so that the heading chosen for the current tip is the one that
  // remains.
  showHeading();
  displayCurrentTip();
}

void TipOfTheDay::showHeading() {
  const bool first = tips_.onFirstTip();
  didYouKnowLabel->setText(first ? services_.msg(26, "To play a music file:") : services_.msg(25, "Did you know ..."));
  tipPicture->setVisible(first);
}

void TipOfTheDay::displayCurrentTip() {
  // With no tips loaded the text is left alone, so the explanation of the missing file survives
  // clicks on Next and Previous.
  if (tips_.count() > 0) tipTextLabel->setText(tips_.tip());
}

void TipOfTheDay::nextTip() {
  // The move comes first, because both calls below read the new position.
  tips_.nextTip();
  showHeading();
  displayCurrentTip();
}

void TipOfTheDay::previousTip() {
  tips_.previousTip();
  showHeading();
  displayCurrentTip();
}

void TipOfTheDay::helpButtonClicked() { services_.help(0); }

void TipOfTheDay::okButtonClicked() { accept(); }

// OK, Esc and the title bar's close box all arrive here through accept() or reject(). The flag
// keeps a second call from storing again.
void TipOfTheDay::done(int result) {
  // Every way of closing stores the switch as the box shows it.
  if (!unloaded_) {
    unloaded_ = true;
    if (services_.settings)
      storeText(*services_.settings, setting::ShowTips.section, setting::ShowTips.key,
                tipsAtStartCheck->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  }
  QDialog::done(result);
}

void runTipOfTheDay(const DialogServices& services) {
  // No owner: the window has a taskbar entry of its own.
  TipOfTheDay dialog(services, nullptr);
  centreWindow(&dialog, nullptr);
  // Returns once the window is closed; by then done() has stored the switch.
  modal_loops::exec(dialog);
}

bool tipOfDayAtStart(const SettingsStore& store) {
  bool ok = false;
  // Text that is no number counts as on: "0" and " 0.0 " give false, while "2" and "yes" give
  // true.
  const double v =
      storedText(store, setting::ShowTips.section, setting::ShowTips.key, QString()).trimmed().toDouble(&ok);
  return !ok || v != 0;
}
