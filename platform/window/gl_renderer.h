// Draws frames with OpenGL into the window: black bars, then inside the letterboxed viewport
// the scene from the main camera (shapes, then particles), then the interface canvases and the
// engine's overlays. Few draw calls per frame: one for all solid shapes, one for everything
// blended in the world, one per texture run of the interface (normally one, and one more each
// time a large opaque part, drawn without blending, begins or ends). The interface is drawn
// without what its opaque rectangles hide (see ui_cut.h), and shapes wholly outside the view
// are left out.
//
// What a frame costs follows what changes in it. The whole picture is kept in an off-screen
// target between frames: each frame lists what it draws (world shapes, particles, interface
// pieces, each with a hash and its box on screen), finds the few boxes where that list differs
// from what the target holds, draws only those again (everything that touches them, in the same
// order as a full draw, under a scissor) and copies the target into the window. A frame where
// nothing changed is that one copy. While most of the picture changes frame after frame (the
// camera moving), frames are drawn straight into the window instead, and the target is brought
// up to date once things hold still again.
//
// Drawn straight into the window, shapes that hold still (the scenery) are drawn
// once into the scenery layer and copied in while the view holds still; the moving ones are
// drawn over it with the layer's depth restored only inside their box on screen. Opaque shapes
// go front to back, round ones with as many slices as their size on screen needs. The
// straightforward way (everything every frame, in scene order, at full detail) stays available
// as the picture the faster one is checked against.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/window/font_set.h"
#include "platform/window/frame_diff.h"
#include "platform/window/gl_api.h"
#include "platform/window/letterbox.h"
#include "platform/window/mesh_batch.h"
#include "platform/window/particle_sim.h"
#include "platform/window/scenery_layer.h"
#include "platform/window/shader_program.h"
#include "platform/window/shape_meshes.h"
#include "platform/window/sprite_cache.h"
#include "platform/window/text_atlas.h"
#include "platform/window/texture_atlas.h"
#include "platform/window/ui_batch.h"
#include "platform/window/ui_cut.h"
#include "platform/window/world_items.h"

namespace platform {

class Scene;
class Camera;
class UiPen;

struct FrameScene {
  const Scene* scene = nullptr;
  const Camera* camera = nullptr;  // none: the background is black and no world is drawn
  Vec3 viewShake;                  // moves the view only, never the camera object
  PixelRect viewport{0, 0, 1, 1};  // where the game's screen is, in drawable pixels
  int drawableW = 1, drawableH = 1;
  std::function<void(UiPen&)> overlays;  // drawn over every canvas
};

class GlRenderer {
 public:
  // Needs a current context; nullptr with `error` when GL lacks what the renderer uses.
  static std::unique_ptr<GlRenderer> create(bool es, std::function<void(const std::string&)> log,
                                            std::string& error);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Draws into the window's back buffer; the window's swap shows it.
  void draw(const FrameScene& frame);
  // The least a frame can do: the window cleared to black (the floor benchmarks compare with).
  void clearWindow(int drawableW, int drawableH);
  // The least a frame that repaints every pixel of the viewport does: one copy of a target of
  // its size into it (the other floor benchmarks compare with).
  void copyFullScreen(const PixelRect& viewport);
  void finish();

  // What the back buffer holds in a rectangle, as opaque RGBA with the top row first. Read it
  // after `draw` and before the swap: a swapped buffer's content is undefined.
  std::vector<std::uint8_t> read(const PixelRect& area);

  // Draws every frame the straightforward way (see above) while set.
  void setStraightforward(bool on) { straightforward_ = on; }
  bool straightforward() const { return straightforward_; }
  // Whether frames go through the kept picture (the default) or are drawn straight into the
  // window every time (the cheaper way otherwise, through the scenery layer).
  void setKeptFrame(bool on) { keptFrameOn_ = on; }
  // Whether the last frame came from the kept picture, and how many of its pixels it drew again
  // (none when nothing changed, the whole viewport when drawn in full).
  bool usedKeptFrame() const { return usedKept_; }
  std::int64_t redrawnPixels() const { return redrawnPixels_; }
  // Whether the scenery's depth comes back by a copy where the driver allows (the default) or
  // always by the depth pass that stands in where it does not.
  void setDepthCopy(bool on) { layer_.setDepthCopy(on); }
  // Whether the interface is drawn without what its opaque plain pieces hide (the default), or
  // every piece whole, blended piece over piece in its order.
  void setInterfaceCut(bool on) { interfaceCut_ = on; }
  // Whether the last frame left out some hidden part of its interface.
  bool usedInterfaceCut() const { return usedInterfaceCut_; }
  // Whether the last frame's interface came from the interface layer.
  bool usedInterfaceLayer() const { return usedInterfaceLayer_; }

  // Frames handed to the driver and not yet finished are held to a few: without a limit a driver
  // that does not make the swap wait lets the game run hundreds of frames ahead of the picture,
  // each holding its memory. Before a frame is drawn, `holdFramesInFlight` waits for the oldest
  // until fewer than `limit` are unfinished; after its swap, `frameSubmitted` fences it.
  void holdFramesInFlight(int limit);
  void frameSubmitted();
  // Unfinished frames right after the last submission (that one included), and the most seen.
  int framesInFlight() const { return static_cast<int>(fences_.size()); }
  int mostFramesInFlight() const { return mostInFlight_; }

