// The scenery layer: the world's settled shapes drawn once into an off-screen colour and depth
// target, at the viewport's size, and reused while nothing in it changes. A frame copies its
// colour into the window with one blit and restores its depth only inside the box where moving
// shapes are drawn (a copy of the depth where the driver allows it, else a pass that writes
// depth from the layer's depth texture and no colour).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/window/gl_api.h"
#include "platform/window/letterbox.h"
#include "platform/window/shader_program.h"

namespace platform {

class SceneryLayer {
 public:
  explicit SceneryLayer(GlApi& gl) : gl_(gl) {}
  ~SceneryLayer();
  SceneryLayer(const SceneryLayer&) = delete;
  SceneryLayer& operator=(const SceneryLayer&) = delete;

  // Compiles the depth pass; false with `error` when it cannot be built.
  bool init(bool es, std::string& error);

  // Binds the target for drawing the layer, made or resized to w x h, with viewport and scissor
  // covering it. False (nothing bound) when the driver cannot make such a target.
  bool beginDrawing(int w, int h);
  // The layer now holds what was drawn, under this key.
  void finishDrawing(std::uint64_t key) {
    key_ = key;
    valid_ = true;
  }
  bool holds(std::uint64_t key) const { return valid_ && key_ == key; }
  void invalidate() { valid_ = false; }

  // Copies the layer's colour into the window's back buffer at the viewport (scissor off).
  void copyColourTo(const PixelRect& viewport);
  // Writes the layer's depth into the window's depth buffer inside `box` (viewport pixels).
  // Leaves scissor on at the box and the depth test on, writing.
  void restoreDepth(const PixelRect& viewport, const PixelRect& box);
  // Copies the layer's colour and depth inside `box` into another target of the same size and
  // formats (bound for drawing afterwards, scissor on at the box).
  void copyBoxTo(GLuint framebuffer, const PixelRect& box);
  GLuint framebuffer() const { return fbo_; }
  // The layer's depth and colour, as textures to read in a shader.
  GLuint depthTexture() const { return depth_; }
  GLuint colourTexture() const { return colour_; }
  // Gives the target's memory back; the next `beginDrawing` makes it again.
  void release();
  // Whether the depth may be copied (on by default; off, the depth pass always does it).
  void setDepthCopy(bool on) { depthCopy_ = on; }

 private:
  GlApi& gl_;
  std::unique_ptr<ShaderProgram> depthProgram_;
  GLint depthSampler_ = -1, depthOrigin_ = -1;
  GLuint vao_ = 0, fbo_ = 0, colour_ = 0, depth_ = 0;
  int w_ = 0, h_ = 0;
  bool broken_ = false;
  enum class Blit { Untried, Works, Refused };
  Blit depthBlit_ = Blit::Untried;
  bool depthCopy_ = true;
  bool valid_ = false;
  std::uint64_t key_ = 0;

  bool make(int w, int h);
};

}  // namespace platform
