/*
 * Keeps one table row for each currency kind and answers names, descriptions and shop divisors
 * from it, looked up by class name. The macros at the end give the kind classes their methods,
 * which pass *this to the shared functions here, so what sets one kind apart is mainly its row.
 * EventPoint and HeroXp are tested ahead of the table where their text depends on an amount or on
 * game data. The closing registrations let stored currencies be created again by name.
 */
#include "items/CurrencyKinds.h"

#include "app/gamedata/ContentIds.h"
#include "dimensions/DimensionRecords.h"
#include "items/RaritiesExtensions.h"
#include "platform/system/NumberFormat.h"

#include <unordered_map>

namespace Valdrenn {

namespace {

// Texts used by more than one row. They point to string literals, which live as long as the
// program, so rows can hold the bare pointers.
constexpr const char* BlobberMaterial =
    "Rare artifact crafting material, obtained by defeating the Blobber boss. Used to apply artifact effect on an item.";
constexpr const char* BruteMaterial =
    "Rare artifact crafting material, obtained by defeating the Brute boss. Used to apply artifact effect on an item.";
constexpr const char* DimensionShard = "Used to increase the power level of dimensions.";
constexpr const char* MythicBlueprint = "A blueprint that allows you to learn how to craft a Mythic item.";

// The first column is the lookup key and must match the class name letter for letter. A null
// description means the kind has none here. A rarity other than None marks the description as a
// format text, with {0} for the rarity's colour and {1} for its name, so placeholders and rarity
// have to be set together. The last number is the divisor read by Currency::PurchaseValue: 100 for
// Gold, and 0 for kinds that yield no purchase value.
const std::vector<CurrencyKindInfo> Kinds = {
    {"AdvertisementTicket", "Ads", "Watch ads for various rewards!", Rarities::None, false, true, 0},
    {"AncientBlueprint", "Ancient Blueprint", "A blueprint that allows you to learn how to craft a Legendary or Mythic item.", Rarities::None, true, true, 0},
    {"AncientGenerator", "Ancient Generator", "Use this generator to open a dimension of <color=#{0}>{1}</color> quality or higher.", Rarities::Legendary, true, true, 0},
    {"AncientKey", "Ancient Key", "This opens an Ancient chest. Guaranteed to get a <color=#{0}>{1}</color> object.", Rarities::Legendary, false, true, 0},
    {"Antimatter", "Antimatter", "A valuable material only found in other dimensions. This material can used to craft incredibly powerful items, if you know how to...", Rarities::None, true, true, 0},
    {"ArenaPoint", "Arena Point", "Spend your arena points in the Arena Shop to receive bonuses that will help you reach the top.", Rarities::None, false, true, 0},
    {"ArenaTicket", "Arena Ticket", "Ticket to enter the arena.", Rarities::None, false, true, 0},
    {"BlobberFinger", "Blobber Finger", BlobberMaterial, Rarities::None, false, true, 0},
    {"BlobberShard", "Blobber Shard", DimensionShard, Rarities::None, false, true, 0},
    {"BlobberToenail", "Blobber Toenail", BlobberMaterial, Rarities::None, false, true, 0},
    {"BruteShard", "Brute Shard", DimensionShard, Rarities::None, false, true, 0},
    {"BruteToenail", "Brute Toenail", BruteMaterial, Rarities::None, false, true, 0},
    {"BruteTooth", "Brute Tooth", BruteMaterial, Rarities::None, false, true, 0},
    {"CommonKey", "Common Key", "This opens a common chest", Rarities::None, false, true, 0},
    {"ContractToken", "Contract", "Used to start a new contract.", Rarities::None, true, true, 0},
    {"EventPoint", "Event Point", "Participate in this event for Event Points. Use your points in the shop!", Rarities::None, false, true, 0},
    {"EventTicket", "Event Ticket", "Ticket to participate event.", Rarities::None, false, true, 0},
    {"ForgottenLairKey", "Forgotten Lair Key", "Opens the door to the Forgotten Lair.", Rarities::None, true, true, 0},
    {"Gold", "Gold", "Used to purchase things.", Rarities::None, true, true, 100},
    {"HeroXp", "Hero Token", nullptr, Rarities::None, true, true, 0},
    {"MasterworkBlueprint", "Masterwork Blueprint", MythicBlueprint, Rarities::None, true, true, 0},
    {"MasterworkGenerator", "Masterwork Generator", "Use this generator to open a dimension of <color=#{0}>{1}</color> quality.", Rarities::Mythic, true, true, 0},
    {"MasterworkKey", "Masterwork Key", "This opens a Masterwork chest. Guaranteed to get a <color=#{0}>{1}</color> object.", Rarities::Mythic, false, true, 0},
    {"MasterworkPickerBlueprint", "Masterwork Blueprint (Picker)", MythicBlueprint, Rarities::None, true, true, 0},
    {"MasterworkPickerKey", "Masterwork Picker Key", "This opens a common chest", Rarities::None, false, true, 0},
    {"MutatedCoin", "Mutated Coin", "Premium currency. Spend this at the shop!", Rarities::None, false, true, 0},
    {"PetToken", "Pet Token", "Use this token to unlock Specialties of your pets.", Rarities::None, true, false, 0},
    {"PowerCore", "Power Core", "Rare crafting material, obtained by selling legendary and mythic items.", Rarities::None, false, true, 0},
    {"RealMoney", "Real Money", nullptr, Rarities::None, false, false, 0},
    {"RealityStone", "Reality Stone", "This stone will reshape a dimension and completely change all of its properties.", Rarities::None, true, true, 0},
    {"ReforgeToken", "Reforge Token", "Use this token in the power-up menu to randomize all perks and statistics on an item. You can choose to keep the original or accept the reforged item.", Rarities::None, true, true, 0},
    {"ReperkToken", "Re-perk Token", "Use this token in the power-up menu to change a Perk on one of your items. Only one perk can be changed per item", Rarities::None, true, true, 0},
    {"Scrap", "Scrap", "Common crafting material, obtained by selling items.", Rarities::None, false, true, 0},
    {"SkinToken", "Skin Token", "Use this token to unlock Specialties of your skins.", Rarities::None, true, false, 0},
    {"SpikedKey", "Spiked Key", "This opens a spiked chest. Guaranteed to get an <color=#{0}>{1}</color> object.", Rarities::Epic, false, true, 0},
    {"UnknownBlueprint", "Unknown Blueprint", "A blueprint that allows you to learn how to craft an Epic, Legendary or Mythic item.", Rarities::None, true, true, 0},
    {"UnknownGenerator", "Unknown Generator", "Use this generator to open a dimension of <color=#{0}>{1}</color> quality or higher.", Rarities::Epic, true, true, 0},
    {"UnstableEnergy", "Unstable Energy", "This energy can be harvested around Ground Zero. The energy can be used to power the compass. It is believed that the explosion caused this unstable energy to escape.", Rarities::None, true, true, 0},
};

const CurrencyKindInfo& InfoOf(const Currency& currency)
{
    // The result is dereferenced without a test, so a new kind class and its row have to be added
    // together.
    const CurrencyKindInfo* info = FindCurrencyKind(currency.KindName());
    return *info;  // every kind class has a row (tested)
}

}  // namespace

// Hands out the table itself, not a copy. It is const, so references and pointers to its rows stay
// valid while the program runs.
const std::vector<CurrencyKindInfo>& AllCurrencyKinds()
{
    return Kinds;
}

const CurrencyKindInfo* FindCurrencyKind(std::string_view className)
{
    // Built once, on the first call, from the rows above. That call must come after Kinds has been
    // constructed, so the lookup is not for use in the static initialisers of other source files.
    // The index stores pointers to rows, which hold because the vector is never resized.
    static const std::unordered_map<std::string_view, const CurrencyKindInfo*> byName = [] {
        std::unordered_map<std::string_view, const CurrencyKindInfo*> map;
        for (const CurrencyKindInfo& k : Kinds) {
            // emplace does not overwrite, so if two rows had the same class name the first would
            // win.
            map.emplace(k.ClassName, &k);
        }
        return map;
    }();
    // The match is exact and case-sensitive. Callers that pass a name from outside the kind
    // classes must handle the null result.
    auto it = byName.find(className);
    return it != byName.end() ? it->second : nullptr;
}

std::string CurrencyKindName(Currency& currency)
{
    const std::string_view kind = currency.KindName();
    // The wording depends on the amount: anything below 2, including 0, takes the singular.
    if (kind == "EventPoint") {
        // Reading the name of a ranged event point fixes its amount.
        return currency.GetValue(nullptr, false) < 2 ? "Event Point" : "Event Points";
    }
    if (kind == "HeroXp") {
        // Reading the amount settles an unrolled range here too, so the number in the name is the
        // one granted later from the same object.
        const std::int32_t amount = currency.GetValue(nullptr, false);
        // An amount of 1 gives "+1 Hero Token" and 5 gives "+5 Hero Tokens". The row's own name is
        // not used for this kind.
        return engine::StringFormat("+{0} Hero {1}", amount, amount > 1 ? "Tokens" : "Token");
    }
    // The remaining kinds have a constant name, so asking for it does not roll anything.
    return InfoOf(currency).Name;
}

std::optional<std::string> CurrencyKindDescription(Currency& currency)
{
    if (std::string_view(currency.KindName()) == "HeroXp") {
        // The row for this kind has no description because the text names a hunter whose record is
        // read at each call. If the record is absent, the sentence is still returned with the name
        // left blank.
        const std::shared_ptr<HunterData> hunter = VelkoHunterId::Victor.GetData();
        return "Hero tokens are required to upgrade your hero. Visit " + (hunter ? hunter->Name : std::string{}) +
               " to upgrade your hero.";
    }
    const CurrencyKindInfo& info = InfoOf(currency);
    // Tested before the text is turned into a string, since building one from a null pointer is
    // undefined. Currency's tooltip shows an absent description as an empty body.
    if (info.Description == nullptr) {
        return std::nullopt;
    }
    // Texts without a rarity skip the formatter and are returned unchanged. AncientKey, whose row
    // says Legendary, goes on to the formatter, which puts that rarity's colour and name into its
    // text.
    if (info.DescriptionRarity == Rarities::None) {
        return std::string(info.Description);
    }
    // Formatted at each read so the text follows the design data's colours.
    return engine::StringFormat(info.Description, RaritiesExtensions::ColorHex(info.DescriptionRarity),
                                RaritiesExtensions::Name(info.DescriptionRarity));
}

Color CurrencyKindIconColor(Currency& currency)
{
    // The screen manager's currency colour table is not configured yet, so a
    // table kind shows white like a kind without an entry.
    (void)InfoOf(currency);
    return Color::white();
}

}  // namespace Valdrenn

