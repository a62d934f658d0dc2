/*
 * Gives access to the configuration groups by position and looks up rarity colours in the `Game`
 * group. Both colour getters share one helper, which falls back to white. GroupAt and SetGroupAt
 * let generic code walk the groups by index, so their two switches must agree with each other and
 * with GroupCount().
 */
#include "app/gamedata/GameManagerData.h"
#include "app/GameDataGenericImpl.h"

namespace Valdrenn {

namespace {
Color ColorOf(const std::map<Rarities, Color>& colors, Rarities rarity) {
    auto it = colors.find(rarity);
    return it == colors.end() ? Color::white() : it->second;
}
}  // namespace

Color GameManagerData::GetColor(Rarities rarity) const {
    return Game ? ColorOf(Game->RarityColors, rarity) : Color::white();
}

Color GameManagerData::GetShopColor(Rarities rarity) const {
    return Game ? ColorOf(Game->ShopRarityColors, rarity) : Color::white();
}

VALDRENN_DEFAULT_SPECIAL_MEMBERS(GameManagerData, GameManagerData);
VALDRENN_DEFAULT_SPECIAL_MEMBERS(GameManagerData::ChatGroup, ChatGroup);
VALDRENN_DEFAULT_SPECIAL_MEMBERS(GameManagerData::UnitGroup, UnitGroup);

std::shared_ptr<GameDataGroup> GameManagerData::GroupAt(std::size_t index) const {
    switch (index) {
        case 0: return Chat;
        case 1: return Game;
        case 2: return Item;
        case 3: return Unit;
        default: return nullptr;
    }
}

// The cast yields null for a group of another type, so a mismatch empties the slot instead of
// keeping the old group. An index above 3 changes nothing.
void GameManagerData::SetGroupAt(std::size_t index, std::shared_ptr<GameDataGroup> group) {
    switch (index) {
        case 0: Chat = std::dynamic_pointer_cast<ChatGroup>(group); break;
        case 1: Game = std::dynamic_pointer_cast<GameGroup>(group); break;
        case 2: Item = std::dynamic_pointer_cast<ItemGroup>(group); break;
        case 3: Unit = std::dynamic_pointer_cast<UnitGroup>(group); break;
        default: break;
    }
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::GameManagerData::ChatGroup, Valdrenn::GameManagerData::UnitGroup, Valdrenn::GameManagerData)
VALDRENN_GAME_DATA_KINDS(Valdrenn::GameManagerData)
