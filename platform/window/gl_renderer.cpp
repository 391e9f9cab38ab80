#include "platform/window/gl_renderer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/mesh_renderer.h"
#include "platform/scene.h"
#include "platform/window/canvas_painter.h"
#include "platform/window/shaders.h"
#include "platform/window/ui_pen.h"
#include "platform/window/view_math.h"

namespace platform {

namespace {

// The offset is passed as a pointer because GL reads that argument as a byte offset into the bound
// array buffer. The vertex array and buffer must both be bound before this call.
void attribute(GlApi& gl, GLuint index, GLint size, GLenum type, bool normalized, GLsizei stride,
               std::size_t offset) {
  gl.EnableVertexAttribArray(index);
  gl.VertexAttribPointer(index, size, type, normalized ? GL_TRUE : GL_FALSE, stride,
                         reinterpret_cast<const void*>(offset));
}

}  // namespace

GlRenderer::GlRenderer(bool es) : es_(es), layer_(gl_), kept_(gl_), interfaceLayer_(gl_) {}

GlRenderer::~GlRenderer() {
  // The GPU objects go before the context does (the window owns the context and outlives this).
  copyFloor_.reset();
  if (gl_.DeleteSync)
    for (GLsync f : fences_) gl_.DeleteSync(f);
  fences_.clear();
  sprites_.reset();
  text_.reset();
  atlas_.reset();
  meshProgram_.reset();
  overLayerProgram_.reset();
  uiProgram_.reset();
  if (!gl_.DeleteBuffers || !gl_.DeleteVertexArrays) return;  // set-up stopped before GL was found
  for (GeometryBuffers* b : {&solid_, &blended_}) {
    if (b->vao) gl_.DeleteVertexArrays(1, &b->vao);
    GLuint buffers[] = {b->vbo, b->ebo};
    gl_.DeleteBuffers(2, buffers);
  }
  if (uiVao_) gl_.DeleteVertexArrays(1, &uiVao_);
  if (uiVbo_) gl_.DeleteBuffers(1, &uiVbo_);
}

std::unique_ptr<GlRenderer> GlRenderer::create(bool es, std::function<void(const std::string&)> log,
                                               std::string& error) {
  std::unique_ptr<GlRenderer> r(new GlRenderer(es));
  r->log_ = std::move(log);
  if (!r->init(error)) return nullptr;
  return r;
}

void GlRenderer::setLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }

void GlRenderer::logLine(const std::string& line) const {
  if (log_) log_(line);
}

