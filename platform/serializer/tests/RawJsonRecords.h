// Records holding raw JSON values. They are described here and written and
// read both in RawJsonRecords.cpp and in the tests, so the tests check that
// every translation unit sees the same description, including one used while
// RawJsonRecords.cpp's statics are initialised.
#pragma once

#include "platform/serializer/Describe.h"
#include "platform/serializer/Json.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rawjson {

using Json = engine::serializer::Json;

struct Payload {
    int Id = 0;
    Json Extra;
};
BOOST_DESCRIBE_STRUCT(Payload, (), (Id, Extra))

struct Bag {
    std::map<std::string, Json> Values;
    std::optional<Json> Maybe;
    std::vector<Json> List;
    std::map<int, Json> ById;
    std::optional<std::map<std::string, int>> Counts;
    Payload Inner;
};
BOOST_DESCRIBE_STRUCT(Bag, (), (Values, Maybe, List, ById, Counts, Inner))

// A bag with every member set.
Bag SampleBag();

// Written and read in RawJsonRecords.cpp.
Json WriteElsewhere(const Bag& bag, const engine::serializer::JsonOptions& options = {});
Bag ReadElsewhere(const Json& json);

// SampleBag() written while RawJsonRecords.cpp's statics are initialised.
extern const Json kStaticBag;

}  // namespace rawjson
