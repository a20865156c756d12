/*
 * Shows one check box with an icon for each kind of media the program can open, ticked from the
 * stored choices. The boxes are kept in `checks_` under the key of their kind, and that key links
 * a row to its entry in `choices_`. Ticks live only in the boxes until OK copies them over and has
 * them confirmed against the system's file associations. A failed registration is explained in a
 * message box, and the dialog closes all the same. A separate function registers the program's
 * playlist type without any dialog.
 */
#include "windows/file_types/file_types_dialog.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "app/failure_reason.h"
#include "app/file_messages.h"
#include "app/twips.h"
#include "platform/message_box.h"
#include "platform/modal_loops.h"
#include "windows/dialogs/dialog_look.h"
#include "windows/dialogs/key_preview.h"

namespace {
// Distance between rows and top of the first one, in twips inside the frame. The third row starts
// at 330 + 2 * 375 = 1080; more rows need a taller frame and dialog, whose heights are fixed
// below.
constexpr int kRowHeight = 375;
constexpr int kFirstRow = 330;
}  // namespace

FileTypesDialog::FileTypesDialog(const DialogServices& services, QWidget* parent)
    : QDialog(parent),
      services_(services) {
  setUpDialog(this, "FileTypesDialog", services_.appDir, 4920, 3540);

  fileTypesGroup = new QGroupBox(this);
  fileTypesGroup->setObjectName(QStringLiteral("fileTypesGroup"));
  QFont bold = font();
  bold.setBold(true);
  fileTypesGroup->setFont(bold);
  fileTypesGroup->setGeometry(twips::rectPx(120, 60, 4680, 2760));

  QFont plain = font();
  plain.setBold(false);  // set explicitly, or the rows would take the frame's bold face
  int top = kFirstRow;
  for (const FileTypeChoice& row : fileTypeChoicesShown()) {
    auto* icon = new QLabel(fileTypesGroup);
    icon->setObjectName(QLatin1String(row.checkBox) + QStringLiteral("Icon"));
    // The row shows the icon of the last registration of its kind. Every kind shown needs at least
    // one registration, because back() on an empty list is undefined.
    const QString iconName = registrationsFor(QLatin1String(row.key)).back().iconName;
    icon->setPixmap(programIcon(services_.appDir, iconName).pixmap(twips::toPx(300), twips::toPx(300)));
    icon->setGeometry(twips::rectPx(300, top, 300, 300));
    auto* box = new QCheckBox(QLatin1String(row.label), fileTypesGroup);
    box->setObjectName(QLatin1String(row.checkBox));
    box->setFont(plain);
    // Starting 15 higher and being 30 taller centres the box on its icon: both have their middle
    // at top + 150.
    box->setGeometry(twips::rectPx(720, top - 15, 3720, 330));
    checks_[QLatin1String(row.key)] = box;
    top += kRowHeight;
  }

  cancelButton = namedButton(this, "cancelButton", QRect(1920, 2970, 1320, 375));
  okButton = namedButton(this, "okButton", QRect(3480, 2970, 1320, 375));
  okButton->setDefault(true);
  connect(okButton, &QPushButton::clicked, this, &FileTypesDialog::okButtonClicked);
  connect(cancelButton, &QPushButton::clicked, this, &FileTypesDialog::cancelButtonClicked);
  new DialogKeyFilter(*this, {[this] { cancelButtonClicked(); }, nullptr, [this] { services_.help(0); }});

  // Load: the captions, and a tick for every kind stored as asked for.
  applyCaptions(this, services_.captions);
  // The frame's bold title is wider in some languages: the dialog widens rather than cut it.
  const int titleWidth = QFontMetrics(bold).horizontalAdvance(fileTypesGroup->title()) + 24;
  if (titleWidth > fileTypesGroup->width()) {
    // Dialog and frame grow by the same amount and the buttons move right with them, so the right
    // margins stay. With a frame of 312 pixels and a measured 330, everything shifts by 18.
    const int extra = titleWidth - fileTypesGroup->width();
    setFixedWidth(width() + extra);
    fileTypesGroup->setFixedWidth(fileTypesGroup->width() + extra);
    for (QPushButton* b : {cancelButton, okButton}) b->move(b->x() + extra, b->y());
  }
  choices_ = std::make_unique<FileTypeChoices>(*services_.settings);
  // The map runs in key order, not in the order of the rows; that does not matter, as each box is
  // matched by its key.
  for (const auto& [key, box] : checks_) box->setChecked(choices_->ticked(key));
}

FileTypesDialog::~FileTypesDialog() = default;

// Uses find, so an unknown key gives null and adds no empty entry to the map.
QCheckBox* FileTypesDialog::check(const QString& key) const {
  const auto it = checks_.find(key);
  return it == checks_.end() ? nullptr : it->second;
}

// Two causes have a text of their own; a system error leaves the switch and is worded by
// failureReason from the error code and the refused folder. A new cause without a case would also
// end up there.
QString FileTypesDialog::whyNotRegistered(const AssociationResult& r) const {
  // In the user's language: the system's own words (r.reason) are English whatever it is.
  auto text = [this](const MessageText& m) { return services_.msg(m.number, m.english); };
  switch (r.cause) {
    case AssociationResult::Cause::NotARegularFile: return text(kMsgNotAFileThere);
    case AssociationResult::Cause::MimeDatabaseNotRebuilt: return text(kMsgMimeDatabaseNotRebuilt);
    case AssociationResult::Cause::SystemError: break;
  }
  // failureReason hands over its English text as a QString while msg takes a plain C string. The
  // buffer from qPrintable lives only for that one call.
  return failureReason([this](int n, const QString& english) { return services_.msg(n, qPrintable(english)); },
                       r.systemError, r.folderRefused);
}

// Every box is copied, ticked or not, so that a kind whose tick was taken away reaches confirm as
// well.
void FileTypesDialog::okButtonClicked() {
  for (const auto& [key, box] : checks_) choices_->setTicked(key, box->isChecked());
  // Without an association service confirm is not run; a failure with an empty path stands in for
  // its result and takes the same way through the error box.
  const AssociationResult r = services_.fileAssociations
                                  ? choices_->confirm(*services_.fileAssociations, services_.appDir,
                                                      programExecutablePath())
                                  : AssociationResult{false, QString(), QStringLiteral("no file associations")};
  if (!r.ok && services_.messageBoxes) {
    const MsgBoxRequest box = MsgBoxRequest::error(
        services_.msg(23171, "Quavermoor could not be set as the default player, because this could not be written:") +
        QStringLiteral("\n\n") + r.failedPath + QStringLiteral("\n\n") + whyNotRegistered(r));
    // Shown before accept, while the dialog is still there to be its parent.
    services_.messageBoxes->show(box, this);
  }
  accept();
}

void FileTypesDialog::cancelButtonClicked() { reject(); }

void runFileTypesDialog(const DialogServices& services) {
  services.inBracket([&] {
    FileTypesDialog dialog(services, services.owner);
    modal_loops::exec(dialog);
  });
}

// Calls the registration directly, without FileTypeChoices, so the user's ticks have no influence
// on this type.
void registerOwnPlaylistType(const DialogServices& services) {
  if (!services.fileAssociations) return;
  // A failure here is not reported: it would come back at every start.
  registerOneFileType(*services.fileAssociations, services.appDir, QStringLiteral("PLL"),
                     QStringLiteral("Quavermoor PlayList"), QStringLiteral("QVIcons.icl,7"));
}