bool GlRenderer::init(std::string& error) {
  std::string missing = gl_.load();
  if (!missing.empty()) {
    error = "OpenGL function " + missing + " is not available";
    return false;
  }
  if (const GLubyte* v = gl_.GetString(GL_VERSION)) version_ = reinterpret_cast<const char*>(v);
  meshProgram_ = std::make_unique<ShaderProgram>(gl_);
  uiProgram_ = std::make_unique<ShaderProgram>(gl_);
  if (!meshProgram_->build(es_, shaders::kMeshVertex, shaders::kMeshFragment, error)) return false;
  if (!uiProgram_->build(es_, shaders::kUiVertex, shaders::kUiFragment, error)) return false;
  meshViewProj_ = meshProgram_->uniform("uViewProj");
  overLayerProgram_ = std::make_unique<ShaderProgram>(gl_);
  if (!overLayerProgram_->build(es_, shaders::kMeshVertex, shaders::kMeshOverLayerFragment, error))
    return false;
  overLayerViewProj_ = overLayerProgram_->uniform("uViewProj");
  overLayerDepth_ = overLayerProgram_->uniform("uDepth");
  overLayerOrigin_ = overLayerProgram_->uniform("uOrigin");
  uiProj_ = uiProgram_->uniform("uProj");
  uiAtlas_ = uiProgram_->uniform("uAtlas");
  if (!layer_.init(es_, error) || !kept_.init(es_, error) || !interfaceLayer_.init(es_, error)) return false;

  for (GeometryBuffers* b : {&solid_, &blended_}) {
    gl_.GenVertexArrays(1, &b->vao);
    gl_.BindVertexArray(b->vao);
    gl_.GenBuffers(1, &b->vbo);
    gl_.GenBuffers(1, &b->ebo);
    gl_.BindBuffer(GL_ARRAY_BUFFER, b->vbo);
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, b->ebo);
    auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    attribute(gl_, 0, 3, GL_FLOAT, false, stride, offsetof(MeshVertex, x));
    attribute(gl_, 1, 3, GL_FLOAT, false, stride, offsetof(MeshVertex, nx));
    attribute(gl_, 2, 4, GL_UNSIGNED_BYTE, true, stride, offsetof(MeshVertex, color));
  }
  gl_.GenVertexArrays(1, &uiVao_);
  gl_.BindVertexArray(uiVao_);
  gl_.GenBuffers(1, &uiVbo_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  auto stride = static_cast<GLsizei>(sizeof(UiVertex));
  attribute(gl_, 0, 2, GL_FLOAT, false, stride, offsetof(UiVertex, x));
  attribute(gl_, 1, 2, GL_FLOAT, false, stride, offsetof(UiVertex, u));
  attribute(gl_, 2, 4, GL_UNSIGNED_BYTE, true, stride, offsetof(UiVertex, color));
  gl_.BindVertexArray(0);

  atlas_ = std::make_unique<TextureAtlas>(gl_);
  fonts_ = std::make_unique<FontSet>([this](const std::string& l) { logLine(l); });
  text_ = std::make_unique<TextAtlas>(*fonts_, *atlas_);
  sprites_ = std::make_unique<SpriteCache>(*atlas_, [this](const std::string& l) { logLine(l); });
  GLenum err = gl_.GetError();
  if (err != GL_NO_ERROR) {
    error = "OpenGL error " + std::to_string(err) + " while setting up the renderer";
    return false;
  }
  return true;
}

void GlRenderer::draw(const FrameScene& frame) {
  drawCalls_ = 0;
  worldTriangles_ = 0;
  usedInterfaceCut_ = false;
  covered_ = false;
  usedLayer_ = false;
  usedKept_ = false;
  usedInterfaceLayer_ = false;
  redrawnPixels_ = static_cast<std::int64_t>(frame.viewport.w) * frame.viewport.h;
  // A scene of another name keeps little of what the last one drew (an ending's pictures and
  // titles, say): the atlas starts over with what this one draws, and the rest is given back.
  const std::string sceneName = frame.scene ? frame.scene->name() : std::string();
  if (sceneName != lastSceneName_) {
    if (!lastSceneName_.empty()) atlas_->releaseAtNextFrame();
    lastSceneName_ = sceneName;
    interfaceLayer_.release();
    lastInterfaceKey_ = 0;
  }
  atlas_->beginFrame();
  const PixelRect& vp = frame.viewport;
  Color bg = frame.camera ? frame.camera->background : Color{0, 0, 0, 1};
  bool world = frame.scene && frame.camera;
  if (world) {
    const Transform& ct = frame.camera->gameObject().transform();
    view_.position = ct.position() + frame.viewShake;
    view_.rotation = ct.rotation();
    view_.fieldOfView = frame.camera->fieldOfView;
    view_.nearClip = frame.camera->nearClip;
    view_.farClip = frame.camera->farClip;
    view_.viewport = vp;
    view_.compute();
    gatherWorldItems(*frame.scene, view_, items_);
    settle_.update(items_);
    particles_.sync(frame.scene->particles());
  } else {
    items_.clear();
    settle_.clear();
    layer_.invalidate();
  }
  // The interface is laid out (and its new pictures and glyphs packed) before anything is drawn,
  // so that the frame's list of what it draws is whole before it is compared.
  buildInterface(frame);
  if (!straightforward_) {
    // What an opaque cover of the whole screen hides (the world and the interface beneath a
    // full-screen video) cannot show: it is neither drawn nor compared.
    if (auto cover = ui_.lastCover(atlas_->white(), vp.w, vp.h)) {
      ui_.dropBefore(*cover);
      world = false;
      covered_ = true;
    }
    cut_.prepare(ui_, atlas_->white());
  }
  if (gl_.clearWindowFirst) clearWindow(frame);
  if (straightforward_ || !keptFrameOn_ || !drawKept(frame, bg, world)) drawDirect(frame, bg, world);
  gl_.Disable(GL_SCISSOR_TEST);
}

