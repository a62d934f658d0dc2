/*
 * Converts values to and from JSON by their type tables, and normalizes, checks and compares JSON.
 * ToTree and Read each build fresh options through Settings, which combines the caller's
 * includeNull with the static overrides and the shared converter list. Changing an override or the
 * list therefore affects every later conversion in the process. The three difference methods work
 * on parsed trees and differ in what they report: FindDiffV2 and FlatDifference give only the new
 * side, FindDiff gives both.
 */
#include "webapi/Helpers/JsonExtensions.h"

#include "platform/serializer/Json.h"
#include "platform/serializer/JsonParse.h"

#include <iostream>
#include <typeinfo>
#include <map>

namespace HalvaneWebAPI::Helpers {

namespace ser = engine::serializer;

std::optional<NullValueHandling> JsonExtensions::OverrideNullValueHandling;
std::optional<DefaultValueHandling> JsonExtensions::OverrideDefaultValueHandling;
std::optional<ReferenceLoopHandling> JsonExtensions::OverrideReferenceLoopHandling;

ser::ConverterList& JsonExtensions::Converters()
{
    // Built on first use, so it is ready even for a call made during static initialization. It
    // lives on after the call, which the pointer stored by Settings relies on.
    static ser::ConverterList list({ser::MakeIsoDateTimeConverter()});
    return list;
}

ser::JsonOptions JsonExtensions::Settings(bool includeNull)
{
    ser::JsonOptions o;
    // An override that is set wins over the caller's includeNull, in both directions.
    o.includeNull = OverrideNullValueHandling ? *OverrideNullValueHandling == NullValueHandling::Include : includeNull;
    o.includeDefaults = OverrideDefaultValueHandling && *OverrideDefaultValueHandling == DefaultValueHandling::Include;
    o.loops = OverrideReferenceLoopHandling ? *OverrideReferenceLoopHandling : ReferenceLoopHandling::Ignore;
    o.useConverters = true;
    o.converters = &Converters();
    return o;
}

Json JsonExtensions::Parse(std::string_view json) { return ser::ParseJsonText(json); }

Json JsonExtensions::ToTree(const void* value, const ser::TypeOps& type, bool includeNull)
{
    const ser::JsonOptions options = Settings(includeNull);
    ser::WriteContext ctx(options);
    Json tree;
    ser::WriteValue(value, type, tree, ctx);
    return tree;
}

void JsonExtensions::Read(std::string_view json, void* out, const ser::TypeOps& type, bool includeNull)
{
    // Parsing comes first, so text that is not JSON throws before anything is written to out.
    const Json tree = Parse(json);
    const ser::JsonOptions options = Settings(includeNull);
    ser::ReadContext ctx(options);
    ser::ReadValue(tree, out, type, ctx);
}

std::string JsonExtensions::Dump(const Json& tree, bool indented)
{
    return tree.dump(indented ? 2 : -1, ' ', false, Json::error_handler_t::replace);
}

// Removes the whitespace outside strings and adds none: { "a b": 1 } becomes {"a b":1}. It copies
// the text instead of dumping the parsed tree, so member order, number spelling and escapes stay
// as written.
std::string JsonExtensions::JsonPrettify(std::string_view json)
{
    (void)Parse(json);  // throws for text that is not JSON
    std::string out;
    out.reserve(json.size());
    bool inString = false;
    bool escaped = false;
    for (const char c : json) {
        if (inString) {
            out += c;
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
            out += c;
        } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            out += c;
        }
    }
    return out;
}

bool JsonExtensions::IsSameJson(std::optional<std::string_view> expected, std::optional<std::string_view> target,
    bool strictTest)
{
    if (!expected || !target) {
        return !expected && !target;
    }
    // Only this branch parses, and it throws when a text is not JSON. Texts of equal length
    // without strictTest are compared byte for byte. Member order counts in both cases:
    // {"a":1,"b":2} and {"b":2,"a":1} are not the same.
    if (strictTest || expected->size() != target->size()) {
        return JsonPrettify(*expected) == JsonPrettify(*target);
    }
    return *expected == *target;
}

bool JsonExtensions::IsValidJson(std::optional<std::string_view> text)
{
    if (!text) {
        return false;
    }
    constexpr std::string_view space = " \t\r\n\f\v";
    const std::size_t first = text->find_first_not_of(space);
    if (first == std::string_view::npos) {
        return false;
    }
    const std::string_view trimmed = text->substr(first, text->find_last_not_of(space) - first + 1);
    // Only an object or an array passes; a bare 12 or "x" is refused here although it is JSON.
    const bool framed = (trimmed.front() == '{' && trimmed.back() == '}') || (trimmed.front() == '[' && trimmed.back() == ']');
    if (!framed || trimmed.size() < 2) {
        return false;
    }
    try {
        (void)Parse(trimmed);
        return true;
    } catch (const ser::SerializerError& error) {
        // A parse failure is reported on stderr and becomes a false result, not an exception for
        // the caller.
        std::cerr << error.what() << '\n';
    } catch (const std::exception& error) {
        std::cerr << "IsValidJson: " << typeid(error).name() << ": " << error.what() << '\n';
    }
    return false;
}

