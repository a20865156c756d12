#pragma once
// Worker threads for the quick reads of outside files (tags, lengths, clip information), so that
// the thread that asks — the GUI thread — never waits on a file longer than it chooses.
//
// Contract:
// - probeAsync(work) queues `work` for a worker and returns its future at once; the work runs on
//   one of a few threads kept for the whole process (no thread per read).
// - The work must own what it touches (copies, shared pointers): a caller that stops waiting
//   leaves it to finish on its worker, and its result is then dropped with the future.
// - A work that has not finished a second after it started counts as stuck (a hung disk, a
//   network share gone): when every worker is stuck, the next call adds a worker for each work
//   waiting, up to a cap, so that the reads of other files go on.
// - waitWithin(future, budget, pump) waits at most `budget` for the result, running `pump` (one
//   pass of the event loop) about every 10 ms meanwhile when it is given; nothing when the budget
//   ran out. Safe to call on any thread; the work is never run on the waiting thread.
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <type_traits>

void postProbeWork(std::function<void()> work);

template <typename Work>
auto probeAsync(Work&& work) -> std::future<std::invoke_result_t<Work>> {
  using Result = std::invoke_result_t<Work>;
  auto task = std::make_shared<std::packaged_task<Result()>>(std::forward<Work>(work));
  std::future<Result> result = task->get_future();
  postProbeWork([task] { (*task)(); });
  return result;
}

template <typename Result>
std::optional<Result> waitWithin(std::future<Result>& result, std::chrono::milliseconds budget,
                                 const std::function<void()>& pump = {}) {
  const auto until = std::chrono::steady_clock::now() + budget;
  const auto slice = pump ? std::chrono::milliseconds(10) : budget;
  while (result.wait_for(std::min<std::chrono::steady_clock::duration>(slice, until - std::chrono::steady_clock::now())) !=
         std::future_status::ready) {
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    if (pump) pump();
  }
  return result.get();
}

// Runs `work` on a probe worker and waits for it within `budget` (see waitWithin).
template <typename Work>
auto probeWithin(std::chrono::milliseconds budget, Work&& work, const std::function<void()>& pump = {})
    -> std::optional<std::invoke_result_t<Work>> {
  auto result = probeAsync(std::forward<Work>(work));
  return waitWithin(result, budget, pump);
}
