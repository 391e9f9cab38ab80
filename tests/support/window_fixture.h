// Shared pieces of the drawn-frame tests: an off-screen window (Mesa's software renderer, no X
// server needed), an engine attached to it on a temporary data folder, small scene builders,
// and pixel reading. Every test leaves a PNG of what it drew in <build>/artifacts/.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/mesh_renderer.h"
#include "platform/png_writer.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/window/window_face.h"
#include "support/engine_fixture.h"

namespace windowtest {

inline constexpr double kFrame = 1.0 / 60.0;

using enginetest::TempFolder;

// Where drawn-frame tests leave their pictures: the build folder's artifacts/.
inline std::filesystem::path artifactsFolder() {
  std::filesystem::path dir = std::filesystem::path(BRAKKON_EXE).parent_path() / "artifacts";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

struct Rgb {
  int r = 0, g = 0, b = 0;
};

inline bool near(const Rgb& a, const Rgb& b, int tolerance = 6) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

inline Rgb rgbOf(const platform::Color& c) {
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
  return {byte(c.r), byte(c.g), byte(c.b)};
}

// A drawn picture, read with Y up from the bottom-left as the game's screen is.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // top row first

  Rgb at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {-1000, -1000, -1000};
    std::size_t i = (static_cast<std::size_t>(height - 1 - y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }
  Rgb at(float x, float y) const { return at(static_cast<int>(x), static_cast<int>(y)); }
  // How many pixels of a rectangle satisfy a test.
  int count(const platform::Rect& r, const std::function<bool(const Rgb&)>& test) const {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x)
        if (test(at(x, y))) ++n;
    return n;
  }
  int countNear(const platform::Rect& r, const Rgb& c, int tolerance = 6) const {
    return count(r, [&](const Rgb& p) { return near(p, c, tolerance); });
  }
  void save(const std::string& name) const {
    platform::writePng(artifactsFolder() / (name + ".png"), width, height, rgba);
  }
};

class WindowTest : public ::testing::Test {
 protected:
  WindowTest() {
    // Before SDL starts: a real GL context without a display, and sound without a card.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  ~WindowTest() override {
    if (face_) face_->detach();
    engine_.reset();
    face_.reset();
  }

  // Opens the window and an engine attached to it; false (with the test failed) when not possible.
  void open(int w = 540, int h = 960, bool sound = false, bool esOnly = false) {
    platform::WindowFaceSettings s;
    s.esOnly = esOnly;
    s.width = w;
    s.height = h;
    s.vsync = false;
    s.sound = sound;
    std::string error;
    face_ = platform::WindowFace::open(s, error);
    ASSERT_TRUE(face_) << error;
    platform::EngineConfig cfg;
    cfg.dataFolder = data_.path();
    cfg.echoLog = false;
    engine_ = std::make_unique<platform::Engine>(cfg);
    face_->attach(*engine_);
  }

  // Loads a scene built by `build` as the active scene.
  void show(std::function<void(platform::Scene&)> build) {
    engine_->scenes().add("Fixture", std::move(build));
    ASSERT_TRUE(engine_->loadScene("Fixture"));
  }

  Picture frames(int n = 1, double dt = kFrame) {
    for (int i = 0; i < n; ++i) engine_->frame(dt);
    Picture p;
    p.rgba = face_->lastFrame(p.width, p.height);
    return p;
  }

  Picture windowPicture() {
    Picture p;
    p.rgba = face_->windowPixels(p.width, p.height);
    return p;
  }

  // The picture's name: the test's own.
  static std::string testName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string n = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : n)
      if (c == '/') c = '_';
    return n;
  }

  platform::Engine& engine() { return *engine_; }
  platform::WindowFace& face() { return *face_; }
  const std::filesystem::path& dataFolder() const { return data_.path(); }

 private:
  TempFolder data_;
  std::unique_ptr<platform::WindowFace> face_;
  std::unique_ptr<platform::Engine> engine_;
};

// Scene pieces.
inline platform::GameObject* addCamera(platform::Scene& s, platform::Vec3 at = {0, 0, 0},
                                       platform::Color background = {0.1f, 0.1f, 0.1f, 1}) {
  platform::GameObject* cam = s.createObject("Main Camera");
  cam->transform().setLocalPosition(at);
  cam->addComponent<platform::Camera>()->background = background;
  return cam;
}

inline platform::GameObject* addCanvas(platform::Scene& s, const std::string& name = "Canvas",
                                       int sortOrder = 0) {
  platform::GameObject* c = s.createObject(name);
  c->addComponent<platform::Canvas>()->sortOrder = sortOrder;
  return c;
}

// A widget at a position in reference units from the canvas centre.
inline platform::GameObject* addWidget(platform::Scene& s, platform::GameObject* parent,
                                       const std::string& name, platform::Vec2 at, platform::Vec2 size) {
  platform::GameObject* go = s.createObject(name, parent);
  go->transform().setLocalPosition({at.x, at.y, 0});
  go->addComponent<platform::UIRect>()->size = size;
  return go;
}

inline platform::Image* addImage(platform::Scene& s, platform::GameObject* parent, const std::string& name,
                                 platform::Vec2 at, platform::Vec2 size, platform::Color color) {
  auto* img = addWidget(s, parent, name, at, size)->addComponent<platform::Image>();
  img->color = color;
  return img;
}

// A shape of the given primitive, colour and size, standing at a point of the scene.
inline platform::MeshRenderer* addShape(platform::Scene& s, const std::string& name, platform::Vec3 at,
                                        platform::MeshRenderer::Primitive prim, platform::Color color,
                                        platform::Vec3 size = {1, 1, 1}) {
  platform::GameObject* go = s.createObject(name);
  go->transform().setLocalPosition(at);
  auto* m = go->addComponent<platform::MeshRenderer>();
  m->primitive = prim;
  m->color = color;
  m->size = size;
  return m;
}

}  // namespace windowtest
