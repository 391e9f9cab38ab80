/*
 * Keeps a drawn picture and its depth in an off-screen framebuffer, to be copied out again later.
 * Drawing starts with beginDrawing, which remakes the textures when the size changes; the copies
 * then bring back the colour, a box of both, or the depth alone. Depth returns by a blit or, once
 * the driver has refused that, by a full-target triangle that writes it per pixel. Every step
 * leaves its framebuffer and scissor state behind for the caller's next draw.
 */
#include "platform/window/scenery_layer.h"

namespace platform {

namespace {

// One triangle that covers the whole target; the scissor box limits it.
const char* const kDepthVertex = R"(
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// gl_FragCoord counts window pixels while the texture starts at the viewport's corner, so the
// origin is subtracted: with the viewport at x = 100, window pixel 130 reads texel 30.
const char* const kDepthFragment = R"(
uniform highp sampler2D uDepth;
uniform highp ivec2 uOrigin;
out vec4 fragColor;
void main() {
  gl_FragDepth = texelFetch(uDepth, ivec2(gl_FragCoord.xy) - uOrigin, 0).r;
  fragColor = vec4(0.0);
}
)";

}  // namespace

SceneryLayer::~SceneryLayer() {
  release();
  depthProgram_.reset();
  if (vao_ && gl_.DeleteVertexArrays) gl_.DeleteVertexArrays(1, &vao_);
}

bool SceneryLayer::init(bool es, std::string& error) {
  depthProgram_ = std::make_unique<ShaderProgram>(gl_);
  if (!depthProgram_->build(es, kDepthVertex, kDepthFragment, error)) return false;
  depthSampler_ = depthProgram_->uniform("uDepth");
  depthOrigin_ = depthProgram_->uniform("uOrigin");
  gl_.GenVertexArrays(1, &vao_);
  return true;
}

// GL ignores the name 0 when deleting, so a half-made target can be released too. The zeroed size
// makes the next beginDrawing build a new one.
void SceneryLayer::release() {
  if (fbo_ && gl_.DeleteFramebuffers) gl_.DeleteFramebuffers(1, &fbo_);
  GLuint textures[] = {colour_, depth_};
  if ((colour_ || depth_) && gl_.DeleteTextures) gl_.DeleteTextures(2, textures);
  fbo_ = colour_ = depth_ = 0;
  w_ = h_ = 0;
  valid_ = false;
}

bool SceneryLayer::make(int w, int h) {
  release();
  gl_.GenTextures(1, &colour_);
  gl_.BindTexture(GL_TEXTURE_2D, colour_);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl_.GenTextures(1, &depth_);
  gl_.BindTexture(GL_TEXTURE_2D, depth_);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
  gl_.BindTexture(GL_TEXTURE_2D, 0);
  gl_.GenFramebuffers(1, &fbo_);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
  gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
  gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  bool complete = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    release();
    return false;
  }
  w_ = w;
  h_ = h;
  return true;
}

// At an unchanged size the old content stays, so a caller may redraw just a part; after a new size
// the content is undefined until cleared or drawn.
bool SceneryLayer::beginDrawing(int w, int h) {
  if (broken_) return false;
  if ((w != w_ || h != h_) && !make(w, h)) {
    // Once refused, the window's own buffers draw every frame in full from then on.
    broken_ = true;
    return false;
  }
  gl_.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
  gl_.Viewport(0, 0, w, h);
  gl_.Scissor(0, 0, w, h);
  gl_.Enable(GL_SCISSOR_TEST);
  return true;
}

// A blit obeys the scissor box of the framebuffer it writes to, so the test goes off first, or
// bars and edges of the picture could be cut away.
void SceneryLayer::copyColourTo(const PixelRect& vp) {
  gl_.Disable(GL_SCISSOR_TEST);
  gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  gl_.BlitFramebuffer(0, 0, w_, h_, vp.x, vp.y, vp.x + vp.w, vp.y + vp.h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneryLayer::copyBoxTo(GLuint framebuffer, const PixelRect& box) {
  gl_.Disable(GL_SCISSOR_TEST);
  gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  const int x1 = box.x + box.w, y1 = box.y + box.h;
  gl_.BlitFramebuffer(box.x, box.y, x1, y1, box.x, box.y, x1, y1, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
                      GL_NEAREST);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  // The scissor stays on the copied box, so that what is drawn next cannot spill outside it.
  gl_.Scissor(box.x, box.y, box.w, box.h);
  gl_.Enable(GL_SCISSOR_TEST);
}

// The box counts from the viewport's corner: x = 10 in a viewport at x = 100 is window pixel 110.
void SceneryLayer::restoreDepth(const PixelRect& vp, const PixelRect& box) {
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl_.Viewport(vp.x, vp.y, vp.w, vp.h);
  gl_.Scissor(vp.x + box.x, vp.y + box.y, box.w, box.h);
  gl_.Enable(GL_SCISSOR_TEST);
  gl_.Enable(GL_DEPTH_TEST);
  gl_.DepthMask(GL_TRUE);
  if (depthBlit_ != Blit::Refused && depthCopy_) {
    // A copy of the depth is cheapest, where the window's depth buffer has the layer's format;
    // where it has not, the driver refuses the copy once and the depth pass does it from then on.
    while (gl_.GetError() != GL_NO_ERROR) {
    }
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl_.BlitFramebuffer(box.x, box.y, box.x + box.w, box.y + box.h, vp.x + box.x, vp.y + box.y,
                        vp.x + box.x + box.w, vp.y + box.y + box.h, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    // Older errors were drained above, so one found here belongs to this blit. After the first
    // success the answer is kept for good.
    if (depthBlit_ == Blit::Works || gl_.GetError() == GL_NO_ERROR) {
      depthBlit_ = Blit::Works;
      return;
    }
    depthBlit_ = Blit::Refused;
  }
  gl_.UseProgram(depthProgram_->id());
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.BindTexture(GL_TEXTURE_2D, depth_);
  gl_.Uniform1i(depthSampler_, 0);
  gl_.Uniform2i(depthOrigin_, vp.x, vp.y);
  gl_.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  gl_.Enable(GL_DEPTH_TEST);
  // Depth is written only while the depth test is on, so the test stays enabled and passes
  // everything, letting stored depth replace nearer values.
  gl_.DepthFunc(GL_ALWAYS);
  gl_.DepthMask(GL_TRUE);
  gl_.Disable(GL_CULL_FACE);
  gl_.Disable(GL_BLEND);
  gl_.BindVertexArray(vao_);
  // No vertex buffer is read: vertex numbers 0, 1 and 2 give the corners (-1, -1), (3, -1) and
  // (-1, 3), which enclose the whole clip square.
  gl_.DrawArrays(GL_TRIANGLES, 0, 3);
  gl_.BindVertexArray(0);
  gl_.BindTexture(GL_TEXTURE_2D, 0);
  gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  gl_.DepthFunc(GL_LESS);
}

}  // namespace platform
