// Currency: the abstract base of every currency kind (CurrencyKinds.h). A
// currency value is a small rule object: an amount, or a rule for rolling one
// (fixed, an inclusive range, scaled by the player's current stage level, or
// a weighted table of amounts), plus an optional tag. The kind is the
// concrete class; its class name keys icons, balances and the stored form
// (SerializedCurrencyData).
//
// Design-data currencies are templates: clone before rolling. A clone rolls
// at most once unless asked to re-roll. Amount arithmetic saturates at the
// int32 limits instead of wrapping. Main thread only.
#pragma once

#include "framework/IRandomizer.h"
#include "items/IDropable.h"
#include "platform/serializer/Describe.h"

#include <boost/describe/enum.hpp>
#include <glm/vec2.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Valdrenn {

struct SerializedCurrencyData;

class Currency : public IDropable {
public:
    enum class DropType : std::int32_t { Fixed = 0, MinMax = 1, FixedCurrentStageLevel = 2, MinMaxCurrentStageLevel = 3 };
    BOOST_DESCRIBE_NESTED_ENUM(DropType, Fixed, MinMax, FixedCurrentStageLevel, MinMaxCurrentStageLevel)

    // Amount -> weight.
    using RollTable = std::map<std::int32_t, float>;

    // Stage-level factor of the level-scaled types when no game manager runs
    // (tools outside a running game).
    static constexpr std::int32_t StageLevelWithoutGame = 100;

    Currency() = default;
    explicit Currency(std::int32_t value) : Value(value) {}

    // The amount: set for the fixed types, the last rolled amount otherwise.
    std::int32_t Value = 0;
    // Inclusive range (x = min, y = max) of the ranged types.
    glm::ivec2 MinMaxValue{0, 0};
    DropType Type = DropType::Fixed;
    // When present and non-empty it replaces Value and MinMaxValue for Fixed
    // and MinMax. Clones share the table object.
    std::shared_ptr<RollTable> RollDropTable;
    // Keeps otherwise equal currencies apart; shown in the tooltip title.
    std::optional<std::string> CustomTag;

    // The amount this currency grants now. `randomizer` none: the shared
    // SeedRandom::Default(). `reRoll` forces a new roll of the ranged types.
    std::int32_t GetValue(VelkoCore::IRandomizer* randomizer = nullptr, bool reRoll = false);
    // The weighted-table roll; an absent or empty table gives 0.
    std::int32_t InternalGetValue(const std::shared_ptr<RollTable>& table, VelkoCore::IRandomizer* randomizer,
                                  bool reRoll);
    // Whether an amount was rolled and is kept in Value.
    bool Rolled() const { return _rolled.value; }

    // A new currency of this kind with the five amount fields copied (the
    // roll table shared); it has not rolled.
    std::shared_ptr<Currency> Clone() const;
    SerializedCurrencyData ToCurrencyData() const;
    // Adds right's amount and range end by end when the tags are equal;
    // kinds are not compared (callers merge like kinds).
    Currency& MergeWith(const Currency& right);

    // Class name of the kind ("Gold").
    virtual const char* KindName() const = 0;
    // A new, empty instance of the same kind.
    virtual std::shared_ptr<Currency> HandleClone() const = 0;
    virtual std::optional<std::string> Description() { return std::nullopt; }

    std::string Name() override { return "Currency"; }
    std::int32_t SortOrder() final { return 1; }
    std::string GetRuntimeTooltipLeft() override;
    std::string GetRuntimeTooltipRight() override { return {}; }

    // Same class, type, tag and roll table (the same table object, both
    // absent, or equal entries); amounts are not compared.
    bool Equals(const Currency& other) const;
    std::int32_t GetHashCode() const;
    // "[Kind]\n" + indented JSON (debugging text).
    std::string ToString() const;

