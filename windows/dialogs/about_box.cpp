/*
 * Builds the about box in code, fills it from the caption table and runs it as a modal dialog. The
 * constructor makes the named controls first, then applies the captions and tooltips, and fixes
 * the size last, because the height depends on the finished texts. Keys and clicks on the link
 * labels are handled in eventFilter: a key goes to the shared shortcut procedure through a
 * short-lived adapter over the player's commands, and a click opens the address that belongs to
 * the label. The player's commands may be absent, in which case the adapter reports nothing loaded
 * or playing.
 */
#include "windows/dialogs/about_box.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/help_topics.h"
#include "app/shared_procs.h"
#include "app/shortcuts/shortcut_keys_qt.h"
#include "app/twips.h"
#include "platform/library_versions.h"
#include "platform/modal_loops.h"
#include "windows/dialogs/dialog_look.h"
#include "windows/dialogs/key_preview.h"
#include "windows/window_placing.h"

namespace {
// The object name is what the caption table finds the label by, so it must match the control named
// in the AboutBox rows. Plain text format keeps Qt from guessing: a text that happens to contain
// markup is shown as it stands.
QLabel* label(QWidget* parent, const char* name, bool wrap = true) {
  auto* l = new QLabel(parent);
  l->setObjectName(QLatin1String(name));
  l->setWordWrap(wrap);
  l->setTextFormat(Qt::PlainText);
  return l;
}

// This changes the pointer only; the click itself is picked up in AboutBox::eventFilter.
void asLink(QLabel* l) { l->setCursor(Qt::PointingHandCursor); }

// The about box's share of the shared shortcuts: the player's commands while it has them, and
// the box's own close and help.
class AboutShortcuts : public ShortcutCommands {
 public:
  // Holds references to the box and its services and a borrowed player pointer, so it must not
  // outlive the box. eventFilter makes a new one for each key event.
  AboutShortcuts(PlayerShortcuts* player, AboutBox& box, const DialogServices& services)
      : p_(player), box_(box), services_(services) {}
  // Without a player this and the four queries below answer false.
  bool busy() const override { return p_ && p_->busy(); }
  bool fileLoaded() const override { return p_ && p_->fileLoaded(); }
  bool songLoaded() const override { return p_ && p_->songLoaded(); }
  bool playEnabled() const override { return p_ && p_->playEnabled(); }
  bool playingOrPaused() const override { return p_ && p_->playingOrPaused(); }
  // These three answer false whatever the main window is showing, in line with the empty playlist
  // and track row commands below.
  bool playlistShown() const override { return false; }
  bool keyboardShown() const override { return false; }
  bool trackPanelShown() const override { return false; }
  bool tooltipsOn() const override { return services_.tooltipsOn; }
  void play() override { p_->play(); }
  void pause() override { p_->pause(); }
  void stop() override { p_->stop(); }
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
  void applyPick() override {}  // only the picker applies a pick; the about box's table never asks

 private:
  PlayerShortcuts* p_;
  AboutBox& box_;
  const DialogServices& services_;
};
}  // namespace

// An entry with name "A", version "1.2" and licence "X" reads "A 1.2 (X)"; an empty version gives
// "A (X)", and an empty licence leaves out the brackets.
QString librariesLine() {
  QStringList parts;
  for (const LibraryInfo& l : librariesInUse()) {
    QString p = l.name;
    if (!l.version.isEmpty()) p += QLatin1Char(' ') + l.version;
    if (!l.licence.isEmpty()) p += QStringLiteral(" (") + l.licence + QLatin1Char(')');
    parts << p;
  }
  return parts.join(QStringLiteral(", "));
}

