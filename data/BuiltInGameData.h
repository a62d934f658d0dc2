// The built-in design data embedded at build time: one JSON text per
// design-data kind, named after the kind ("GameManagerData"), from
// data/gamedata/<kind>.json, and the language packs from data/languages/. Texts live for the whole run; any thread.
#pragma once

#include <span>
#include <string_view>

namespace Valdrenn {

struct BuiltInDataFile {
    const char* Name;       // file name without ".json"
    std::string_view Text;  // UTF-8 JSON
};

// Every embedded file, sorted by name.
std::span<const BuiltInDataFile> BuiltInGameDataFiles();

// Every embedded language pack (data/languages/<Language>.json, the name a
// VelkoLanguages value name), sorted by name.
std::span<const BuiltInDataFile> BuiltInLanguageFiles();

// The text of the named file, or empty when there is none.
inline std::string_view FindBuiltInGameData(std::string_view name) {
    for (const BuiltInDataFile& file : BuiltInGameDataFiles())
        if (name == file.Name) return file.Text;
    return {};
}

}  // namespace Valdrenn
