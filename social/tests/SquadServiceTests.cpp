// The squad as the core asks for it, against the dev server: no squad, then
// a squad without progression, then the members' best progression; the
// callback runs once each time.
#include "social/tests/SquadFixture.h"

#include "devserver/Database.h"
#include "social/SquadActions.h"
#include "social/SquadService.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

class SquadServiceTest : public SquadFixture {
protected:
    // Runs the service's squad query and returns what its callback delivered. An empty result
    // means no row came, which the test keeps apart from a row whose HasSquadInfo is false.
    std::optional<ISquadService::SquadInfo> Ask()
    {
        int calls = 0;
        std::optional<ISquadService::SquadInfo> got;
        // Both locals are captured by reference, so the routine has to finish inside Run; the
        // count then catches a callback that never ran as well as one that ran twice.
        Run(service.GetSquad(false, [&](std::optional<ISquadService::SquadInfo> info) {
            ++calls;
            got = std::move(info);
        }));
        EXPECT_EQ(calls, 1) << "the callback runs exactly once";
        return got;
    }

    PlayerSquadService service;
};

TEST_F(SquadServiceTest, TheSquadRowTellsWhetherThePlayerIsInASquadAndItsProgression)
{
    const std::optional<ISquadService::SquadInfo> alone = Ask();
    ASSERT_TRUE(alone) << "the row is fetched";
    EXPECT_FALSE(alone->HasSquadInfo);

    bool invited = false;
    // Nothing creates a squad beforehand, so the invitation itself has to turn the earlier row
    // without squad info into one that has it.
    Run(SquadActions::Invite(static_cast<std::int32_t>(kBenId), "Ben", [&invited](bool asked) { invited = asked; }));
    ASSERT_TRUE(invited) << "inviting makes the squad first";
    const std::optional<ISquadService::SquadInfo> fresh = Ask();
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->HasSquadInfo);
    EXPECT_EQ(fresh->Progression, std::optional<int>(1)) << "a new squad is at the first mission";

    // Written straight into the table, past the service, so the next Ask must fetch again to see
    // it: 6 is stored as won and 7 comes back.
    Server().Db().Query("INSERT INTO squad_progression (user_id, progression, clear_time) VALUES (?1, 6, 12.5)",
                        {std::int64_t{kUserId}});
    const std::optional<ISquadService::SquadInfo> advanced = Ask();
    ASSERT_TRUE(advanced && advanced->HasSquadInfo);
    EXPECT_EQ(advanced->Progression, std::optional<int>(7)) << "mission 6 won: the seventh is next";
    EXPECT_FLOAT_EQ(service.TotalSquadBonus(), Save().GetTotalSquadBonus());
}

}  // namespace
}  // namespace Valdrenn::testing