// The services are copied into the box, while the player's shortcuts are only pointed to and must
// live as long as the box does.
AboutBox::AboutBox(const DialogServices& services, PlayerShortcuts* shortcuts, QWidget* parent)
    : QDialog(parent),
      services_(services),
      shortcuts_(shortcuts) {
  // The designed size; grown below where the texts of this language need more room.
  const QSize designed = twips::sizePx(7875, 4515);
  // The measures are in twips, 1440 to the inch: at 96 dots per inch, 7875 by 4515 comes to 525 by
  // 301 pixels, and the 720 of the icons to 48.
  setUpDialog(this, "AboutBox", services_.appDir, 7875, 4515);

  auto* left = new QWidget(this);
  auto* icon = new QLabel(left);
  icon->setObjectName(QStringLiteral("aboutIcon"));
  icon->setPixmap(programIcon(services_.appDir).pixmap(twips::toPx(720), twips::toPx(720)));
  programNameLabel = label(left, "programNameLabel", false);
  QFont nameFont(QStringLiteral("Arial"));
  nameFont.setPointSizeF(11.25);
  nameFont.setBold(true);
  programNameLabel->setFont(nameFont);
  programNameLabel->setText(QStringLiteral("Quavermoor"));
  versionLabel = label(left, "versionLabel", false);
  platformLabel = label(left, "platformLabel");
  platformLabel->setText(systemDescription());
  makerLabel = label(left, "makerLabel");
  makerLabel->setText(services_.msg(23172, "A player for musicians, made by the Quavermoor developers."));
  rightsLabel = label(left, "rightsLabel");
  creditsLabel = label(left, "creditsLabel");
  creditsLabel->setText(librariesLine());
  QFont small = font();
  small.setPointSizeF(7.5);
  creditsLabel->setFont(small);
  homePageLabel = label(left, "homePageLabel");
  webSiteLabel = label(left, "webSiteLabel", false);
  // The label shows the same homeUrl that webSiteLabelClicked opens, so the text and the target
  // cannot differ.
  webSiteLabel->setText(services_.captions.homeUrl);
  QFont link = font();
  link.setUnderline(true);
  webSiteLabel->setFont(link);
  QPalette blue = webSiteLabel->palette();
  blue.setColor(QPalette::WindowText, QColor(0, 0, 0xC0));
  webSiteLabel->setPalette(blue);
  asLink(webSiteLabel);
  copyrightNoticeLabel = label(left, "copyrightNoticeLabel");
  copyrightNoticeLabel->setFont(small);
  okButton = new QPushButton(left);
  okButton->setObjectName(QStringLiteral("okButton"));
  okButton->setText(QStringLiteral("OK"));
  okButton->setFixedSize(twips::sizePx(1320, 375));

  auto* head = new QHBoxLayout;
  head->addWidget(icon, 0, Qt::AlignTop);
  auto* title = new QVBoxLayout;
  title->addWidget(programNameLabel);
  title->addWidget(versionLabel);
  head->addLayout(title, 1);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->setSpacing(3);
  leftLayout->addLayout(head);
  for (QLabel* l : {platformLabel, makerLabel, rightsLabel, creditsLabel}) leftLayout->addWidget(l);
  leftLayout->addSpacing(4);
  leftLayout->addWidget(homePageLabel);
  leftLayout->addWidget(webSiteLabel);
  leftLayout->addSpacing(4);
  leftLayout->addWidget(copyrightNoticeLabel);
  // The stretch takes up spare height, which keeps the OK button at the bottom of the column.
  leftLayout->addStretch(1);
  leftLayout->addWidget(okButton, 0, Qt::AlignLeft);

  auto* right = new QFrame(this);
  right->setObjectName(QStringLiteral("productsPanel"));
  right->setFrameShape(QFrame::Panel);
  right->setFrameShadow(QFrame::Sunken);
  // A plain child frame does not paint its palette's window colour by itself; without this the
  // grey set below would not show.
  right->setAutoFillBackground(true);
  QPalette grey = right->palette();
  grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  right->setPalette(grey);
  right->setFixedWidth(twips::toPx(2640));
  wmaConverterLabel = label(right, "wmaConverterLabel");
  mp3Icon = label(right, "mp3Icon", false);
  mp3Icon->setPixmap(programIcon(services_.appDir, QStringLiteral("quavermoor-mp3")).pixmap(twips::toPx(720), twips::toPx(720)));
  tagEditorLabel = label(right, "tagEditorLabel");
  playlistIcon = label(right, "playlistIcon", false);
  playlistIcon->setPixmap(programIcon(services_.appDir, QStringLiteral("quavermoor-playlist")).pixmap(twips::toPx(720), twips::toPx(720)));
  for (QLabel* l : {wmaConverterLabel, mp3Icon, tagEditorLabel, playlistIcon}) asLink(l);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->addWidget(wmaConverterLabel);
  rightLayout->addWidget(mp3Icon, 0, Qt::AlignHCenter);
  rightLayout->addSpacing(8);
  rightLayout->addWidget(tagEditorLabel);
  rightLayout->addWidget(playlistIcon, 0, Qt::AlignHCenter);
  rightLayout->addStretch(1);

  auto* all = new QHBoxLayout(this);
  all->setContentsMargins(8, 8, 8, 8);
  all->setSpacing(10);
  // Only the left column stretches. The panel has a fixed width, so longer texts wrap on the left
  // and make the box taller.
  all->addWidget(left, 1);
  all->addWidget(right);

  connect(okButton, &QPushButton::clicked, this, &AboutBox::okButtonClicked);
  installKeyPreview(this, this);

  // Load: the title, the version, the notices, the prompt and the two products' texts.
  applyCaptions(this, services_.captions);
  applyTooltips(this, services_.captions, services_.tooltipsOn);
  // The captions must be in place by now: wrapped labels need more height as their texts grow. The
  // layout is asked for its height at the designed width, and the larger value wins, so with a
  // designed height of 301 a need of 340 gives 340 and a need of 280 gives 301.
  setFixedWidth(designed.width());
  setFixedHeight(std::max(designed.height(), layout()->totalHeightForWidth(designed.width())));
}

