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
// - probeThen(context, work, reply) runs `work` on a worker and `reply` with its result on the
//   thread of `context`, only while `context` lives: a result that comes after `context` (or the
//   application) is gone is dropped, never handed to a destroyed object.
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <type_traits>

class QObject;

void postProbeWork(std::function<void()> work);

// Where a worker's result is handed back to the thread of one object, for as long as that object
// lives. Made and closed on that object's thread; `send` is safe on any thread.
class ProbeReplyLine {
 public:
  // A line to `context`: it closes itself when `context` is destroyed.
  static std::shared_ptr<ProbeReplyLine> to(QObject& context);
  // Queues `reply` to run on the thread of the line's object, unless that object is gone; the
  // line closes as that reply runs (one reply a line).
  void send(std::function<void()> reply);

 private:
  struct State;
  explicit ProbeReplyLine(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

template <typename Work, typename Reply>
void probeThen(QObject& context, Work&& work, Reply&& reply) {
  std::shared_ptr<ProbeReplyLine> line = ProbeReplyLine::to(context);
  postProbeWork([line, work = std::forward<Work>(work), reply = std::forward<Reply>(reply)]() mutable {
    auto result = work();
    line->send([reply = std::move(reply), result = std::move(result)]() mutable { reply(std::move(result)); });
  });
}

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
