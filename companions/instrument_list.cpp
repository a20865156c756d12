/*
 * Fills a combo box with the instrument names and makes its drop-down view wide enough for the
 * longest one plus the scroll bar.
 */
#include "companions/instrument_list.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QSignalBlocker>
#include <QStyle>

#include "engine/instrument_names.h"

void fillInstrumentNames(QComboBox* list) {
  // Clearing and refilling change the current index, which listeners would otherwise take for a
  // choice.
  const QSignalBlocker block(list);
  list->clear();
  list->addItems(instrumentNames());
  list->setMaxVisibleItems(16);
  const QFontMetrics fm(list->view()->font());
  int widest = 0;
  for (const QString& name : instrumentNames()) widest = std::max(widest, fm.horizontalAdvance(name));
  list->view()->setMinimumWidth(widest + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 16);
}
