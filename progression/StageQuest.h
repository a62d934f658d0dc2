// StageQuest: the objective of a stage, held by id in
// QuestManagerData::StageQuests and copied into each stage that uses it
// (Stage::GetQuestObject). Only what the battle flow reads so far: the id,
// the heading and body texts, whether the objective brings a boss, and the
// per-wave hooks. EscortStageQuest is the objective kind of escort stages.
// Design data, registered by type name under StageQuest.
#pragma once

#include "platform/serializer/Describe.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Valdrenn {

class StageQuest {
public:
    virtual ~StageQuest() = default;

    std::string QuestId;
    std::string HeadingText;
    std::string BodyText;

    // Whether the objective brings a boss into the stage; false here.
    virtual bool HasBoss() const { return false; }
    // Hooks of the wave loop at the generation and the start of wave
    // `waveIndex`; nothing here.
    virtual void GenerateWave(std::int32_t waveIndex) { (void)waveIndex; }
    virtual void StartWave(std::int32_t waveIndex) { (void)waveIndex; }
    // A new objective of the same kind with the texts copied and QuestId =
    // `questId`.
    virtual std::shared_ptr<StageQuest> Clone(const std::string& questId) const;
};
BOOST_DESCRIBE_STRUCT(StageQuest, (), (QuestId, HeadingText, BodyText))

// The objective of escort stages: the map's interactable ally has to be
// brought to its goal. The battle flow only tests for the kind.
class EscortStageQuest : public StageQuest {
public:
    std::shared_ptr<StageQuest> Clone(const std::string& questId) const override;
};
BOOST_DESCRIBE_STRUCT(EscortStageQuest, (StageQuest), ())

}  // namespace Valdrenn

// Type tables built once, in StageQuest.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::StageQuest, Valdrenn::EscortStageQuest)
