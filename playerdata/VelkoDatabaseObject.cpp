#include "playerdata/VelkoDatabaseObject.h"

#include "framework/HashUtil.h"
#include "framework/VelkoTask.h"
#include "playerdata/ContentDigest.h"
#include "platform/serializer/Json.h"

#include <algorithm>
#include <cctype>

namespace Valdrenn::database_object_detail {

namespace ser = engine::serializer;
using VelkoCore::Json;
using VelkoCore::JsonExtensions;

std::string Digest(const std::optional<std::string>& data)
{
    std::string digest = VelkoCore::HashUtil::MD5ROT13(data ? std::string_view(*data) : std::string_view("0"));
    std::transform(digest.begin(), digest.end(), digest.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return digest;
}

bool LosesMembers(const Json& before, const Json& current)
{
    if (!before.is_object() || !current.is_object()) {
        return false;  // any other value is given whole by the difference
    }
    for (const auto& [key, value] : before.items()) {
        const auto it = current.find(key);
        if (it == current.end() || LosesMembers(value, *it)) {
            return true;
        }
    }
    return false;
}

SharedTree ContentTree(const void* record, const ser::TypeOps& type)
{
    return std::make_shared<const Json>(record ? JsonExtensions::ToTree(record, type, false) : Json());
}

SaveJson TreeResult(bool differenceOnly, const SharedTree& before, const Json& current)
{
    if (!differenceOnly) {
        return {JsonExtensions::Dump(current, false), false};
    }
    if (current.is_null()) {
        return {"null", false};
    }
    if (!before) {
        // No saved base yet (a new account): everything is new. A "{}"
        // here would leave the server without the record's defaults.
        return {JsonExtensions::Dump(current, false), false};
    }
    if (LosesMembers(*before, current)) {
        return {JsonExtensions::Dump(current, false), true};
    }
    return {JsonExtensions::Dump(JsonExtensions::Diff(current, *before), false), false};
}

std::string TreeText(const Json& tree)
{
    std::string text = JsonExtensions::Dump(tree, false);
    // A save digests this text next (ContentDigest): made from the tree it
    // costs a print, where the text would cost a parse and a print.
    content_digest::Remember(text, tree);
    return text;
}

bool ReadContent(const std::string& text, void* out, const ser::TypeOps& type)
{
    return ReadContentTree(JsonExtensions::Parse(text), out, type);
}

bool ReadContentTree(const Json& tree, void* out, const ser::TypeOps& type)
{
    if (tree.is_null()) {
        return false;
    }
    const ser::JsonOptions options = JsonExtensions::Settings(true);
    ser::ReadContext ctx(options);
    ser::ReadValue(tree, out, type, ctx);
    return true;
}

void ReleaseOnWorker(std::shared_ptr<const void> held)
{
    if (!held || held.use_count() > 1) {
        return;  // someone else still holds it: dropping it here costs nothing
    }
    VelkoCore::VelkoTask::StartNewTask([held = std::move(held)]() mutable { held.reset(); });
}

}  // namespace Valdrenn::database_object_detail
