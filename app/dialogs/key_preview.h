#pragma once
// A dialog that sees every key before its controls: `filter` is installed on the window and on
// every widget inside it (those made later not included).
class QObject;
class QWidget;

void Install_Key_Preview(QWidget* window, QObject* filter);
// Alt+F4 as the Windows program closed its windows.
bool Is_Alt_F4(int key, int modifiers);
