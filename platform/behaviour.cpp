#include "platform/behaviour.h"

#include <algorithm>
#include <atomic>

#include "platform/engine.h"

namespace platform {

namespace {
std::uint64_t nextRoutineId() {
  static std::uint64_t next = 0;  // main thread only
  return ++next;
}
}  // namespace

Behaviour::~Behaviour() = default;

void Behaviour::registerRoutine(const std::string& name, std::function<Routine()> factory) {
  named_[name] = std::move(factory);
}

RoutineHandle Behaviour::startRoutine(Routine r) {
  if (!r.valid()) return {};
  auto slot = std::make_unique<Slot>();
  slot->handle = RoutineHandle{nextRoutineId()};
  slot->routine = std::move(r);
  slot->startedFrame = engine().frameCount();
  Slot* s = slot.get();
  routines_.push_back(std::move(slot));
  RoutineHandle h = s->handle;
  s->running = true;
  s->routine.resume();
  // The body may have stopped routines or started others; find our slot again.
  for (auto& sl : routines_)
    if (sl->handle == h) sl->running = false;
  return h;
}

RoutineHandle Behaviour::startRoutine(const std::string& name) {
  auto it = named_.find(name);
  if (it == named_.end()) {
    engine().log("no routine named \"" + name + "\" on " + typeName());
    return {};
  }
  return startRoutine(it->second());
}

void Behaviour::stopRoutine(RoutineHandle h) {
  for (auto& s : routines_)
    if (s->handle == h) s->stopped = true;
}

void Behaviour::stopAllRoutines() {
  for (auto& s : routines_) s->stopped = true;
}

bool Behaviour::isRunning(RoutineHandle h) const {
  return std::any_of(routines_.begin(), routines_.end(),
                     [&](auto& s) { return s->handle == h && !s->stopped && !s->routine.done(); });
}

std::size_t Behaviour::runningRoutines() const {
  return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(),
                                                [](auto& s) { return !s->stopped && !s->routine.done(); }));
}

void Behaviour::advanceRoutines(double scaledDt, std::int64_t frame) {
  // Routines started during this frame (in a step, or by a routine of this pass) already ran to
  // their first wait; their waits begin with the next frame.
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n && i < routines_.size(); ++i) {
    Slot* s = routines_[i].get();
    if (s->stopped || s->routine.done() || s->startedFrame == frame) continue;
    s->running = true;
    s->routine.advance(scaledDt);
    s->running = false;
  }
  std::erase_if(routines_, [](auto& s) { return !s->running && (s->stopped || s->routine.done()); });
}

}  // namespace platform
