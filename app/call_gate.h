// One thing at a time, as on a single-threaded host: while a page call or a call
// into the page is in progress, hotkeys, tray actions and close requests wait and
// run in order after the outermost call has returned. Nested calls themselves run.
#pragma once

#include <deque>
#include <functional>

namespace vexlo {

class CallGate {
 public:
  using Task = std::function<void()>;
  // post runs a task later from the main loop, outside any call in progress.
  explicit CallGate(std::function<void(Task)> post) : post_(std::move(post)) {}

  class Scope {
   public:
    explicit Scope(CallGate& gate) : gate_(gate) { ++gate_.depth_; }
    ~Scope() { gate_.Leave(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    CallGate& gate_;
  };

  // Marks a call in progress for the scope's life.
  [[nodiscard]] Scope Enter() { return Scope(*this); }

  bool Busy() const { return depth_ > 0; }

  // Runs the task now when no call is in progress and nothing waits before it,
  // otherwise queues it.
  void RunWhenIdle(Task task);

 private:
  void Leave();
  void Drain();

  std::function<void(Task)> post_;
  std::deque<Task> waiting_;
  int depth_ = 0;
  bool drainPosted_ = false;
};

}  // namespace vexlo
