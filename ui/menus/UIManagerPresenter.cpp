// The menu manager's answer to IMenuSprites: the sprite fields of
// UIManager's instance, as asset references. Installed at start-up in every
// program that links the screens, so rules read them without including a
// screen.
#include "app/MenuSprites.h"
#include "ui/menus/UIManager.h"

namespace Valdrenn {

namespace {

// Answers with a pointer to member, not a sprite, so the choice needs no manager; Sprite applies
// it to the current instance. PetXpDrop, for example, gives
// &UIManager::PetXpDropSpriteAssetReference, read there as ui->*field.
engine::AssetReferenceSpritePtr UIManager::*SpriteField(MenuSprite sprite)
{
    // There is no default label, so compilers that check enum switches can report a kind without a
    // case.
    switch (sprite) {
    case MenuSprite::XpDrop: return &UIManager::XpDropSpriteAssetReference;
    case MenuSprite::HeroXpDrop: return &UIManager::HeroXpDropSpriteAssetReference;
    case MenuSprite::PassXpDrop: return &UIManager::PassXpDropSpriteAssetReference;
    case MenuSprite::InventorySlot: return &UIManager::InventorySlotSpriteAssetReference;
    case MenuSprite::StorageSlot: return &UIManager::StorageSlotSpriteAssetReference;
    case MenuSprite::XpBoostDrop: return &UIManager::XpBoostDropSpriteAssetReference;
    case MenuSprite::MysteryReward: return &UIManager::MysteryRewardAssetReference;
    case MenuSprite::AdvanceChapterDrop: return &UIManager::AdvanceChapterDropSpriteAssetReference;
    case MenuSprite::AdvanceRegionDrop: return &UIManager::AdvanceRegionDropSpriteAssetReference;
    case MenuSprite::SubscriptionBasic: return &UIManager::SubscriptionBasic;
    case MenuSprite::SubscriptionDeluxe: return &UIManager::SubscriptionDeluxe;
    case MenuSprite::PetXpDrop: return &UIManager::PetXpDropSpriteAssetReference;
    case MenuSprite::RandomPetDrop: return &UIManager::RandomPetDropSpriteAssetReference;
    case MenuSprite::RandomSkinDrop: return &UIManager::RandomSkinDropSpriteAssetReference;
    case MenuSprite::SkinDrop: return &UIManager::SkinDropSpriteAssetReference;
    case MenuSprite::EmptyRuneSlot: return &UIManager::EmptyRuneSlotAssetReference;
    case MenuSprite::UtilityPointDrop: return &UIManager::UtilityPointDropSpriteAssetReference;
    case MenuSprite::UnstableEnergyRefresh: return &UIManager::UnstableEnergyRefreshSpriteAssetReference;
    }
    // Reached by a value with no case above; Sprite must test for this null before applying it.
    return nullptr;
}

class UIManagerPresenter final : public IMenuSprites {
public:
    AssetReference Sprite(MenuSprite sprite) override
    {
        // Fetched on every call, so a manager or sprite set after installation is still picked up.
        const UIManager* ui = UIManager::Instance();
        const auto field = SpriteField(sprite);
        // The order matters: the field is read only once both the manager and the member pointer
        // are known to be non-null. An unset field also yields the default reference.
        if (ui == nullptr || field == nullptr || !(ui->*field)) {
            return {};
        }
        return AssetReference{(ui->*field)->AssetGUID()};
    }
};

UIManagerPresenter uiManagerPresenter;
// The comma expression runs Install during static initialisation and yields true. The presenter is
// defined first and has static storage, so the installed pointer does not dangle while the program
// runs.
[[maybe_unused]] const bool uiManagerPresenterInstalled =
    (VelkoCore::Seam<IMenuSprites>::Install(&uiManagerPresenter), true);

}  // namespace

}  // namespace Valdrenn
