#include "player/tracks/track_panel_widget.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTableWidget>

#include "app/services.h"
#include "app/twips.h"
#include "engine/speed_label.h"
#include "windows/captions/caption_context.h"
#include "windows/captions/caption_fit.h"
#include "windows/own_look.h"

namespace {

constexpr int kRowPitchTw = 246;
// The column of the speed, transposition and volume controls: as wide as its bars.
constexpr int kCaptionColumnLeftTw = 4750;
constexpr int kCaptionColumnWidthTw = 700;
const QColor kGridInk(255, 255, 128);  // the grid's text and lines once a song is scanned
const QColor kLampRed(255, 0, 0);
const QColor kLampGrey(0x80, 0x80, 0x80);

QString gridStyle(bool finished) {
  if (!finished) {
    // An emptied grid shows nothing of its lines and header until the next scan.
    return QStringLiteral(
        "QTableWidget { background: black; color: black; gridline-color: black; border: none; }"
        "QHeaderView::section { background: black; color: black; border: none; }");
  }
  return QStringLiteral(
             "QTableWidget { background: black; color: %1; gridline-color: %1; border: none; }"
             "QHeaderView::section { background: black; color: %1; border: 1px outset %1; }"
             // The designed columns are narrow: a two-digit channel needs the whole cell.
             "QTableWidget::item { padding: 0px; }")
      .arg(kGridInk.name());
}

QLabel* makeLabel(QWidget* parent, QRect r, bool valueBox) {
  auto* l = new QLabel(parent);
  l->setGeometry(r);
  l->setAlignment(Qt::AlignCenter);
  if (valueBox)
    l->setStyleSheet(QStringLiteral("QLabel { color: #ffff80; background: black; border: 1px solid gray; }"));
  return l;
}

QPushButton* makeButton(QWidget* parent, QRect r) {
  auto* b = new QPushButton(parent);
  b->setGeometry(r);
  b->setFocusPolicy(Qt::TabFocus);
  return b;
}

// A table that shows whole rows from its top at every scroll position. A plain table scrolled to
// its end pulls its last row up against the bottom edge and cuts the top row, so the row lamps
// would stand between rows.
class WholeRowTable : public QTableWidget {
 public:
  using QTableWidget::QTableWidget;

 protected:
  void scrollContentsBy(int dx, int dy) override {
    QTableWidget::scrollContentsBy(dx, dy);
    keepTopRowWhole();
  }
  void updateGeometries() override {
    QTableWidget::updateGeometries();
    keepTopRowWhole();
  }

 private:
  void keepTopRowWhole() {
    QHeaderView* rows = verticalHeader();
    const int top = verticalScrollBar()->value();  // the first row shown
    if (top < 0 || top >= rows->count()) return;
    const int offset = rows->sectionPosition(rows->logicalIndex(top));
    if (rows->offset() == offset) return;
    rows->setOffset(offset);
    viewport()->update();
  }
};

}  // namespace

namespace {
QString switchMark(bool switchedOn) { return switchedOn ? QStringLiteral("V") : QString(); }

// The transposition column: "---" on the selected row that has none of its own yet.
QString transpositionText(const RowTransposition& t) {
  switch (t.kind) {
    case RowTransposition::Kind::Blank: return QString();
    case RowTransposition::Kind::Pending: return QStringLiteral("---");
    case RowTransposition::Kind::Semitones: return QString::number(t.semitones);
  }
  return QString();
}

// The volume label: its caption (as the caption table has it) until a volume is shown.
QString volumeLabelText(const std::optional<int>& volume) {
  return volume ? QStringLiteral("Vol  ") + QString::number(*volume) : QStringLiteral("Vol   80");
}
}  // namespace

QString trackGridCellText(const TrackGrid& grid, int r, int c) {
  if (!grid.isChannelRow(r)) return QString();
  const TrackGridRow& x = grid.row(r);
  switch (c) {
    case 0: return switchMark(x.switchedOn);
    case 1: return x.name;
    case 2: return QString::number(x.channel);
    case 3: return x.instrument;
    case 4: return transpositionText(x.transpose);
    default: return QString();
  }
}

