#pragma once
// The program's version as the build gives it (the project version in CMakeLists.txt).
#include <QString>

int Program_Version_Major();
int Program_Version_Minor();
// "major.minor".
QString Program_Version_Text();
