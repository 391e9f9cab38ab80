// Draws frames with OpenGL straight into the window: black bars, then inside the letterboxed
// viewport the scene from the main camera (shapes, then particles), then the interface
// canvases and the engine's overlays. Few draw calls per frame: one for all solid shapes, one
// for everything blended in the world, one per texture run of the interface (normally one).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/window/font_set.h"
#include "platform/window/gl_api.h"
#include "platform/window/letterbox.h"
#include "platform/window/mesh_batch.h"
#include "platform/window/particle_sim.h"
#include "platform/window/shader_program.h"
#include "platform/window/shape_meshes.h"
#include "platform/window/sprite_cache.h"
#include "platform/window/text_atlas.h"
#include "platform/window/texture_atlas.h"
#include "platform/window/ui_batch.h"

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
  void finish();

  // What the back buffer holds in a rectangle, as opaque RGBA with the top row first. Read it
  // after `draw` and before the swap: a swapped buffer's content is undefined.
  std::vector<std::uint8_t> read(const PixelRect& area);

  int drawCalls() const { return drawCalls_; }
  std::size_t liveParticles() const { return particles_.liveCount(); }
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
  std::unique_ptr<ShaderProgram> meshProgram_, uiProgram_;
  GLint meshViewProj_ = -1, uiProj_ = -1, uiAtlas_ = -1;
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
  int drawCalls_ = 0;

  void gatherWorld(const FrameScene& frame);
  void drawWorld(const FrameScene& frame);
  void drawGeometry(GeometryBuffers& b, const MeshBatch& batch);
  void drawInterface(const FrameScene& frame);
  void logLine(const std::string& line) const;
};

}  // namespace platform
