// VelkoDatabaseObject<T>: one saved player table as the server sends it (the
// shared envelope HalvaneWebAPIShared::Dto::VelkoBaseUserData: row id, the
// content as JSON text, version, time of the server's last write, digest)
// together with its parsed, typed content T.
//
//   std::shared_ptr<UserDataSaveData> record = table.GetData(true);
//   record->Gold += 10;
//   table.SaveData(record);        // cached and dirty; sent by the next save
//
// Content records live behind shared pointers: `Cached` is the live record
// game code changes in place; `ObjectSinceLastSave` (the base of difference
// saves) and `OriginalSaveDataObject` (the content as parsed at load) are
// separate instances, so changes to `Cached` never reach them.
//
// A save without copies (DeepCloneType::Disabled) writes the content once:
// Commit(Start) builds its JSON tree, GetJson takes the text or the
// difference from that tree against the kept tree of the last saved
// content, and Commit(Success) keeps the committed tree as the next base.
//
// The record does no network or storage work. Main thread; see
// IRESTRequestData for the worker-thread exception. Parse errors propagate to
// the caller (the table helper catches and logs them).
#pragma once

#include "framework/HashUtil.h"
#include "framework/JsonExtensions.h"
#include "playerdata/IRESTRequestData.h"
#include "platform/serializer/Describe.h"
#include "webapi/Dto/VelkoBaseUserData.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace Valdrenn {

namespace database_object_detail {

// The lower-case digest the server sends for `data`: MD5 of its ROT13 form;
// a null data text is digested as "0".
std::string Digest(const std::optional<std::string>& data);

// Whether a member of an object in `before` is missing at the same place in
// `current` (nested objects compared member by member): a removal the
// difference form cannot express.
bool LosesMembers(const VelkoCore::Json& before, const VelkoCore::Json& current);

// The tree work of the table records, out of line so that headers which only
// hold tables need no more than the JSON forward declarations.
using SharedTree = std::shared_ptr<const VelkoCore::Json>;
// The content tree of a record (compact: nulls and default values left out);
// a JSON null for none.
SharedTree ContentTree(const void* record, const engine::serializer::TypeOps& type);
// The save JSON of `current` against `before` (none: no saved base yet).
SaveJson TreeResult(bool differenceOnly, const SharedTree& before, const VelkoCore::Json& current);
// The compact text of a tree.
std::string TreeText(const VelkoCore::Json& tree);
// ContentTree and TreeText of a record at once; a large record is written a
// top-level member at a time on several threads, with the same results.
struct PrintedContent {
    SharedTree tree;
    std::string text;
};
PrintedContent PrintContent(const void* record, const engine::serializer::TypeOps& type);
// Reads content JSON into `out` with nulls included; false, leaving `out`
// alone, for the JSON literal null. Throws the serializer's error for
// malformed text.
bool ReadContent(const std::string& text, void* out, const engine::serializer::TypeOps& type);
// The same from a tree.
bool ReadContentTree(const VelkoCore::Json& tree, void* out, const engine::serializer::TypeOps& type);
// Lets go of `held` on a worker thread, so that the main thread does not pay
// for tearing down a large tree or record that nothing else holds.
void ReleaseOnWorker(std::shared_ptr<const void> held);

}  // namespace database_object_detail

template <class T>
class VelkoDatabaseObject : public IRESTRequestData, public HalvaneWebAPIShared::Dto::VelkoBaseUserData {
public:
    using Record = T;
    using Json = VelkoCore::Json;

    // The envelope members (Id, Data, Version, UpdatedAt, Hash) come from the
    // shared record; "data", "version", "updated_at" and "hash" go back to
    // the server as the form fields of a save.

    // Content (never part of the JSON form).
    std::shared_ptr<T> Cached;
    std::shared_ptr<T> ClonedCached;
    std::shared_ptr<T> ObjectSinceLastSave;
    std::shared_ptr<T> ClonedObjectSinceLastSave;
    std::optional<std::string> CommitObject;
    std::shared_ptr<T> OriginalSaveDataObject;
    bool IsDirty = false;

    // The base gives the cached record when fromCache and one is held, else
    // none; table classes parse, fill defaults and migrate.
    virtual std::shared_ptr<T> GetData(bool fromCache)
    {
        return fromCache && Cached ? Cached : nullptr;
    }

    // Makes `record` the cached record and marks the table dirty. Nothing is
    // sent; the save of dirty tables sends it.
    void SaveData(std::shared_ptr<T> record)
    {
        Cached = std::move(record);
        IsDirty = true;
    }

    engine::DateTime GetUpdatedAt() const override { return UpdatedAt; }
    std::int32_t GetVersion() const override { return Version; }
    void SetVersion(std::int32_t version) override { Version = version; }
    void SetDirty(bool dirty) override { IsDirty = dirty; }
    bool GetDirty() const override { return IsDirty; }

