// Item and reward speed: rolling and merging currency rewards, and the item
// record's stored form through the record description against nlohmann's
// hand-written to_json/from_json of the same record.
#include "framework/JsonExtensions.h"
#include "framework/MersenneTwisterRandom.h"
#include "items/CurrencyKinds.h"
#include "items/IDropableExtensions.h"
#include "items/ItemData.h"
#include "platform/serializer/Json.h"

#include <benchmark/benchmark.h>

#include <random>

namespace benchitems {

using namespace Valdrenn;
using Json = nlohmann::ordered_json;

// Times two separate things: cloning, rolling and merging currency rewards, and a round trip of
// item records to JSON and back. For the second, SampleItems builds one seeded set of records and
// ToHand copies it into plain structs, so the described and the hand-written conversions work on
// equal data. Each conversion is timed once up to the JSON tree and once through text, and the
// difference between the two shows what writing and parsing the text costs. All sample data is
// prepared before the timed loops start.
constexpr int kRewards = 10000;
constexpr int kItems = 1000;

// 10,000 reward templates over four kinds, fixed and ranged, some tagged.
std::vector<std::shared_ptr<IDropable>> RewardTemplates()
{
    std::vector<std::shared_ptr<IDropable>> list;
    list.reserve(kRewards);
    for (int i = 0; i < kRewards; ++i) {
        std::shared_ptr<Currency> c;
        // The kind follows i % 4 while the value form follows i % 3, so each kind occurs in both
        // fixed and ranged form. For example, i = 7 is a PowerCore with the range 3 to 17, and i =
        // 9 is a Scrap fixed at 19.
        switch (i % 4) {
            case 0: c = std::make_shared<Gold>(); break;
            case 1: c = std::make_shared<Scrap>(); break;
            case 2: c = std::make_shared<MutatedCoin>(); break;
            default: c = std::make_shared<PowerCore>(); break;
        }
        if (i % 3 == 0) {
            c->Value = 10 + i % 50;
        } else {
            c->Type = Currency::DropType::MinMax;
            // The minimum is at most 5 and the maximum at least 10, so the range can't be empty or
            // reversed.
            c->MinMaxValue = {1 + i % 5, 10 + i % 20};
        }
        // Multiples of 10 are even, so the tag lands on Gold (i = 0, 20) and MutatedCoin (i = 10,
        // 30) but not on the other two kinds.
        if (i % 10 == 0) c->CustomTag = "bonus";
        list.push_back(std::move(c));
    }
    return list;
}

static void BM_RollAndMergeCurrencyRewards(benchmark::State& state)
{
    const auto templates = RewardTemplates();
    // Lives outside the loop, so each iteration rolls new values from the continuing stream.
    VelkoCore::MersenneTwisterRandom random(7);
    for (auto _ : state) {
        std::vector<std::shared_ptr<IDropable>> rolled;
        rolled.reserve(templates.size());
        for (const auto& t : templates) {
            // The cast is unchecked and holds because RewardTemplates puts nothing but Currency
            // objects in the list. Rolling a clone leaves the template as it was, so every
            // iteration starts from the same input.
            std::shared_ptr<Currency> clone = static_cast<Currency&>(*t).Clone();
            clone->GetValue(&random, false);
            rolled.push_back(std::move(clone));
        }
        auto merged = IDropableExtensions::MergeObjectsTogether(rolled, false);
        benchmark::DoNotOptimize(merged);
    }
    state.SetItemsProcessed(state.iterations() * kRewards);
}
BENCHMARK(BM_RollAndMergeCurrencyRewards)->Unit(benchmark::kMillisecond);

// Fills the records directly, without design data or the item generator. The fixed seed gives the
// same items on each call, which is what lets the four stored-form benchmarks be compared. Adding,
// removing or moving an rng() call shifts all the values drawn after it.
std::vector<ItemData> SampleItems()
{
    std::mt19937 rng(3);
    std::vector<ItemData> items(kItems);
    for (int i = 0; i < kItems; ++i) {
        ItemData& it = items[i];
        it.UniqueInstanceId = 1000 + i;
        it.ItemId = static_cast<std::int32_t>(rng() % 300);
        it.ItemLevel = static_cast<std::int32_t>(rng() % 100);
        it.PowerUpItemLevel = i % 15;
        // Rarity values are single bits here: i % 5 gives 1, 2, 4, 8 or 16.
        it.Rarity = static_cast<Rarities>(1 << (i % 5));
        it.IsNew = i % 2 == 0;
        it.ObtainedAt = engine::DateTime(638000000000000000LL + static_cast<std::int64_t>(rng()), engine::DateTimeKind::Utc);
        it.OldMainStatRollFactor.RollFactor = 0.5f;
        for (int s = 0; s < 4; ++s) {
            SubStat stat;
            stat.SubStatType = static_cast<SubStat::SubStatTypes>(rng() % 9);
            stat.RollFactor = static_cast<float>(rng() % 100) / 100.0f;
            it.SubStats.push_back(stat);
        }
        it.MainStatRollFactor = static_cast<float>(rng() % 100) / 100.0f;
        it.ItemEffectRollFactor = 0.25f;
        it.BlueprintLinkId = i % 7;
        it.AmountReforged = i % 3;
        // Runs from -1 to 2. The field is set even when it is -1, so the hand-written form writes
        // "repind" for every sample item.
        it.ReperkIndex = i % 4 - 1;
        for (int p = 0; p < 3; ++p) it.ItemPerks.emplace_back(static_cast<std::int32_t>(rng() % 50), 0.5f);
    }
    return items;
}

// The same record with hand-written conversions, the same keys and forms.
struct HSub {
    // Field order matters: ToHand fills this struct by position as roll factor, talent reference,
    // type.
    float rf = 0;
    std::string tr;
    int sst = 0;
};
struct HItem {
    int uid = 0, item_id = 0, ilvl = 0, pu_ilvl = 0, rarity = 0;
    bool isNew = false, lock = false;
    std::string obt;
    float ms = 0;
    std::vector<HSub> ss;
    // An empty optional leaves its key out of the JSON altogether, unlike the plain fields, which
    // are written even when zero.
    std::optional<float> msrf;
    float ierf = 0;
    int bli = 0, ali = 0, aaa = 0, aref = 0, arep = 0;
    std::optional<int> repind;
    std::vector<std::pair<int, float>> ip;
};
// Found by nlohmann through argument-dependent lookup, so it must stay in the same namespace as
// HSub. The vector of HSub inside HItem is converted through it.
void to_json(Json& j, const HSub& s) { j = Json{{"rf", s.rf}, {"tr", s.tr}, {"sst", s.sst}}; }
void from_json(const Json& j, HSub& s)
{
    j.at("rf").get_to(s.rf);
    j.at("tr").get_to(s.tr);
    j.at("sst").get_to(s.sst);
}
// ordered_json keeps keys in insertion order, so the optional keys are added at their place in the
// sequence rather than at the end. The main stat roll is wrapped in an object of its own, {"rf":
// value}, which from_json unwraps again.
void to_json(Json& j, const HItem& i)
{
    j = Json{{"uid", i.uid}, {"item_id", i.item_id}, {"ilvl", i.ilvl}, {"pu_ilvl", i.pu_ilvl},
             {"rarity", i.rarity}, {"new", i.isNew}, {"lock", i.lock}, {"obt", i.obt}, {"ms", Json{{"rf", i.ms}}},
             {"ss", i.ss}};
    if (i.msrf) j["msrf"] = *i.msrf;
    j["ierf"] = i.ierf;
    j["bli"] = i.bli;
    j["ali"] = i.ali;
    j["aaa"] = i.aaa;
    j["aref"] = i.aref;
    j["arep"] = i.arep;
    if (i.repind) j["repind"] = *i.repind;
    Json ip = Json::array();
    for (const auto& [k, v] : i.ip) ip.push_back(Json{{"Key", k}, {"Value", v}});
    j["ip"] = std::move(ip);
}
// Mirrors to_json key by key. at() throws when a key is missing, so only the two optional keys,
// looked up with find(), may be absent; their fields then keep the value they had, which is empty
// for a fresh HItem.
void from_json(const Json& j, HItem& i)
{
    j.at("uid").get_to(i.uid);
    j.at("item_id").get_to(i.item_id);
    j.at("ilvl").get_to(i.ilvl);
    j.at("pu_ilvl").get_to(i.pu_ilvl);
    j.at("rarity").get_to(i.rarity);
    j.at("new").get_to(i.isNew);
    j.at("lock").get_to(i.lock);
    j.at("obt").get_to(i.obt);
    j.at("ms").at("rf").get_to(i.ms);
    j.at("ss").get_to(i.ss);
    if (auto it = j.find("msrf"); it != j.end()) i.msrf = it->get<float>();
    j.at("ierf").get_to(i.ierf);
    j.at("bli").get_to(i.bli);
    j.at("ali").get_to(i.ali);
    j.at("aaa").get_to(i.aaa);
    j.at("aref").get_to(i.aref);
    j.at("arep").get_to(i.arep);
    if (auto it = j.find("repind"); it != j.end()) i.repind = it->get<int>();
    // The loop below appends, so without this a reused HItem would keep its old perks as well.
    i.ip.clear();
    for (const Json& e : j.at("ip")) i.ip.emplace_back(e.at("Key").get<int>(), e.at("Value").get<float>());
}

// Does the enum and date conversions up front, so the hand-written timings don't include
// formatting the date: obt is already a string there.
std::vector<HItem> ToHand(const std::vector<ItemData>& items)
{
    std::vector<HItem> out;
    for (const ItemData& it : items) {
        HItem h;
        h.uid = it.UniqueInstanceId;
        h.item_id = it.ItemId;
        h.ilvl = it.ItemLevel;
        h.pu_ilvl = it.PowerUpItemLevel;
        h.rarity = static_cast<int>(it.Rarity);
        h.isNew = it.IsNew;
        h.lock = it.IsLocked;
        h.obt = it.ObtainedAt.ToIsoString();
        h.ms = it.OldMainStatRollFactor.RollFactor;
        for (const SubStat& s : it.SubStats) h.ss.push_back({s.RollFactor, s.TalentReference, static_cast<int>(s.SubStatType)});
        h.msrf = it.MainStatRollFactor;
        h.ierf = it.ItemEffectRollFactor;
        h.bli = it.BlueprintLinkId;
        h.ali = it.ArtifactLinkId;
        h.aaa = it.AmountApplyArtifact;
        h.aref = it.AmountReforged;
        h.arep = it.AmountReperked;
        h.repind = it.ReperkIndex;
        for (const auto& p : it.ItemPerks) h.ip.emplace_back(p.Key, p.Value);
        out.push_back(std::move(h));
    }
    return out;
}

}  // namespace benchitems