// The whole window, before anything of the frame is written to it (where a copy into a window
// that has not been drawn on this frame would be lost).
void GlRenderer::clearWindow(const FrameScene& frame) {
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl_.Viewport(0, 0, frame.drawableW, frame.drawableH);
  gl_.Disable(GL_SCISSOR_TEST);
  gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  gl_.DepthMask(GL_TRUE);
  gl_.ClearColor(0, 0, 0, 1);
  gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::clearBars(const FrameScene& frame) {
  const PixelRect& vp = frame.viewport;
  if (vp == PixelRect{0, 0, frame.drawableW, frame.drawableH}) return;
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl_.Viewport(0, 0, frame.drawableW, frame.drawableH);
  gl_.Disable(GL_SCISSOR_TEST);
  gl_.ClearColor(0, 0, 0, 1);
  gl_.Clear(GL_COLOR_BUFFER_BIT);  // the bars
}

void GlRenderer::drawDirect(const FrameScene& frame, const Color& bg, bool world) {
  const PixelRect& vp = frame.viewport;
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl_.Disable(GL_SCISSOR_TEST);
  gl_.DepthMask(GL_TRUE);
  clearBars(frame);
  usedLayer_ = world && !straightforward_ && drawThroughLayer(frame, bg);
  if (!usedLayer_) {
    // Everything of the game stays inside its viewport.
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl_.Viewport(vp.x, vp.y, vp.w, vp.h);
    gl_.Scissor(vp.x, vp.y, vp.w, vp.h);
    gl_.Enable(GL_SCISSOR_TEST);
    // Beneath an interface that covers it all, the clear would only be painted over.
    if (!covered_) {
      gl_.ClearColor(bg.r, bg.g, bg.b, 1);
      gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (world) {
      batchItems(Pick::All, straightforward_);
      addParticles(frame);
      useMeshProgram();
      drawBatches();
    }
  }
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl_.Viewport(vp.x, vp.y, vp.w, vp.h);
  gl_.Scissor(vp.x, vp.y, vp.w, vp.h);
  gl_.Enable(GL_SCISSOR_TEST);
  usedInterfaceLayer_ = world && !straightforward_ && interfaceFromLayer(frame);
  if (!usedInterfaceLayer_) drawInterface(frame);
}

// Draws the interface from its layer, made first if the interface has held still since the last
// frame; false (nothing drawn) while it changes. The pieces are blended into a clear target with
// the interface's own blending, which leaves each pixel's colour premultiplied by its cover and
// the cover in alpha; that over the world (one, one minus alpha) is the pieces blended in order.
bool GlRenderer::interfaceFromLayer(const FrameScene& frame) {
  const PixelRect& vp = frame.viewport;
  const std::vector<UiBatch::Piece>& pieces = ui_.pieces();
  if (pieces.empty()) return false;
  std::uint64_t key = combineKeys(
      combineKeys(static_cast<std::uint64_t>(vp.w), static_cast<std::uint64_t>(vp.h)), atlas_->generation());
  for (const UiBatch::Piece& piece : pieces) key = combineKeys(key, piece.thing.hash);
  if (!interfaceLayer_.holds(key)) {
    const bool heldStill = key == lastInterfaceKey_;
    lastInterfaceKey_ = key;
    if (!heldStill || !interfaceLayer_.beginDrawing(vp.w, vp.h)) return false;
    gl_.ClearColor(0, 0, 0, 0);
    gl_.Clear(GL_COLOR_BUFFER_BIT);
    drawInterface(frame);
    interfaceLayer_.finishDrawing(key);
    std::vector<DrawnThing> covered;
    covered.reserve(pieces.size());
    for (const UiBatch::Piece& piece : pieces) covered.push_back(piece.thing);
    interfaceBoxes_ = changedBoxes({}, covered, {0, 0, vp.w, vp.h}, 8);
    composite_.clear();
    const float w = static_cast<float>(vp.w), h = static_cast<float>(vp.h);
    for (const PixelRect& b : interfaceBoxes_) {
      const Rect r{static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.w),
                   static_cast<float>(b.h)};
      composite_.quad(interfaceLayer_.colourTexture(), r,
                      {r.x / w, r.y / h, (r.x + r.w) / w, (r.y + r.h) / h}, {});
    }
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl_.Viewport(vp.x, vp.y, vp.w, vp.h);
    gl_.Scissor(vp.x, vp.y, vp.w, vp.h);
    gl_.Enable(GL_SCISSOR_TEST);
  }
  useUiProgram(frame);
  gl_.Disable(GL_DEPTH_TEST);
  gl_.Enable(GL_BLEND);
  gl_.BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  drawUiRuns(uiVao_, uiVbo_, composite_.vertices().data(), composite_.vertices().size() * sizeof(UiVertex),
             composite_.runs());
  gl_.Disable(GL_BLEND);
  gl_.BindTexture(GL_TEXTURE_2D, 0);
  return true;
}

namespace {

std::uint64_t mixWord(std::uint64_t h, std::uint32_t word) {
  h ^= word;
  h *= 0x9e3779b97f4a7c15ull;
  return h ^ (h >> 29);
}

std::uint64_t mixFloat(std::uint64_t h, float f) {
  std::uint32_t w = 0;
  std::memcpy(&w, &f, sizeof w);
  return mixWord(h, w);
}

}  // namespace

std::uint64_t GlRenderer::listThings(const FrameScene& frame, const Color& bg, bool world) {
  things_.clear();
  std::uint64_t key = mixWord(mixWord(0x2545f4914f6cdd1dull, static_cast<std::uint32_t>(frame.viewport.w)),
                              static_cast<std::uint32_t>(frame.viewport.h));
  key = mixWord(key, atlas_->generation());
  if (world) {
    // The view and the background decide every pixel of the world: a change of either is a
    // change everywhere.
    key = combineKeys(key, view_.key());
    const Rgba8 b = toRgba8(bg);
    key = mixWord(key, (std::uint32_t{b.r} << 16) | (std::uint32_t{b.g} << 8) | b.b);
    for (const WorldItem& item : items_) things_.push_back({item.key, item.box});
    particles_.forEachLive([&](const ParticleSim::Live& p) {
      std::uint64_t h = 0x6a09e667f3bcc909ull;
      for (float f :
           {p.position.x, p.position.y, p.position.z, p.size, p.color.r, p.color.g, p.color.b, p.color.a})
        h = mixFloat(h, f);
      things_.push_back({h, view_.screenBox(p.position, p.size * 0.7072f)});
    });
  } else {
    key = mixWord(key, 1);
  }
  for (const UiBatch::Piece& piece : ui_.pieces()) things_.push_back(piece.thing);
  return key;
}

bool GlRenderer::drawKept(const FrameScene& frame, const Color& bg, bool world) {
  const PixelRect& vp = frame.viewport;
  const PixelRect whole{0, 0, vp.w, vp.h};
  const std::uint64_t key = listThings(frame, bg, world);
  const std::int64_t wholeArea = static_cast<std::int64_t>(vp.w) * vp.h;
  // Past this share of the picture, drawing it all at once costs about as much as the boxes.
  const std::int64_t fullArea = wholeArea * 3 / 5;
  std::vector<PixelRect> boxes;
  bool full = !kept_.holds(key);
  if (!full) {
    boxes = changedBoxes(keptThings_, things_, whole);
    full = areaOf(boxes) > fullArea;
  }
  if (full) {
    // While the picture goes on changing all over, the copy would only add to a full draw: the
    // window gets the frame straight, and the target is brought up to date once it holds still.
    const bool moving =
        !lastValid_ || lastKey_ != key || areaOf(changedBoxes(lastThings_, things_, whole)) > fullArea;
    lastThings_ = things_;
    lastKey_ = key;
    lastValid_ = true;
    if (moving) return false;
    boxes = {whole};
  }
  if (!kept_.beginDrawing(vp.w, vp.h)) {
    keptFrameOn_ = false;  // the driver cannot make the target: every frame straight from now on
    return false;
  }
  usedKept_ = true;
  redrawnPixels_ = areaOf(boxes);
  // The settled scenery comes from its layer, colour and depth, so that only what moves is
  // drawn again inside the boxes.
  usedLayer_ = world && layerHolds(frame, bg);
  kept_.beginDrawing(vp.w, vp.h);  // the layer may have been drawn just now
  for (const PixelRect& box : boxes) {
    gl_.Scissor(box.x, box.y, box.w, box.h);
    gl_.DepthMask(GL_TRUE);
    if (usedLayer_) {
      layer_.copyBoxTo(kept_.framebuffer(), box);
      drawCalls_ += 2;
    } else if (!covered_) {
      gl_.ClearColor(bg.r, bg.g, bg.b, 1);
      gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (world) {
      batchItems(usedLayer_ ? Pick::Moving : Pick::All, false, &box);
      addParticles(frame, &box);
      useMeshProgram();
      drawBatches();
    }
    drawInterface(frame, &box);
  }
  kept_.finishDrawing(key);
  keptThings_ = things_;
  lastThings_ = things_;
  lastKey_ = key;
  lastValid_ = true;
  clearBars(frame);
  kept_.copyColourTo(vp);
  ++drawCalls_;
  return true;
}

bool GlRenderer::layerHolds(const FrameScene& frame, const Color& bg) {
  const PixelRect& vp = frame.viewport;
  std::uint64_t viewKey = view_.key();
  viewKey = combineKeys(viewKey, (static_cast<std::uint64_t>(toRgba8(bg).r) << 16) |
                                     (static_cast<std::uint64_t>(toRgba8(bg).g) << 8) | toRgba8(bg).b);
  bool viewHeld = viewKey == lastViewKey_;
  lastViewKey_ = viewKey;
  std::uint64_t key = viewKey;
  std::size_t settled = 0;
  for (const WorldItem& item : items_)
    if (item.settled) {
      key = combineKeys(key, item.key);
      ++settled;
    }
  if (settled == 0) return false;
  if (!layer_.holds(key)) {
    // While the view moves the layer would be stale by the next frame: draw in full until the
    // view holds still for a frame, then draw the layer once.
    if (!viewHeld || !layer_.beginDrawing(vp.w, vp.h)) return false;
    gl_.ClearColor(bg.r, bg.g, bg.b, 1);
    gl_.DepthMask(GL_TRUE);
    gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    batchItems(Pick::Settled, false);
    useMeshProgram();
    drawBatches();
    layer_.finishDrawing(key);
    ++sceneryDraws_;
  }
  return true;
}

bool GlRenderer::drawThroughLayer(const FrameScene& frame, const Color& bg) {
  const PixelRect& vp = frame.viewport;
  if (!layerHolds(frame, bg)) return false;
  layer_.copyColourTo(vp);
  ++drawCalls_;

  batchItems(Pick::Moving, false);
  addParticles(frame);
  // The moving shapes are drawn only inside the box they can cover, and only there does the
  // layer's depth come back for them to be hidden behind the scenery.
  int x0 = vp.w, y0 = vp.h, x1 = 0, y1 = 0;
  auto cover = [&](const PixelRect& r) {
    if (r.w <= 0 || r.h <= 0) return;
    x0 = std::min(x0, r.x);
    y0 = std::min(y0, r.y);
    x1 = std::max(x1, r.x + r.w);
    y1 = std::max(y1, r.y + r.h);
  };
  for (const WorldItem& item : items_)
    if (!item.settled) cover(item.box);
  particles_.forEachLive(
      [&](const ParticleSim::Live& p) { cover(view_.screenBox(p.position, p.size * 0.7072f)); });
  if (x1 <= x0 || y1 <= y0) return true;
  if (solidBatch_.indices().empty()) {
    // Only blended shapes (particles, say) move: they write no depth, so the layer's depth
    // need not come into the window; each fragment is tested against it where it is drawn.
    gl_.UseProgram(overLayerProgram_->id());
    gl_.UniformMatrix4fv(overLayerViewProj_, 1, GL_FALSE, view_.viewProj.m);
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindTexture(GL_TEXTURE_2D, layer_.depthTexture());
    gl_.Uniform1i(overLayerDepth_, 0);
    gl_.Uniform2i(overLayerOrigin_, vp.x, vp.y);
    gl_.Scissor(vp.x + x0, vp.y + y0, x1 - x0, y1 - y0);
    gl_.Enable(GL_SCISSOR_TEST);
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_CULL_FACE);
    gl_.Enable(GL_BLEND);
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    drawGeometry(blended_, blendedBatch_);
    gl_.BindTexture(GL_TEXTURE_2D, 0);
    return true;
  }
  layer_.restoreDepth(vp, {x0, y0, x1 - x0, y1 - y0});
  ++drawCalls_;
  useMeshProgram();
  drawBatches();
  return true;
}

void GlRenderer::batchItems(Pick pick, bool straightforward, const PixelRect* within) {
  solidBatch_.clear();
  blendedBatch_.clear();
  order_.clear();
  auto picked = [&](const WorldItem& item) {
    if (within && !overlaps(item.box, *within)) return false;
    // What lies wholly outside the view draws no pixel (the straightforward way draws it anyway).
    if (!straightforward && (item.box.w <= 0 || item.box.h <= 0)) return false;
    return pick == Pick::All || (pick == Pick::Settled) == item.settled;
  };
  for (const WorldItem& item : items_)
    if (!item.blended && picked(item)) order_.push_back(&item);
  // Front to back, so that hidden fragments fail the depth test before they are shaded.
  if (!straightforward)
    std::stable_sort(order_.begin(), order_.end(),
                     [](const WorldItem* a, const WorldItem* b) { return a->depth < b->depth; });
  for (const WorldItem& item : items_)
    if (item.blended && picked(item)) order_.push_back(&item);
  for (const WorldItem* item : order_) {
    const MeshRenderer& m = *item->renderer;
    MeshBatch::Placement at = item->at;
    int slices = straightforward ? kMaxSlices : slicesForScreenRadius(item->screenRadius);
    const ShapeMesh& shape = shapes_.shape(m.primitive, m.size, at.shapeScale, slices);
    // See-through shapes are drawn with the blended pass, after every solid one.
    (item->blended ? blendedBatch_ : solidBatch_).addShape(shape, at, item->color, item->lit);
  }
}

void GlRenderer::addParticles(const FrameScene& frame, const PixelRect* within) {
  Quat view = frame.camera->gameObject().transform().rotation();
  Vec3 right = view.rotate({1, 0, 0}), up = view.rotate({0, 1, 0});
  particles_.forEachLive([&](const ParticleSim::Live& p) {
    if (within && !overlaps(view_.screenBox(p.position, p.size * 0.7072f), *within)) return;
    blendedBatch_.addBillboard(p.position, right, up, p.size * 0.5f, toRgba8(p.color));
  });
}

// Reads view_.viewProj, so view_.compute() must have run for this frame.
void GlRenderer::useMeshProgram() {
  gl_.UseProgram(meshProgram_->id());
  gl_.UniformMatrix4fv(meshViewProj_, 1, GL_FALSE, view_.viewProj.m);
}

void GlRenderer::drawBatches() {
  gl_.Enable(GL_DEPTH_TEST);
  gl_.DepthFunc(GL_LESS);
  gl_.DepthMask(GL_TRUE);
  gl_.Enable(GL_CULL_FACE);
  gl_.CullFace(GL_BACK);
  gl_.FrontFace(GL_CCW);
  gl_.Disable(GL_BLEND);
  drawGeometry(solid_, solidBatch_);
  gl_.Disable(GL_CULL_FACE);
  gl_.Enable(GL_BLEND);
  // The separate alpha factors keep the target opaque: alpha 0.5 over 1 gives 0.5 + 1 * 0.5 = 1,
  // where using source alpha for both would give 0.75.
  gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Blended shapes are tested against the solid depth but do not write their own, so they cannot
  // hide one another. The mask is turned back on afterwards because depth clears need it.
  gl_.DepthMask(GL_FALSE);
  drawGeometry(blended_, blendedBatch_);
  gl_.DepthMask(GL_TRUE);
  gl_.Disable(GL_DEPTH_TEST);
}

// The index upload needs no bind of its own, since binding the vertex array brings back b.ebo. An
// empty batch costs no draw call.
void GlRenderer::drawGeometry(GeometryBuffers& b, const MeshBatch& batch) {
  if (batch.indices().empty()) return;
  gl_.BindVertexArray(b.vao);
  gl_.BindBuffer(GL_ARRAY_BUFFER, b.vbo);
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertices().size() * sizeof(MeshVertex)),
                 batch.vertices().data(), GL_STREAM_DRAW);
  gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(batch.indices().size() * sizeof(std::uint32_t)),
                 batch.indices().data(), GL_STREAM_DRAW);
  gl_.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indices().size()), GL_UNSIGNED_INT, nullptr);
  ++drawCalls_;
  worldTriangles_ += batch.indices().size() / 3;
  gl_.BindVertexArray(0);
}

