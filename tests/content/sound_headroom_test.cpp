// A whole game's sounds through the mix: the music, every punch, voice and cheer, the gong at
// the end, summed as the speakers would get them, with no sample at full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "content/content.h"
#include "game/game_script.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/mixed_audio.h"
#include "platform/scene.h"
#include "platform/settings_store.h"
#include "support/temp_folder.h"

namespace {

// The mix pulled as a sound device would pull it: as many frames as each frame's real time.
class CapturedMix : public platform::MixedAudio {
 public:
  explicit CapturedMix(platform::EventLog& events) : MixedAudio(44100, 2, events) {}
  void advance(double dt) override {
    MixedAudio::advance(dt);
    owed_ += dt * rate();
    const auto frames = static_cast<std::size_t>(owed_);
    owed_ -= static_cast<double>(frames);
    buffer_.resize(frames * 2);
    render(buffer_.data(), frames);
    for (std::int16_t s : buffer_) {
      const int v = std::abs(static_cast<int>(s));
      peak = std::max(peak, v);
      if (v >= 32767) ++fullScale;
    }
    samples += buffer_.size();
  }
  int peak = 0;
  std::size_t fullScale = 0, samples = 0;

 private:
  double owed_ = 0;
  std::vector<std::int16_t> buffer_;
};

TEST(SoundHeadroom, AWholeGamesSoundsMixWithoutASampleAtFullScale) {
  support::TempFolder folder("mix");
  {
    platform::EngineConfig cfg;
    cfg.dataFolder = folder.path();
    cfg.echoLog = false;
    platform::Engine engine(cfg);
    content::registerAll(engine);
    auto owned = std::make_unique<CapturedMix>(engine.events());
    CapturedMix& mix = *owned;
    engine.setAudioBackend(std::move(owned));
    engine.store().setInt("FastPlayFlag", 1);
    engine.store().setInt("FastTutorialFlag", 1);
    engine.store().save();
    engine.loadScene(0);
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) engine.frame(1.0 / 60);
    };
    auto g = [&]() -> game::GameScript* {
      platform::GameObject* gm =
          engine.activeSceneName() == "GameScene" ? engine.scene()->find("GameManeger") : nullptr;
      return gm ? gm->getComponent<game::GameScript>() : nullptr;
    };
    auto space = [&] {
      engine.input().push(platform::KeyEvent{platform::KeyAction::Tap, 1, true, std::nullopt});
      frames(1);
      engine.input().push(platform::KeyEvent{platform::KeyAction::Tap, 1, false, std::nullopt});
    };
    for (int i = 0; i < 600 && !g(); ++i) frames(1);
    ASSERT_TRUE(g());
    frames(30);
    space();
    // Five punches on zero: the loudest voices, the cheers and slow motion over the music.
    for (int attempt = 1; attempt <= 5; ++attempt) {
      for (int i = 0; i < 600 && !(g()->gameReadyFlag && g()->rendaBoushi == 0 && g()->totalTime < 0.02f);
           ++i)
        frames(1);
      ASSERT_LT(g()->totalTime, 0.02f) << "attempt " << attempt;
      space();
      ASSERT_EQ(g()->StageCount, attempt);
      for (int i = 0; i < 1200 && g()->rendaBoushi != 0 && !g()->gameClearFlag; ++i) frames(1);
    }
    ASSERT_TRUE(g()->gameClearFlag);
    frames(240);
    EXPECT_GT(mix.samples, 20u * 44100 * 2) << "the game should have lasted over 20 s";
    EXPECT_EQ(mix.fullScale, 0u);
    EXPECT_LE(mix.peak, static_cast<int>(32767 * platform::SoundMix::kCeiling) + 1);
    EXPECT_GT(mix.peak, 32767 / 2) << "the mix should be heard, not just kept low";
  }
}

}  // namespace
