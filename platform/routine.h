// Resumable routines on C++20 coroutines. A routine body `co_await`s `nextFrame()` or
// `seconds(x)` (scaled game time). Starting a routine runs its body at once up to its first
// wait; afterwards the engine advances it once per frame, after the per-frame steps.
#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#include "platform/compat.h"

namespace platform {

struct Wait {
  enum class Kind { NextFrame, Seconds } kind = Kind::NextFrame;
  double seconds = 0;
};

inline Wait nextFrame() { return {Wait::Kind::NextFrame, 0}; }
inline Wait seconds(double s) { return {Wait::Kind::Seconds, s}; }

class Routine {
 public:
  struct promise_type {
    Wait wait;
    double remaining = 0;  // scaled seconds left of a Seconds wait
    std::exception_ptr error;

    Routine get_return_object() {
      return Routine(compat::coroutine_handle<promise_type>::from_promise(*this));
    }
    compat::suspend_always initial_suspend() noexcept { return {}; }
    compat::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    compat::suspend_always await_transform(Wait w) {
      wait = w;
      remaining = w.seconds;
      return {};
    }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.done(); }

  // Runs the body until its next wait or its end.
  void resume();
  // One frame's advance: resumes when the pending wait is over. `scaledDt` is this frame's
  // scaled frame time.
  void advance(double scaledDt);

 private:
  explicit Routine(compat::coroutine_handle<promise_type> h) : h_(h) {}
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  compat::coroutine_handle<promise_type> h_;
};

// Identifies a started routine so that it can be stopped; 0 is no routine.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

}  // namespace platform
