/*
 * Builds the about box and answers its keys and clicks. The constructor lays out a left column of
 * program texts and a right panel for two products, sets the captions, and then fixes the size to
 * fit them. One event filter on the window and its widgets does the rest: key events go to
 * Shared_Shortcut through an AboutShortcuts adapter, so player shortcuts can work while the box is
 * open, and are then swallowed; left clicks on the link labels open web pages.
 */
#include "app/dialogs/techcre.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogs/dialog_look.h"
#include "app/dialogs/key_preview.h"
#include "app/help.h"
#include "app/shared_procs.h"
#include "app/shortcuts/shortcut_keys_qt.h"
#include "app/twips.h"
#include "platform/library_versions.h"

namespace {
QLabel* label(QWidget* parent, const char* name, bool wrap = true) {
  auto* l = new QLabel(parent);
  l->setObjectName(QLatin1String(name));
  l->setWordWrap(wrap);
  // Library names, licences and translated texts are shown literally, even if they contain
  // something that looks like markup.
  l->setTextFormat(Qt::PlainText);
  return l;
}

void asLink(QLabel* l) { l->setCursor(Qt::PointingHandCursor); }

// The about box's share of the shared shortcuts: the player's commands while it has them, and
// the box's own close and help.
class AboutShortcuts : public ShortcutCommands {
 public:
  AboutShortcuts(PlayerShortcuts* player, TechCre& box, const DialogServices& services)
      : p_(player), box_(box), services_(services) {}
  // The player may be null; this and the other queries that ask it then answer false.
  bool busy() const override { return p_ && p_->busy(); }
  bool fileLoaded() const override { return p_ && p_->fileLoaded(); }
  bool songLoaded() const override { return p_ && p_->songLoaded(); }
  bool playEnabled() const override { return p_ && p_->playEnabled(); }
  bool playingOrPaused() const override { return p_ && p_->playingOrPaused(); }
  // Fixed answers: for shortcuts pressed in this box, the playlist, keyboard and track panel count
  // as not shown.
  bool playlistShown() const override { return false; }
  bool keyboardShown() const override { return false; }
  bool trackPanelShown() const override { return false; }
  bool tooltipsOn() const override { return services_.tooltipsOn; }
  // Needs a player, as pause and stop do: these three call it without a null test, unlike
  // volumeControl and altFunction.
  void play() override { p_->play(); }
  void pause() override { p_->pause(); }
  void stop() override { p_->stop(); }
  // The commands with an empty body do nothing when their shortcut is pressed in this box.
  void openFile() override {}
  void volumeControl() override {
    if (p_) p_->volumeControl();
  }
  void focusPlaylist() override {}
  void focusOffscreenButton() override {}
  void altFunction(int qtKey) override {
    if (p_) p_->altKey(qtKey);
  }
  void selectTrackRow(int, bool) override {}
  void showHelp(int topic) override { services_.help(topic); }
  void chooseLanguage() override {}
  void refreshMainTooltips() override {}
  void closeWindow() override { box_.reject(); }
  void captionsAgain() override {}
  // Pending events are handled inside this call, so other slots and filters can run before it
  // returns.
  void yield() override { QCoreApplication::processEvents(); }
  void applyPick() override {}  // only the picker applies a pick; the about box's table never asks

 private:
  PlayerShortcuts* p_;
  TechCre& box_;
  // A reference to the box's own copy, which is enough because the adapter lives only while one
  // key event is handled.
  const DialogServices& services_;
};
}  // namespace

QString Libraries_Line() {
  QStringList parts;
  for (const LibraryInfo& l : Libraries_In_Use()) {
    QString p = l.name;
    // The name stands alone when the rest is unknown: "Lib" with version "1.2" and licence "X"
    // gives "Lib 1.2 (X)", without a version "Lib (X)", and with neither just "Lib".
    if (!l.version.isEmpty()) p += QLatin1Char(' ') + l.version;
    if (!l.licence.isEmpty()) p += QStringLiteral(" (") + l.licence + QLatin1Char(')');
    parts << p;
  }
  return parts.join(QStringLiteral(", "));
}

