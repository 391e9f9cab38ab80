// Sprites on the GPU: each one is uploaded the first time it is drawn and found again by its
// address. The cache holds the sprite weakly, so a freed sprite whose address is reused by a
// new one is uploaded afresh rather than shown with the old pixels.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/sprite.h"
#include "platform/window/texture_atlas.h"

namespace platform {

class SpriteCache {
 public:
  SpriteCache(TextureAtlas& atlas, std::function<void(const std::string&)> log)
      : atlas_(atlas), log_(std::move(log)) {}

  // The sprite's place in the atlas; nullptr when its pixels are unusable (logged once) or
  // there is no room this frame.
  const AtlasSlot* find(const SpriteRef& sprite);
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<const Sprite> sprite;
    std::uint32_t generation = 0;
    bool usable = false;
    AtlasSlot slot;
  };
  TextureAtlas& atlas_;
  std::function<void(const std::string&)> log_;
  std::unordered_map<const Sprite*, Entry> entries_;
};

}  // namespace platform