void GlRenderer::buildInterface(const FrameScene& frame) {
  ui_.clear();
  UiPen pen(ui_, *atlas_, *sprites_, *text_);
  pen.bakeRims(!straightforward_);
  if (frame.scene) paintCanvases(*frame.scene, pen);
  if (frame.overlays) frame.overlays(pen);
  interfaceTriangles_ = ui_.vertices().size() / 3;
}

void GlRenderer::drawInterface(const FrameScene& frame, const PixelRect* within) {
  const std::vector<UiVertex>* vertices = &ui_.vertices();
  const std::vector<UiBatch::Run>* runs = &ui_.runs();
  if (!straightforward_ && interfaceCut_) {
    cut_.build(within);
    usedInterfaceCut_ = usedInterfaceCut_ || cut_.cutPieces() > 0;
    drawCutInterface(frame);
    return;
  }
  if (within) {
    // Only the pieces that touch the box, in their order, in runs of one texture.
    uiPicked_.clear();
    uiPickedRuns_.clear();
    for (const UiBatch::Piece& piece : ui_.pieces()) {
      if (!overlaps(piece.thing.box, *within)) continue;
      if (uiPickedRuns_.empty() || uiPickedRuns_.back().texture != piece.texture)
        uiPickedRuns_.push_back({piece.texture, uiPicked_.size(), 0});
      auto from = ui_.vertices().begin() + static_cast<std::ptrdiff_t>(piece.first);
      uiPicked_.insert(uiPicked_.end(), from, from + static_cast<std::ptrdiff_t>(piece.count));
      uiPickedRuns_.back().count += piece.count;
    }
    vertices = &uiPicked_;
    runs = &uiPickedRuns_;
  }
  if (vertices->empty()) return;
  useUiProgram(frame);
  gl_.Disable(GL_DEPTH_TEST);
  gl_.Enable(GL_BLEND);
  gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  drawUiRuns(uiVao_, uiVbo_, vertices->data(), vertices->size() * sizeof(UiVertex), *runs);
  gl_.Disable(GL_BLEND);
}