    void Reset() override
    {
        _preparedBase.reset();
        Cached = nullptr;
        ObjectSinceLastSave = nullptr;
        OriginalSaveDataObject = nullptr;
        IsDirty = false;
        _commitTree.reset();
        _savedTree.reset();
        _savedTreeOf = nullptr;
        _postsWhole = false;
    }

    void AllDataLoaded() override {}

    bool Validate() const override
    {
        return Hash.has_value() && *Hash == database_object_detail::Digest(Data);
    }

    std::optional<std::string> ContentText() const override { return Data; }

    void Cache() override
    {
        if (Data && !Data->empty()) {
            std::shared_ptr<T> parsed = Parse(*Data);
            ObjectSinceLastSave = parsed;
            OriginalSaveDataObject = parsed;
        }
        Cached = GetData(false);
    }

    std::string GetJson(bool differenceOnly, DeepCloneType deepCloneType) override
    {
        SaveJson result = JsonJob(differenceOnly, deepCloneType)();
        _postsWhole = differenceOnly && result.Whole;
        if (!differenceOnly) {
            Data = result.Json;
        }
        return std::move(result.Json);
    }

    bool PostsWholeContent() const override { return _postsWhole; }

    // Cached against ObjectSinceLastSave, which only an accepted save moves:
    // an open commit (a save in flight) is neither read nor changed.
    std::optional<PreparedCommit> PendingChange(bool differenceOnly) override
    {
        if (!Cached) {
            return std::nullopt;
        }
        database_object_detail::PrintedContent printed = PrintedContentOf(Cached);
        PreparedCommit change;
        change.Json = database_object_detail::TreeResult(differenceOnly, ObjectSinceLastSave ? SavedTree() : nullptr,
            *printed.tree);
        change.Content = std::move(printed.text);
        return change;
    }

    bool HasCachedContent() const override { return Cached != nullptr; }

    std::function<SaveJson()> JsonJob(bool differenceOnly, DeepCloneType deepCloneType) override
    {
        const bool copies = deepCloneType == DeepCloneType::SerializerCopy || deepCloneType == DeepCloneType::JsonCopy
            || deepCloneType == DeepCloneType::Reflection;
        if (copies) {
            // The copies of Commit(Start): nobody changes them, so the job
            // reads them without the record.
            std::shared_ptr<const T> before = ClonedObjectSinceLastSave;
            std::shared_ptr<const T> current = ClonedCached;
            return [before, current, differenceOnly]() -> SaveJson {
                if (!current) {
                    return {"null", false};
                }
                const database_object_detail::SharedTree tree = SharedContentTree(current);
                return database_object_detail::TreeResult(differenceOnly, before ? SharedContentTree(before) : nullptr,
                    *tree);
            };
        }
        // Without copies: the open commit's tree, else the cached record as
        // it is now, against the kept tree of the last saved content.
        std::shared_ptr<const Json> current = _commitTree ? _commitTree : SharedContentTree(Cached);
        std::shared_ptr<const Json> before = ObjectSinceLastSave ? SavedTree() : nullptr;
        return [before, current, differenceOnly]() -> SaveJson {
            return database_object_detail::TreeResult(differenceOnly, before, *current);
        };
    }

    // The main thread copies the content (a deep copy also without a copy
    // kind) and, with Disabled, takes the kept tree of the base when it is
    // current; the job builds the commit's tree, the content text and the
    // JSON from those alone.
    std::function<PreparedCommit()> CommitStartJob(bool differenceOnly, DeepCloneType deepCloneType) override
    {
        if (deepCloneType != DeepCloneType::Disabled && deepCloneType != DeepCloneType::SerializerCopy
            && deepCloneType != DeepCloneType::Reflection) {
            return IRESTRequestData::CommitStartJob(differenceOnly, deepCloneType);
        }
        _commitTree.reset();
        _preparedBase.reset();
        auto state = std::make_shared<StartedCommit>();
        state->copy = deepCloneType;
        std::shared_ptr<const T> current;
        std::shared_ptr<const T> before;
        if (deepCloneType == DeepCloneType::Disabled) {
            current = DeepCopyOf(Cached);
            before = ObjectSinceLastSave;
            state->baseOf = ObjectSinceLastSave;
            if (_savedTree && _savedTreeOf == ObjectSinceLastSave) {
                state->baseTree = _savedTree;
            }
        } else {
            ClonedCached = DeepCopyOf(Cached);
            ClonedObjectSinceLastSave = DeepCopyOf(ObjectSinceLastSave);
            current = ClonedCached;
            before = ClonedObjectSinceLastSave;
        }
        return [state, current, before, differenceOnly]() -> PreparedCommit {
            PreparedCommit prepared;
            if (state->copy == DeepCloneType::Disabled) {
                // The same tree and text Commit(Start) makes, from the copy.
                database_object_detail::PrintedContent printed = PrintedContentOf(current);
                state->tree = std::move(printed.tree);
                prepared.Content = std::move(printed.text);
                if (before && !state->baseTree) {
                    state->baseTree = SharedContentTree(before);
                }
                prepared.Json = database_object_detail::TreeResult(differenceOnly, before ? state->baseTree : nullptr,
                    *state->tree);
            } else {
                prepared.Content = current ? VelkoCore::JsonExtensions::SerializeToJson(*current, false, false)
                                           : std::string("null");
                if (!current) {
                    prepared.Json = {"null", false};
                } else {
                    const database_object_detail::SharedTree tree = SharedContentTree(current);
                    prepared.Json = database_object_detail::TreeResult(differenceOnly,
                        before ? SharedContentTree(before) : nullptr, *tree);
                }
            }
            prepared.State = state;
            return prepared;
        };
    }

