// Mailbox entries from outside bytes: the input is a server mail's data,
// read as an entry; every content is read back in its kind's form and the
// entry is named. An entry that reads must store and read back to the same
// stored form.
#include "fuzz/FuzzSupport.h"
#include "platform/serializer/Json.h"
#include "playerdata/PlayerTables.h"
#include "social/MailboxRecords.h"

VALDRENN_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Valdrenn;
    const std::string text(fuzz::Text(data, size));
    const std::optional<MailBoxEntry> entry = MailboxEntries::Parse(text);
    if (!entry) {
        return 0;
    }
    for (const MailBoxContent& content : entry->Content) {
        (void)content.GetContentData();
    }
    (void)entry->GetContentName();
    const engine::serializer::Json stored = MailboxEntries::ToStored(*entry);
    const std::optional<MailBoxEntry> again = MailboxEntries::FromStored(stored);
    fuzz::Check(again.has_value(), "a stored entry reads back");
    fuzz::Check(MailboxEntries::ToStored(*again) == stored, "a stored entry keeps its form");
    MailboxSaveData record;
    MailboxEntries::Append(record, *entry);
    fuzz::Check(MailboxEntries::Remove(record, *entry), "an appended entry is found by value");
    return 0;
}
