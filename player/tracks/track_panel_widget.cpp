#include "player/tracks/track_panel_widget.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTableWidget>

#include "app/captions/caption_context.h"
#include "app/captions/caption_fit.h"
#include "app/techmod2.h"
#include "app/twips.h"
#include "app/own_look.h"

namespace {

constexpr int kRowPitchTw = 246;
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
  labCaptionRight_ = new QLabel(this);
  labCaptionRight_->setGeometry(rectPx(120, -240, 6315, 540));
  labCaptionRight_->setAlignment(Qt::AlignCenter);
  labCaptionRight_->setAttribute(Qt::WA_TranslucentBackground);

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
  fraShp_ = new QFrame(this);
  fraShp_->setGeometry(QRect(twips::toPx(4250), grid_->y() + grid_->horizontalHeader()->height(), twips::toPx(120),
                             rowPx * TrackGrid::kVisibleRows));
  fraShp_->setStyleSheet(QStringLiteral("QFrame { background: black; border: none; }"));
  const int lampPx = twips::toPx(100);
  for (size_t i = 0; i < lamps_.size(); ++i) {
    lamps_[i] = new TrackLamp(fraShp_);
    lamps_[i]->setGeometry(QRect(twips::toPx(10), int(i) * rowPx + (rowPx - lampPx) / 2, lampPx, lampPx));
    lamps_[i]->hide();
  }
  fraShp_->hide();

  labTimeSig_ = makeLabel(this, rectPx(4808, 35, 585, 165), false);
  labTrans_ = makeLabel(this, rectPx(4808, 230, 585, 165), false);
  labValTrans_ = makeLabel(this, rectPx(4800, 420, 600, 225), true);

  scrTrans_ = new TransposeBar(this);
  scrTrans_->setGeometry(rectPx(4980, 697, 240, 700));
  scrTrans_->setRange(-TrackPanel::kTransposeRange, TrackPanel::kTransposeRange);
  scrTrans_->setSingleStep(1);
  scrTrans_->setPageStep(12);

  scrSpeed_ = new QScrollBar(Qt::Horizontal, this);
  scrSpeed_->setGeometry(rectPx(4750, 927, 700, 240));
  scrSpeed_->setRange(-TrackPanel::kSpeedRange, TrackPanel::kSpeedRange);
  scrSpeed_->setSingleStep(10);
  scrSpeed_->setPageStep(100);

  // The reset button lies where the two bars cross, above both.
  cmdZero_ = makeButton(this, rectPx(4980, 927, 240, 240));
  cmdZero_->setText(QStringLiteral("R"));
  cmdZero_->raise();
  cmdTranspAll_ = makeButton(this, rectPx(5265, 720, 135, 150));

  labValue_ = makeLabel(this, rectPx(4800, 1450, 600, 225), true);
  labSpeed_ = makeLabel(this, rectPx(4808, 1700, 585, 195), false);
  labVolume_ = makeLabel(this, rectPx(4808, 1920, 585, 195), false);

  slidVol_ = new QSlider(Qt::Horizontal, this);
  slidVol_->setStyleSheet(Own_Slider_Style_Sheet());
  slidVol_->setGeometry(rectPx(4750, 2070, 700, 225));
  slidVol_->setRange(0, TrackPanel::kVolumeMax);

  const int tops[] = {360, 752, 1144, 1536, 1930};
  QPushButton** buttons[] = {&cmdApply_, &cmdAll_, &cmdNone_, &cmdQMDD_, &cmdSave_};
  for (int i = 0; i < 5; ++i) *buttons[i] = makeButton(this, rectPx(5535, tops[i], 855, 285));

  for (QObject* o : {static_cast<QObject*>(cmdApply_), static_cast<QObject*>(cmdNone_),
                     static_cast<QObject*>(labValTrans_), static_cast<QObject*>(labValue_)})
    o->installEventFilter(this);

  connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int col) {
    panel_.gridClick(row + 1, col);
  });
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int, int) { resetColumnWidths(); });
  connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
    panel_.gridScroll(v + 1);
  });
  connect(slidVol_, &QSlider::valueChanged, this, [this](int v) {
    panel_.setVolumeSlider(v);
  });
  connect(scrTrans_, &QScrollBar::valueChanged, this, [this](int v) {
    panel_.setTransposeBar(TransposeBar::Semitones(v));
  });
  connect(scrSpeed_, &QScrollBar::valueChanged, this, [this](int v) {
    panel_.setSpeedBar(v);
  });
  connect(cmdAll_, &QPushButton::clicked, this, [this] {
    panel_.playAll();
  });
  connect(cmdNone_, &QPushButton::clicked, this, [this] {
    panel_.muteAll();
  });
  connect(cmdTranspAll_, &QPushButton::clicked, this, [this] {
    panel_.transposeAll();
  });
  connect(cmdZero_, &QPushButton::clicked, this, [this] {
    panel_.reset();
    scrSpeed_->setFocus();
  });
  connect(cmdApply_, &QPushButton::clicked, this, &TrackPanelWidget::applyClicked);
  connect(cmdQMDD_, &QPushButton::clicked, this, &TrackPanelWidget::midiOutClicked);
  connect(cmdSave_, &QPushButton::clicked, this, &TrackPanelWidget::saveClicked);

  // The names the main window's captions, tooltips and tests know them by.
  const std::pair<QWidget*, const char*> names[] = {
      {labCaptionRight_, "LabCaptionRight"}, {grid_, "TrackGrid"},      {fraShp_, "FraShp"},
      {labTimeSig_, "LabelTimeSignature"},   {labTrans_, "LabTrans"},    {labValTrans_, "LabValTrans"},
      {scrTrans_, "ScrTrans"},               {scrSpeed_, "ScrSpeed"},    {cmdZero_, "cmdZero"},
      {cmdTranspAll_, "cmdTranspAll"},       {labValue_, "LabValue"},    {labSpeed_, "LabSpeed"},
      {labVolume_, "LabVolume"},             {slidVol_, "SlidVol"},      {cmdApply_, "cmdApply"},
      {cmdAll_, "cmdAll"},                   {cmdNone_, "cmdNone"},      {cmdQMDD_, "cmdQMDD"},
      {cmdSave_, "cmdSave"}};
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
        Fit_Caption_Font(grid_->font(), h->text(), grid_->font().pointSizeF(), grid_->columnWidth(c) - kSectionBorders);
    h->setFont(fit.font);
    if (!fit.fits) grid_->setColumnWidth(c, fit.textWidth + kSectionBorders);
  }
}

