#include <gtest/gtest.h>

#include <cmath>

#include "platform/window/image_fill.h"

namespace {

// A hollow picture is drawn as a band: its triangles cover the rectangle up to the edges and leave
// out nothing but a polygon inside the clear circle.
TEST(HollowFill, CoversTheRectangleButTheClearMiddle) {
  struct Case {
    platform::Rect r;
    float hollow;
  } cases[] = {{{0, 0, 200, 200}, 0.8f}, {{-5000, -3000, 12000, 12000}, 0.82f}, {{10, 20, 300, 100}, 0.5f}};
  for (auto c : cases) {
    auto pts = platform::hollowTriangles(c.r, {}, c.hollow);
    ASSERT_EQ(pts.size() % 3, 0u);
    const float cx = c.r.x + c.r.w / 2, cy = c.r.y + c.r.h / 2,
                inner = c.hollow * 0.5f * std::min(c.r.w, c.r.h);
    double area = 0;
    for (std::size_t i = 0; i < pts.size(); i += 3) {
      const auto &a = pts[i], &b = pts[i + 1], &d = pts[i + 2];
      area += std::abs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) / 2.0;
      for (const auto* p : {&a, &b, &d}) {
        EXPECT_GE(std::hypot(p->x - cx, p->y - cy), inner * 0.999f);  // nothing inside the clear circle
        EXPECT_GE(p->x, c.r.x - 1e-3f * c.r.w);
        EXPECT_LE(p->x, c.r.x + c.r.w * 1.001f);
      }
    }
    // The band's area: the rectangle less the inner polygon, which is a little smaller than the circle.
    const double rect = static_cast<double>(c.r.w) * c.r.h, circle = 3.14159265358979 * inner * inner;
    EXPECT_LE(area, rect - circle * 0.99);
    EXPECT_GE(area, rect - circle * 1.0001);
  }
}

}  // namespace
