/*
 * Supplies the fallback for menu sprites: an empty reference each time, with one warning per
 * process, guarded by an atomic flag.
 */
#include "app/MenuSprites.h"

#include "platform/engine/Debug.h"

#include <atomic>

namespace Valdrenn {

AssetReference IMenuSprites::Sprite(MenuSprite sprite)
{
    (void)sprite;
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true)) {
        engine::Debug::LogWarning("IMenuSprites::Sprite: the menu screens are not installed");
    }
    return {};
}

}  // namespace Valdrenn
