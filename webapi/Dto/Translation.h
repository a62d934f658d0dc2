// Community translation rows: a proposed text (table "user_translate") and
// one vote on it (table "user_translate_vote").
#pragma once

#include "webapi/Dto/IDatabaseObject.h"
#include "webapi/Dto/RecordTables.h"
#include "platform/system/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>

namespace HalvaneWebAPIShared::Dto {

struct UserTranslate : IDatabaseObject {
    std::int32_t id = 0;  // key
    std::int32_t user_id = 0;
    std::optional<std::string> localization_id;
    std::optional<std::string> language_id;
    std::optional<std::string> translate_text;
    std::int32_t accepted_answer = 0;
    engine::DateTime updated_at;
    std::optional<std::int32_t> votes;
    // The asking player's vote on it; none when that player has not voted.
    std::optional<std::int32_t> voted;
    // The suggesting player's name.
    std::optional<std::string> name;
};
BOOST_DESCRIBE_STRUCT(UserTranslate, (IDatabaseObject), (id, user_id, localization_id, language_id, translate_text,
    accepted_answer, updated_at, votes, voted, name))
void DescribeMarks(engine::serializer::Marks<UserTranslate>& m);

struct UserTranslateVote : IDatabaseObject {
    std::int32_t id = 0;  // key
    std::int32_t user_translate_id = 0;
    std::int32_t user_id = 0;
    std::optional<std::int32_t> vote;
};
BOOST_DESCRIBE_STRUCT(UserTranslateVote, (IDatabaseObject), (id, user_translate_id, user_id, vote))
void DescribeMarks(engine::serializer::Marks<UserTranslateVote>& m);

}  // namespace HalvaneWebAPIShared::Dto

HALVANE_WEBAPI_EXTERN_RECORD(HalvaneWebAPIShared::Dto::UserTranslate)
HALVANE_WEBAPI_EXTERN_RECORD(HalvaneWebAPIShared::Dto::UserTranslateVote)
