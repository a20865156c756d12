#pragma once
// A dialog's own event loop, as the real dialogs run one while the command that opened them waits
// beneath: the fakes run it when a test asks them to stay open, until the program closes it (as
// its end does) or, when nothing does, for `limitMs`.
#include <QEventLoop>
#include <QTimer>
#include <functional>

#include "platform/modal_loops.h"

// `inside` runs first, from within the loop. True when the program closed it.
bool runFakeModalLoop(const std::function<void()>& inside, int limitMs = 30000);
// The same loop, ended by the user once `inside` has run (as a box is answered after what happened
// while it was up). True when the program closed it first.
bool runFakeModalLoopAround(const std::function<void()>& inside);
