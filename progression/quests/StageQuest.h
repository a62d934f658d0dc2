// Stage objectives: a stage's objective text and boss rule. As quest
// messages (sent on victory and defeat) they match nothing.
#pragma once

#include "progression/quests/QuestObject.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Valdrenn {

class StageQuest : public QuestObject {
public:
    VALDRENN_QUEST_KIND(StageQuest)
    std::string HeadingText;
    std::string BodyText;

    const std::string& QuestId() const { return _questId; }
    void SetQuestId(std::string value) { _questId = std::move(value); }

    bool Matches(const QuestObject&) const override { return false; }
    // Hooks the battle flow calls when it generates and when it starts a
    // wave; every kind leaves them empty.
    virtual void GenerateWave(std::int32_t waveIndex) { (void)waveIndex; }
    virtual void StartWave(std::int32_t waveIndex) { (void)waveIndex; }
    // A new objective of the same kind with the texts (and the spawn wave of
    // the kinds that have one) copied and QuestId set to `questId`.
    virtual std::shared_ptr<StageQuest> Clone(const std::string& questId) const;
    virtual bool HasBoss() const { return false; }

protected:
    void CopyTextsTo(StageQuest& copy, const std::string& questId) const;

private:
    std::string _questId;
    BOOST_DESCRIBE_CLASS(StageQuest, (QuestObject), (HeadingText, BodyText), (), ())
};

class DangerousTargetStageQuest : public StageQuest {
public:
    VALDRENN_QUEST_KIND(DangerousTargetStageQuest)
    std::int32_t SpawnAtWave = 5;
    std::shared_ptr<StageQuest> Clone(const std::string& questId) const override;
    bool HasBoss() const override { return true; }
};
BOOST_DESCRIBE_STRUCT(DangerousTargetStageQuest, (StageQuest), (SpawnAtWave))

class FindAllyStageQuest : public StageQuest {
public:
    VALDRENN_QUEST_KIND(FindAllyStageQuest)
    std::int32_t SpawnAtWave = 5;
    std::shared_ptr<StageQuest> Clone(const std::string& questId) const override;
};
BOOST_DESCRIBE_STRUCT(FindAllyStageQuest, (StageQuest), (SpawnAtWave))

class EscortStageQuest : public StageQuest {
public:
    VALDRENN_QUEST_KIND(EscortStageQuest)
    std::shared_ptr<StageQuest> Clone(const std::string& questId) const override;
};
BOOST_DESCRIBE_STRUCT(EscortStageQuest, (StageQuest), ())

}  // namespace Valdrenn

VALDRENN_EXTERN_RECORDS(Valdrenn::StageQuest, Valdrenn::DangerousTargetStageQuest, Valdrenn::FindAllyStageQuest,
    Valdrenn::EscortStageQuest)
