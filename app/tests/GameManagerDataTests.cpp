#include "app/GameManagerData.h"

#include <gtest/gtest.h>

namespace Valdrenn {
namespace {

TEST(GameManagerData, NewRecordHasDefaults) {
    GameManagerData data;
    ASSERT_NE(data.Game, nullptr);
    EXPECT_EQ(data.Game->MaxLevel, 60);
}

}  // namespace
}  // namespace Valdrenn