QString trackGridRowText(const TrackGrid& grid, int r) {
  if (!grid.isChannelRow(r)) return QString();
  const TrackGridRow& x = grid.row(r);
  // The last two fields are the same in every row.
  const QStringList fields = {switchMark(x.switchedOn),
                              x.name,
                              QString::number(x.channel),
                              x.instrument,
                              transpositionText(x.transpose),
                              QString::number(x.firstProgram),
                              QStringLiteral("100"),
                              QStringLiteral("-1")};
  QStringList clean;
  for (const QString& f : fields) clean << TrackGrid::cleanCell(f);
  return clean.join(QLatin1Char('\t'));
}

TrackLamp::TrackLamp(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent, false); }

void TrackLamp::setColour(LampColour c) {
  if (c == colour_) return;
  colour_ = c;
  update();
}

void TrackLamp::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colour_ == LampColour::Red ? kLampRed : kLampGrey);
  p.drawEllipse(rect().adjusted(0, 0, -1, -1));
}

TrackPanelWidget::TrackPanelWidget(TrackPanel& panel, QWidget* parent) : QWidget(parent), panel_(panel) {
  using twips::rectPx;
  resize(twips::sizePx(kWidthTw, kHeightTw));
  setObjectName(QStringLiteral("TrackPanel"));

  // Made first, so that every other control lies above it.
  captionRightLabel_ = new QLabel(this);
  captionRightLabel_->setGeometry(rectPx(120, -240, 6315, 540));
  captionRightLabel_->setAlignment(Qt::AlignCenter);
  captionRightLabel_->setAttribute(Qt::WA_TranslucentBackground);

  grid_ = new WholeRowTable(0, TrackGrid::kColumns, this);
  grid_->setGeometry(rectPx(120, 90, 4575, 2120));
  grid_->setFont(QFont(QStringLiteral("Arial"), 8));
  grid_->setTextElideMode(Qt::ElideNone);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setMinimumSectionSize(1);
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->verticalHeader()->setDefaultSectionSize(twips::toPx(kRowPitchTw));
  grid_->horizontalHeader()->setFixedHeight(twips::toPx(kRowPitchTw));
  grid_->horizontalHeader()->setMinimumSectionSize(1);
  grid_->horizontalHeader()->setSectionsClickable(false);
  grid_->horizontalHeader()->setHighlightSections(false);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  resetColumnWidths();

  // The lamps stand beside the rows they belong to: the frame begins where the first row does,
  // and each lamp is centred on its row.
  const int rowPx = twips::toPx(kRowPitchTw);
  rowLampFrame_ = new QFrame(this);
  rowLampFrame_->setGeometry(QRect(twips::toPx(4250), grid_->y() + grid_->horizontalHeader()->height(),
                                   twips::toPx(120), rowPx * TrackGrid::kVisibleRows));
  rowLampFrame_->setStyleSheet(QStringLiteral("QFrame { background: black; border: none; }"));
  const int lampPx = twips::toPx(100);
  for (size_t i = 0; i < lamps_.size(); ++i) {
    lamps_[i] = new TrackLamp(rowLampFrame_);
    lamps_[i]->setGeometry(QRect(twips::toPx(10), int(i) * rowPx + (rowPx - lampPx) / 2, lampPx, lampPx));
    lamps_[i]->hide();
  }
  rowLampFrame_->hide();

  // The caption labels of the column take its whole width (that of its bars), so that their
  // captions keep a readable size in either language.
  timeSignatureLabel_ = makeLabel(this, rectPx(kCaptionColumnLeftTw, 35, kCaptionColumnWidthTw, 165), false);
  transposeLabel_ = makeLabel(this, rectPx(kCaptionColumnLeftTw, 230, kCaptionColumnWidthTw, 165), false);
  transposeValueLabel_ = makeLabel(this, rectPx(4800, 420, 600, 225), true);

  transposeBar_ = new TransposeBar(this);
  transposeBar_->setGeometry(rectPx(4980, 697, 240, 700));
  transposeBar_->setRange(-TrackPanel::kTransposeRange, TrackPanel::kTransposeRange);
  transposeBar_->setSingleStep(1);
  transposeBar_->setPageStep(12);

  speedBar_ = new QScrollBar(Qt::Horizontal, this);
  speedBar_->setGeometry(rectPx(4750, 927, 700, 240));
  speedBar_->setRange(-TrackPanel::kSpeedRange, TrackPanel::kSpeedRange);
  speedBar_->setSingleStep(10);
  speedBar_->setPageStep(100);

  // The reset button lies where the two bars cross, above both.
  resetSpeedTransposeButton_ = makeButton(this, rectPx(4980, 927, 240, 240));
  resetSpeedTransposeButton_->setText(QStringLiteral("R"));
  resetSpeedTransposeButton_->raise();
  transposeAllButton_ = makeButton(this, rectPx(5265, 720, 135, 150));

  speedValueLabel_ = makeLabel(this, rectPx(4800, 1450, 600, 225), true);
  speedLabel_ = makeLabel(this, rectPx(kCaptionColumnLeftTw, 1700, kCaptionColumnWidthTw, 195), false);
  trackVolumeLabel_ = makeLabel(this, rectPx(kCaptionColumnLeftTw, 1920, kCaptionColumnWidthTw, 195), false);

  slidVol_ = new QSlider(Qt::Horizontal, this);
  slidVol_->setStyleSheet(ownSliderStyleSheet());
  slidVol_->setGeometry(rectPx(4750, 2070, 700, 225));
  slidVol_->setRange(0, TrackPanel::kVolumeMax);

  const int tops[] = {360, 752, 1144, 1536, 1930};
  QPushButton** buttons[] = {&applyButton_, &playAllButton_, &muteAllButton_, &midiOutButton_, &saveButton_};
  // Three pixels wider on either side than first drawn, into the free strip around them, so that
  // the longer captions of either language keep 7 points at the least.
  for (int i = 0; i < 5; ++i) *buttons[i] = makeButton(this, rectPx(5490, tops[i], 945, 285));

  for (QObject* o : {static_cast<QObject*>(applyButton_), static_cast<QObject*>(muteAllButton_),
                     static_cast<QObject*>(transposeValueLabel_), static_cast<QObject*>(speedValueLabel_)})
    o->installEventFilter(this);

  connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int col) {
    panel_.gridClick(row + 1, col);
  });
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int, int) { resetColumnWidths(); });
  connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
    // The grid following the panel's own scroll is not the user's.
    if (!mirroring_) panel_.gridScroll(v + 1);
  });
  connect(slidVol_, &QSlider::valueChanged, this, [this](int v) {
    panel_.setVolumeSlider(v);
  });
  connect(transposeBar_, &QScrollBar::valueChanged, this, [this](int v) {
    panel_.setTransposeBar(TransposeBar::semitonesOf(v));
  });
  connect(speedBar_, &QScrollBar::valueChanged, this, [this](int v) {
    panel_.setSpeedBar(v);
  });
  connect(playAllButton_, &QPushButton::clicked, this, [this] {
    panel_.playAll();
  });
  connect(muteAllButton_, &QPushButton::clicked, this, [this] {
    panel_.muteAll();
  });
  connect(transposeAllButton_, &QPushButton::clicked, this, [this] {
    panel_.transposeAll();
  });
  connect(resetSpeedTransposeButton_, &QPushButton::clicked, this, [this] {
    panel_.reset();
    speedBar_->setFocus();
  });
  connect(applyButton_, &QPushButton::clicked, this, &TrackPanelWidget::applyClicked);
  connect(midiOutButton_, &QPushButton::clicked, this, &TrackPanelWidget::midiOutClicked);
  connect(saveButton_, &QPushButton::clicked, this, &TrackPanelWidget::saveClicked);

  // The names the main window's captions, tooltips and tests know them by.
  const std::pair<QWidget*, const char*> names[] = {{captionRightLabel_, "captionRightLabel"},
                                                    {grid_, "TrackGrid"},
                                                    {rowLampFrame_, "rowLampFrame"},
                                                    {timeSignatureLabel_, "timeSignatureLabel"},
                                                    {transposeLabel_, "transposeLabel"},
                                                    {transposeValueLabel_, "transposeValueLabel"},
                                                    {transposeBar_, "transposeBar"},
                                                    {speedBar_, "speedBar"},
                                                    {resetSpeedTransposeButton_, "resetSpeedTransposeButton"},
                                                    {transposeAllButton_, "transposeAllButton"},
                                                    {speedValueLabel_, "speedValueLabel"},
                                                    {speedLabel_, "speedLabel"},
                                                    {trackVolumeLabel_, "trackVolumeLabel"},
                                                    {slidVol_, "trackVolumeSlider"},
                                                    {applyButton_, "applyButton"},
                                                    {playAllButton_, "playAllButton"},
                                                    {muteAllButton_, "muteAllButton"},
                                                    {midiOutButton_, "midiOutButton"},
                                                    {saveButton_, "saveButton"}};
  for (const auto& [w, name] : names) w->setObjectName(QString::fromLatin1(name));
  for (size_t i = 0; i < lamps_.size(); ++i) lamps_[i]->setObjectName(QStringLiteral("ShpRow%1").arg(i));

  panel_.setChangeListener([this] { refresh(); });
  refresh();
}

