// The main of every test executable: gtest's own, with failed contract
// checks (VALDRENN_ASSERT) aborting whatever the build type.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/system/Assert.h"

int main(int argc, char** argv)
{
    engine::contracts::SetMode(engine::contracts::FailureMode::Abort);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
