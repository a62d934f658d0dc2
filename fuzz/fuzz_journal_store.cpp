// Journal store: the input is the journal text the device store holds for
// the signed-in user. It must read back from the store byte for byte; the
// journal loads from it or refuses with the journal's error; a loaded
// journal takes a new entry, and what that writes loads again with the
// entry in it.
#include "fuzz/FuzzSupport.h"
#include "framework/RESTGameHost.h"
#include "platform/engine/PlayerPrefs.h"
#include "playerdata/RequestChangelog.h"

#include <algorithm>

namespace {

constexpr int kUserId = 7;

class Host final : public VelkoCore::IRESTGameHost {
public:
    int FetchUserId() override { return kUserId; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Prepare();
    engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
    static Host host;
    VelkoCore::Seam<VelkoCore::IRESTGameHost>::Install(&host);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Valdrenn::RequestChangelog;
    const std::string key = RequestChangelog::StoreKey(kUserId);
    const std::string stored(fuzz::Text(data, size));
    engine::PlayerPrefs::SetString(key, stored);
    fuzz::Check(engine::PlayerPrefs::GetString(key) == stored, "the store gives back what it was given");

    RequestChangelog::CachedChangelogs().clear();
    try {
        (void)RequestChangelog::LoadAll();
    } catch (const Valdrenn::RequestChangelogError&) {
        return 0;
    }
    RequestChangelog entry;
    entry.TypeName = "UserDataDB";
    entry.Version = 3;
    entry.DirtyJsonData = R"({"Gold":1})";
    entry.PostPath = "v2/user/dataV2";
    const bool saved = RequestChangelog::Save(entry);

    RequestChangelog::CachedChangelogs().clear();
    try {
        const std::vector<RequestChangelog>& again = RequestChangelog::LoadAll();
        const bool kept = std::any_of(again.begin(), again.end(), [&](const RequestChangelog& e) {
            return e.TypeName == entry.TypeName && e.Sequence == entry.Sequence;
        });
        fuzz::Check(!saved || kept, "a saved entry is in the journal read back");
    } catch (const Valdrenn::RequestChangelogError&) {
        fuzz::Check(false, "the journal we wrote loads again");
    }
    return 0;
}