void AboutBox::okButtonClicked() { accept(); }
void AboutBox::webSiteLabelClicked() { services_.openAddress(services_.captions.homeUrl); }
void AboutBox::wmaConverterLabelClicked() { services_.openAddress(services_.shrinkerUrl); }
void AboutBox::tagEditorLabelClicked() { services_.openAddress(services_.tagEditorUrl); }

// Key presses and releases end here, while mouse events are only looked at and passed on, so the
// OK button still gets its own click.
bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto* k = static_cast<const QKeyEvent*>(event);
      AboutShortcuts shortcuts(shortcuts_, *this, services_);
      const ShortcutOutcome shared = sharedShortcut(ShortcutWindow::AboutBox, shortcutKeyOf(*k), shortcuts);
      // Esc that stopped nothing closes the box, as its OK button would.
      if (event->type() == QEvent::KeyPress && k->key() == Qt::Key_Escape && !shared.ran && !shared.dropped) reject();
      // No key reaches the box's controls.
      return true;
    }
    case QEvent::MouseButtonRelease:
      // QLabel has no clicked signal, so a left button release over a label stands in for one.
      // Each product's picture opens the same address as its text.
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == webSiteLabel) webSiteLabelClicked();
        else if (watched == wmaConverterLabel || watched == mp3Icon) wmaConverterLabelClicked();
        else if (watched == tagEditorLabel || watched == playlistIcon) tagEditorLabelClicked();
      }
      break;
    default: break;
  }
  return QDialog::eventFilter(watched, event);
}

void showAboutBox(const DialogServices& services, PlayerShortcuts* shortcuts) {
  // The dialog is local to the bracketed call, so it is destroyed before the bracket ends. The
  // result of exec is not used: OK and Esc come to the same thing.
  services.inBracket([&] {
    AboutBox dialog(services, shortcuts, services.owner);
    centreWindow(&dialog, nullptr);
    modal_loops::exec(dialog);
  });
}
