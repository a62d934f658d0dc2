// A stored user-data table nested past the serializer's limit reads as an
// error (caught and logged by the table helper), never as a crash.
#include "framework/JsonExtensions.h"
#include "platform/serializer/JsonParse.h"
#include "playerdata/UserDataSaveData.h"

#include <gtest/gtest.h>

namespace Valdrenn {
namespace {

using VelkoCore::JsonExtensions;

std::string WithParagonAttributes(std::size_t depth)
{
    return R"({"par_att":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

TEST(UserDataNesting, RawMemberNestedPastTheLimitIsRefusedAndOneWithinItIsKept)
{
    EXPECT_THROW(JsonExtensions::DeserializeJson<UserDataSaveData>(WithParagonAttributes(100'000)),
                 engine::serializer::SerializerError);
    // The table's object is the first level.
    const std::size_t fits = engine::serializer::MaxJsonDepth - 1;
    const UserDataSaveData data = JsonExtensions::DeserializeJson<UserDataSaveData>(WithParagonAttributes(fits));
    ASSERT_TRUE(data.ParagonAttributes);
    EXPECT_EQ(data.ParagonAttributes->dump(), std::string(fits, '[') + std::string(fits, ']'));
}

}  // namespace
}  // namespace Valdrenn