// Returns the members of current that are new or changed, with current's values.
// {"a":1,"b":{"x":2,"y":3}} against {"b":{"x":2,"y":4},"c":5} gives {"a":1,"b":{"y":3}}: names
// found only in model, such as c, are not reported. A changed array or plain value is returned
// whole.
Json JsonExtensions::FindDiffV2(const Json& current, const Json& model)
{
    if (ser::DeepEquals(current, model)) {
        return Json::object();
    }
    if (!current.is_object()) {
        return current;
    }
    Json result = Json::object();
    if (!model.is_object()) {
        return result;
    }
    for (const auto& [name, value] : current.items()) {
        if (!model.contains(name)) {
            result[name] = value;
        }
    }
    for (const auto& [name, value] : current.items()) {
        const auto old = model.find(name);
        if (old != model.end() && !ser::DeepEquals(value, *old)) {
            result[name] = FindDiffV2(value, *old);
        }
    }
    return result;
}

// Marks what only current has with "+" and what only model has with "-", nested under the member
// names. The plain values 3 and 4 give {"+":3,"-":4}.
Json JsonExtensions::FindDiff(const Json& current, const Json& model)
{
    if (ser::DeepEquals(current, model)) {
        return Json::object();
    }
    Json result = Json::object();
    if (current.is_array() && model.is_array()) {
        // Tests membership only, so order and repeats do not count: [1,2,2] against [2,3] gives
        // "+":[1] and "-":[3]. Each item is searched for in the whole other array, so the cost
        // grows with the product of the lengths.
        const auto missingFrom = [](const Json& items, const Json& other) {
            Json missing = Json::array();
            for (const Json& item : items) {
                bool found = false;
                for (const Json& candidate : other) {
                    if (ser::DeepEquals(item, candidate)) {
                        found = true;
                        break;
                    }
                }
                if (!found) missing.push_back(item);
            }
            return missing;
        };
        Json added = missingFrom(current, model);
        Json removed = missingFrom(model, current);
        if (!added.empty()) result["+"] = std::move(added);
        if (!removed.empty()) result["-"] = std::move(removed);
        return result;
    }
    if (current.is_object() && model.is_object()) {
        for (const auto& [name, value] : current.items()) {
            // The double braces build an object with the single member "+", not an array.
            if (!model.contains(name)) result[name] = Json{{"+", value}};
        }
        for (const auto& [name, value] : model.items()) {
            if (!current.contains(name)) result[name] = Json{{"-", value}};
        }
        for (const auto& [name, value] : current.items()) {
            const auto old = model.find(name);
            if (old == model.end() || ser::DeepEquals(value, *old)) continue;
            Json sub = FindDiff(value, *old);
            // The difference can be empty for unequal values, for example [1,2] against [2,1];
            // such a member is left out.
            if (!sub.empty()) result[name] = std::move(sub);
        }
        return result;
    }
    // Plain values, and (outside the contract) tokens of two kinds.
    result["+"] = current;
    result["-"] = model;
    return result;
}

// Takes a as the old state and b as the new one, and returns as text the top-level members of b
// that are new or changed, each one whole. {"x":1,"y":2} to {"w":[1],"y":3,"z":null} gives
// {"w":[1],"y":3}. Removed members do not appear.
std::string JsonExtensions::FlatDifference(const Json& a, const Json& b)
{
    // The map points into the trees, so a and b must outlive it. A tree that is not an object
    // counts as one without members.
    const auto members = [](const Json& tree) {
        std::map<std::string, const Json*> map;
        if (tree.is_object()) {
            for (const auto& [name, value] : tree.items()) map[name] = &value;
        }
        return map;
    };
    const std::map<std::string, const Json*> before = members(a);
    const std::map<std::string, const Json*> after = members(b);
    Json result = Json::object();
    for (const auto& [name, value] : after) {  // sorted by name
        const auto old = before.find(name);
        if (old != before.end()) {
            const Json& was = *old->second;
            const bool structured = value->is_structured() || was.is_structured();
            // By value the numbers 1 and 1.0 are equal, so such a change is not reported.
            if (!structured && *value == was) continue;  // plain values compare by value
            const bool sameKind = (value->is_array() && was.is_array()) || (value->is_object() && was.is_object());
            if (sameKind && ser::DeepEquals(*value, was)) continue;
        }
        // A member that is new as null or has become null is left out, so the result cannot tell
        // the reader that a value was cleared.
        if (value->is_null()) continue;
        result[name] = *value;
    }
    return Dump(result, false);
}

}  // namespace HalvaneWebAPI::Helpers
