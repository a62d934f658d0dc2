// GameSession: the in-memory log of the grants made since the player logged
// in. Each grant opens a record (BeginRecord); the drops it actually granted
// are added to the active record as a sub-record (Record); processing ends
// it (EndRecord). Nothing reads the log back: it exists to be written as
// JSON for diagnosis. Before the first login the log is invalid and takes
// nothing; every step also needs the design switch Game.EnableGameSession.
//
// Main thread only.
#pragma once

#include "items/IDropable.h"
#include "platform/serializer/Describe.h"
#include "rewards/RewardClaimSettings.h"
#include "screens/shop/ShopProductData.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace Valdrenn {

class GameSession {
public:
    enum class RecordType : std::int32_t { Game = 0, ShopProduct = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(RecordType, Game, ShopProduct)

    class RecordData {
    public:
        RecordData() = default;
        // The drop list is shared with the caller, not copied.
        RecordData(RecordType type, RewardClaimSettings settings, std::shared_ptr<std::vector<std::shared_ptr<IDropable>>> drops);
        RecordData(RecordType type, std::shared_ptr<ShopProductData> shopProduct);

        RecordType Type = RecordType::Game;
        RewardClaimSettings ClaimSettings;
        std::shared_ptr<ShopProductData> ShopProduct;
        std::shared_ptr<std::vector<std::shared_ptr<IDropable>>> Drops;
        std::vector<std::shared_ptr<RecordData>> SubRecords;
    };

    // The log in use; invalid (takes nothing) until the first NewSession.
    static GameSession& Active();
    // A fresh valid log, made the active one; the login flow calls it after
    // every successful login.
    static void NewSession();

    // Makes the record active and appends it (valid log, switch on).
    void BeginRecord(std::shared_ptr<RecordData> record);
    // Appends the record to the active record's sub-records (valid log, an
    // active record, switch on).
    void Record(std::shared_ptr<RecordData> record);
    // Clears the active record (valid log, switch on).
    void EndRecord();

    bool IsValid = false;
    std::vector<std::shared_ptr<RecordData>> Records;
    std::shared_ptr<RecordData> ActiveRecord;
};
BOOST_DESCRIBE_STRUCT(GameSession::RecordData, (), (Type, ClaimSettings, ShopProduct, Drops, SubRecords))
BOOST_DESCRIBE_STRUCT(GameSession, (), (IsValid, Records, ActiveRecord))

void DescribeMarks(engine::serializer::Marks<GameSession::RecordData>& m);
void DescribeMarks(engine::serializer::Marks<GameSession>& m);

}  // namespace Valdrenn

// Type tables built once, in GameSession.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::GameSession::RecordData, Valdrenn::GameSession)