// The cut interface in its order: its large opaque runs without blending (their colour replaces
// what is beneath either way), the rest blended.
void GlRenderer::drawCutInterface(const FrameScene& frame) {
  const std::vector<UiVertex>& vertices = cut_.vertices();
  if (vertices.empty()) return;
  useUiProgram(frame);
  gl_.Disable(GL_DEPTH_TEST);
  gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl_.BindVertexArray(uiVao_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)),
                 vertices.data(), GL_STREAM_DRAW);
  for (const UiCut::Run& run : cut_.runs()) {
    if (run.solid)
      gl_.Disable(GL_BLEND);
    else
      gl_.Enable(GL_BLEND);
    gl_.BindTexture(GL_TEXTURE_2D, run.texture);
    gl_.DrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
    ++drawCalls_;
  }
  gl_.BindVertexArray(0);
  gl_.Disable(GL_BLEND);
}

void GlRenderer::useUiProgram(const FrameScene& frame) {
  Mat4 m = pixelProjection(static_cast<float>(frame.viewport.w), static_cast<float>(frame.viewport.h));
  gl_.UseProgram(uiProgram_->id());
  gl_.UniformMatrix4fv(uiProj_, 1, GL_FALSE, m.m);
  gl_.Uniform1i(uiAtlas_, 0);
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.Disable(GL_CULL_FACE);
}

