#pragma once
#include <QString>

namespace qvtest {
// The per-test temporary home: XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR point below it,
// so that no test reads or writes the user's own settings. Fresh for every test.
QString tempRoot();
// A path below the per-test temporary folder (the folder is created, the file is not).
QString tempPath(const QString& relative);
// Path of a committed fixture file under tests/fixtures/.
QString fixture(const QString& name);
}
