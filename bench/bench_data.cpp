// Data layer speed: JSON through the record description against nlohmann's
// own hand-written to_json/from_json of the same struct, the JSON difference
// of a large record with 1% changed, and pickling against bare LZ4.
#include "framework/JsonExtensions.h"
#include "framework/LZ4PicklerVelkoSafe.h"
#include "platform/serializer/BinarySerializer.h"
#include "platform/serializer/Json.h"

#include <benchmark/benchmark.h>
#include <lz4.h>

#include <random>

namespace benchdata {

struct Item {
    int Id = 0;
    std::string Name;
    float Power = 0;
    double Ratio = 0;
    bool Active = false;
    std::int64_t Ticks = 0;
    std::vector<int> Tags;
};
// The empty parentheses are the base class list. Code that walks the description sees just the
// members named here, so a new field must be added here as well as in HItem, its two conversions,
// MakeItem and ToHand.
BOOST_DESCRIBE_STRUCT(Item, (), (Id, Name, Power, Ratio, Active, Ticks, Tags))

struct Record {
    std::vector<Item> Items;
};
BOOST_DESCRIBE_STRUCT(Record, (), (Items))

struct Keyed {
    // A std::map iterates in text order of its keys, so "k10" comes before "k2". The order is the
    // same on every run.
    std::map<std::string, Item> ById;
};
BOOST_DESCRIBE_STRUCT(Keyed, (), (ById))

// The same shapes with hand-written nlohmann conversions.
struct HItem {
    int Id = 0;
    std::string Name;
    float Power = 0;
    double Ratio = 0;
    bool Active = false;
    std::int64_t Ticks = 0;
    std::vector<int> Tags;
};
struct HRecord {
    std::vector<HItem> Items;
};
// nlohmann finds these overloads by argument-dependent lookup, so they must stay in the namespace
// of HItem and HRecord.
void to_json(nlohmann::ordered_json& j, const HItem& i) {
    // A braced list whose elements are all pairs starting with a string becomes a JSON object.
    // ordered_json keeps the keys in the order written here.
    j = nlohmann::ordered_json{{"Id", i.Id}, {"Name", i.Name}, {"Power", i.Power}, {"Ratio", i.Ratio},
                               {"Active", i.Active}, {"Ticks", i.Ticks}, {"Tags", i.Tags}};
}
// at() throws when a key is absent and get_to throws on a mismatched type, so an exception can
// leave the item partly filled.
void from_json(const nlohmann::ordered_json& j, HItem& i) {
    j.at("Id").get_to(i.Id);
    j.at("Name").get_to(i.Name);
    j.at("Power").get_to(i.Power);
    j.at("Ratio").get_to(i.Ratio);
    j.at("Active").get_to(i.Active);
    j.at("Ticks").get_to(i.Ticks);
    j.at("Tags").get_to(i.Tags);
}
// The single inner pair makes an object with one key. Converting the vector calls the HItem
// overload above for each element.
void to_json(nlohmann::ordered_json& j, const HRecord& r) { j = nlohmann::ordered_json{{"Items", r.Items}}; }
void from_json(const nlohmann::ordered_json& j, HRecord& r) { j.at("Items").get_to(r.Items); }

constexpr int kItems = 8000;  // about 1 MB of JSON

// Takes ten numbers from the generator per item: one each for Name, Power, Ratio, Active and
// Ticks, then five for Tags. Adding, removing or reordering draws changes all the data that
// follows.
Item MakeItem(std::mt19937& rng, int i) {
    Item it;
    it.Id = i;
    // The filler is 10 to 29 characters long, so item 42 is "item_42_" followed by that many x's.
    it.Name = "item_" + std::to_string(i) + "_" + std::string(10 + rng() % 20, 'x');
    // Dividing by 7 gives mostly fractional values from 0 to about 14285.57, so the JSON carries
    // numbers with many digits.
    it.Power = static_cast<float>(rng() % 100000) / 7.0f;
    it.Ratio = static_cast<double>(rng()) / 3.0;
    it.Active = rng() % 2;
    // These values lie far above 2^53, so they survive a round trip only as 64-bit integers;
    // passing through a double would round most of them.
    it.Ticks = 638000000000000000LL + static_cast<std::int64_t>(rng());
    for (int k = 0; k < 5; ++k) it.Tags.push_back(static_cast<int>(rng() % 1000));
    return it;
}

// Built on the first call and shared from then on. The fixed seed gives the same items on every
// run, and callers fetch the record before their timed loops.
const Record& SampleRecord() {
    static const Record r = [] {
        std::mt19937 rng(1);
        Record rec;
        for (int i = 0; i < kItems; ++i) rec.Items.push_back(MakeItem(rng, i));
        return rec;
    }();
    return r;
}

HRecord ToHand(const Record& r) {
    HRecord h;
    // The braces fill HItem by position, so this list must follow the declaration order of its
    // fields.
    for (const auto& i : r.Items) h.Items.push_back({i.Id, i.Name, i.Power, i.Ratio, i.Active, i.Ticks, i.Tags});
    return h;
}

}  // namespace benchdata

