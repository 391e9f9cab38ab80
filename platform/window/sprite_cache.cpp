/*
 * Maps sprites to their atlas slots, uploading on a miss. An entry counts as a hit while its weak
 * pointer still leads to the same sprite and its slot belongs to the atlas's current generation.
 */
#include "platform/window/sprite_cache.h"

namespace platform {

const AtlasSlot* SpriteCache::find(const SpriteRef& sprite) {
  if (!sprite) return nullptr;
  auto it = entries_.find(sprite.get());
  bool fresh = it != entries_.end() && it->second.sprite.lock() == sprite;
  // Unusable entries skip the generation check: emptying the atlas would not mend their pixels,
  // and trying again would repeat the log line.
  if (fresh && (!it->second.usable || it->second.generation == atlas_.generation()))
    return it->second.usable ? &it->second.slot : nullptr;
  // Expired entries are swept out when the map has grown past 4096; those of living sprites stay,
  // whatever their number.
  if (entries_.size() > 4096)
    std::erase_if(entries_, [](const auto& kv) { return kv.second.sprite.expired(); });

  Entry e;
  e.sprite = sprite;
  e.generation = atlas_.generation();
  std::size_t need = static_cast<std::size_t>(sprite->width > 0 ? sprite->width : 0) *
                     static_cast<std::size_t>(sprite->height > 0 ? sprite->height : 0) * 4;
  if (need == 0 || sprite->rgba.size() < need) {
    if (log_)
      log_("sprite \"" + sprite->name + "\" has " + std::to_string(sprite->rgba.size()) + " bytes for " +
           std::to_string(sprite->width) + "x" + std::to_string(sprite->height) +
           " pixels; drawn as plain colour");
    entries_[sprite.get()] = e;
    return nullptr;
  }
  auto slot = atlas_.insert(sprite->width, sprite->height, sprite->rgba.data());
  // Nothing is stored here, so a later call tries the upload again.
  if (!slot) return nullptr;  // no room this frame: the atlas starts afresh next frame
  e.usable = true;
  e.slot = *slot;
  Entry& stored = entries_[sprite.get()] = e;
  return &stored.slot;
}

}  // namespace platform
