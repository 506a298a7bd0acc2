// Waiting without freezing the window: every wait of the host runs the default GLib
// main loop (painting, the bridge's sockets, the page's calls) until its condition
// holds. One place for the three shapes of that wait.
//
// Implements: a wait for a condition with or without a deadline, a pause, and work on
// a thread of its own while the main loop runs.
// Cannot: stop work on the other thread by itself; past the deadline the caller's
// onLate must make it return (ending the process it waits for, for instance).
#pragma once

#include <glib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <thread>

namespace vexlo::linux_backend {

namespace main_loop_detail {

inline gboolean SetFlag(gpointer flag) {
  *static_cast<bool*>(flag) = true;
  return G_SOURCE_REMOVE;
}

inline gboolean KeepTicking(gpointer) { return G_SOURCE_CONTINUE; }

}  // namespace main_loop_detail

// Runs the main loop until done() holds; without a deadline. done() must become true
// through something the loop dispatches (a callback, a wake-up from another thread).
inline void PumpUntil(const std::function<bool()>& done) {
  while (!done()) g_main_context_iteration(nullptr, TRUE);
}

// Runs the main loop until done() holds or the deadline has passed; whether done()
// held. recheck > 0 also asks done() that often, for state that changes outside the
// loop's sources (the X server's, another thread's without a wake-up).
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline,
                      std::chrono::milliseconds recheck = std::chrono::milliseconds(0)) {
  bool late = false;
  const guint timer = g_timeout_add(static_cast<guint>(std::max<int64_t>(0, deadline.count())),
                                    main_loop_detail::SetFlag, &late);
  const guint ticker = recheck.count() > 0
                           ? g_timeout_add(static_cast<guint>(recheck.count()), main_loop_detail::KeepTicking, nullptr)
                           : 0;
  bool held = done();
  while (!held && !late) {
    g_main_context_iteration(nullptr, TRUE);
    held = done();
  }
  if (!late) g_source_remove(timer);
  if (ticker) g_source_remove(ticker);
  return held;
}

// Runs the main loop for that long.
inline void PumpFor(std::chrono::milliseconds pause) {
  bool over = false;
  g_timeout_add(static_cast<guint>(std::max<int64_t>(0, pause.count())), main_loop_detail::SetFlag, &over);
  while (!over) g_main_context_iteration(nullptr, TRUE);
}

namespace main_loop_detail {

inline bool RunOffMainThread(const std::function<void()>& work, std::optional<std::chrono::milliseconds> deadline,
                             const std::function<void()>& onLate) {
  std::atomic<bool> done = false;
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    done = true;
    g_main_context_wakeup(nullptr);
  });
  const auto returned = [&] { return done.load(); };
  const bool inTime = !deadline || PumpUntil(returned, *deadline);
  if (!inTime) onLate();
  PumpUntil(returned);
  worker.join();
  if (failure) std::rethrow_exception(failure);
  return inTime;
}

}  // namespace main_loop_detail

// Runs work on a thread of its own while this thread runs the main loop, and returns
// when work has returned; rethrows what work threw. Past the deadline onLate is
// called once (it must make work return soon) and the wait goes on. Whether work
// returned within the deadline.
inline bool RunOffMainThread(const std::function<void()>& work, std::chrono::milliseconds deadline,
                             const std::function<void()>& onLate) {
  return main_loop_detail::RunOffMainThread(work, deadline, onLate);
}

// The same without a deadline.
inline void RunOffMainThread(const std::function<void()>& work) {
  main_loop_detail::RunOffMainThread(work, std::nullopt, nullptr);
}

}  // namespace vexlo::linux_backend