using namespace benchdata;

static void BM_JsonWriteRead_Described(benchmark::State& state) {
    const Record& r = SampleRecord();
    // This is a static setting and stays in force after the benchmark returns. It is set before
    // the first serialization because the sample holds default values, such as Id 0 in the first
    // item, and the hand-written side writes those too.
    VelkoCore::JsonExtensions::OverrideDefaultValueHandling = VelkoCore::DefaultValueHandling::Include;
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = VelkoCore::JsonExtensions::SerializeToJson(r);
        Record back = VelkoCore::JsonExtensions::DeserializeJson<Record>(text);
        bytes = text.size();
        benchmark::DoNotOptimize(back);
    }
    state.counters["json_bytes"] = static_cast<double>(bytes);
    // The text is counted once per iteration, though each iteration both writes and reads it. The
    // rate is therefore that of a full round trip.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_JsonWriteRead_Described)->Unit(benchmark::kMillisecond);

static void BM_JsonWriteRead_HandWritten(benchmark::State& state) {
    const HRecord r = ToHand(SampleRecord());
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Writing takes two steps, building a JSON tree and then dumping it; reading likewise
        // parses to a tree before filling the structs. Both trees are part of the timed work.
        std::string text = nlohmann::ordered_json(r).dump();
        HRecord back = nlohmann::ordered_json::parse(text).get<HRecord>();
        bytes = text.size();
        benchmark::DoNotOptimize(back);
    }
    state.counters["json_bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_JsonWriteRead_HandWritten)->Unit(benchmark::kMillisecond);

static void BM_JsonWrite_Described(benchmark::State& state) {
    const Record& r = SampleRecord();
    VelkoCore::JsonExtensions::OverrideDefaultValueHandling = VelkoCore::DefaultValueHandling::Include;
    for (auto _ : state) benchmark::DoNotOptimize(VelkoCore::JsonExtensions::SerializeToJson(r));
}
BENCHMARK(BM_JsonWrite_Described)->Unit(benchmark::kMillisecond);

static void BM_JsonWrite_HandWritten(benchmark::State& state) {
    const HRecord r = ToHand(SampleRecord());
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json(r).dump());
}
BENCHMARK(BM_JsonWrite_HandWritten)->Unit(benchmark::kMillisecond);

static void BM_JsonRead_Described(benchmark::State& state) {
    VelkoCore::JsonExtensions::OverrideDefaultValueHandling = VelkoCore::DefaultValueHandling::Include;
    // Serialized once before the loop, so only reading is timed. The setting above has to come
    // first, since it applies to this text.
    const std::string text = VelkoCore::JsonExtensions::SerializeToJson(SampleRecord());
    for (auto _ : state) benchmark::DoNotOptimize(VelkoCore::JsonExtensions::DeserializeJson<Record>(text));
}
BENCHMARK(BM_JsonRead_Described)->Unit(benchmark::kMillisecond);

