#pragma once
// For the launch benchmark: when the environment variable QUAVERMOOR_REPORT_SHOWN is set, the
// program prints one line on standard error as its main window is shown for the first time:
//   quavermoor: main window shown <CLOCK_MONOTONIC nanoseconds> <native window id>
// A parent that read the same clock before starting the process subtracts the two; on X the
// window id tells which mapped window is the main one. Without the variable nothing is installed.
class QCoreApplication;

void reportFirstShowOfMainWindowIfAsked(QCoreApplication& app);