    // The player's current stage level for the level-scaled types (read at
    // call time): StageLevelWithoutGame without a game manager, 0 before the
    // player's data has loaded.
    static std::int32_t CurrentStageLevel();

private:
    // Never serialised, never copied.
    struct TransientFlag {
        bool value = false;
        TransientFlag() = default;
        TransientFlag(const TransientFlag&) {}
        TransientFlag& operator=(const TransientFlag&) { return *this; }
    };
    TransientFlag _rolled;
    std::int32_t RollRange(VelkoCore::IRandomizer* randomizer);

public:
    // The claim road (items/IDropable.h).
    void ExpandInto(DropExpansion& expansion, const std::shared_ptr<IDropable>& self) override;
    DropGrantResult GrantTo(PlayerSaveData& save, const RewardClaimSettings& settings) override;
    // A killed enemy drops a copy fitted to its level.
    void DropFromEnemy(EnemyDrop& drop, const std::shared_ptr<IDropable>& self) override;
    // A bonus reward grants a copy, so the design data's drop is not changed.
    void RollAsBonus(DropList& bonus, const RarityTable& itemRarities, const std::shared_ptr<IDropable>& self) override;
    std::type_index DrawKind() override { return typeid(Currency); }

    // In the mail (items/IDropable.h).
    std::shared_ptr<IDropable> ForMail(VelkoCore::IRandomizer& source, const std::shared_ptr<IDropable>& self) override;
    bool StoreInMail(MailBoxContent& content) override;
    std::optional<std::int32_t> MailRank() override;
    bool ShownInMailSlots() override { return true; }
    std::string MailName(const std::optional<std::string>& title) override;

    // Summons, shop and shown lists (items/IDropable.h).
    std::optional<SummonTally> TallyInSummon() override;
    std::int64_t MutatedValueCount() override;
    std::int64_t PurchaseValue(const ShopUIData* shop) override;
    void MergeInto(DropList& out, const DropList& group, bool forVisualization) override;
    std::optional<std::shared_ptr<IDropable>> StackedOnto(const std::shared_ptr<IDropable>& shown,
                                                          const std::shared_ptr<IDropable>& self) override;
    std::string LevelUpLabel() override;
};
BOOST_DESCRIBE_STRUCT(Currency, (IDropable), (Value, MinMaxValue, Type, RollDropTable, CustomTag))

// Equality of possibly absent currencies: two absent are equal, one is not.
bool CurrencyEquals(const Currency* a, const Currency* b);

// The stored form of a currency (mail contents and other JSON records).
struct SerializedCurrencyData {
    std::int32_t Value = 0;
    glm::ivec2 MinMaxValue{0, 0};
    Currency::DropType RollType = Currency::DropType::Fixed;
    std::string CoinType;
    std::optional<Currency::RollTable> RollDropTable;
    std::optional<std::string> CustomTag;

    // A currency of the kind named by CoinType (looked up only among the
    // currency kinds), not rolled; none for an unknown name.
    std::shared_ptr<Currency> ToCurrency() const;
};
BOOST_DESCRIBE_STRUCT(SerializedCurrencyData, (), (Value, MinMaxValue, RollType, CoinType, RollDropTable, CustomTag))

inline void DescribeMarks(engine::serializer::Marks<SerializedCurrencyData>& m) {
    m["Value"].JsonProperty("val");
    m["MinMaxValue"].JsonProperty("mmv");
    m["RollType"].JsonProperty("type");
    m["CoinType"].JsonProperty("coin");
    m["RollDropTable"].JsonProperty("rt");
    m["CustomTag"].JsonProperty("ct");
}

namespace CurrencyMath {
// a + b, saturated at the int32 limits.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b);
// a * b, saturated at the int32 limits.
std::int32_t SaturatingMultiply(std::int32_t a, std::int32_t b);
}  // namespace CurrencyMath

}  // namespace Valdrenn

// Type tables built once, in Currency.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::Currency, Valdrenn::SerializedCurrencyData)
