/*
 * Reads the ids of quest nodes and regions and looks up their records in the current level data. A
 * quest node id is one text, "region,node", which is split and parsed anew on every call. RegionId
 * and NodeId are lenient and answer 0 for a part they cannot read, whereas GetData demands exactly
 * two valid numbers and otherwise returns null.
 */
#include "progression/ProgressionIds.h"

#include "app/ContentIdLookup.h"
#include "app/gamedata/GameDataRecords.h"
#include "progression/RegionData.h"

#include <fmt/format.h>

#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace Valdrenn {

using namespace content_ids;

namespace {

// A decimal integer with white space around it and an optional sign; none
// when the text is no number or out of range.
std::optional<std::int32_t> ParseInteger(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    bool negative = false;
    // Takes a single sign directly before the digits; "+-5" and "- 5" fail in the digit loop.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checked after each digit, so a long text cannot overflow the 64-bit value. One above the
        // maximum is let through here because -2147483648 needs it; without the minus sign the
        // check below refuses it.
        if (value > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// Yields at least one part and keeps empty ones: "3,,5" gives "3", "" and "5". The parts are views
// into `text` and must not outlive it.
std::vector<std::string_view> SplitAtCommas(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) return parts;
        start = comma + 1;
    }
}

}  // namespace

std::int32_t VelkoQuestNodeId::RegionId() const {
    if (RegionNodeId.empty()) return 0;
    return ParseInteger(SplitAtCommas(RegionNodeId).front()).value_or(0);
}

// Parts after the second are ignored, and "3" without a comma gives 0.
std::int32_t VelkoQuestNodeId::NodeId() const {
    if (RegionNodeId.empty()) return 0;
    const auto parts = SplitAtCommas(RegionNodeId);
    return parts.size() < 2 ? 0 : ParseInteger(parts[1]).value_or(0);
}

std::shared_ptr<QuestNodeData> VelkoQuestNodeId::GetData() const {
    if (RegionNodeId.empty()) return nullptr;
    const auto parts = SplitAtCommas(RegionNodeId);
    // "3,12,7" finds no record, although RegionId gives 3 and NodeId 12 for it.
    if (parts.size() != 2) return nullptr;
    // Parsed here instead of through RegionId and NodeId, whose 0 could mean either a real 0 or an
    // unreadable part.
    const auto region = ParseInteger(parts[0]);
    const auto node = ParseInteger(parts[1]);
    if (!region || !node) return nullptr;
    const auto level = CurrentRecord<LevelManagerData>(&GameDataManager::LevelManager);
    if (!level) return nullptr;
    const auto it = level->RegionData.find(*region);
    // A region may be listed with a null record or without any nodes; both end as not found.
    if (it == level->RegionData.end() || !it->second || !it->second->QuestNodeDatas) return nullptr;
    return FindShared(*it->second->QuestNodeDatas, &QuestNodeData::QuestNodeIdentifier, *node);
}

std::string VelkoQuestNodeId::ToString() const { return fmt::format("[region {0}, node {1}]", RegionId(), NodeId()); }

std::shared_ptr<RegionData> VelkoRegionId::GetData() const {
    const auto level = CurrentRecord<LevelManagerData>(&GameDataManager::LevelManager);
    if (!level) return nullptr;
    const auto it = level->RegionData.find(RegionId);
    // Can be null for a listed region too, if its entry holds no record.
    return it == level->RegionData.end() ? nullptr : it->second;
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::VelkoQuestNodeId, Valdrenn::VelkoRegionId)