  int drawCalls() const { return drawCalls_; }
  // Triangles of the interface laid out for the last frame (before any is found hidden).
  std::size_t interfaceTriangles() const { return interfaceTriangles_; }
  // Triangles of world shapes drawn by the last frame (the scenery layer's only when redrawn).
  std::size_t worldTriangles() const { return worldTriangles_; }
  // Whether the last frame copied the scenery layer in, and how often the layer was drawn.
  bool usedSceneryLayer() const { return usedLayer_; }
  std::int64_t sceneryDraws() const { return sceneryDraws_; }
  std::size_t liveParticles() const { return particles_.liveCount(); }
  // Texture pages the interface's pictures and glyphs are packed into.
  std::size_t atlasPages() const { return atlas_->pageCount(); }
  const std::string& version() const { return version_; }
  // Where log lines go (the current engine's log).
  void setLog(std::function<void(const std::string&)> log);

 private:
  explicit GlRenderer(bool es);
  bool init(std::string& error);

  struct GeometryBuffers {
    GLuint vao = 0, vbo = 0, ebo = 0;
  };

  GlApi gl_;
  bool es_;
  std::string version_;
  std::function<void(const std::string&)> log_;
  std::unique_ptr<ShaderProgram> meshProgram_, uiProgram_, overLayerProgram_;
  GLint meshViewProj_ = -1, uiProj_ = -1, uiAtlas_ = -1;
  GLint overLayerViewProj_ = -1, overLayerDepth_ = -1, overLayerOrigin_ = -1;
  GeometryBuffers solid_, blended_;
  GLuint uiVao_ = 0, uiVbo_ = 0;
  std::unique_ptr<TextureAtlas> atlas_;
  std::unique_ptr<FontSet> fonts_;
  std::unique_ptr<TextAtlas> text_;
  std::unique_ptr<SpriteCache> sprites_;
  ShapeLibrary shapes_;
  MeshBatch solidBatch_, blendedBatch_;
  ParticleSim particles_;
  UiBatch ui_;
  SceneryLayer layer_;
  std::unique_ptr<SceneryLayer> copyFloor_;  // made by the first copyFullScreen
  // The kept picture (the same kind of target as the scenery layer), what it shows, and what the
  // last frame drew (to tell a picture still moving from one that has come to rest).
  SceneryLayer kept_;
  // The interface drawn once over a clear target (its colours premultiplied by their cover), for
  // frames whose world changes all over beneath an interface that holds still: one blend of
  // the layer over the boxes the interface covers instead of every piece again.
  SceneryLayer interfaceLayer_;
  std::vector<PixelRect> interfaceBoxes_;
  UiBatch composite_;  // the layer's quads over those boxes
  std::uint64_t lastInterfaceKey_ = 0;
  bool usedInterfaceLayer_ = false;
  std::vector<DrawnThing> things_, keptThings_, lastThings_;
  std::uint64_t lastKey_ = 0;
  bool lastValid_ = false;
  bool keptFrameOn_ = true;
  bool usedKept_ = false;
  std::int64_t redrawnPixels_ = 0;
  std::vector<UiVertex> uiPicked_;
  std::vector<UiBatch::Run> uiPickedRuns_;
  UiCut cut_;
  bool interfaceCut_ = true;
  bool usedInterfaceCut_ = false;
  bool covered_ = false;  // this frame's interface hides the whole viewport
  SettleTracker settle_;
  WorldView view_;
  std::vector<WorldItem> items_;
  std::vector<const WorldItem*> order_;
  std::uint64_t lastViewKey_ = 0;
  std::string lastSceneName_;  // of the scene drawn last
  std::deque<GLsync> fences_;  // oldest first
  int mostInFlight_ = 0;
  bool straightforward_ = false;
  std::size_t interfaceTriangles_ = 0;
  bool usedLayer_ = false;
  int drawCalls_ = 0;
  std::size_t worldTriangles_ = 0;
  std::int64_t sceneryDraws_ = 0;

  enum class Pick { All, Settled, Moving };
  // Fills the two batches with the picked items: opaque ones front to back (in scene order and
  // at full detail when straightforward), see-through ones in scene order; with `within`, only
  // those whose box on screen touches it.
  void batchItems(Pick pick, bool straightforward, const PixelRect* within = nullptr);
  void addParticles(const FrameScene& frame, const PixelRect* within = nullptr);
  // The frame drawn straight into the window's back buffer.
  void drawDirect(const FrameScene& frame, const Color& background, bool world);
  // The frame drawn through the kept picture; false when the target cannot be made.
  bool drawKept(const FrameScene& frame, const Color& background, bool world);
  // This frame's list of drawn things, and a key of what decides every pixel besides them.
  std::uint64_t listThings(const FrameScene& frame, const Color& background, bool world);
  void clearWindow(const FrameScene& frame);
  void clearBars(const FrameScene& frame);
  // Whether the scenery layer holds this frame's settled shapes (drawn into it when they have
  // changed and the view holds still).
  bool layerHolds(const FrameScene& frame, const Color& background);
  bool interfaceFromLayer(const FrameScene& frame);
  // The world through the scenery layer; false when this frame must draw it in full.
  bool drawThroughLayer(const FrameScene& frame, const Color& background);
  void useMeshProgram();
  void drawBatches();
  void drawGeometry(GeometryBuffers& b, const MeshBatch& batch);
  void buildInterface(const FrameScene& frame);
  // The interface (the pieces that touch `within`, when given) over what is bound.
  void drawInterface(const FrameScene& frame, const PixelRect* within = nullptr);
  void drawCutInterface(const FrameScene& frame);
  void useUiProgram(const FrameScene& frame);
  void drawUiRuns(GLuint vao, GLuint vbo, const void* data, std::size_t bytes,
                  const std::vector<UiBatch::Run>& runs);
  void logLine(const std::string& line) const;
};

}  // namespace platform
