#include "app/application.h"

#include <cstdlib>

#include "content/content.h"

namespace app {

namespace {
std::filesystem::path executableDir() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path() : p.parent_path();
}

void loadAppSettings(platform::AppSettings& s) {
  s.load(executableDir() / "brakkon.conf");
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
    s.load(std::filesystem::path(x) / "brakkon" / "brakkon.conf");
  else if (const char* h = std::getenv("HOME"); h && *h)
    s.load(std::filesystem::path(h) / ".config" / "brakkon" / "brakkon.conf");
}
}  // namespace

Application::Application(const Options& o) : dt_(o.dt) {
  platform::EngineConfig cfg;
  cfg.dataFolder = o.dataDir;
  cfg.screenWidth = o.screenWidth;
  cfg.screenHeight = o.screenHeight;
  cfg.language = o.lang;
  cfg.seed = o.seed;
  engine_ = std::make_unique<platform::Engine>(cfg);
  loadAppSettings(engine_->settings());
  content::registerAll(*engine_);
}

Application::~Application() = default;

void Application::ensureStarted() {
  if (started_) return;
  started_ = true;
  engine_->loadScene(0);
}

void Application::runFrames(int n) {
  ensureStarted();
  for (int i = 0; i < n; ++i) engine_->frame(dt_);
}

}  // namespace app
