// Decoding of stored quest entries one at a time. A stored entry keeps its
// JSON; the rules read it as a QuestEntry (or a slot or event entry) and
// write back only the members they changed, so members this client does not
// know and entries it cannot read stay exactly as the server stored them.
#pragma once

#include "playerdata/PlayerTables.h"
#include "progression/quests/QuestRecords.h"

#include <optional>
#include <string_view>

namespace Valdrenn::quest_entries {

// The entry read from `json`; none (logged with `table` and `key` when
// `log` is set) when it is not an object of the expected shape.
std::optional<QuestEntry> Decode(const TableJson& json, std::string_view table, std::string_view key, bool log);
std::optional<GameEventEntryData> DecodeEvent(const TableJson& json, bool log);
std::optional<BountyData> DecodeSlot(const TableJson& json, bool log);

// Progress of one entry against its target: Progress + the message's
// points, kept within [0, target value]. True when it changed; `newProgress`
// and `goal` are set either way.
bool Advance(const QuestEntry& entry, QuestObject& target, const QuestObject& message, std::int32_t& newProgress,
    std::int32_t& goal);

}  // namespace Valdrenn::quest_entries
