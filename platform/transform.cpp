/*
 * Computes world values by recursing through the parents on every read. Nothing is cached, so
 * moving a parent shows in its children at the next read. The world setters convert into the
 * parent's frame and store only the local value.
 */
#include "platform/transform.h"

#include "platform/game_object.h"

namespace platform {

const Transform* Transform::parentTransform() const {
  GameObject* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

Vec3 Transform::transformPoint(const Vec3& local) const {
  return position() + rotation().rotate(local.scaled(lossyScale()));
}

// Undoes transformPoint in reverse order: position, rotation, then scale. The conjugate is the
// inverse only for unit quaternions. An axis scaled to 0 yields 0 instead of dividing by zero.
Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
  Vec3 s = lossyScale();
  Vec3 d = rotation().conjugate().rotate(world - position());
  return {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0, s.z != 0 ? d.z / s.z : 0};
}

Vec3 Transform::position() const {
  const Transform* p = parentTransform();
  return p ? p->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(const Vec3& world) {
  const Transform* p = parentTransform();
  localPosition_ = p ? p->inverseTransformPoint(world) : world;
}

Quat Transform::rotation() const {
  const Transform* p = parentTransform();
  return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(const Quat& world) {
  const Transform* p = parentTransform();
  localRotation_ = p ? p->rotation().conjugate() * world : world;
}

Vec3 Transform::lossyScale() const {
  const Transform* p = parentTransform();
  return p ? p->lossyScale().scaled(localScale_) : localScale_;
}

}  // namespace platform
