// The interface triangles of one frame, in drawing order, grouped into runs that share a
// texture: with everything in the atlas, a frame's whole interface is one run and one draw.
// Each piece added (a quad, two triangles of an image) is also kept as a drawn thing, with a hash of
// its texture and vertices and the pixels it covers, for telling what changed since last frame.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/math.h"
#include "platform/window/frame_diff.h"
#include "platform/window/rgba8.h"
#include "platform/window/texture_atlas.h"

namespace platform {

struct UiVertex {
  float x, y;  // screen pixels, origin bottom-left
  float u, v;
  Rgba8 color;
};

// An upright quad of the batch: its corners, the texture coordinates at its edges, its colour.
struct UprightQuad {
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;  // at x0, y0, x1, y1
  Rgba8 color;
};

// The piece's quad when it is two triangles filling an upright rectangle, of one colour, with
// texture coordinates that follow x and y alone.
bool uprightQuad(const UiVertex* v, std::size_t count, UprightQuad& out);

class UiBatch {
 public:
  struct Run {
    std::uint32_t texture;
    std::size_t first, count;  // in vertices
  };
  struct Piece {
    std::uint32_t texture;
    std::size_t first, count;  // in vertices
    DrawnThing thing;          // its box in screen pixels, origin bottom-left
  };

  void clear();
  // Appends triangles (three vertices each) drawn with a texture.
  void triangles(std::uint32_t texture, const UiVertex* v, std::size_t count);
  void quad(std::uint32_t texture, const Rect& r, const UvRect& uv, Rgba8 color);

  // Whether a piece is drawn in opaque plain colour (`plain`, the atlas's white patch): whatever
  // it covers is replaced, not blended with.
  bool plainOpaque(const Piece& piece, const AtlasSlot& plain) const;
  // The last piece that hides everything drawn before it on a w x h screen: an opaque plain
  // colour (`plain`, the atlas's white patch) over two triangles that fill a rectangle holding
  // the whole screen. None when no piece does.
  std::optional<std::size_t> lastCover(const AtlasSlot& plain, int w, int h) const;
  // Forgets the pieces before `piece` (what a cover hides); the rest keep their order.
  void dropBefore(std::size_t piece);

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  const std::vector<Run>& runs() const { return runs_; }
  const std::vector<Piece>& pieces() const { return pieces_; }

 private:
  std::vector<UiVertex> vertices_;
  std::vector<Run> runs_;
  std::vector<Piece> pieces_;
};

}  // namespace platform