void GlRenderer::drawUiRuns(GLuint vao, GLuint vbo, const void* data, std::size_t bytes,
                            const std::vector<UiBatch::Run>& runs) {
  if (bytes == 0) return;
  gl_.BindVertexArray(vao);
  gl_.BindBuffer(GL_ARRAY_BUFFER, vbo);
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
  for (const UiBatch::Run& run : runs) {
    gl_.BindTexture(GL_TEXTURE_2D, run.texture);
    gl_.DrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
    ++drawCalls_;
  }
  gl_.BindVertexArray(0);
}

void GlRenderer::clearWindow(int drawableW, int drawableH) {
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl_.Disable(GL_SCISSOR_TEST);
  gl_.Viewport(0, 0, drawableW, drawableH);
  gl_.ClearColor(0, 0, 0, 1);
  gl_.Clear(GL_COLOR_BUFFER_BIT);
}

// The source layer is filled once, on the first call. If that fails, copyFloor_ stays set, so the
// set-up is not tried again on each call.
void GlRenderer::copyFullScreen(const PixelRect& vp) {
  if (!copyFloor_) {
    copyFloor_ = std::make_unique<SceneryLayer>(gl_);
    std::string error;
    if (!copyFloor_->init(es_, error) || !copyFloor_->beginDrawing(vp.w, vp.h)) return;
    gl_.ClearColor(0.3f, 0.4f, 0.5f, 1);
    gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    copyFloor_->finishDrawing(1);
  }
  if (copyFloor_->holds(1)) copyFloor_->copyColourTo(vp);
}

