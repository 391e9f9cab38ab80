// The interface as it shows: every piece in its order, less what the opaque rectangles drawn
// after it hide. A film of full-screen layers (the house video) otherwise has the software
// renderer fill each pixel once per layer; cut, each pixel is filled by its topmost opaque piece
// and what is blended over that, and no depth is needed to tell which.
//
// Cutting changes no pixel: the rectangles left of a piece meet the opaque one exactly along its
// edges, so every pixel is covered by one of them as before, and what the opaque piece covers it
// replaces anyway. Only upright quads of one colour are cut (their texture coordinates follow x
// and y alone, so a part of one samples the picture where the whole did); the rest are drawn
// whole, which is never wrong, only dearer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/window/letterbox.h"
#include "platform/window/ui_batch.h"

namespace platform {

class UiCut {
 public:
  struct Run {
    std::uint32_t texture;
    std::size_t first, count;  // in vertices
    bool solid;                // opaque: drawn without blending
  };
  // Reads the frame's pieces once: which are upright quads, and which of those are opaque in the
  // plain colour `plain` (the atlas's white patch). The batch must stay as it is until the next
  // `prepare`.
  void prepare(const UiBatch& batch, const AtlasSlot& plain);
  // Lays out the prepared pieces (only those touching `within`, when given), each less what the
  // later opaque ones hide.
  void build(const PixelRect* within = nullptr);

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  const std::vector<Run>& runs() const { return runs_; }
  // Pieces that lost some or all of their area, and those left out altogether.
  std::size_t cutPieces() const { return cut_; }
  std::size_t hiddenPieces() const { return hidden_; }

 private:
  struct Box {
    float x0, y0, x1, y1;
  };
  static float areaOf(const Box& b) { return (b.x1 - b.x0) * (b.y1 - b.y0); }
  struct Part {
    std::size_t first = 0, count = 0;  // in parts_, or none: the piece is drawn whole
    bool whole = true;
  };
  std::vector<UiVertex> vertices_;
  std::vector<Run> runs_;
  std::vector<Box> occluders_, left_, next_, parts_;
  std::vector<Part> of_;
  const UiBatch* batch_ = nullptr;
  std::vector<UprightQuad> quads_;
  std::vector<char> upright_, opaque_;  // of each piece
  std::size_t cut_ = 0, hidden_ = 0;
};

}  // namespace platform
