// The main of every test executable: gtest's own, with failed contract
// checks (VALDRENN_ASSERT) aborting whatever the build type.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ostream>

#include "platform/system/Assert.h"

// Declared for every test unit in test_pch.h.
namespace nlohmann {
void PrintTo(const ordered_json& value, std::ostream* os)
{
    *os << value.dump();
}
} // namespace nlohmann

int main(int argc, char** argv)
{
    engine::contracts::SetMode(engine::contracts::FailureMode::Abort);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
