#pragma once
// A dialog that sees every key before its controls: `filter` is installed on the window and on
// every widget inside it (those made later not included).
#include <functional>

class QEvent;
class QObject;
class QWidget;

void installKeyPreview(QWidget* window, QObject* filter);
// Alt+F4 as the Windows program closed its windows.
bool isAltF4(int key, int modifiers);

// The keys the core's dialogs share: Esc and Alt+F4 cancel, Enter confirms, F1 asks for help.
enum class DialogKey { Other, Cancel, Confirm, Help };
// What a key press means to such a dialog (Other for any other event).
DialogKey dialogKeyOf(const QEvent* event);
// Runs the dialog's answer to a shared key (an empty answer: the key is not the dialog's); true
// when it ran, so that the key goes no further.
bool answerDialogKey(const QEvent* event, const std::function<void()>& cancel,
                       const std::function<void()>& confirm, const std::function<void()>& help);
