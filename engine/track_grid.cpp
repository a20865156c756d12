#include "engine/track_grid.h"

#include <algorithm>

#include "app/techmod2.h"
#include "engine/channel_state_ops.h"

QStringList TrackGrid::Headers(const Techmod2& tm) {
  return {QString(), QLatin1Char(' ') + tm.Msg(211, QStringLiteral("Track")), tm.Msg(213, QStringLiteral("Ch")),
          QLatin1Char(' ') + tm.Msg(212, QStringLiteral("GM Instrument")), QStringLiteral("Tr")};
}

QString TrackGrid::CleanCell(const QString& text) {
  QString s = text;
  for (QChar& c : s)
    if (c.unicode() < 32 || c.unicode() == 0x7F) c = QLatin1Char(' ');
  return s;
}

QString TrackGrid::cell(int r, int c) const {
  if (!isChannelRow(r)) return QString();
  const TrackGridRow& x = row(r);
  switch (c) {
    case 0: return x.onMark;
    case 1: return x.name;
    case 2: return QString::number(x.channel);
    case 3: return x.instrument;
    case 4: return x.transpose;
    default: return QString();
  }
}

QString TrackGrid::rowText(int r) const {
  if (!isChannelRow(r)) return QString();
  const TrackGridRow& x = row(r);
  const QStringList fields = {x.onMark,     x.name,         QString::number(x.channel), x.instrument,
                              x.transpose,  x.programField, x.field7,                   x.field8};
  QStringList clean;
  for (const QString& f : fields) clean << CleanCell(f);
  return clean.join(QLatin1Char('\t'));
}

void TrackGrid::clear() {
  rows_.clear();
  TopRow = 1;
  lamps = {};
  lampFrameShown = false;
  lampFrameLeftTw = 4240;
  finished = false;
}

int TrackGrid::addRow(const QString& trackName, int channel, const QString& instrument,
                      const QString& programField) {
  TrackGridRow x;
  x.name = CleanCell(trackName);
  x.channel = channel;
  x.instrument = CleanCell(instrument);
  x.programField = programField;
  rows_.push_back(std::move(x));
  return int(rows_.size());
}

int TrackGrid::findChannel(int ch) const {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].channel == ch) return int(i) + 1;
  return -1;
}

void TrackGrid::sortByChannel() {
  std::stable_sort(rows_.begin(), rows_.end(),
                   [](const TrackGridRow& a, const TrackGridRow& b) { return a.channel < b.channel; });
}

void TrackGrid::numberAndPrune(const ChannelStateTable& cs) {
  for (int r = int(rows_.size()); r >= 1; --r) {
    TrackGridRow& x = rows_[size_t(r - 1)];
    x.nameLeftAligned = true;
    x.name = QString::number(r) + QStringLiteral(". ") + x.name;
    if (ChannelMuted(cs, x.channel)) rows_.erase(rows_.begin() + (r - 1));
  }
}

void TrackGrid::fillChannelRows(ChannelStateTable& cs) const {
  for (size_t ch = 1; ch <= 16; ++ch) cs.ChannelRow[ch] = -1;
  for (size_t i = 0; i < rows_.size(); ++i) {
    const int ch = rows_[i].channel;
    if (IsMidiChannel(ch)) cs.ChannelRow[size_t(ch)] = int16_t(i + 1);
  }
}

void TrackGrid::scrollTo(int r) {
  const int maxTop = std::max(1, Rows() - kVisibleRows);
  TopRow = std::clamp(r, 1, maxTop);
}

void TrackGrid::greyLamps() {
  for (RowLamp& l : lamps) l.colour = LampColour::DarkGrey;
}

void TrackGrid::refreshLamps() {
  for (int i = 0; i < kVisibleRows; ++i) {
    lamps[size_t(i)].colour = LampColour::DarkGrey;
    lamps[size_t(i)].visible = TopRow + i <= Rows() - 1;
  }
}