TrackPanelWidget::~TrackPanelWidget() { panel_.setChangeListener({}); }

void TrackPanelWidget::resetColumnWidths() {
  for (int c = 0; c < TrackGrid::kColumns; ++c)
    grid_->setColumnWidth(c, twips::toPx(TrackGrid::kColumnWidthsTw[size_t(c)]));
  fitHeaders();
}

void TrackPanelWidget::fitHeaders() {
  constexpr int kSectionBorders = 2;  // the header sections' outset border, one pixel each side
  for (int c = 0; c < grid_->columnCount(); ++c) {
    QTableWidgetItem* h = grid_->horizontalHeaderItem(c);
    if (!h || h->text().isEmpty()) continue;
    const CaptionFont fit =
        fitCaptionFont(grid_->font(), h->text(), grid_->font().pointSizeF(), grid_->columnWidth(c) - kSectionBorders);
    h->setFont(fit.font);
    if (!fit.fits) grid_->setColumnWidth(c, fit.textWidth + kSectionBorders);
  }
}

void TrackPanelWidget::setTimeSignature(const QString& text) {
  timeSignatureLabel_->setText(text);
  fitCaption(timeSignatureLabel_, text, font().pointSizeF(), 2);
}

void TrackPanelWidget::setCaptions(const Services& services) {
  grid_->setHorizontalHeaderLabels(TrackGrid::headers(services));
  fitHeaders();
  // The panel's controls belong to the main window's rows of the caption table.
  setCaptionsWithin(this, QStringLiteral("MainWindow"), captionContextFor(services));
  fitTexts();
}