    void FinishCommitStart(PreparedCommit prepared) override
    {
        const auto state = std::static_pointer_cast<const StartedCommit>(prepared.State);
        if (!state) {
            return;  // the default job: the commit opened in CommitStartJob
        }
        if (state->copy == DeepCloneType::Disabled) {
            _commitTree = state->tree;
            if (state->baseTree && state->baseOf == ObjectSinceLastSave) {
                _savedTree = state->baseTree;
                _savedTreeOf = state->baseOf;
            }
        }
        Data = std::move(prepared.Content);
        CommitObject = Data;
        _postsWhole = prepared.Json.Whole;
    }

    std::function<void()> CommitSuccessJob() override
    {
        if (!CommitObject) {
            return {};
        }
        auto base = std::make_shared<PreparedBase>();
        base->tree = _commitTree;
        if (!base->tree) {
            base->text = *CommitObject;
        }
        _preparedBase = base;
        return [base] {
            base->record = base->tree ? FromTree(*base->tree) : Parse(base->text);
            base->ready.store(true, std::memory_order_release);
        };
    }

    void Commit(CommitState state, DeepCloneType deepCloneType) override
    {
        switch (state) {
        case CommitState::Start:
            _commitTree.reset();
            _preparedBase.reset();
            switch (deepCloneType) {
            case DeepCloneType::Disabled: {
                database_object_detail::PrintedContent printed = PrintedContentOf(Cached);
                _commitTree = std::move(printed.tree);
                Data = std::move(printed.text);
                break;
            }
            case DeepCloneType::SerializerCopy:
            case DeepCloneType::Reflection:
                ClonedCached = DeepCopyOf(Cached);
                ClonedObjectSinceLastSave = DeepCopyOf(ObjectSinceLastSave);
                Data = ContentJson(ClonedCached);
                break;
            case DeepCloneType::JsonCopy:
                ClonedCached = Cached ? Parse(ContentJson(Cached)) : nullptr;
                ClonedObjectSinceLastSave = ObjectSinceLastSave ? Parse(ContentJson(ObjectSinceLastSave)) : nullptr;
                Data = ContentJson(ClonedCached);
                break;
            default:
                break;  // an unknown copy kind leaves Data as it is
            }
            CommitObject = Data;
            return;
        case CommitState::Success: {
            // The committed text is the new base. When Data was replaced
            // after the commit began, the newer content still has to go out.
            std::shared_ptr<const Json> tree = std::exchange(_commitTree, nullptr);
            const std::shared_ptr<PreparedBase> prepared = std::exchange(_preparedBase, nullptr);
            // A base built by CommitSuccessJob from this very commit.
            const bool ready = prepared && prepared->ready.load(std::memory_order_acquire) && prepared->tree == tree
                && (tree || (CommitObject && prepared->text == *CommitObject));
            if (CommitObject) {
                // After a worker-thread save the old base goes to a worker
                // to be torn down (when nothing else holds it); the
                // main-thread save drops it here, where it allocates the
                // next one.
                std::shared_ptr<const void> oldTree = tree ? std::move(_savedTree) : nullptr;
                std::shared_ptr<const void> oldBase = std::move(ObjectSinceLastSave);
                if (tree) {
                    KeepBase(std::move(tree), ready ? prepared->record : nullptr);
                } else {
                    ObjectSinceLastSave = ready ? prepared->record : Parse(*CommitObject);
                }
                if (prepared) {
                    database_object_detail::ReleaseOnWorker(std::move(oldTree));
                    database_object_detail::ReleaseOnWorker(std::move(oldBase));
                }
            }
            if (CommitObject != Data) {
                IsDirty = true;
            }
            CommitObject.reset();
            return;
        }
        case CommitState::Failed:
            _commitTree.reset();
            _preparedBase.reset();
            CommitObject.reset();
            return;
        }
        throw std::out_of_range("state");
    }

