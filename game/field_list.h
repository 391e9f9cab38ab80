// One list per behaviour names each of its fields once, in the order the console shows them:
// F(access, type, name, default) with access `public` (a scene builder may set it) or `private`.
// The same list declares the members of each access and makes every field readable by name, so a
// field cannot be added without being inspectable. A type with a comma needs an alias.
//
//   #define FOO_FIELDS(F) F(public, int, count, 0) F(private, float, left, 1)
//   class Foo : public platform::Behaviour {
//    public:
//     FOO_FIELDS(BRAKKON_PUBLIC_FIELD)
//     void inspect(platform::Fields& f) const override { FOO_FIELDS(BRAKKON_INSPECT_FIELD) }
//    private:
//     FOO_FIELDS(BRAKKON_PRIVATE_FIELD)
//   };
#pragma once

#include <cstdint>

#include "platform/routine.h"

#define BRAKKON_PUBLIC_FIELD(access, type, name, def) BRAKKON_PUBLIC_FIELD_##access(type, name, def)
#define BRAKKON_PUBLIC_FIELD_public(type, name, def) type name = def;
#define BRAKKON_PUBLIC_FIELD_private(type, name, def)
#define BRAKKON_PRIVATE_FIELD(access, type, name, def) BRAKKON_PRIVATE_FIELD_##access(type, name, def)
#define BRAKKON_PRIVATE_FIELD_public(type, name, def)
#define BRAKKON_PRIVATE_FIELD_private(type, name, def) type name = def;
#define BRAKKON_INSPECT_FIELD(access, type, name, def) f.add(#name, ::game::inspected(name));

namespace game {

// What the console shows of a field: the value itself, a routine by its id.
template <class T>
const T& inspected(const T& v) {
  return v;
}
inline std::int64_t inspected(const platform::RoutineHandle& h) { return static_cast<std::int64_t>(h.id); }

}  // namespace game
