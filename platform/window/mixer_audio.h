// Sound on the speakers: our own mix (MixedAudio) fed to the device that SDL2_mixer opened, as
// the one stream it plays. SDL2_mixer's channels would add the sounds up with a clamp at full
// scale, which is what squared off every punch over the music.
#pragma once

#include "platform/mixed_audio.h"

namespace platform {

class EventLog;
class MixerDevice;

class MixerAudio : public MixedAudio {
 public:
  MixerAudio(MixerDevice& device, EventLog& events);
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

 private:
  bool floats_ = false;
  static void feed(void* self, std::uint8_t* stream, int bytes);
};

}  // namespace platform
