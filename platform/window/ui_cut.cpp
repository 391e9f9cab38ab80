#include "platform/window/ui_cut.h"

#include <algorithm>

#include "platform/window/frame_diff.h"

namespace platform {

namespace {

// Past this many parts a piece is left with what it has: a few more cuts would save little of
// its area and cost more vertices than they spare pixels. What is left is still all it shows.
constexpr std::size_t kMostParts = 24;
// Opaque pieces looked at for hiding what is beneath them; later ones are drawn over as usual.
constexpr std::size_t kMostOccluders = 512;
// An opaque piece showing at least this many pixels is drawn without blending: the same pixels
// (its colour replaces what is beneath), without reading the picture back; smaller ones stay in
// the blended run around them rather than cost a draw of their own.
constexpr float kSolidArea = 128 * 128;

}  // namespace

void UiCut::prepare(const UiBatch& batch, const AtlasSlot& plain) {
  batch_ = &batch;
  const std::vector<UiBatch::Piece>& pieces = batch.pieces();
  quads_.resize(pieces.size());
  upright_.assign(pieces.size(), 0);
  opaque_.assign(pieces.size(), 0);
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const UiBatch::Piece& piece = pieces[k];
    if (!uprightQuad(&batch.vertices()[piece.first], piece.count, quads_[k])) continue;
    upright_[k] = 1;
    opaque_[k] = batch.plainOpaque(piece, plain) ? 1 : 0;
  }
}

void UiCut::build(const PixelRect* within) {
  vertices_.clear();
  runs_.clear();
  occluders_.clear();
  parts_.clear();
  cut_ = hidden_ = 0;
  if (!batch_) return;
  const std::vector<UiBatch::Piece>& pieces = batch_->pieces();
  const std::vector<UiVertex>& all = batch_->vertices();
  if (upright_.size() != pieces.size()) return;  // not prepared for this batch
  of_.assign(pieces.size(), Part{});
  // Last to first: each piece meets the opaque pieces drawn after it.
  for (std::size_t k = pieces.size(); k-- > 0;) {
    const UiBatch::Piece& piece = pieces[k];
    // Outside the box nothing is drawn, so nothing there hides anything either.
    if (within && !overlaps(piece.thing.box, *within)) continue;
    if (upright_[k] == 0) continue;
    const UprightQuad& q = quads_[k];
    if (!occluders_.empty()) {
      left_.assign(1, {q.x0, q.y0, q.x1, q.y1});
      bool touched = false;
      for (const Box& o : occluders_) {
        if (left_.empty() || left_.size() > kMostParts) break;
        if (o.x0 >= q.x1 || o.x1 <= q.x0 || o.y0 >= q.y1 || o.y1 <= q.y0) continue;
        next_.clear();
        for (const Box& a : left_) {
          if (o.x0 >= a.x1 || o.x1 <= a.x0 || o.y0 >= a.y1 || o.y1 <= a.y0) {
            next_.push_back(a);
            continue;
          }
          touched = true;
          // What lies below and above the opaque one across the whole width, then beside it.
          if (a.y0 < o.y0) next_.push_back({a.x0, a.y0, a.x1, o.y0});
          if (o.y1 < a.y1) next_.push_back({a.x0, o.y1, a.x1, a.y1});
          const float y0 = std::max(a.y0, o.y0), y1 = std::min(a.y1, o.y1);
          if (a.x0 < o.x0) next_.push_back({a.x0, y0, o.x0, y1});
          if (o.x1 < a.x1) next_.push_back({o.x1, y0, a.x1, y1});
        }
        left_.swap(next_);
      }
      if (touched) {
        of_[k] = {parts_.size(), left_.size(), false};
        parts_.insert(parts_.end(), left_.begin(), left_.end());
        ++cut_;
        if (left_.empty()) ++hidden_;
      }
    }
    if (opaque_[k] != 0 && occluders_.size() < kMostOccluders) {
      // Largest first: the big layers take the most of a piece in the fewest parts, before the
      // small ones (a building's windows) break what is left into many.
      const Box o{q.x0, q.y0, q.x1, q.y1};
      auto larger = [](const Box& a, const Box& b) { return areaOf(a) > areaOf(b); };
      occluders_.insert(std::upper_bound(occluders_.begin(), occluders_.end(), o, larger), o);
    }
  }
  auto add = [&](std::uint32_t texture, const UiVertex* v, std::size_t count, bool solid) {
    if (count == 0) return;
    if (runs_.empty() || runs_.back().texture != texture || runs_.back().solid != solid)
      runs_.push_back({texture, vertices_.size(), 0, solid});
    vertices_.insert(vertices_.end(), v, v + count);
    runs_.back().count += count;
  };
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const UiBatch::Piece& piece = pieces[k];
    if (within && !overlaps(piece.thing.box, *within)) continue;
    const Part& part = of_[k];
    const bool opaquePiece = opaque_[k] != 0;
    const UprightQuad& q = quads_[k];
    if (part.whole) {
      const bool solid = opaquePiece && areaOf({q.x0, q.y0, q.x1, q.y1}) >= kSolidArea;
      add(piece.texture, &all[piece.first], piece.count, solid);
      continue;
    }
    float shown = 0;
    for (std::size_t i = part.first; i < part.first + part.count; ++i) shown += areaOf(parts_[i]);
    const bool solid = opaquePiece && shown >= kSolidArea;
    // Texture coordinates where a part's edges fall, exact at the quad's own edges.
    auto uAt = [&](float x) {
      if (x == q.x0) return q.u0;
      if (x == q.x1) return q.u1;
      return q.u0 + (x - q.x0) * (q.u1 - q.u0) / (q.x1 - q.x0);
    };
    auto vAt = [&](float y) {
      if (y == q.y0) return q.v0;
      if (y == q.y1) return q.v1;
      return q.v0 + (y - q.y0) * (q.v1 - q.v0) / (q.y1 - q.y0);
    };
    for (std::size_t i = part.first; i < part.first + part.count; ++i) {
      const Box& b = parts_[i];
      const UiVertex a{b.x0, b.y0, uAt(b.x0), vAt(b.y0), q.color},
          c{b.x1, b.y0, uAt(b.x1), vAt(b.y0), q.color};
      const UiVertex d{b.x1, b.y1, uAt(b.x1), vAt(b.y1), q.color},
          e{b.x0, b.y1, uAt(b.x0), vAt(b.y1), q.color};
      const UiVertex six[] = {a, c, d, a, d, e};
      add(piece.texture, six, 6, solid);
    }
  }
}

}  // namespace platform
