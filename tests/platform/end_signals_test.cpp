// The desktop's end requests: each of the three signals reaches the event loop once, as a call
// there (never work inside the handler), and a second request while the first is answered ends
// the process at once.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <csignal>
#include <gtest/gtest.h>

#include "platform/end_signals.h"

TEST(EndSignals, EachRequestReachesTheEventLoopOnce) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    EndSignals s;
    ASSERT_TRUE(s.active());
    int calls = 0, got = 0;
    QObject::connect(&s, &EndSignals::endRequested, [&](int n) {
      ++calls;
      got = n;
    });
    std::raise(sig);
    EXPECT_EQ(calls, 0);  // nothing ran inside the handler
    QDeadlineTimer limit(30000);
    while (calls == 0 && !limit.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(calls, 1) << sig;
    EXPECT_EQ(got, sig);
  }
}

TEST(EndSignals, ASecondRequestEndsTheProcessAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        EndSignals s;
        std::raise(SIGTERM);
        std::raise(SIGINT);
        std::exit(3);  // not reached: the second request ends the process
      },
      testing::ExitedWithCode(128 + SIGINT), "");
}