void GlRenderer::finish() { gl_.Finish(); }

void GlRenderer::frameSubmitted() {
  // The fences that have signalled go; what is left is still being drawn.
  while (!fences_.empty()) {
    // A timeout of 0 asks without waiting. Fences are queued oldest first, so the loop stops at
    // the first one still pending; a failed wait is dropped too, or it would block the queue for
    // good.
    GLenum state = gl_.ClientWaitSync(fences_.front(), 0, 0);
    if (state != GL_ALREADY_SIGNALED && state != GL_CONDITION_SATISFIED && state != GL_WAIT_FAILED) break;
    gl_.DeleteSync(fences_.front());
    fences_.pop_front();
  }
  if (GLsync f = gl_.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)) {
    fences_.push_back(f);
    gl_.Flush();  // the fence is on its way: a wait on it will end
  }
  mostInFlight_ = std::max(mostInFlight_, static_cast<int>(fences_.size()));
}

// Call before starting a frame: with a limit of 2 and two fences queued, it waits for the older
// one, leaving room for the new frame. Limits below 1 count as 1.
void GlRenderer::holdFramesInFlight(int limit) {
  constexpr GLuint64 kSecond = 1000000000ull;
  while (!fences_.empty() && static_cast<int>(fences_.size()) >= std::max(1, limit)) {
    if (gl_.ClientWaitSync(fences_.front(), GL_SYNC_FLUSH_COMMANDS_BIT, kSecond) == GL_TIMEOUT_EXPIRED)
      logLine("a frame took the driver more than a second; going on");
    // The fence goes even after a timeout, so a stalled driver delays each wait by a second at
    // most instead of hanging the loop.
    gl_.DeleteSync(fences_.front());
    fences_.pop_front();
  }
}

// Returns tightly packed RGBA with the top row first. The area's x and y are in GL's coordinates,
// measured from the bottom left, and sizes below 1 are raised to 1.
std::vector<std::uint8_t> GlRenderer::read(const PixelRect& area) {
  int w = std::max(1, area.w), h = std::max(1, area.h);
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl_.ReadPixels(area.x, area.y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // GL's rows run bottom up; pictures run top down.
  std::size_t stride = static_cast<std::size_t>(w) * 4;
  // Swapping stops at the middle: with 5 rows, 0 and 4 then 1 and 3 change places, and row 2
  // stays.
  for (int y = 0; y < h / 2; ++y) {
    auto top = px.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * stride);
    auto bottom = px.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(h - 1 - y) * stride);
    std::swap_ranges(top, top + static_cast<std::ptrdiff_t>(stride), bottom);
  }
  // The window's stored alpha is not part of the visible picture, so each pixel is made opaque.
  for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  return px;
}

}  // namespace platform
