// The rows the argument-keyed helper (RequestHelperArgs) loads and saves:
// server rows addressed by request arguments rather than one table per
// player. Each is a shared web-API row with the table-record operations on
// top (RowRecord): no digest to check, no content to difference ("{}"), a
// version only where the row carries one.
//
//   FriendsDB     one friendship row       "v2/user/friends"
//   UserSquadDB   the player's squad row   "v2/user/squad" and the squad actions
//   SquadFindData squads found by name     "v2/user/squad/find"
//   TranslateDB   a community translation  "v2/user/translate", "v2/translate"
#pragma once

#include "playerdata/IRESTRequestData.h"
#include "platform/serializer/Describe.h"
#include "webapi/Dto/Squad.h"
#include "webapi/Dto/Translation.h"
#include "webapi/Dto/UserFriend.h"

#include <optional>
#include <vector>

namespace Valdrenn {

template <class Row>
class RowRecord : public IRESTRequestData, public Row {
public:
    engine::DateTime GetUpdatedAt() const override { return engine::DateTime::MinValue(); }
    std::int32_t GetVersion() const override
    {
        if constexpr (requires(const Row& r) { r.Version; }) {
            return this->Version;
        } else {
            return 0;  // id-only rows: their version stays 0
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
    void SetDirty(bool dirty) override { _dirty = dirty; }
    bool GetDirty() const override { return _dirty; }
    void Reset() override { _dirty = false; }
    void AllDataLoaded() override {}

    BOOST_DESCRIBE_CLASS(RowRecord, (Row), (), (), ())

private:
    bool _dirty = false;
};

struct SquadFindRow {
    std::optional<std::vector<HalvaneWebAPIShared::Dto::Squad>> squads;
};
BOOST_DESCRIBE_STRUCT(SquadFindRow, (), (squads))

class FriendsDB final : public RowRecord<HalvaneWebAPIShared::Dto::UserFriend> {};
class UserSquadDB final : public RowRecord<HalvaneWebAPIShared::Dto::UserSquad> {};
class SquadFindData final : public RowRecord<SquadFindRow> {};
class TranslateDB final : public RowRecord<HalvaneWebAPIShared::Dto::UserTranslate> {};
BOOST_DESCRIBE_STRUCT(FriendsDB, (RowRecord<HalvaneWebAPIShared::Dto::UserFriend>), ())
BOOST_DESCRIBE_STRUCT(UserSquadDB, (RowRecord<HalvaneWebAPIShared::Dto::UserSquad>), ())
BOOST_DESCRIBE_STRUCT(SquadFindData, (RowRecord<SquadFindRow>), ())
BOOST_DESCRIBE_STRUCT(TranslateDB, (RowRecord<HalvaneWebAPIShared::Dto::UserTranslate>), ())

}  // namespace Valdrenn