// The type tables of the currency kinds.
VALDRENN_RECORD_TABLES(Valdrenn::AdvertisementTicket, Valdrenn::AncientBlueprint, Valdrenn::AncientGenerator, Valdrenn::AncientKey, Valdrenn::Antimatter, Valdrenn::ArenaPoint, Valdrenn::ArenaTicket, Valdrenn::BlobberFinger, Valdrenn::BlobberShard, Valdrenn::BlobberToenail, Valdrenn::BruteShard, Valdrenn::BruteToenail, Valdrenn::BruteTooth, Valdrenn::CommonKey, Valdrenn::ContractToken, Valdrenn::EventPoint, Valdrenn::EventTicket, Valdrenn::ForgottenLairKey, Valdrenn::Gold, Valdrenn::HeroXp, Valdrenn::MasterworkBlueprint, Valdrenn::MasterworkGenerator, Valdrenn::MasterworkKey, Valdrenn::MasterworkPickerBlueprint, Valdrenn::MasterworkPickerKey, Valdrenn::MutatedCoin, Valdrenn::PetToken, Valdrenn::PowerCore, Valdrenn::RealityStone, Valdrenn::RealMoney, Valdrenn::ReforgeToken, Valdrenn::ReperkToken, Valdrenn::Scrap, Valdrenn::SkinToken, Valdrenn::SpikedKey, Valdrenn::UnknownBlueprint, Valdrenn::UnknownGenerator, Valdrenn::UnstableEnergy)

