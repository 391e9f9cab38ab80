// The sound output, opened once per process through SDL2_mixer (which then plays our own mix
// as its one stream, see MixerAudio): the system's driver, else
// SDL's dummy driver (which plays to nowhere but keeps time), else nothing at all, in which
// case the game keeps the recording backend and runs silent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class MixerDevice {
 public:
  // nullptr when no driver opens; `report` then, or after a fallback, says what happened.
  static std::unique_ptr<MixerDevice> open(std::string& report);
  ~MixerDevice();
  MixerDevice(const MixerDevice&) = delete;
  MixerDevice& operator=(const MixerDevice&) = delete;

  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  std::uint16_t format() const { return format_; }
  const std::string& driver() const { return driver_; }

 private:
  MixerDevice() = default;
  int frequency_ = 0, channels_ = 0;
  std::uint16_t format_ = 0;
  std::string driver_;

  static bool tryOpen(std::string& error);
};

}  // namespace platform
