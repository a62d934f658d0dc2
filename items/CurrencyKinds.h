// The currency kinds: one class per kind on the Currency base, adding no
// data. The class name is the kind's key (icons, balances, the stored form's
// "coin"); each kind is registered by that name under IDropable and under
// Currency, and SerializedCurrencyData::ToCurrency looks names up only among
// the currency kinds. Display texts come from one table in CurrencyKinds.cpp.
#pragma once

#include "items/Currency.h"
#include "items/records/ItemEnums.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

// The display texts of one kind.
struct CurrencyKindInfo {
    const char* ClassName;
    const char* Name;
    // Plain text, a rarity format ("{0}" colour, "{1}" rarity name) when
    // DescriptionRarity is not None, or none.
    const char* Description;
    Rarities DescriptionRarity;
    // White icon tint whatever the configuration; otherwise the screen
    // manager's colour table (white without an entry).
    bool WhiteIconTint;
    // Whether the player's save data keeps a balance of the kind.
    bool HasBalance;
    // What a product's value counts the kind's amount as when the shop lists
    // no mutated value for it: the amount divided by this (gold: a
    // hundredth); 0: nothing.
    std::int32_t ShopAmountDivisor;
};

// Every kind, in class-name order.
const std::vector<CurrencyKindInfo>& AllCurrencyKinds();
// The kind named `className`, or null.
const CurrencyKindInfo* FindCurrencyKind(std::string_view className);

std::string CurrencyKindName(Currency& currency);
std::optional<std::string> CurrencyKindDescription(Currency& currency);
Color CurrencyKindIconColor(Currency& currency);

// A kind's functions are defined in CurrencyKinds.cpp, which thereby holds
// its virtual table: a unit that includes this header builds none of them.
#define VALDRENN_CURRENCY_KIND(Kind)                                  \
    class Kind final : public Currency {                              \
    public:                                                           \
        using Currency::Currency;                                     \
        const char* KindName() const override;                        \
        std::shared_ptr<Currency> HandleClone() const override;       \
        std::string Name() override;                                  \
        std::optional<std::string> Description() override;            \
        Color IconColor() override;                                   \
    };                                                                \
    BOOST_DESCRIBE_STRUCT(Kind, (Currency), ())

// Every kind, for the declarations here and the registrations in
// CurrencyKinds.cpp.
#define VALDRENN_CURRENCY_KINDS(X) \
    X(AdvertisementTicket) \
    X(AncientBlueprint) \
    X(AncientGenerator) \
    X(AncientKey) \
    X(Antimatter) \
    X(ArenaPoint) \
    X(ArenaTicket) \
    X(BlobberFinger) \
    X(BlobberShard) \
    X(BlobberToenail) \
    X(BruteShard) \
    X(BruteToenail) \
    X(BruteTooth) \
    X(CommonKey) \
    X(ContractToken) \
    X(EventPoint) \
    X(EventTicket) \
    X(ForgottenLairKey) \
    X(Gold) \
    X(HeroXp) \
    X(MasterworkBlueprint) \
    X(MasterworkGenerator) \
    X(MasterworkKey) \
    X(MasterworkPickerBlueprint) \
    X(MasterworkPickerKey) \
    X(MutatedCoin) \
    X(PetToken) \
    X(PowerCore) \
    X(RealityStone) \
    X(RealMoney) \
    X(ReforgeToken) \
    X(ReperkToken) \
    X(Scrap) \
    X(SkinToken) \
    X(SpikedKey) \
    X(UnknownBlueprint) \
    X(UnknownGenerator) \
    X(UnstableEnergy)

#define VALDRENN_DETAIL_DECLARE_CURRENCY_KIND(Kind) VALDRENN_CURRENCY_KIND(Kind);
VALDRENN_CURRENCY_KINDS(VALDRENN_DETAIL_DECLARE_CURRENCY_KIND)

}  // namespace Valdrenn

// Type tables built once, in CurrencyKinds.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::AdvertisementTicket, Valdrenn::AncientBlueprint, Valdrenn::AncientGenerator, Valdrenn::AncientKey, Valdrenn::Antimatter, Valdrenn::ArenaPoint, Valdrenn::ArenaTicket, Valdrenn::BlobberFinger, Valdrenn::BlobberShard, Valdrenn::BlobberToenail, Valdrenn::BruteShard, Valdrenn::BruteToenail, Valdrenn::BruteTooth, Valdrenn::CommonKey, Valdrenn::ContractToken, Valdrenn::EventPoint, Valdrenn::EventTicket, Valdrenn::ForgottenLairKey, Valdrenn::Gold, Valdrenn::HeroXp, Valdrenn::MasterworkBlueprint, Valdrenn::MasterworkGenerator, Valdrenn::MasterworkKey, Valdrenn::MasterworkPickerBlueprint, Valdrenn::MasterworkPickerKey, Valdrenn::MutatedCoin, Valdrenn::PetToken, Valdrenn::PowerCore, Valdrenn::RealityStone, Valdrenn::RealMoney, Valdrenn::ReforgeToken, Valdrenn::ReperkToken, Valdrenn::Scrap, Valdrenn::SkinToken, Valdrenn::SpikedKey, Valdrenn::UnknownBlueprint, Valdrenn::UnknownGenerator, Valdrenn::UnstableEnergy)