TechCre::TechCre(const DialogServices& services, PlayerShortcuts* shortcuts, QWidget* parent)
    : QDialog(parent),
      services_(services),
      shortcuts_(shortcuts) {
  // The designed size; grown below where the texts of this language need more room.
  const QSize designed = twips::sizePx(7875, 4515);
  Set_Up_Dialog(this, "TechCre", services_.appDir, 7875, 4515);

  auto* left = new QWidget(this);
  auto* icon = new QLabel(left);
  icon->setObjectName(QStringLiteral("Image1"));
  icon->setPixmap(Program_Icon(services_.appDir).pixmap(twips::toPx(720), twips::toPx(720)));
  LabName = label(left, "LabName", false);
  QFont nameFont(QStringLiteral("Arial"));
  nameFont.setPointSizeF(11.25);
  nameFont.setBold(true);
  LabName->setFont(nameFont);
  LabName->setText(QStringLiteral("Quavermoor"));
  LabVers = label(left, "LabVers", false);
  LabPlatform = label(left, "LabPlatform");
  LabPlatform->setText(System_Description());
  LabMaker = label(left, "LabMaker");
  LabMaker->setText(services_.msg(23172, "A player for musicians, made by the Quavermoor developers."));
  LabRights = label(left, "LabRights");
  LabCredits = label(left, "LabCredits");
  LabCredits->setText(Libraries_Line());
  QFont small = font();
  small.setPointSizeF(7.5);
  LabCredits->setFont(small);
  LabHome = label(left, "LabHome");
  LabInt = label(left, "LabInt", false);
  // The label shows the same address that LabInt_Click opens, so the two cannot differ.
  LabInt->setText(services_.captions.homeUrl);
  QFont link = font();
  link.setUnderline(true);
  LabInt->setFont(link);
  // Starts from the label's own palette, so only the text colour changes and the rest follows the
  // theme.
  QPalette blue = LabInt->palette();
  blue.setColor(QPalette::WindowText, QColor(0, 0, 0xC0));
  LabInt->setPalette(blue);
  asLink(LabInt);
  LabCopyr = label(left, "LabCopyr");
  LabCopyr->setFont(small);
  CmdOk = new QPushButton(left);
  CmdOk->setObjectName(QStringLiteral("CmdOk"));
  CmdOk->setText(QStringLiteral("OK"));
  CmdOk->setFixedSize(twips::sizePx(1320, 375));

  auto* head = new QHBoxLayout;
  head->addWidget(icon, 0, Qt::AlignTop);
  auto* title = new QVBoxLayout;
  title->addWidget(LabName);
  title->addWidget(LabVers);
  head->addLayout(title, 1);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->setSpacing(3);
  leftLayout->addLayout(head);
  for (QLabel* l : {LabPlatform, LabMaker, LabRights, LabCredits}) leftLayout->addWidget(l);
  leftLayout->addSpacing(4);
  leftLayout->addWidget(LabHome);
  leftLayout->addWidget(LabInt);
  leftLayout->addSpacing(4);
  leftLayout->addWidget(LabCopyr);
  // Takes up the spare height, which keeps the texts together at the top and the OK button at the
  // bottom.
  leftLayout->addStretch(1);
  leftLayout->addWidget(CmdOk, 0, Qt::AlignLeft);

  auto* right = new QFrame(this);
  right->setObjectName(QStringLiteral("PanelProducts"));
  right->setFrameShape(QFrame::Panel);
  right->setFrameShadow(QFrame::Sunken);
  // Needed for the grey below to be painted; a child frame otherwise lets its parent's background
  // show.
  right->setAutoFillBackground(true);
  QPalette grey = right->palette();
  grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  right->setPalette(grey);
  // Only the left column gives way: it has the stretch in the outer layout, while this panel keeps
  // its width.
  right->setFixedWidth(twips::toPx(2640));
  LabAud = label(right, "LabAud");
  Image2 = label(right, "Image2", false);
  Image2->setPixmap(Program_Icon(services_.appDir, QStringLiteral("quavermoor-mp3")).pixmap(twips::toPx(720), twips::toPx(720)));
  LabTag = label(right, "LabTag");
  Image3 = label(right, "Image3", false);
  Image3->setPixmap(Program_Icon(services_.appDir, QStringLiteral("quavermoor-playlist")).pixmap(twips::toPx(720), twips::toPx(720)));
  // The cursor is only the visible sign of a link; the click itself is recognised in eventFilter,
  // which compares the watched label, so a new link label needs a branch there too.
  for (QLabel* l : {LabAud, Image2, LabTag, Image3}) asLink(l);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->addWidget(LabAud);
  rightLayout->addWidget(Image2, 0, Qt::AlignHCenter);
  rightLayout->addSpacing(8);
  rightLayout->addWidget(LabTag);
  rightLayout->addWidget(Image3, 0, Qt::AlignHCenter);
  rightLayout->addStretch(1);

  auto* all = new QHBoxLayout(this);
  all->setContentsMargins(8, 8, 8, 8);
  all->setSpacing(10);
  all->addWidget(left, 1);
  all->addWidget(right);

  connect(CmdOk, &QPushButton::clicked, this, &TechCre::CmdOk_Click);
  // Comes after both columns are filled, because the filter reaches only widgets that exist now.
  // The link labels depend on it for their clicks as well as the box for its keys.
  Install_Key_Preview(this, this);

  // Load: the title, the version, the notices, the prompt and the two products' texts.
  Set_Captions(this, services_.captions);
  Set_Tooltips(this, services_.captions, services_.tooltipsOn);
  setFixedWidth(designed.width());
  // Measured after the captions are set, because wrapped labels need their final text before the
  // layout can tell its height. The width is held and only the height grows: if the design has 300
  // pixels and the texts need 340, the box gets 340; if they need 280, it stays at 300.
  setFixedHeight(std::max(designed.height(), layout()->totalHeightForWidth(designed.width())));
}

