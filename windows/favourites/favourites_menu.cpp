#include "windows/favourites/favourites_menu.h"

#include <QAction>
#include <QMenu>

#include "app/favourites/favourites_store.h"

namespace {
QList<QAction*> named(const QMenu& menu, const char* name) {
  QList<QAction*> out;
  for (QAction* a : menu.actions())
    if (a->objectName() == QLatin1String(name)) out << a;
  return out;
}

QAction* find(const QMenu& menu, const char* name) {
  const QList<QAction*> all = named(menu, name);
  return all.isEmpty() ? nullptr : all.first();
}

// The items of an array, made up to `count` (each new one placed after the last one).
QList<QAction*> items(QMenu& menu, const char* name, int count) {
  QList<QAction*> list = named(menu, name);
  while (list.size() < count) {
    auto* a = new QAction(&menu);
    a->setObjectName(QLatin1String(name));
    const QList<QAction*> all = menu.actions();
    const int after = list.isEmpty() ? -1 : int(all.indexOf(list.last()));
    if (after >= 0 && after + 1 < all.size()) menu.insertAction(all[after + 1], a);
    else menu.addAction(a);
    list << a;
  }
  return list;
}

// An item shows `value` itself: an "&" in a path is doubled so that it is no access key.
void setItem(QAction* a, const QString& value, const MenuChoice& choose) {
  a->setData(value);
  a->setText(QString(value).replace(QLatin1Char('&'), QStringLiteral("&&")));
  QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
  if (choose) QObject::connect(a, &QAction::triggered, a, [a, choose] { choose(a->data().toString()); });
}
}  // namespace

void fillFavouritesMenu(QMenu& menu, const SettingsStore& store, const MenuChoice& choose) {
  const QStringList values = readFavourites(store);
  QAction* separator = find(menu, "menusepf");
  QAction* organise = find(menu, "organiseFavouritesItem");
  int last = 0;
  for (int i = 0; i < values.size(); ++i)
    if (!values[i].isEmpty()) last = i + 1;
  const QList<QAction*> list = items(menu, "favdummy", std::max<int>(1, last));
  for (int i = 0; i < list.size(); ++i) {
    const QString v = i < values.size() ? values[i] : QString();
    setItem(list[i], v, choose);
    list[i]->setVisible(!v.isEmpty());
  }
  const bool any = !values.value(0).isEmpty();
  if (separator) separator->setVisible(any);
  if (organise) organise->setEnabled(any);
}

void fillRecentMenu(QMenu& menu, const SettingsStore& store, const MenuChoice& choose) {
  const QStringList values = readRecentFiles(store);
  const QList<QAction*> list = items(menu, "recentFileItem", std::max<int>(1, int(values.size())));
  for (int i = 0; i < list.size(); ++i) {
    const QString v = values.value(i);
    setItem(list[i], v, choose);
    list[i]->setVisible(!v.isEmpty());
  }
  const bool any = !values.isEmpty();
  // The menu itself, so that the main window's enabling it again with its other controls (at the
  // end of its load) leaves it as the list says.
  menu.setEnabled(any);
  menu.menuAction()->setEnabled(any);
  // Clear Recent sits inside the recent menu or just after it, in the menu that holds it.
  QAction* clear = find(menu, "clearRecentItem");
  if (auto* holder = qobject_cast<QMenu*>(menu.parentWidget()); !clear && holder)
    clear = find(*holder, "clearRecentItem");
  if (clear) clear->setEnabled(any);
}
