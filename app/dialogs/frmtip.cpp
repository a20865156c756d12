/*
 * Shows one tip at a time in a modal window and remembers whether it should appear at start-up.
 * The constructor builds the controls and ends with Form_Load, which fills a TipList from the
 * language's tips file. Next and Previous move the position in that list, then refresh heading and
 * text from it, so the list is the single record of where the user is. Closing passes through
 * done, which stores the check box for Tip_Of_Day_At_Start to read.
 */
#include "app/dialogs/frmtip.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "app/dialogs/dialog_look.h"
#include "app/dialogs/key_preview.h"
#include "app/shared_procs.h"
#include "app/stored_settings.h"
#include "app/twips.h"
#include "platform/settings_store.h"

namespace {
QPushButton* button(QWidget* parent, const char* name, int top) {
  return Named_Button(parent, name, QRect(3960, top, 1200, 375));
}
}  // namespace

frmTip::frmTip(const DialogServices& services, QWidget* parent)
    // A window of its own (not a dialog of the main window): it has a taskbar entry.
    : QDialog(parent, Qt::Window), services_(services) {
  Set_Up_Dialog(this, "frmTip", services_.appDir, 5280, 3285);

  panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("PanelTip"));
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  // Without auto-fill a child frame leaves its Window colour unpainted, and the white set below
  // would not show.
  panel->setAutoFillBackground(true);
  QPalette white = panel->palette();
  white.setColor(QPalette::Window, Qt::white);
  // Set along with the white, so the text stays readable when the desktop theme has light text.
  white.setColor(QPalette::WindowText, Qt::black);
  panel->setPalette(white);
  panel->setGeometry(twips::rectPx(120, 120, 3720, 2550));

  PicImage = new QLabel(panel);
  PicImage->setObjectName(QStringLiteral("PicImage"));
  PicImage->setGeometry(twips::rectPx(120, 120, 480, 480));
  PicImage->setPixmap(Program_Icon(services_.appDir).pixmap(twips::toPx(480), twips::toPx(480)));
  // Hidden until showHeading finds the list on its first tip.
  PicImage->hide();
  LabKnow = new QLabel(services_.msg(25, "Did you know ..."), panel);
  LabKnow->setObjectName(QStringLiteral("LabKnow"));
  QFont heading = font();
  heading.setBold(true);
  heading.setPointSizeF(9.75);
  LabKnow->setFont(heading);
  // Some languages need two lines for it.
  LabKnow->setWordWrap(true);
  LabKnow->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  LabKnow->setGeometry(twips::rectPx(720, 105, 2880, 600));
  lblTipText = new QLabel(panel);
  lblTipText->setObjectName(QStringLiteral("lblTipText"));
  lblTipText->setWordWrap(true);
  lblTipText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Characters such as < in a tip are shown as typed, not read as markup.
  lblTipText->setTextFormat(Qt::PlainText);
  lblTipText->setGeometry(twips::rectPx(120, 780, 3480, 1680));

  CmdOk = button(this, "CmdOk", 120);
  cmdNextTip = button(this, "cmdNextTip", 600);
  cmdPrevTip = button(this, "cmdPrevTip", 1080);
  cmdHelp = button(this, "cmdHelp", 1560);
  CmdOk->setDefault(true);
  chkLoadTipsAtStartup = new QCheckBox(this);
  chkLoadTipsAtStartup->setObjectName(QStringLiteral("chkLoadTipsAtStartup"));
  chkLoadTipsAtStartup->setGeometry(twips::rectPx(120, 2790, 3720, 330));

  connect(CmdOk, &QPushButton::clicked, this, &frmTip::CmdOk_Click);
  connect(cmdNextTip, &QPushButton::clicked, this, &frmTip::cmdNextTip_Click);
  connect(cmdPrevTip, &QPushButton::clicked, this, &frmTip::cmdPrevTip_Click);
  connect(cmdHelp, &QPushButton::clicked, this, &frmTip::cmdHelp_Click);
  // Comes after the controls are made, because only widgets that exist now get the filter.
  Install_Key_Preview(this, this);
  Form_Load();
}

frmTip::~frmTip() = default;

void frmTip::Form_Load() {
  Set_Captions(this, services_.captions);
  const QString name = Tips_File_Name(services_.langCode);
  // Ticked at every opening: closing it unticked is how the user turns the tips off.
  chkLoadTipsAtStartup->setChecked(true);
  if (!tips_.LoadTips(services_.appDir + name)) {
    lblTipText->setText(Tips_Missing_Text(name, services_.appDir));
    return;
  }
  showHeading();
  DisplayCurrentTip();
}

void frmTip::showHeading() {
  // Only the first tip has the how-to-play heading and the icon, so both are set again after each
  // move.
  const bool first = tips_.onFirstTip();
  LabKnow->setText(first ? services_.msg(26, "To play a music file:") : services_.msg(25, "Did you know ..."));
  PicImage->setVisible(first);
}

void frmTip::DisplayCurrentTip() {
  // An empty list leaves the label alone, so a text already there, such as the missing-file
  // message, stays.
  if (tips_.count() > 0) lblTipText->setText(tips_.tip());
}

void frmTip::Next_Tip() {
  // The move comes first: both calls below read the position from the list.
  tips_.Next_Tip();
  showHeading();
  DisplayCurrentTip();
}

void frmTip::Previous_Tip() {
  tips_.Previous_Tip();
  showHeading();
  DisplayCurrentTip();
}

void frmTip::cmdHelp_Click() { services_.help(0); }

void frmTip::CmdOk_Click() { accept(); }

void frmTip::done(int result) {
  // Every way of closing stores the switch as the box shows it.
  if (!unloaded_) {
    // Set before the write, so a second call of done closes the dialog without storing the switch
    // again.
    unloaded_ = true;
    if (services_.settings)
      services_.settings->write(qvset::UserDef, qvset::ShowTips,
                                chkLoadTipsAtStartup->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  }
  QDialog::done(result);
}

bool frmTip::eventFilter(QObject* watched, QEvent* event) {
  // Enter has no answer here, so it goes on to the focused control or the default button, CmdOk.
  if (Answer_Dialog_Key(event, [this] { reject(); }, nullptr, [this] { services_.help(0); })) return true;
  return QDialog::eventFilter(watched, event);
}

void Show_Tip_Of_Day(const DialogServices& services) {
  // No owner: the window has a taskbar entry of its own.
  frmTip dialog(services, nullptr);
  Center_Form(&dialog, nullptr);
  dialog.exec();
}

bool Tip_Of_Day_At_Start(const SettingsStore& store) {
  bool ok = false;
  // A missing value or one that is no number fails to convert and counts as on; a stored 0 turns
  // the tips off, a 1 keeps them on.
  const double v = store.read(qvset::UserDef, qvset::ShowTips, QString()).trimmed().toDouble(&ok);
  return !ok || v != 0;
}
