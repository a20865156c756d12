#pragma once
// The program's version as the build gives it (the project version in CMakeLists.txt).
#include <QString>

int programVersionMajor();
int programVersionMinor();
// "major.minor".
QString programVersionText();
