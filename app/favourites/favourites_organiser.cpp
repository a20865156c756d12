/*
 * Holds the favourites as a list in memory that the dialog edits by line index. Loading happens
 * once, in the constructor; removals touch only values_, and the store changes when commit is
 * called.
 */
#include "app/favourites/favourites_organiser.h"

#include "app/favourites/favourites_store.h"
#include "app/shared_procs.h"

namespace {
constexpr int kNameColumn = 70;
constexpr int kLongName = 50;
}  // namespace

QString organiserLine(const QString& value) {
  return fileNameOf(value).leftJustified(kNameColumn, QLatin1Char(' ')) + QStringLiteral(":=") + value;
}

FavouritesOrganiser::FavouritesOrganiser(const SettingsStore& store) : values_(readFavouritesList(store)) {}

QStringList FavouritesOrganiser::lines() const {
  QStringList out;
  for (const QString& v : values_) out << organiserLine(v);
  return out;
}

// An index outside the list clears the click: with 3 entries, 3 and -1 both give -1, and
// removeEnabled turns false.
void FavouritesOrganiser::click(int index) { clicked_ = index >= 0 && index < count() ? index : -1; }

QString FavouritesOrganiser::tooltip(int index) const {
  const QString name = fileNameOf(value(index));
  return name.size() > kLongName ? QLatin1Char(' ') + name + QLatin1Char(' ') : QString();
}

void FavouritesOrganiser::removeClicked() {
  if (clicked_ >= 0 && clicked_ < count()) values_.removeAt(clicked_);
  clicked_ = -1;
}

void FavouritesOrganiser::removeAll() {
  values_.clear();
  clicked_ = -1;
}

void FavouritesOrganiser::commit(SettingsStore& store) const { storeFavourites(store, values_); }