    // The content JSON of a record: compact, nulls and default values left
    // out; "null" for none.
    static std::string ContentJson(const std::shared_ptr<T>& record)
    {
        return record ? VelkoCore::JsonExtensions::SerializeToJson(*record, false, false) : std::string("null");
    }

    // The same content as a JSON tree; a JSON null for none. (The tree type
    // is named through T: a unit that calls this includes the full JSON
    // header.)
    static typename engine::serializer::JsonFor<T>::type ContentTree(const std::shared_ptr<const T>& record)
    {
        using Tree = typename engine::serializer::JsonFor<T>::type;
        return record ? VelkoCore::JsonExtensions::ToTree(record.get(), engine::serializer::TypeOf<T>(), false) : Tree();
    }

    // Parses content JSON; none for the JSON literal null. Throws the
    // serializer's error for malformed text.
    static std::shared_ptr<T> Parse(const std::string& text)
    {
        auto record = std::make_shared<T>();
        if (!database_object_detail::ReadContent(text, record.get(), engine::serializer::TypeOf<T>())) {
            return nullptr;
        }
        return record;
    }

    // Whether `record` differs from the content parsed at load (true without
    // a loaded copy): the dirty rule of every table's GetData.
    bool DiffersFromOriginal(const T& record) const
    {
        return !OriginalSaveDataObject
            || VelkoCore::JsonExtensions::DifferenceObjectJsonV2(*OriginalSaveDataObject, record) != "{}";
    }

    BOOST_DESCRIBE_CLASS(VelkoDatabaseObject, (HalvaneWebAPIShared::Dto::VelkoBaseUserData), (), (), ())

private:
    static database_object_detail::SharedTree SharedContentTree(const std::shared_ptr<const T>& record)
    {
        return database_object_detail::ContentTree(record.get(), engine::serializer::TypeOf<T>());
    }

    static database_object_detail::PrintedContent PrintedContentOf(const std::shared_ptr<const T>& record)
    {
        return database_object_detail::PrintContent(record.get(), engine::serializer::TypeOf<T>());
    }

    // The tree of ObjectSinceLastSave, built once per base.
    const std::shared_ptr<const Json>& SavedTree()
    {
        if (_savedTreeOf != ObjectSinceLastSave || !_savedTree) {
            _savedTree = SharedContentTree(ObjectSinceLastSave);
            _savedTreeOf = ObjectSinceLastSave;
        }
        return _savedTree;
    }

    // Makes the committed tree the base of the next difference; `record`,
    // when given, is FromTree of it built beforehand.
    void KeepBase(std::shared_ptr<const Json> tree, std::shared_ptr<T> record = nullptr)
    {
        ObjectSinceLastSave = record ? std::move(record) : FromTree(*tree);
        _savedTree = std::move(tree);
        _savedTreeOf = ObjectSinceLastSave;
    }

    // Parse() of the tree's text, without the text.
    static std::shared_ptr<T> FromTree(const Json& tree)
    {
        auto record = std::make_shared<T>();
        if (!database_object_detail::ReadContentTree(tree, record.get(), engine::serializer::TypeOf<T>())) {
            return nullptr;
        }
        return record;
    }

    static std::shared_ptr<T> DeepCopyOf(const std::shared_ptr<T>& source)
    {
        if (!source) {
            return nullptr;
        }
        auto copy = std::make_shared<T>();
        engine::serializer::DeepCopy(*source, *copy);
        return copy;
    }

    // What a worker-thread save's commit start built (FinishCommitStart).
    struct StartedCommit {
        DeepCloneType copy = DeepCloneType::Disabled;
        std::shared_ptr<const Json> tree;      // Disabled: the commit's tree
        std::shared_ptr<const Json> baseTree;  // Disabled: the tree of baseOf
        std::shared_ptr<const T> baseOf;
    };
    // The next base, built by CommitSuccessJob's job; read once ready.
    struct PreparedBase {
        std::shared_ptr<const Json> tree;  // the commit's tree, or none
        std::string text;                  // without a tree: the committed text
        std::shared_ptr<T> record;
        std::atomic<bool> ready{false};
    };

    // Trees are shared, never changed once built: a worker job may still
    // read one after the record has moved on.
    std::shared_ptr<const Json> _commitTree;  // the content of the open commit (no-copy saves)
    std::shared_ptr<const Json> _savedTree;   // the tree of _savedTreeOf
    std::shared_ptr<const T> _savedTreeOf;  // the base _savedTree was built from (held, so never reused)
    bool _postsWhole = false;               // PostsWholeContent()
    std::shared_ptr<PreparedBase> _preparedBase;  // of the open commit
};

}  // namespace Valdrenn
