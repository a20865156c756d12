// The probe workers: a reading that hangs holds up neither the thread that waits for it (beyond
// its budget) nor the readings of other files.
#include <QCoreApplication>
#include <QObject>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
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

namespace {
// Runs the event loop until `done` or 10 s.
void pumpUntil(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done() && std::chrono::steady_clock::now() < until) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
}  // namespace

// A media file's information read after the program had ended was posted to the application
// object already destroyed, and the process crashed on its way out: a reply goes to its own
// object, and only while that lives.
TEST(ProbeWorker, AReplyReachesItsObjectOnlyWhileItLives_NotAnObjectAlreadyDestroyed) {
  const std::thread::id gui = std::this_thread::get_id();
  {
    QObject context;
    std::optional<int> got;
    std::thread::id on;
    probeThen(context, [] { return 5; }, [&](int v) {
      got = v;
      on = std::this_thread::get_id();
    });
    pumpUntil([&] { return got.has_value() && context.children().isEmpty(); });
    EXPECT_EQ(got, 5);
    EXPECT_EQ(on, gui);
    EXPECT_TRUE(context.children().isEmpty()) << "the line is kept after its reply";
  }
  // The object goes while the work runs, and while its reply waits to be run.
  for (const bool replyPosted : {false, true}) {
    auto context = std::make_unique<QObject>();
    auto gate = std::make_shared<std::promise<void>>();
    std::shared_future<void> open = gate->get_future().share();
    auto worked = std::make_shared<std::atomic<bool>>(false);
    bool ran = false;
    probeThen(*context, [open, worked] {
      open.wait();
      *worked = true;
      return 1;
    }, [&](int) { ran = true; });
    if (replyPosted) {
      gate->set_value();
      while (!*worked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      context.reset();
    } else {
      context.reset();
      gate->set_value();
      while (!*worked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // A moment of the event loop, in which a reply posted would run.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (std::chrono::steady_clock::now() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(ran) << (replyPosted ? "posted before the object went" : "worked after the object went");
  }
}