static void BM_JsonRead_HandWritten(benchmark::State& state) {
    const std::string text = nlohmann::ordered_json(ToHand(SampleRecord())).dump();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text).get<HRecord>());
}
BENCHMARK(BM_JsonRead_HandWritten)->Unit(benchmark::kMillisecond);

static void BM_Difference_1MB_1PercentChanged(benchmark::State& state) {
    Keyed a;
    // Ids are 0 to 7999 and unique, so no emplace meets an existing key and all items arrive in
    // the map.
    for (const auto& i : SampleRecord().Items) a.ById.emplace("k" + std::to_string(i.Id), i);
    Keyed b = a;
    std::mt19937 rng(2);
    int changed = 0;
    // Each item has a 1 in 100 chance of being changed, so about 80 of the 8000 are expected. The
    // exact number is fixed by the seed and reported as changed_items.
    for (auto& [k, v] : b.ById)
        if (rng() % 100 == 0) {
            // Power stays below 14,286, where a float still resolves steps far smaller than 1, so
            // the addition always alters the value.
            v.Power += 1;
            ++changed;
        }
    std::size_t size = 0;
    for (auto _ : state) {
        std::string diff = VelkoCore::JsonExtensions::DifferenceObjectJsonV2(a, b);
        size = diff.size();
        benchmark::DoNotOptimize(diff);
    }
    state.counters["changed_items"] = changed;
    state.counters["diff_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_Difference_1MB_1PercentChanged)->Unit(benchmark::kMillisecond);

static std::vector<std::uint8_t> PickleSource() {
    const std::string text = VelkoCore::JsonExtensions::SerializeToJson(SampleRecord());
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    // Cuts or pads with spaces to exactly 1,048,576 bytes. The cut may fall inside a JSON token,
    // which does not matter because the bytes are only compressed and restored, not parsed.
    bytes.resize(1 << 20, ' ');
    return bytes;
}

static void BM_Pickle_1MB(benchmark::State& state) {
    const auto src = PickleSource();
    for (auto _ : state) {
        auto p = VelkoCore::LZ4PicklerVelkoSafe::Pickle(src);
        benchmark::DoNotOptimize(p);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * src.size()));
}
BENCHMARK(BM_Pickle_1MB)->Unit(benchmark::kMicrosecond);

static void BM_BareLZ4_1MB(benchmark::State& state) {
    const auto src = PickleSource();
    for (auto _ : state) {
        // The bound is the worst-case output size, 1,052,704 bytes for this input, so compression
        // cannot run out of room. Allocating and zero-filling the buffer is timed too.
        std::vector<char> dst(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(src.size()))));
        const int n = LZ4_compress_default(reinterpret_cast<const char*>(src.data()), dst.data(), static_cast<int>(src.size()),
                                           static_cast<int>(dst.size()));
        // Shrinks the vector to the n bytes written; its capacity stays, so nothing is
        // reallocated.
        dst.resize(static_cast<std::size_t>(n));
        benchmark::DoNotOptimize(dst);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * src.size()));
}
BENCHMARK(BM_BareLZ4_1MB)->Unit(benchmark::kMicrosecond);

static void BM_Unpickle_1MB(benchmark::State& state) {
    // Pickled once before the loop, so only the unpickling is timed.
    const auto p = VelkoCore::LZ4PicklerVelkoSafe::Pickle(PickleSource());
    for (auto _ : state) {
        auto back = VelkoCore::LZ4PicklerVelkoSafe::Unpickle(p);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_Unpickle_1MB)->Unit(benchmark::kMicrosecond);

// A binary round trip of the same record as the JSON round trips, so the times per iteration can
// be compared directly. No byte rate is set, as the two formats differ in size.
static void BM_BinaryWriteRead_Described(benchmark::State& state) {
    const Record& r = SampleRecord();
    for (auto _ : state) {
        auto bytes = engine::serializer::ToBinary(r);
        Record back = engine::serializer::FromBinary<Record>(bytes);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_BinaryWriteRead_Described)->Unit(benchmark::kMillisecond);
