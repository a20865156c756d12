/*
 * Holds the rows of the track grid, numbered from 1 for callers, with its scroll position and the
 * lamps beside the visible rows. Rows are added first, then sorted, numbered and pruned;
 * fillChannelRows finally records each channel's row in the channel state and is out of date once
 * rows move again. scrollTo changes only topRow, and refreshLamps brings the lamps in line with
 * it.
 */
#include "engine/track_grid.h"

#include <algorithm>

#include "app/services.h"
#include "engine/channel_state_ops.h"

QStringList TrackGrid::headers(const Services& services) {
  return {QString(), QLatin1Char(' ') + services.msg(211, QStringLiteral("Track")),
          services.msg(213, QStringLiteral("Ch")),
          QLatin1Char(' ') + services.msg(212, QStringLiteral("GM Instrument")), QStringLiteral("Tr")};
}

QString TrackGrid::cleanCell(const QString& text) {
  QString s = text;
  for (QChar& c : s)
    if (c.unicode() < 32 || c.unicode() == 0x7F) c = QLatin1Char(' ');
  return s;
}

void TrackGrid::clear() {
  rows_.clear();
  topRow = 1;
  lamps = {};
  lampFrameShown = false;
  lampFrameLeftTw = 4240;
  finished = false;
}

int TrackGrid::addRow(const QString& trackName, int channel, const QString& instrument, int firstProgram) {
  TrackGridRow x;
  x.name = cleanCell(trackName);
  x.channel = channel;
  x.instrument = cleanCell(instrument);
  x.firstProgram = firstProgram;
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
  // Runs from the back so that erasing a row does not shift those still to be visited. Numbers are
  // given before pruning, so gaps remain: with the second of three rows muted, "1. " and "3. " are
  // left.
  for (int r = int(rows_.size()); r >= 1; --r) {
    TrackGridRow& x = rows_[size_t(r - 1)];
    x.nameLeftAligned = true;
    x.name = QString::number(r) + QStringLiteral(". ") + x.name;
    if (isChannelMuted(cs, x.channel)) rows_.erase(rows_.begin() + (r - 1));
  }
}

void TrackGrid::fillChannelRows(ChannelStateTable& cs) const {
  for (int ch = 1; ch <= 16; ++ch) cs.channel(ch).gridRow.reset();
  for (size_t i = 0; i < rows_.size(); ++i) {
    const int ch = rows_[i].channel;
    // When a channel has several rows the last one is recorded, whereas findChannel returns the
    // first.
    if (isMidiChannel(ch)) cs.channel(ch).gridRow = int(i + 1);
  }
}

void TrackGrid::scrollTo(int r) {
  // Holding the limit at 1 or more keeps the clamp's range valid when the grid has fewer rows than
  // fit.
  const int maxTop = std::max(1, rows() - kVisibleRows);
  topRow = std::clamp(r, 1, maxTop);
}

void TrackGrid::greyLamps() {
  for (RowLamp& l : lamps) l.colour = LampColour::DarkGrey;
}

void TrackGrid::refreshLamps() {
  for (int i = 0; i < kVisibleRows; ++i) {
    lamps[size_t(i)].colour = LampColour::DarkGrey;
    lamps[size_t(i)].visible = topRow + i <= rows() - 1;
  }
}
