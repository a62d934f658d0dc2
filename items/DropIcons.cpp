#include "items/DropIcons.h"

#include "ui/menus/UIManager.h"

namespace Valdrenn {

AssetReference DropIcon(engine::AssetReferenceSpritePtr UIManager::*field)
{
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr || !(ui->*field)) {
        return {};
    }
    return AssetReference{(ui->*field)->AssetGUID()};
}

}  // namespace Valdrenn
