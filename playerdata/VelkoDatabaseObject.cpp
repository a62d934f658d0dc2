#include "playerdata/VelkoDatabaseObject.h"

#include "framework/HashUtil.h"
#include "framework/VelkoTask.h"
#include "playerdata/ContentDigest.h"
#include "platform/serializer/Json.h"
#include "platform/tasks/Task.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <exception>
#include <thread>
#include <vector>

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

namespace {

// Content with fewer list and map entries than this is printed on the
// calling thread: below it, handing members to other threads costs more than
// it saves.
constexpr std::size_t kParallelEntries = 512;

// The list and map entries a member holds directly (through an optional).
std::size_t Entries(const void* value, const ser::TypeOps& type)
{
    switch (type.kind) {
    case ser::TypeKind::Optional: {
        const void* element = type.get(value);
        return element ? Entries(element, type.element()) : 0;
    }
    case ser::TypeKind::List:
    case ser::TypeKind::Map: return type.count(value);
    default: return 0;
    }
}

// One top-level member printed on its own: its tree, its compact text
// (`"name":value`) and its part of the order-free digest.
struct MemberPrint {
    const ser::MemberInfo* member = nullptr;
    Json tree;
    std::string text;
    std::optional<std::string> sorted;
    std::exception_ptr error;
};

// The members of one print, claimed one at a time by the calling thread and
// by helpers on the thread pool. A helper that starts after every member is
// claimed finds nothing to do, so the caller never waits for a helper that
// has not started.
struct MemberJobs {
    const void* record = nullptr;
    ser::JsonOptions options;
    bool texts = true;  // false: the trees alone
    std::vector<MemberPrint> members;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> finished{0};

    void Work()
    {
        for (std::size_t i = next.fetch_add(1); i < members.size(); i = next.fetch_add(1)) {
            MemberPrint& print = members[i];
            try {
                ser::WriteContext ctx(options);
                ctx.stack.push_back(record);
                ser::WriteValue(print.member->Address(record), *print.member->type, print.tree, ctx);
                if (texts) {
                    const std::string& name = print.member->jsonName;
                    print.text = Json(name).dump(-1, ' ', false, Json::error_handler_t::replace);
                    print.text.push_back(':');
                    print.text.append(JsonExtensions::Dump(print.tree, false));
                    print.sorted = content_digest::OfMember(name, print.tree);
                }
            } catch (...) {
                print.error = std::current_exception();
            }
            if (finished.fetch_add(1) + 1 == members.size()) {
                finished.notify_all();
            }
        }
    }
};

// Moves the members' trees into `tree`, in order. Room is made first: the
// object's pairs are copied, not moved, when its vector grows.
void AppendMembers(Json& tree, std::vector<MemberPrint>& members)
{
    tree.get_ref<Json::object_t&>().reserve(members.size());
    for (MemberPrint& print : members) {
        ser::detail::AppendMember(tree, print.member->jsonName) = std::move(print.tree);
    }
}

// PrintContent of a large record (without `texts`, its tree alone), a
// top-level member per job on several threads; none when the record is not
// one the member jobs print exactly as the serializer's own record write does.
std::optional<PrintedContent> PrintByMembers(const void* record, const ser::TypeOps& type, bool texts)
{
    const ser::JsonOptions options = JsonExtensions::Settings(false);
    if (type.kind != ser::TypeKind::Record || ser::ConverterFor(type, options)) {
        return std::nullopt;
    }
    auto jobs = std::make_shared<MemberJobs>();
    jobs->record = record;
    jobs->options = options;
    jobs->texts = texts;
    std::size_t entries = 0;
    // The members the record write keeps: nulls and defaults left out as
    // the options say. Pointers (the reference-loop test) stay with it.
    for (const ser::MemberInfo* member : type.record().jsonMembers) {
        const void* address = member->Address(record);
        const ser::TypeOps& memberType = *member->type;
        if (memberType.kind == ser::TypeKind::Pointer) {
            return std::nullopt;
        }
        if (!options.includeNull && ser::IsNullValue(address, memberType)) {
            continue;
        }
        if (!options.includeDefaults && ser::IsDefaultValue(address, memberType)) {
            continue;
        }
        entries += Entries(address, memberType);
        jobs->members.push_back(MemberPrint{member, {}, {}, {}, {}});
    }
    const std::size_t count = jobs->members.size();
    if (entries < kParallelEntries || count < 2) {
        return std::nullopt;
    }
    const std::size_t helpers = std::min<std::size_t>(count - 1, std::max(1u, std::thread::hardware_concurrency()) - 1);
    for (std::size_t i = 0; i < helpers; ++i) {
        try {
            engine::tasks::Run([jobs] { jobs->Work(); });
        } catch (const std::exception&) {
            break;  // no pool (shutting down): this thread prints the rest
        }
    }
    jobs->Work();
    for (std::size_t done = jobs->finished.load(); done < count; done = jobs->finished.load()) {
        jobs->finished.wait(done);
    }
    // The first failure in member order, as the record write would throw it.
    for (const MemberPrint& print : jobs->members) {
        if (print.error) {
            std::rethrow_exception(print.error);
        }
    }

    PrintedContent printed;
    Json tree = Json::object();
    if (!texts) {
        AppendMembers(tree, jobs->members);
        printed.tree = std::make_shared<const Json>(std::move(tree));
        return printed;
    }
    std::size_t length = 2;
    for (const MemberPrint& print : jobs->members) {
        length += print.text.size() + 1;
    }
    printed.text.reserve(length);
    printed.text.push_back('{');
    std::vector<content_digest::MemberText> sorted;
    sorted.reserve(count);
    bool digestable = true;
    for (MemberPrint& print : jobs->members) {
        if (printed.text.size() > 1) {
            printed.text.push_back(',');
        }
        printed.text.append(print.text);
        if (print.sorted) {
            sorted.push_back({&print.member->jsonName, &*print.sorted});
        } else {
            digestable = false;
        }
    }
    printed.text.push_back('}');
    if (digestable) {
        content_digest::Remember(printed.text, content_digest::OfMembers(std::move(sorted)));
    }
    AppendMembers(tree, jobs->members);
    printed.tree = std::make_shared<const Json>(std::move(tree));
    if (!digestable) {
        content_digest::Remember(printed.text, *printed.tree);
    }
    return printed;
}

}  // namespace

SharedTree ContentTree(const void* record, const ser::TypeOps& type)
{
    if (!record) {
        return std::make_shared<const Json>();
    }
    if (std::optional<PrintedContent> printed = PrintByMembers(record, type, false)) {
        return std::move(printed->tree);
    }
    return std::make_shared<const Json>(JsonExtensions::ToTree(record, type, false));
}

PrintedContent PrintContent(const void* record, const ser::TypeOps& type)
{
    if (record) {
        if (std::optional<PrintedContent> printed = PrintByMembers(record, type, true)) {
            return std::move(*printed);
        }
    }
    PrintedContent printed;
    printed.tree = std::make_shared<const Json>(record ? JsonExtensions::ToTree(record, type, false) : Json());
    printed.text = TreeText(*printed.tree);
    return printed;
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
