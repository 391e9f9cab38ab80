/*
 * Packs RGBA pictures into GL texture pages and returns slots with their texture and coordinates.
 * Small pictures share pages through shelf packing, and large ones get a page cut to their size.
 * Running out of pages only sets a flag; the pages are dropped at the next beginFrame, so slots
 * already handed out stay good for the current frame. The generation number then rises, which
 * tells holders of slots to discard them.
 */
#include "platform/window/texture_atlas.h"

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform {

TextureAtlas::~TextureAtlas() { clear(); }

// The white slot goes too, since it points into a deleted page. The GL context must be current
// here, also when the destructor calls it.
void TextureAtlas::clear() {
  for (Page& p : pages_) gl_.DeleteTextures(1, &p.texture);
  pages_.clear();
  white_.reset();
}

void TextureAtlas::beginFrame() {
  if (!exhausted_ && !release_) return;
  clear();
#ifdef __GLIBC__
  // The pages were big blocks of the heap; the allocator keeps freed ones unless told.
  if (release_) malloc_trim(0);
#endif
  exhausted_ = release_ = false;
  ++generation_;
}

// The returned reference points into a vector, so adding another page may invalidate it; callers
// use it at once.
TextureAtlas::Page& TextureAtlas::newPage(int w, int h, bool shared) {
  Page p;
  p.width = w;
  p.height = h;
  p.shared = shared;
  gl_.GenTextures(1, &p.texture);
  gl_.BindTexture(GL_TEXTURE_2D, p.texture);
  // Zeroed on purpose: glyphs rely on the transparent gaps between slots.
  std::vector<std::uint8_t> zeros(static_cast<std::size_t>(w) * h * 4, 0);
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, zeros.data());
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  pages_.push_back(std::move(p));
  return pages_.back();
}

// Shelf packing: pictures go on the first shelf tall enough with room left, else on a new shelf.
std::optional<std::pair<int, int>> TextureAtlas::place(Page& p, int w, int h) {
  // A picture must fill at least three quarters of a shelf's height, so that low ones do not waste
  // tall shelves: a shelf of 40 takes heights 30 to 40.
  for (Shelf& s : p.shelves)
    if (h <= s.height && s.x + w <= p.width && h * 4 >= s.height * 3) {
      int x = s.x;
      s.x += w;
      return std::make_pair(x, s.y);
    }
  if (p.nextY + h > p.height || w > p.width) return std::nullopt;
  p.shelves.push_back({p.nextY, h, w});
  p.nextY += h;
  return std::make_pair(0, p.shelves.back().y);
}

AtlasSlot TextureAtlas::upload(Page& p, int x, int y, int w, int h, const std::uint8_t* rgba) {
  // The padded copy: one pixel of repeated edge on every side.
  int pw = w + 2, ph = h + 2;
  std::vector<std::uint8_t> padded(static_cast<std::size_t>(pw) * ph * 4);
  for (int row = 0; row < ph; ++row) {
    // Clamping repeats the border: for h = 3, rows 0 to 4 read source rows 0, 0, 1, 2, 2.
    int sy = std::clamp(row - 1, 0, h - 1);
    for (int col = 0; col < pw; ++col) {
      int sx = std::clamp(col - 1, 0, w - 1);
      const std::uint8_t* s = rgba + (static_cast<std::size_t>(sy) * w + sx) * 4;
      std::copy(s, s + 4, &padded[(static_cast<std::size_t>(row) * pw + col) * 4]);
    }
  }
  gl_.BindTexture(GL_TEXTURE_2D, p.texture);
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl_.TexSubImage2D(GL_TEXTURE_2D, 0, x, y, pw, ph, GL_RGBA, GL_UNSIGNED_BYTE, padded.data());
  float fw = static_cast<float>(p.width), fh = static_cast<float>(p.height);
  // Texture row y holds the picture's top row, so the top is the smaller v.
  AtlasSlot slot;
  slot.texture = p.texture;
  // The coordinates leave out the border. A 30 x 20 picture at (0, 0) on a 1024 page spans u from
  // 1/1024 to 31/1024, with its top at v 1/1024 and its bottom at 21/1024.
  slot.uv = {(x + 1) / fw, (y + 1 + h) / fh, (x + 1 + w) / fw, (y + 1) / fh};
  return slot;
}

std::optional<AtlasSlot> TextureAtlas::insert(int w, int h, const std::uint8_t* rgba) {
  // Empty input is refused without setting the exhausted flag, so it does not cause the pages to
  // be dropped.
  if (w <= 0 || h <= 0 || !rgba) return std::nullopt;
  int pw = w + 2, ph = h + 2;
  // The border counts: a side of 510 pads to 512 and still shares a page, while 511 gets its own.
  if (pw > kPageSize / 2 || ph > kPageSize / 2) {
    auto ownPages = std::count_if(pages_.begin(), pages_.end(), [](const Page& p) { return !p.shared; });
    if (ownPages >= kMaxOwnPages) {
      exhausted_ = true;
      return std::nullopt;
    }
    Page& own = newPage(pw, ph, false);
    return upload(own, 0, 0, w, h, rgba);
  }
  for (Page& p : pages_)
    if (p.shared)
      if (auto at = place(p, pw, ph)) return upload(p, at->first, at->second, w, h, rgba);
  auto shared = std::count_if(pages_.begin(), pages_.end(), [](const Page& p) { return p.shared; });
  if (shared >= kMaxSharedPages) {
    exhausted_ = true;
    return std::nullopt;
  }
  Page& p = newPage(kPageSize, kPageSize, true);
  // Cannot fail on a fresh page, as both padded sides are at most half the page, so the result is
  // used unchecked.
  auto at = place(p, pw, ph);
  return upload(p, at->first, at->second, w, h, rgba);
}

AtlasSlot TextureAtlas::white() {
  if (!white_) {
    std::vector<std::uint8_t> px(4 * 4 * 4, 255);
    white_ = insert(4, 4, px.data());
    // With no room, an empty slot is remembered, so later calls do not retry until the pages are
    // cleared.
    if (!white_) white_ = AtlasSlot{};
  }
  return *white_;
}

}  // namespace platform
