#include "playlist/search/file_search_host.h"

#include <QCoreApplication>

void FileSearchHost::yield() { QCoreApplication::processEvents(); }