using namespace benchitems;

static void BM_ItemStoredForm_Described(benchmark::State& state)
{
    const std::vector<ItemData> items = SampleItems();
    // A static setting that stays in force after this benchmark ends. Include keeps fields that
    // hold default values, as the hand-written form does with its zeros.
    VelkoCore::JsonExtensions::OverrideDefaultValueHandling = VelkoCore::DefaultValueHandling::Include;
    for (auto _ : state) {
        Json array = engine::serializer::ToJson(items);
        auto back = engine::serializer::FromJson<std::vector<ItemData>>(array);
        benchmark::DoNotOptimize(back);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ItemStoredForm_Described)->Unit(benchmark::kMillisecond);

static void BM_ItemStoredForm_HandWritten(benchmark::State& state)
{
    const std::vector<HItem> items = ToHand(SampleItems());
    for (auto _ : state) {
        // Builds the whole tree through the to_json overloads; get() below then default-constructs
        // each HItem and fills it with from_json.
        Json array = items;
        auto back = array.get<std::vector<HItem>>();
        benchmark::DoNotOptimize(back);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ItemStoredForm_HandWritten)->Unit(benchmark::kMillisecond);

static void BM_ItemStoredFormText_Described(benchmark::State& state)
{
    const std::vector<ItemData> items = SampleItems();
    for (auto _ : state) {
        const std::string text = VelkoCore::JsonExtensions::SerializeToJson(items, false, false);
        auto back = VelkoCore::JsonExtensions::DeserializeJson<std::vector<ItemData>>(std::string_view(text), false);
        benchmark::DoNotOptimize(back);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ItemStoredFormText_Described)->Unit(benchmark::kMillisecond);

static void BM_ItemStoredFormText_HandWritten(benchmark::State& state)
{
    const std::vector<HItem> items = ToHand(SampleItems());
    for (auto _ : state) {
        // Parentheses matter: with braces nlohmann could take the vector as the single element of
        // a new array, and the read back would fail. dump() without arguments writes compact text
        // with no indentation.
        const std::string text = Json(items).dump();
        auto back = Json::parse(text).get<std::vector<HItem>>();
        benchmark::DoNotOptimize(back);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ItemStoredFormText_HandWritten)->Unit(benchmark::kMillisecond);
