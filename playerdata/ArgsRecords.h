// The rows the argument-keyed helper (RequestHelperArgs) loads and saves:
// server rows addressed by request arguments rather than one table per
// player. Each is a shared web-API row with the table-record operations on
// top (VelkoDatabaseObjectEmpty): no digest to check, no content to
// difference ("{}"), a version only where the row carries one.
//
//   FriendsDB     one friendship row       "v2/user/friends"
//   UserSquadDB   the player's squad row   "v2/user/squad" and the squad actions
//   SquadFindData the squad search's answer "v2/user/squad/find"
//   TranslateDB   a community translation  "v2/user/translate", "v2/translate"
#pragma once

#include "playerdata/IRESTRequestData.h"
#include "platform/system/DeviceClock.h"
#include "platform/serializer/Describe.h"
#include "webapi/Dto/Squad.h"
#include "webapi/Dto/Translation.h"
#include "webapi/Dto/UserFriend.h"

#include <optional>
#include <vector>

namespace Valdrenn {

// The request record of rows that are loaded and posted but never kept as
// a versioned table: the shared web-API row (its key "id" included) with
// the table-record operations on top. Its updated time is the device's
// current local time and its JSON "{}" whatever the arguments; its version
// is the row's where the row carries one (the journal stamps entries with
// it), else 0.
template <class Row>
class VelkoDatabaseObjectEmpty : public IRESTRequestData, public Row {
public:
    using RowType = Row;
    // Not serialised: not part of the record description.
    bool IsDirty = false;

    engine::DateTime GetUpdatedAt() const override { return engine::DeviceClock::Now(); }
    std::int32_t GetVersion() const override
    {
        if constexpr (requires(const Row& r) { r.Version; }) {
            return this->Version;
        } else {
            return 0;
        }
    }
    void SetVersion(std::int32_t version) override
    {
        if constexpr (requires(Row& r) { r.Version = version; }) {
            this->Version = version;
        } else {
            (void)version;
        }
    }
    void Commit(CommitState state, DeepCloneType) override
    {
        if (state != CommitState::Start && state != CommitState::Success && state != CommitState::Failed) {
            throw std::out_of_range("state");
        }
    }
    std::string GetJson(bool, DeepCloneType) override { return "{}"; }
    bool PostsWholeContent() const override { return false; }
    std::function<SaveJson()> JsonJob(bool, DeepCloneType) override
    {
        return [] { return SaveJson{"{}", false}; };
    }
    bool HasCachedContent() const override { return true; }
    void Cache() override {}
    bool Validate() const override { return true; }
    std::optional<std::string> ContentText() const override { return std::nullopt; }
    void SetDirty(bool dirty) override { IsDirty = dirty; }
    bool GetDirty() const override { return IsDirty; }
    void Reset() override { IsDirty = false; }
    void AllDataLoaded() override {}

    BOOST_DESCRIBE_CLASS(VelkoDatabaseObjectEmpty, (Row), (), (), ())
};

// The answer of the automatic squad search: the players to notify.
struct SquadFindRow {
    std::optional<std::vector<std::int32_t>> UserIds;  // "user_ids"
};
BOOST_DESCRIBE_STRUCT(SquadFindRow, (), (UserIds))
void DescribeMarks(engine::serializer::Marks<SquadFindRow>& m);

class FriendsDB final : public VelkoDatabaseObjectEmpty<HalvaneWebAPIShared::Dto::UserFriend> {
public:
    // The other player of the row: the sender of a received request, else
    // the friend.
    std::int32_t GetFriendRequestId() const { return friend_request ? user_id : friend_id; }
};
class UserSquadDB final : public VelkoDatabaseObjectEmpty<HalvaneWebAPIShared::Dto::UserSquad> {};
class SquadFindData final : public VelkoDatabaseObjectEmpty<SquadFindRow> {};
class TranslateDB final : public VelkoDatabaseObjectEmpty<HalvaneWebAPIShared::Dto::UserTranslate> {};
BOOST_DESCRIBE_STRUCT(FriendsDB, (VelkoDatabaseObjectEmpty<HalvaneWebAPIShared::Dto::UserFriend>), ())
BOOST_DESCRIBE_STRUCT(UserSquadDB, (VelkoDatabaseObjectEmpty<HalvaneWebAPIShared::Dto::UserSquad>), ())
BOOST_DESCRIBE_STRUCT(SquadFindData, (VelkoDatabaseObjectEmpty<SquadFindRow>), ())
BOOST_DESCRIBE_STRUCT(TranslateDB, (VelkoDatabaseObjectEmpty<HalvaneWebAPIShared::Dto::UserTranslate>), ())

}  // namespace Valdrenn
