/*
 * Shows the file-type dialog and carries its check boxes to FileTypeChoices and back. The
 * constructor builds an icon and a box per row, sets the captions, widens the dialog if the title
 * needs it and then loads the stored ticks. From then on the boxes hold the user's edits; they
 * reach choices_ only in CmdOk_Click, so Cancel discards them. Two free functions serve callers:
 * one runs the dialog modally, the other registers the playlist type without a window.
 */
#include "app/file_types/techlink.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "app/dialogs/dialog_look.h"
#include "app/dialogs/key_preview.h"
#include "app/twips.h"
#include "platform/message_box.h"

namespace {
// Both are in twips. The sixth row starts at 330 + 5 * 375 = 2205 and its check box ends at 2205 -
// 15 + 330 = 2520, inside the frame's 2760; a seventh would end at 2895 and be cut off.
constexpr int kRowHeight = 375;
constexpr int kFirstRow = 330;
}  // namespace

TechLink::TechLink(const DialogServices& services, QWidget* parent)
    : QDialog(parent),
      services_(services) {
  Set_Up_Dialog(this, "TechLink", services_.appDir, 4920, 3540);

  Frame1 = new QGroupBox(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  QFont bold = font();
  bold.setBold(true);
  Frame1->setFont(bold);
  Frame1->setGeometry(twips::rectPx(120, 60, 4680, 2760));

  QFont plain = font();
  plain.setBold(false);  // set explicitly, or the rows would take the frame's bold face
  int top = kFirstRow;
  for (const FileTypeChoice& row : File_Type_Choices_Shown()) {
    auto* icon = new QLabel(Frame1);
    icon->setObjectName(QLatin1String(row.checkBox) + QStringLiteral("Icon"));
    // back() needs a non-empty list, so each row's key must have registrations. For the CD row it
    // picks the track files, which come last.
    const QString iconName = Registrations_For(QLatin1String(row.key)).back().iconName;
    icon->setPixmap(Program_Icon(services_.appDir, iconName).pixmap(twips::toPx(300), twips::toPx(300)));
    icon->setGeometry(twips::rectPx(300, top, 300, 300));
    auto* box = new QCheckBox(QLatin1String(row.label), Frame1);
    box->setObjectName(QLatin1String(row.checkBox));
    box->setFont(plain);
    box->setGeometry(twips::rectPx(720, top - 15, 3720, 330));
    checks_[QLatin1String(row.key)] = box;
    top += kRowHeight;
  }

  CmdCancel = Named_Button(this, "CmdCancel", QRect(1920, 2970, 1320, 375));
  CmdOk = Named_Button(this, "CmdOk", QRect(3480, 2970, 1320, 375));
  CmdOk->setDefault(true);
  connect(CmdOk, &QPushButton::clicked, this, &TechLink::CmdOk_Click);
  connect(CmdCancel, &QPushButton::clicked, this, &TechLink::CmdCancel_Click);
  Install_Key_Preview(this, this);

  // Load: the captions, and a tick for every kind stored as asked for.
  Set_Captions(this, services_.captions);
  // The frame's bold title is wider in some languages: the dialog widens rather than cut it.
  const int titleWidth = QFontMetrics(bold).horizontalAdvance(Frame1->title()) + 24;
  if (titleWidth > Frame1->width()) {
    const int extra = titleWidth - Frame1->width();
    setFixedWidth(width() + extra);
    Frame1->setFixedWidth(Frame1->width() + extra);
    // The buttons move by as much as the frame grows and so keep their distance from the right
    // edge: a needed width of 330 pixels against a frame of 312 shifts them by 18.
    for (QPushButton* b : {CmdCancel, CmdOk}) b->move(b->x() + extra, b->y());
  }
  choices_ = std::make_unique<FileTypeChoices>(*services_.settings);
  for (const auto& [key, box] : checks_) box->setChecked(choices_->ticked(key));
}

TechLink::~TechLink() = default;

QCheckBox* TechLink::check(const QString& key) const {
  const auto it = checks_.find(key);
  return it == checks_.end() ? nullptr : it->second;
}

void TechLink::CmdOk_Click() {
  // Unticked boxes are copied too, so a kind the user cleared is dropped from the choices.
  for (const auto& [key, box] : checks_) choices_->setTicked(key, box->isChecked());
  // Without an adapter confirm is not called, so the stored choices stay as they were, and the
  // failure result built here still leads to the message below.
  const AssociationResult r = services_.fileAssociations
                                  ? choices_->confirm(*services_.fileAssociations, services_.appDir,
                                                      Program_Executable_Path())
                                  : AssociationResult{false, QString(), QStringLiteral("no file associations")};
  if (!r.ok && services_.messageBoxes) {
    MsgBoxRequest box;
    box.text = services_.msg(23171, "Quavermoor could not be set as the default player, because this could not be written:") +
               QStringLiteral("\n\n") + r.failedPath + QStringLiteral("\n(") + r.reason + QStringLiteral(")");
    box.title = QStringLiteral("Quavermoor");
    box.buttons = MsgButtons::Ok;
    box.icon = MsgIcon::Critical;
    services_.messageBoxes->show(box, this);
  }
  accept();
}

void TechLink::CmdCancel_Click() { reject(); }

bool TechLink::eventFilter(QObject* watched, QEvent* event) {
  // Returning true stops the event here, so a key answered by the dialog does not also reach the
  // watched widget.
  if (Answer_Dialog_Key(event, [this] { CmdCancel_Click(); }, nullptr, [this] { services_.help(0); })) return true;
  return QDialog::eventFilter(watched, event);
}

void Show_File_Types(const DialogServices& services) {
  services.inBracket([&] {
    TechLink dialog(services, services.owner);
    dialog.exec();
  });
}

void Register_Own_Playlist_Type(const DialogServices& services) {
  if (!services.fileAssociations) return;
  // A failure here is not reported: it would come back at every start.
  Register_File_Type(*services.fileAssociations, services.appDir, QStringLiteral("PLL"),
                     QStringLiteral("Quavermoor PlayList"), QStringLiteral("QVIcons.icl,7"));
}
