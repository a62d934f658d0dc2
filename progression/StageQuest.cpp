/*
 * Copies stage objectives without losing their concrete kind, and registers both kinds under the
 * StageQuest base.
 */
#include "progression/StageQuest.h"

VALDRENN_RECORD_TABLES(Valdrenn::StageQuest, Valdrenn::EscortStageQuest)

namespace Valdrenn {

namespace {

// T decides the type created, so each derived kind needs its own Clone override; an inherited one
// would yield the base kind. Fields are copied one by one, so a new field has to be added here
// too.
template <class T>
std::shared_ptr<StageQuest> CloneAs(const T& source, const std::string& questId)
{
    auto copy = std::make_shared<T>();
    copy->HeadingText = source.HeadingText;
    copy->BodyText = source.BodyText;
    copy->QuestId = questId;
    return copy;
}

}  // namespace

std::shared_ptr<StageQuest> StageQuest::Clone(const std::string& questId) const { return CloneAs(*this, questId); }

std::shared_ptr<StageQuest> EscortStageQuest::Clone(const std::string& questId) const
{
    return CloneAs(*this, questId);
}

VALDRENN_REGISTER_TYPE(StageQuest, StageQuest);
VALDRENN_REGISTER_TYPE(EscortStageQuest, StageQuest);

}  // namespace Valdrenn
