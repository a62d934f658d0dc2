// RequestChangelog: the pending-change journal. Every table save is written
// to the device store before it is posted and taken out once the server has
// accepted it, so a save that never arrived (failed post, rate limit, the app
// closed) survives and the next sign-in can post it again.
//
// One entry per table type, one journal per user, stored as one JSON array
// under "RCL2_{userId}". The user id comes from IRESTGameHost::FetchUserId.
// The journal of a user is loaded once per process and then kept (the same
// list object for the rest of the process). Main thread only. Save and
// Remove encode and write at once; SaveQueued has the text made and written
// by a worker (or by the caller if it is late). Every write carries a number in call
// order and the store never takes a write older than the one it holds, so
// the stored journal only moves forward.
//
// Entries are ordered by Sequence, a number the journal hands out in
// increasing order (above every number stored in the journal as read), never
// by a clock: a device clock that steps back neither drops nor reorders
// journal writes. SaveTime stays the server time the load compares with the
// table's update time.
#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/serializer/Describe.h"
#include "platform/system/DateTime.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace VelkoCore {
struct RestResponse;
}

namespace Valdrenn {

// One form field of a journaled save.
struct RequestChangelogParameter {
    std::string Key;
    std::string Value;
    friend bool operator==(const RequestChangelogParameter&, const RequestChangelogParameter&) = default;
};
BOOST_DESCRIBE_STRUCT(RequestChangelogParameter, (), (Key, Value))

// Raised when the journal cannot be used: no signed-in user id, or a stored
// journal that does not parse.
class RequestChangelogError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RequestChangelog {
public:
    // Short name of the table record class ("UserDataDB").
    std::string TypeName;
    // The version the save gives the table (its version then, plus 1).
    std::int32_t Version = 0;
    // The record JSON the save posts, never its compressed form.
    std::string DirtyJsonData;
    // Server time when the save was prepared.
    engine::DateTime SaveTime;
    std::string PostPath;
    // The save's form fields in order.
    std::optional<std::vector<RequestChangelogParameter>> PostParameters;
    // Order of the entry among the saves of this process and the journal's
    // stored entries; 0 for an entry not yet saved (Save numbers it) or one
    // stored before numbers were kept.
    std::int64_t Sequence = 0;
    // Order-insensitive digest of the whole content the save means the
    // server to hold (ContentDigest); empty for an entry stored before
    // digests were kept. The load compares it with the server's row.
    std::string ContentHash;

    // Stored entries outside these bounds are dropped when the journal is
    // read: a version is the table's version plus 1 (0 for a save without a
    // row) and a row never reaches 2147483647; numbers stay where adding 1
    // is exact and far from wrapping.
    static constexpr std::int32_t MinVersion = 0;
    static constexpr std::int32_t MaxVersion = 2147483646;
    static constexpr std::int64_t MaxSequence = std::int64_t{1} << 53;

    // The current user's journal (cached per user id). Throws
    // RequestChangelogError without a user id. A stored text that is not a
    // journal, or holds entries that do not decode or lie outside the
    // bounds above, is kept whole under QuarantineKey and logged; the journal
    // goes on with the entries that decode (or none) and is written back.
    static std::vector<RequestChangelog>& LoadAll();
    // Numbers an unnumbered entry (NextSequence), then adds it or replaces
    // the entry of its table when it is newer (higher Sequence), then writes
    // the journal; false when it was older (nothing written). `entry` keeps
    // its number, so the saver can later remove exactly this entry.
    static bool Save(RequestChangelog& entry);
    static bool Save(const RequestChangelog& entry);

    // A journal write a worker encodes and writes (SaveQueued). Main thread.
    class QueuedWrite {
    public:
        // A write dropped before Store is stored then, so the store never
        // misses an entry the list holds.
        ~QueuedWrite();
        QueuedWrite(const QueuedWrite&) = delete;
        QueuedWrite& operator=(const QueuedWrite&) = delete;
        // The worker has made the text and written it (or found a later write).
        bool IsEncoded() const { return _pending->ready.load(std::memory_order_acquire); }
        // Writes the text to the store (made here when the worker has not
        // written it), unless a later write reached the store first; once.
        void Store();

        // What the worker shares: the list as it was queued and its text.
        struct Pending {
            std::vector<RequestChangelog> list;
            std::string text;  // written by the worker before `ready`; empty when encoding failed
            std::atomic<bool> ready{false};
        };
        QueuedWrite(std::int32_t userId, std::uint64_t number, std::shared_ptr<Pending> pending);

    private:
        std::int32_t _userId;
        std::uint64_t _number;
        std::shared_ptr<Pending> _pending;
        bool _stored = false;
    };
    // Save whose encoding and write run on a worker: the list changes at
    // once, the text is in the store once ready, or when the caller stores
    // the write (or drops it). Null when Save would return false. Throws as
    // Save does.
    static std::shared_ptr<QueuedWrite> SaveQueued(RequestChangelog& entry);
    // Removes the entry of the entry's table when it is this entry (same
    // Sequence): the accepted post of an older save leaves the newer entry
    // that replaced it. Then writes the journal.
    static void Remove(const RequestChangelog& entry);
    // The next number for an entry: above every number handed out in this
    // process and every number of the current user's stored journal. Throws
    // RequestChangelogError rather than pass MaxSequence.
    static std::int64_t NextSequence();
    // Writes the list to the device store at once (calls land in order).
    // Without a user id: logs an error, writes nothing.
    static void InternalSave(const std::vector<RequestChangelog>& list);
    static std::string Encode(const std::vector<RequestChangelog>& list);
    static std::vector<RequestChangelog> Decode(const std::string& text);
    // Decodes what it can: the entries that read and lie within the bounds,
    // in order; `rejected` counts the elements left out. Throws for a text
    // that is not a JSON array.
    static std::vector<RequestChangelog> DecodeReadable(const std::string& text, std::size_t& rejected);
    // Posts the entry's form fields to its path as they were stored and
    // hands the callback the answer (none when nothing usable came back).
    static engine::Routine SynchronizeDirtyData(RequestChangelog entry,
        std::function<void(std::optional<VelkoCore::RestResponse>)> callback);

    static std::optional<engine::DateTime>& LastSavedTime();
    static std::map<std::int32_t, std::vector<RequestChangelog>>& CachedChangelogs();
    // "RCL2_{userId}".
    static std::string StoreKey(std::int32_t userId);
    // Where an unreadable journal of the user is kept: "RCL2_{userId}_unreadable",
    // with "_2", "_3", ... when earlier ones are still there.
    static std::string QuarantineKey(std::int32_t userId);
};
BOOST_DESCRIBE_STRUCT(RequestChangelog, (), (TypeName, Version, DirtyJsonData, SaveTime, PostPath, PostParameters, Sequence, ContentHash))
inline void DescribeMarks(engine::serializer::Marks<RequestChangelog>& m)
{
    m["TypeName"].JsonProperty("t");
    m["Version"].JsonProperty("v");
    m["DirtyJsonData"].JsonProperty("d");
    m["SaveTime"].JsonProperty("st");
    m["PostPath"].JsonProperty("pa");
    m["PostParameters"].JsonProperty("pp");
    m["Sequence"].JsonProperty("sq");
    m["ContentHash"].JsonProperty("ch");
}

}  // namespace Valdrenn