void TrackPanelWidget::setTimeSignature(const QString& text) {
  labTimeSig_->setText(text);
  Fit_Caption(labTimeSig_, text, font().pointSizeF(), 2);
}

void TrackPanelWidget::setCaptions(const Techmod2& tm) {
  grid_->setHorizontalHeaderLabels(TrackGrid::Headers(tm));
  fitHeaders();
  // The panel's controls belong to the main window's rows of the caption table.
  Set_Captions_Within(this, QStringLiteral("TechPlay"), Caption_Context(tm));
  fitTexts();
}

void TrackPanelWidget::fitTexts() {
  const double pt = font().pointSizeF();
  for (QLabel* l : {labTimeSig_, labTrans_, labSpeed_, labVolume_}) Fit_Caption(l, l->text(), pt, 2);
  for (QPushButton* b : {cmdApply_, cmdAll_, cmdNone_, cmdQMDD_, cmdSave_}) Fit_Caption(b, b->text(), pt, 8);
}

void TrackPanelWidget::refreshGrid() {
  const TrackGrid& g = panel_.grid();
  const QSignalBlocker block(grid_);
  const QSignalBlocker blockScroll(grid_->verticalScrollBar());
  if (styledFinished_ != int(g.finished)) {
    // Restyling is costly; it happens only when the grid is emptied or finished.
    styledFinished_ = int(g.finished);
    grid_->setStyleSheet(gridStyle(g.finished));
    grid_->setShowGrid(g.finished);
  }
  const int rows = g.Rows() - 1;
  if (grid_->rowCount() != rows) grid_->setRowCount(rows);
  for (int r = 1; r <= rows; ++r) {
    const TrackGridRow& x = g.row(r);
    for (int c = 0; c < TrackGrid::kColumns; ++c) {
      // Cells are set one by one, so no text of a cell can spill into the next.
      const QString text = TrackGrid::CleanCell(g.cell(r, c));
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
  if (g.isChannelRow(g.TopRow) && grid_->verticalScrollBar()->value() != g.TopRow - 1)
    grid_->scrollToItem(grid_->item(g.TopRow - 1, 0), QAbstractItemView::PositionAtTop);
  const int sel = panel_.selectedRow();
  if (g.isChannelRow(sel) && grid_->currentRow() != sel - 1)
    grid_->setCurrentCell(sel - 1, std::max(0, grid_->currentColumn()));

  fraShp_->move(grid_->x() + twips::toPx(g.lampFrameLeftTw), fraShp_->y());
  fraShp_->setVisible(g.lampFrameShown);
  for (size_t i = 0; i < lamps_.size(); ++i) {
    lamps_[i]->setVisible(g.lamps[i].visible);
    lamps_[i]->setColour(g.lamps[i].colour);
  }
}

void TrackPanelWidget::refresh() {
  refreshGrid();
  const TrackPanelControls& c = panel_.controls();
  {
    const QSignalBlocker b1(slidVol_), b2(scrTrans_), b3(scrSpeed_);
    slidVol_->setValue(c.volume);
    scrTrans_->setSemitones(c.transpose);
    scrSpeed_->setValue(c.speed);
  }
  slidVol_->setEnabled(c.volumeEnabled);
  scrTrans_->setEnabled(c.transposeEnabled);
  cmdTranspAll_->setEnabled(c.transposeAllEnabled);
  if (labVolume_->text() != c.volumeLabel) {
    labVolume_->setText(c.volumeLabel);
    Fit_Caption(labVolume_, c.volumeLabel, font().pointSizeF(), 2);
  }
  labValTrans_->setText(c.transposeLabel);
  labValue_->setText(c.speedLabel);
  cmdApply_->setEnabled(c.applyEnabled);
  cmdSave_->setEnabled(c.saveEnabled);
  cmdAll_->setEnabled(c.playAllEnabled);
  cmdNone_->setEnabled(c.muteAllEnabled);
  cmdQMDD_->setEnabled(c.midiOutEnabled);
}

bool TrackPanelWidget::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == cmdApply_ || watched == cmdNone_) &&
      (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
    // Space must not press the focused button: it plays or pauses in every window.
    if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
      event->ignore();
      return true;
    }
  }
  if (watched == labValTrans_ || watched == labValue_) {
    QScrollBar* bar = watched == labValTrans_ ? scrTrans_ : scrSpeed_;
    if (event->type() == QEvent::MouseButtonPress) {
      bar->setFocus();
    } else if (event->type() == QEvent::MouseButtonDblClick) {
      if (watched == labValTrans_)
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
