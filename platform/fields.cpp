/*
 * Turns engine values into text members: vectors as comma-joined floats, objects by path, clips by
 * name. A missing reference becomes the string "null", not a JSON null.
 */
#include "platform/fields.h"

#include "platform/audio.h"
#include "platform/game_object.h"

namespace platform {

void Fields::add(const std::string& name, const Vec3& v) {
  obj_.set(name, formatFloat(v.x) + "," + formatFloat(v.y) + "," + formatFloat(v.z));
}

void Fields::add(const std::string& name, const GameObject* v) { obj_.set(name, objectPath(v)); }

void Fields::add(const std::string& name, const Component* v) {
  obj_.set(name, v ? objectPath(&v->gameObject()) : std::string("null"));
}

void Fields::add(const std::string& name, const std::shared_ptr<const AudioClip>& v) {
  obj_.set(name, v ? v->name : std::string("null"));
}

}  // namespace platform
