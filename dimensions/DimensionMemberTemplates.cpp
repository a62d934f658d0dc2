/*
 * Turns a member named by a description placeholder into text, using the record description of the
 * object's type. Resolve gets the member from Find, reads it from the instance and formats it by
 * its type kind, with EnumValue and FlagNames serving enumerations. Find builds a type's name
 * table on first use and shares it under _lock; the instance is read outside that lock.
 */
#include "dimensions/DimensionMemberTemplates.h"

#include "items/records/ItemEnums.h"
#include "platform/system/NumberFormat.h"

#include <any>
#include <cstring>

namespace Valdrenn {

namespace ser = engine::serializer;

namespace {

// The set flags of an enumeration value: the name of an exact entry, else
// the single-bit entries it holds.
std::string FlagNames(const ser::EnumInfo& info, std::int64_t value, bool spaced)
{
    auto name = [&](const char* text) { return spaced ? SpaceBeforeCapitals(text) : std::string(text); };
    // An exact entry wins over its parts: with A = 1, B = 2 and AB = 3, value 3 gives "AB";
    // without AB it gives "A | B".
    for (const auto& entry : info.entries)
        if (entry.value == value) return name(entry.name);
    std::string out;
    for (const auto& entry : info.entries) {
        const std::int64_t bit = entry.value;
        // Only powers of two pass: 4 & 3 is 0, but 6 & 5 is 4. This keeps combined entries from
        // naming their bits twice. Bits without an entry add nothing, so the text can be empty.
        if (bit <= 0 || (bit & (bit - 1)) != 0 || (value & bit) == 0) continue;
        if (!out.empty()) out += " | ";
        out += name(entry.name);
    }
    return out;
}

// Copies as many bytes as the enumeration occupies and extends the sign, so a one-byte 0xFF
// becomes -1.
std::int64_t EnumValue(const ser::TypeOps& type, const void* address)
{
    switch (type.size) {
        case 1: { std::int8_t v; std::memcpy(&v, address, 1); return v; }
        case 2: { std::int16_t v; std::memcpy(&v, address, 2); return v; }
        case 8: { std::int64_t v; std::memcpy(&v, address, 8); return v; }
        default: { std::int32_t v; std::memcpy(&v, address, 4); return v; }
    }
}

}  // namespace

// The result points into record.members and not into the cache, so it stays usable after the lock
// is released, as long as the record description lives.
const ser::MemberInfo* DimensionMemberTemplates::Find(const ser::RecordInfo& record, std::string_view name)
{
    std::lock_guard<std::mutex> guard(_lock);
    auto table = _members.find(&record);
    if (table == _members.end()) {
        auto& members = _members[&record];
        for (const ser::MemberInfo& member : record.members)
            if (member.isPublic && member.canRead) members.emplace(member.name, &member);
        table = _members.find(&record);
    }
    const auto found = table->second.find(name);
    return found != table->second.end() ? found->second : nullptr;
}

std::optional<std::string> DimensionMemberTemplates::Resolve(const void* instance, const ser::RecordInfo& record,
                                                             std::string_view name, const std::string& placeholder,
                                                             DescriptionValueList& values)
{
    const ser::MemberInfo* member = Find(record, name);
    if (member == nullptr || member->kind != ser::MemberKind::Field) return std::nullopt;
    const void* address = member->Address(instance);
    const ser::TypeOps* type = member->type;
    // A type reference is held as an optional registered type name.
    if (type->kind == ser::TypeKind::Optional) {
        const void* inner = type->get(address);
        // Empty text removes the placeholder, whereas nullopt leaves it standing.
        if (inner == nullptr) return std::string();
        type = &type->element();
        address = inner;
        if (type->kind != ser::TypeKind::String) return std::nullopt;
        return SpaceBeforeCapitals(*static_cast<const std::string*>(address));
    }
    switch (type->kind) {
        case ser::TypeKind::Record:
            // The value is handed over through the list, so nullopt here does not mean that
            // nothing was found.
            if (*type->type == typeid(DimensionParameterValueData)) {
                values.emplace_back(placeholder, *static_cast<const DimensionParameterValueData*>(address));
            }
            return std::nullopt;
        case ser::TypeKind::Enum: {
            const ser::EnumInfo* info = type->enumInfo ? type->enumInfo() : nullptr;
            if (info == nullptr) return std::nullopt;
            // Rarities names stay as declared; names of other enumerations get spaces before
            // capitals.
            return FlagNames(*info, EnumValue(*type, address), *type->type != typeid(Rarities));
        }
        case ser::TypeKind::String: return *static_cast<const std::string*>(address);
        case ser::TypeKind::SignedInt:
            if (type->size == 4) return std::to_string(*static_cast<const std::int32_t*>(address));
            return std::nullopt;
        case ser::TypeKind::Float: return engine::FormatNumber(*static_cast<const float*>(address));
        default: return std::nullopt;
    }
}

}  // namespace Valdrenn