void TrackPanelWidget::fitTexts() {
  const double pt = font().pointSizeF();
  for (QLabel* l : {timeSignatureLabel_, transposeLabel_, speedLabel_, trackVolumeLabel_})
    fitCaption(l, l->text(), pt, 2);
  for (QPushButton* b : {applyButton_, playAllButton_, muteAllButton_, midiOutButton_, saveButton_})
    fitCaption(b, b->text(), pt, 8);
}

void TrackPanelWidget::refreshGrid() {
  const TrackGrid& g = panel_.grid();
  const QSignalBlocker block(grid_);
  // The scroll bar's signals must reach the table, which moves its rows by them; the panel is not
  // told of a scroll it asked for.
  const QScopedValueRollback<bool> mirroring(mirroring_, true);
  if (styledFinished_ != int(g.finished)) {
    // Restyling is costly; it happens only when the grid is emptied or finished.
    styledFinished_ = int(g.finished);
    grid_->setStyleSheet(gridStyle(g.finished));
    grid_->setShowGrid(g.finished);
  }
  const int rows = g.rows() - 1;
  if (grid_->rowCount() != rows) grid_->setRowCount(rows);
  for (int r = 1; r <= rows; ++r) {
    const TrackGridRow& x = g.row(r);
    for (int c = 0; c < TrackGrid::kColumns; ++c) {
      // Cells are set one by one, so no text of a cell can spill into the next.
      const QString text = TrackGrid::cleanCell(trackGridCellText(g, r, c));
      QTableWidgetItem* item = grid_->item(r - 1, c);
      if (!item) {
        item = new QTableWidgetItem;
        grid_->setItem(r - 1, c, item);
      }
      if (item->text() != text) item->setText(text);
      const bool left = (c == 1 && x.nameLeftAligned) || (c == 4 && x.transposeLeftAligned);
      item->setTextAlignment(Qt::Alignment(left ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
    }
  }
  // Scrolled by whole rows: the bar's value is the first row shown.
  if (g.isChannelRow(g.topRow) && grid_->verticalScrollBar()->value() != g.topRow - 1)
    grid_->scrollToItem(grid_->item(g.topRow - 1, 0), QAbstractItemView::PositionAtTop);
  const int sel = panel_.selectedRow();
  if (g.isChannelRow(sel) && grid_->currentRow() != sel - 1)
    grid_->setCurrentCell(sel - 1, std::max(0, grid_->currentColumn()));

  rowLampFrame_->move(grid_->x() + twips::toPx(g.lampFrameLeftTw), rowLampFrame_->y());
  rowLampFrame_->setVisible(g.lampFrameShown);
  for (size_t i = 0; i < lamps_.size(); ++i) {
    lamps_[i]->setVisible(g.lamps[i].visible);
    lamps_[i]->setColour(g.lamps[i].colour);
  }
}

void TrackPanelWidget::refresh() {
  refreshGrid();
  const TrackPanelControls& c = panel_.controls();
  {
    const QSignalBlocker b1(slidVol_), b2(transposeBar_), b3(speedBar_);
    slidVol_->setValue(c.volume);
    transposeBar_->setSemitones(c.transpose);
    speedBar_->setValue(c.speed);
  }
  slidVol_->setEnabled(c.volumeEnabled);
  transposeBar_->setEnabled(c.transposeEnabled);
  transposeAllButton_->setEnabled(c.transposeAllEnabled);
  if (const QString volumeText = volumeLabelText(c.volumeShown); trackVolumeLabel_->text() != volumeText) {
    trackVolumeLabel_->setText(volumeText);
    fitCaption(trackVolumeLabel_, volumeText, font().pointSizeF(), 2);
  }
  transposeValueLabel_->setText(QString::number(c.transposeShown));
  speedValueLabel_->setText(speedFactorText(c.speedFactorShown));
  applyButton_->setEnabled(c.applyEnabled);
  saveButton_->setEnabled(c.saveEnabled);
  playAllButton_->setEnabled(c.playAllEnabled);
  muteAllButton_->setEnabled(c.muteAllEnabled);
  midiOutButton_->setEnabled(c.midiOutEnabled);
}

bool TrackPanelWidget::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == applyButton_ || watched == muteAllButton_) &&
      (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
    // Space must not press the focused button: it plays or pauses in every window.
    if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
      event->ignore();
      return true;
    }
  }
  if (watched == transposeValueLabel_ || watched == speedValueLabel_) {
    QScrollBar* bar = watched == transposeValueLabel_ ? transposeBar_ : speedBar_;
    if (event->type() == QEvent::MouseButtonPress) {
      bar->setFocus();
    } else if (event->type() == QEvent::MouseButtonDblClick) {
      if (watched == transposeValueLabel_)
        panel_.transposeLabelDoubleClick();
      else
        panel_.speedLabelDoubleClick();
      refresh();
      bar->setFocus();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
