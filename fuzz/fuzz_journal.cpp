// Journal: the stored pending-change journal text is decoded; a journal
// that decodes must encode and decode to the same entries.
#include "fuzz/FuzzSupport.h"
#include "playerdata/RequestChangelog.h"

VALDRENN_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Valdrenn::RequestChangelog;
    std::vector<RequestChangelog> entries;
    try {
        entries = RequestChangelog::Decode(std::string(fuzz::Text(data, size)));
    } catch (const std::exception&) {
        return 0;
    }
    const std::string written = RequestChangelog::Encode(entries);
    try {
        fuzz::Check(RequestChangelog::Encode(RequestChangelog::Decode(written)) == written, "journal round trip");
    } catch (const std::exception&) {
        fuzz::Check(false, "our own journal decodes");
    }
    return 0;
}
