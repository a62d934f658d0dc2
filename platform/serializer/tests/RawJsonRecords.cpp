
/*
 * Builds a sample bag and writes and reads it from this translation unit, so the tests can compare
 * the results with their own.
 */
#include "platform/serializer/Json.h"
#include "platform/serializer/tests/RawJsonRecords.h"

namespace rawjson {

Bag SampleBag() {
    Bag b;
    b.Values["list"] = Json::array({1, 2.5, "three"});
    b.Values["object"] = {{"z", 1}, {"a", {{"deep", true}}}};
    b.Values["null"] = nullptr;
    b.Maybe = Json(3.5);
    b.List = {Json("t"), Json(nullptr), Json::object()};
    b.ById[7] = {{"seven", 7}};
    b.Counts = std::map<std::string, int>{{"x", 1}, {"y", 2}};
    b.Inner.Id = 4;
    b.Inner.Extra = {{"k", Json::array({Json::object({{"n", -1}})})}};
    return b;
}

Json WriteElsewhere(const Bag& bag, const engine::serializer::JsonOptions& options) {
    return engine::serializer::ToJson(bag, options);
}

Bag ReadElsewhere(const Json& json) { return engine::serializer::FromJson<Bag>(json); }

// The header's extern declaration gives this const external linkage; without it the tests could
// not link to it.
const Json kStaticBag = engine::serializer::ToJson(SampleBag());

}  // namespace rawjson
