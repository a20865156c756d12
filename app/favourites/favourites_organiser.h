#pragma once
// The favourites organiser's working copy of the list, apart from its window: the dialog shows
// one line per favourite and only OK writes the list back to the store.
#include <QString>
#include <QStringList>

class SettingsStore;

// One line of the organiser: the file name padded with blanks to 70 characters (a longer name is
// not padded), ":=", then the stored value.
QString organiserLine(const QString& value);

class FavouritesOrganiser {
 public:
  // The favourites up to the first empty key.
  explicit FavouritesOrganiser(const SettingsStore& store);

  int count() const { return int(values_.size()); }
  // The stored value of line `index` (empty when there is none); kept apart from the line's text,
  // so that a name holding ":=" cannot split the value.
  QString value(int index) const { return values_.value(index); }
  QString line(int index) const { return organiserLine(value(index)); }
  QStringList lines() const;

  // A click on a line: it becomes the line Remove acts on.
  void click(int index);
  int clicked() const { return clicked_; }
  bool removeEnabled() const { return clicked_ >= 0; }
  // The list's tooltip for line `index`: the file name between blanks when it is longer than 50
  // characters, else empty.
  QString tooltip(int index) const;

  // Remove the clicked line; nothing is clicked afterwards.
  void removeClicked();
  void removeAll();
  // OK: the list at keys "0" on, the rest of the twenty keys blanked.
  void commit(SettingsStore& store) const;

 private:
  QStringList values_;
  int clicked_ = -1;
};
