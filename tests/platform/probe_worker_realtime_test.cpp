// The probe workers: a reading that hangs holds up neither the thread that waits for it (beyond
// its budget) nor the readings of other files.
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "platform/probe_worker.h"

TEST(ProbeWorker, AHungReadingHoldsUpNeitherItsCallerNorTheOthers) {
  EXPECT_EQ(probeWithin(std::chrono::seconds(10), [] { return 42; }), 42);

  // More hung readings than there are workers (a disk that stopped answering).
  auto release = std::make_shared<std::atomic<bool>>(false);
  for (int i = 0; i < 12; ++i)
    postProbeWork([release] {
      while (!*release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
  // Its caller gets nothing once the budget has run out.
  auto hung = probeAsync([release] {
    while (!*release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 1;
  });
  int pumped = 0;
  EXPECT_FALSE(waitWithin(hung, std::chrono::milliseconds(200), [&] { ++pumped; }));
  EXPECT_GT(pumped, 0);  // the event loop ran meanwhile
  // Once the stuck workers have been stuck a while, new workers take the next readings.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  std::optional<int> other;
  for (int i = 0; i < 40 && !other; ++i) other = probeWithin(std::chrono::milliseconds(500), [] { return 7; });
  EXPECT_EQ(other, 7);
  *release = true;
}
