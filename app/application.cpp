#include "app/application.h"

#include <cstdlib>

#include "content/content.h"
#include "platform/app_settings.h"

namespace app {

namespace {
std::filesystem::path executableDir() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path() : p.parent_path();
}

// The default settings sit beside the program in the build folder and in ../share/brakkon/
// once installed; found from the program's own place, so any prefix or a moved install works.
// A person's copy in the configuration folder overrides their keys.
void loadAppSettings(platform::Engine& engine) {
  platform::AppSettings& s = engine.settings();
  const std::filesystem::path dir = executableDir();
  if (!s.load(dir / "brakkon.conf") && !s.load(dir.parent_path() / "share" / "brakkon" / "brakkon.conf"))
    engine.log("settings: no brakkon.conf beside " + dir.string() + " or in " +
               (dir.parent_path() / "share" / "brakkon").string() +
               "; advert and store identifiers are empty");
  if (const std::filesystem::path mine = defaultConfigDir(); !mine.empty()) s.load(mine / "brakkon.conf");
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
  loadAppSettings(*engine_);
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
  for (int i = 0; i < n && !(stopRequested && stopRequested()); ++i) engine_->frame(dt_);
}

}  // namespace app