namespace Valdrenn {

// #Kind turns the class name into the string that KindName returns. That string is the key of the
// table row and also the CoinType written by ToCurrencyData and searched for by ToCurrency, so
// renaming a class requires a new row key and leaves data stored under the old name without a
// match. HandleClone returns a default object of the concrete kind, which Currency::Clone then
// fills.
#define VALDRENN_DETAIL_DEFINE_CURRENCY_KIND(Kind)                                                          \
    const char* Kind::KindName() const { return #Kind; }                                                    \
    std::shared_ptr<Currency> Kind::HandleClone() const { return std::make_shared<Kind>(); }                \
    std::string Kind::Name() { return CurrencyKindName(*this); }                                            \
    std::optional<std::string> Kind::Description() { return CurrencyKindDescription(*this); }              \
    Color Kind::IconColor() { return CurrencyKindIconColor(*this); }
// One list drives both these definitions and the registrations below, so a kind added to it gets
// both. Its row in Kinds and its entry in the type tables above are separate and must be added by
// hand.
VALDRENN_CURRENCY_KINDS(VALDRENN_DETAIL_DEFINE_CURRENCY_KIND)

// Each kind under IDropable and under Currency, made once at start-up.
#define VALDRENN_DETAIL_REGISTER_CURRENCY_KIND(Kind) \
    VALDRENN_REGISTER_TYPE(Kind, IDropable);         \
    VALDRENN_REGISTER_TYPE(Kind, Currency);
VALDRENN_CURRENCY_KINDS(VALDRENN_DETAIL_REGISTER_CURRENCY_KIND)

}  // namespace Valdrenn
