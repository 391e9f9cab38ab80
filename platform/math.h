// Small value types shared by every engine facility: vectors, rotations, rectangles.
#pragma once

#include <cmath>

namespace platform {

struct Vec2 {
  float x = 0, y = 0;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;

  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(const Vec3& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vec3& operator-=(const Vec3& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  // Exact comparison without tolerance; a NaN component makes a vector unequal even to itself.
  bool operator==(const Vec3& o) const = default;

  float dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
  Vec3 cross(const Vec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
  float length() const { return std::sqrt(dot(*this)); }
  Vec3 normalized() const {
    float l = length();
    // A zero or NaN length gives the zero vector instead of a division by it.
    return l > 0 ? *this / l : Vec3{};
  }
  // Component-wise product, used for scales.
  Vec3 scaled(const Vec3& o) const { return {x * o.x, y * o.y, z * o.z}; }
};

// Unit quaternion rotation (x, y, z, w).
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  bool operator==(const Quat& o) const = default;

  static Quat identity() { return {}; }
  static Quat axisAngle(const Vec3& axis, float radians) {
    Vec3 a = axis.normalized();
    // Half the angle, because rotate applies the quaternion twice: 90 degrees about y gives y and
    // w of about 0.707. The axis may have any nonzero length.
    float s = std::sin(radians * 0.5f);
    return {a.x * s, a.y * s, a.z * s, std::cos(radians * 0.5f)};
  }
  // Rotation from Euler angles in degrees, applied z, then x, then y (the usual game-engine order).
  static Quat euler(float xDeg, float yDeg, float zDeg) {
    constexpr float k = 3.14159265358979f / 180.f;
    return axisAngle({0, 1, 0}, yDeg * k) * axisAngle({1, 0, 0}, xDeg * k) * axisAngle({0, 0, 1}, zDeg * k);
  }

  // In a * b, b turns the vector first and a second, so swapping them generally changes the
  // result.
  Quat operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  // This is the inverse rotation only while the quaternion has unit length.
  Quat conjugate() const { return {-x, -y, -z, w}; }
  Vec3 rotate(const Vec3& v) const {
    Vec3 u{x, y, z};
    // Shorter form of q * v * conjugate(q), valid for unit quaternions. For 90 degrees about z and
    // v = (1, 0, 0), t is about (0, 1.414, 0); v + t * w gives (1, 1, 0), u.cross(t) gives (-1, 0,
    // 0), and the sum is (0, 1, 0).
    Vec3 t = u.cross(v) * 2.f;
    return v + t * w + u.cross(t);
  }
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // x, y: lower-left corner
  // All four edges count as inside, so rectangles that share an edge both contain the points on
  // it.
  bool contains(float px, float py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
};

}  // namespace platform
