// Texture pages that pictures and glyphs are packed into, so that the whole interface draws
// from one texture in one draw call. A picture too large to share a page gets a page of its own.
// When the pages run out, everything is dropped at the start of the next frame and packed anew
// (the owners of slots notice through the generation number).
//
// This is the window's one cache that grows with play: a page is added, 4 MiB at a time, when new
// pictures (each stage's preview and background as the stages go by) no longer fit, and pages are
// only dropped when they run out. It is bounded: at most kMaxSharedPages + kMaxOwnPages pages of
// kPageSize x kPageSize RGBA, 144 MiB (held in the process's memory by a software renderer).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/window/gl_api.h"

namespace platform {

// Texture coordinates with `vBottom` at the picture's lowest row, as the screen has Y up.
struct UvRect {
  float u0 = 0, vBottom = 0, u1 = 1, vTop = 1;
};

struct AtlasSlot {
  std::uint32_t texture = 0;
  UvRect uv;
};

class TextureAtlas {
 public:
  static constexpr int kPageSize = 1024;
  static constexpr int kMaxSharedPages = 12;
  static constexpr int kMaxOwnPages = 24;

  explicit TextureAtlas(GlApi& gl) : gl_(gl) {}
  ~TextureAtlas();
  TextureAtlas(const TextureAtlas&) = delete;
  TextureAtlas& operator=(const TextureAtlas&) = delete;

  // Stores RGBA pixels (rows top first); nullopt when there is no room this frame. Edge pixels
  // are repeated into a one-pixel border so that filtering never picks up a neighbour.
  std::optional<AtlasSlot> insert(int w, int h, const std::uint8_t* rgba);
  // A slot for plain colour: a patch of white pixels.
  AtlasSlot white();
  // Empties every page if the last frame ran out of room, or if the pages were let go.
  void beginFrame();
  // Lets every page go at the start of the next frame, so that what the pages held for a scene
  // that has gone gives its memory back; what is drawn afterwards is packed anew.
  void releaseAtNextFrame() { release_ = true; }
  std::uint32_t generation() const { return generation_; }
  bool exhausted() const { return exhausted_; }
  std::size_t pageCount() const { return pages_.size(); }

 private:
  struct Shelf {
    int y, height, x;
  };
  struct Page {
    std::uint32_t texture = 0;
    int width = 0, height = 0;
    std::vector<Shelf> shelves;
    int nextY = 0;
    bool shared = true;
  };
  GlApi& gl_;
  std::vector<Page> pages_;
  std::optional<AtlasSlot> white_;
  std::uint32_t generation_ = 1;
  bool exhausted_ = false;
  bool release_ = false;

  Page& newPage(int w, int h, bool shared);
  static std::optional<std::pair<int, int>> place(Page& p, int w, int h);
  AtlasSlot upload(Page& p, int x, int y, int w, int h, const std::uint8_t* rgba);
  void clear();
};

}  // namespace platform