void TechCre::CmdOk_Click() { accept(); }
void TechCre::LabInt_Click() { services_.openAddress(services_.captions.homeUrl); }
void TechCre::LabAud_Click() { services_.openAddress(services_.shrinkerUrl); }
void TechCre::LabTag_Click() { services_.openAddress(services_.tagEditorUrl); }

bool TechCre::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto* k = static_cast<const QKeyEvent*>(event);
      // Made anew for each key event; it holds no state of its own and asks the player afresh.
      AboutShortcuts shortcuts(shortcuts_, *this, services_);
      // Releases are passed on as well as presses, and the outcome tells whether a command ran or
      // the key was dropped, which decides below if Esc may still close the box.
      const ShortcutOutcome shared = Shared_Shortcut(ShortcutWindow::AboutBox, Shortcut_Key_Of(*k), shortcuts);
      // Esc that stopped nothing closes the box, as its OK button would.
      if (event->type() == QEvent::KeyPress && k->key() == Qt::Key_Escape && !shared.ran && !shared.dropped) reject();
      // No key reaches the box's controls.
      return true;
    }
    case QEvent::MouseButtonRelease:
      // QLabel has no clicked signal, so the release of the left button on a label serves as the
      // click; a picture opens the same page as the text above it.
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == LabInt) LabInt_Click();
        else if (watched == LabAud || watched == Image2) LabAud_Click();
        else if (watched == LabTag || watched == Image3) LabTag_Click();
      }
      // Leaves the switch for the base class filter, so unlike a key the mouse event is not
      // swallowed here.
      break;
    default: break;
  }
  return QDialog::eventFilter(watched, event);
}

void Show_About_Box(const DialogServices& services, PlayerShortcuts* shortcuts) {
  // The box is made, run and destroyed inside the action, and exec returns only once it is closed,
  // so the bracket covers its whole life.
  services.inBracket([&] {
    TechCre dialog(services, shortcuts, services.owner);
    Center_Form(&dialog, nullptr);
    dialog.exec();
  });
}
