/*
 * Keeps a log of reward claims and shop purchases in one process-wide session. NewSession replaces
 * that session with an empty, valid one; BeginRecord then appends a record and holds it open,
 * Record hangs further records under the open one, and EndRecord closes it while it stays in the
 * list. All three do nothing while the session is invalid or the design data does not enable
 * sessions.
 */
#include "rewards/GameSession.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"

namespace Valdrenn {

void DescribeMarks(engine::serializer::Marks<GameSession::RecordData>& m)
{
    m["Type"].JsonProperty("t");
    m["ClaimSettings"].JsonProperty("cs");
    m["ShopProduct"].JsonProperty("sp");
    m["Drops"].JsonProperty("d");
    m["SubRecords"].JsonProperty("sr");
}

// ActiveRecord is left out because it only points at a record that Records already holds.
void DescribeMarks(engine::serializer::Marks<GameSession>& m)
{
    m["IsValid"].JsonIgnore();
    m["Records"].JsonProperty("r");
    m["ActiveRecord"].JsonIgnore();
}

namespace {

// A missing data manager, configuration or game section counts as disabled.
bool SessionsEnabled()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<GameManagerData> config = data ? data->GameManager() : nullptr;
    return config && config->Game && config->Game->EnableGameSession;
}

}  // namespace

GameSession::RecordData::RecordData(RecordType type, RewardClaimSettings settings,
    std::shared_ptr<std::vector<std::shared_ptr<IDropable>>> drops)
    : Type(type), ClaimSettings(std::move(settings)), Drops(std::move(drops))
{
}

GameSession::RecordData::RecordData(RecordType type, std::shared_ptr<ShopProductData> shopProduct)
    : Type(type), ShopProduct(std::move(shopProduct))
{
}

GameSession& GameSession::Active()
{
    static GameSession active;
    return active;
}

void GameSession::NewSession()
{
    GameSession fresh;
    fresh.IsValid = true;
    Active() = std::move(fresh);
}

void GameSession::BeginRecord(std::shared_ptr<RecordData> record)
{
    if (!IsValid || !SessionsEnabled()) {
        return;
    }
    // Copied before the move below, which leaves the parameter null; both pointers share one
    // record, so later sub-records show up in Records.
    ActiveRecord = record;
    Records.push_back(std::move(record));
}

void GameSession::Record(std::shared_ptr<RecordData> record)
{
    if (!IsValid || !ActiveRecord || !SessionsEnabled()) {
        return;
    }
    ActiveRecord->SubRecords.push_back(std::move(record));
}

void GameSession::EndRecord()
{
    if (!IsValid || !SessionsEnabled()) {
        return;
    }
    ActiveRecord.reset();
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::GameSession::RecordData, Valdrenn::GameSession)
