#pragma once
// The track grid as data: one row per MIDI channel in use, row 0 the header, seven lamps beside
// the rows shown. Windows draw it; the song scan, the panel commands and the playback reports
// change it.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "engine/channel_state.h"

class Services;

// What the transposition column of a row holds: nothing; the mark of the selected row that has no
// transposition of its own yet (the bar acts on it from 0); or the semitones the row was given.
struct RowTransposition {
  enum class Kind { Blank, Pending, Semitones };
  Kind kind = Kind::Blank;
  int semitones = 0;  // Semitones only

  static RowTransposition blank() { return {}; }
  static RowTransposition pending() { return {Kind::Pending, 0}; }
  static RowTransposition of(int semitones) { return {Kind::Semitones, semitones}; }
  bool operator==(const RowTransposition&) const = default;
};

struct TrackGridRow {
  bool switchedOn = true;      // column 0: the channel plays (the window marks it)
  QString name;                // column 1: "n. " and the track name once numbered
  int channel = 0;             // column 2: 1..16
  QString instrument;          // column 3
  std::optional<int> program;  // the program column 3 names; none for the drum kit
  RowTransposition transpose;  // column 4 (the window words it)
  int firstProgram = 0;        // the program the row was made with; only the row text shows it
  bool nameLeftAligned = false;
  bool transposeLeftAligned = false;
};

// A channel-row lamp: red while a note sounds on an enabled channel, dark grey otherwise.
enum class LampColour { DarkGrey, Red };
struct RowLamp {
  bool visible = false;
  LampColour colour = LampColour::DarkGrey;
};

class TrackGrid {
 public:
  static constexpr int kColumns = 5;
  static constexpr int kVisibleRows = 7;
  static constexpr std::array<int, kColumns> kColumnWidthsTw = {170, 1500, 270, 1860, 270};

  // The header texts of columns 0..4 in the current language.
  static QStringList headers(const Services& services);
  // Text fit for one cell: every control character (a tab included) becomes a blank.
  static QString cleanCell(const QString& text);

  // Rows including the header row, as the grid counts them.
  int rows() const { return int(rows_.size()) + 1; }
  int channelRows() const { return int(rows_.size()); }
  bool isChannelRow(int r) const { return r >= 1 && r <= int(rows_.size()); }
  // Channel row r (1..rows()-1).
  TrackGridRow& row(int r) { return rows_.at(size_t(r - 1)); }
  const TrackGridRow& row(int r) const { return rows_.at(size_t(r - 1)); }

  // Back to the header row alone, lamps and their frame hidden, not finished.
  void clear();
  // Appends a row; returns its number.
  int addRow(const QString& trackName, int channel, const QString& instrument, int firstProgram);
  // The first channel row that shows channel ch; -1 when none.
  int findChannel(int ch) const;
  // Sorts the rows by channel, ascending (a stable sort).
  void sortByChannel();
  // Puts "n. " before every name (n = position before any removal) and removes the rows of
  // muted channels.
  void numberAndPrune(const ChannelStateTable& cs);
  // The grid row of all 16 channels from the rows (none for a channel that has none).
  void fillChannelRows(ChannelStateTable& cs) const;

  // The first channel row shown; rows topRow..topRow+6 are visible.
  int topRow = 1;
  bool rowVisible(int r) const { return r >= topRow && r < topRow + kVisibleRows; }
  void scrollTo(int r);

  std::array<RowLamp, kVisibleRows> lamps{};
  bool lampFrameShown = false;
  int lampFrameLeftTw = 4240;  // right of the grid's left edge
  bool finished = false;       // coloured and shown by the song scan

  // Every lamp dark grey (visibility unchanged).
  void greyLamps();
  // Lamp i shown (grey) when row topRow + i exists, hidden otherwise.
  void refreshLamps();

 private:
  std::vector<TrackGridRow> rows_;
};
