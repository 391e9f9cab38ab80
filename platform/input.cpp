/*
 * Keeps the held pointers and keys up to date as events are applied, and can look ahead through
 * the queue for a pointer's coming position.
 */
#include "platform/input.h"

namespace platform {

Vec2 Input::queuedPosition(int pointer) const {
  // The newest queued position wins, then the held one, then the last applied if it was this
  // pointer's, else the origin.
  for (auto it = queue_.rbegin(); it != queue_.rend(); ++it)
    if (const auto* p = std::get_if<PointerEvent>(&*it);
        p && p->pointer == pointer && p->kind != PointerEvent::Kind::Cancel)
      return p->position;
  if (auto h = held_.find(pointer); h != held_.end()) return h->second;
  return pointer == lastPointer_ ? position_ : Vec2{};
}

void Input::apply(const PointerEvent& e) {
  using K = PointerEvent::Kind;
  position_ = e.position;
  lastPointer_ = e.pointer;
  switch (e.kind) {
    case K::Down:
      held_[e.pointer] = e.position;
      pressed_ = true;
      break;
    case K::Move:
      // A move without a press changes position_ but must not make the pointer held.
      if (auto h = held_.find(e.pointer); h != held_.end()) h->second = e.position;
      break;
    case K::Up:
    case K::Cancel:
      if (held_.erase(e.pointer) != 0) released_ = true;
      break;
  }
}

std::optional<Vec2> Input::keyUp(int source) {
  auto k = keys_.find(source);
  if (k == keys_.end()) return std::nullopt;
  // None also means that the key was not held.
  std::optional<Vec2> at = k->second;
  keys_.erase(k);
  return at;
}

std::vector<int> Input::keysHeld() const {
  std::vector<int> out;
  for (const auto& [source, at] : keys_) out.push_back(source);
  return out;
}

}  // namespace platform
