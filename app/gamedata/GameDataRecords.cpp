// The members, type tables and record bodies of the quest, event, arena and
// world-map kinds in GameDataRecords.h. The talent-tree kinds are in
// TalentTreeRecords.cpp, the menu manager's in UIManagerRecords.cpp, the
// crafting, shop and purchase kinds in GameDataShopRecords.cpp; the level,
// dimension and tutorial kinds have units of their own. The tables are split
// over several units because each unit's cost is mostly the code generated
// for them.
#include "app/gamedata/GameDataRecords.h"
#include "app/GameDataGenericImpl.h"
#include "items/CurrencyKinds.h"

namespace Valdrenn {

namespace {

// A product priced in fixed currencies.
std::shared_ptr<ShopProductData> Product(std::string id, std::string name, std::shared_ptr<Currency> price,
    std::shared_ptr<Currency> second = nullptr)
{
    auto product = std::make_shared<ShopProductData>();
    product->ProductGuid = std::move(id);
    product->ProductName = std::move(name);
    product->Currency = std::move(price);
    product->Currency2 = std::move(second);
    return product;
}

}  // namespace

QuestManagerData::QuestManagerData()
    : ResetDailyShopProduct(Product("RefreshEntry", "Reset Daily Quest", std::make_shared<MutatedCoin>(5)))
    , SpeedUpBountyShopProduct(Product("BountySpeedUp", "New Contract", std::make_shared<MutatedCoin>(50),
          std::make_shared<AdvertisementTicket>(1)))
    , SkipPassTier(Product("SkipTier", "Skip Tier", std::make_shared<MutatedCoin>(300)))
    , SlayerPassShopProduct(Product("SlayerPass", "", std::make_shared<MutatedCoin>(500)))
{
}
QuestManagerData::QuestManagerData(const QuestManagerData&) = default;
QuestManagerData::QuestManagerData(QuestManagerData&&) = default;
QuestManagerData& QuestManagerData::operator=(const QuestManagerData&) = default;
QuestManagerData& QuestManagerData::operator=(QuestManagerData&&) = default;
QuestManagerData::~QuestManagerData() = default;

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::QuestManagerData, Valdrenn::GameEventManagerData, Valdrenn::ArenaUIData, Valdrenn::WorldMapEventManagerData)
VALDRENN_GAME_DATA_KINDS(Valdrenn::QuestManagerData, Valdrenn::GameEventManagerData, Valdrenn::ArenaUIData, Valdrenn::WorldMapEventManagerData)
