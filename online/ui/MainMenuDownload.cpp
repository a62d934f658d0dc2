// The title screen's content-update panel: what the asset manager reports
// while it downloads remote content, as one progress text.
#include "online/ui/MainMenu.h"

#include "app/AddressablesManager.h"
#include "framework/StringExtensions.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"

#include <fmt/format.h>

#include <algorithm>

namespace Valdrenn {

// Fills the asset manager's callback slots by assignment, so a newer title screen replaces an
// older one. The slots are not part of _subscriptions and can outlive the menu, hence the test of
// self in each. Without an asset manager the panel is simply never fed.
void MainMenu::AttachDownloadHooks()
{
    AddressablesManager* assets = AddressablesManager::Instance();
    if (assets == nullptr) return;
    const engine::Ref<MainMenu> self(this);
    assets->InitializeAddressableDownloadFuncFast = [self](const std::vector<engine::ResourceLocation>& locations,
                                                        const AddressablesManager::SizeTable& sizes) {
        if (self) self->InitializeAddressableDownload(locations, sizes);
    };
    assets->ConcurrentDownloadStartFunc = [self](const AddressablesManager::DownloadKey& key) {
        if (self) self->StartAddressableDownload(key);
    };
    assets->ConcurrentDownloadUpdateFunc = [self](const AddressablesManager::DownloadKey& key,
                                               const engine::DownloadStatus& status) {
        if (self) self->UpdateAddressableDownload(key, status.Percent());
    };
    assets->ConcurrentDownloadCompleteFunc = [self](const AddressablesManager::DownloadKey& key) {
        if (self) self->CompleteAddressableDownload(key);
    };
    assets->EndAddressableDownloadFunc = [self] {
        if (self) self->EndDownload();
    };
}

// Starts a new count: byte and bundle counters are set here and then only advanced by the calls
// for the single bundles, so this must come first.
void MainMenu::InitializeAddressableDownload(const std::vector<engine::ResourceLocation>& locations,
    const std::map<std::string, std::int64_t>& remoteKeySizes)
{
    if (GameUpdatePanelRectTransform) GameUpdatePanelRectTransform->SetActive(true);
    _downloadLocations = locations;
    // A location of the catalog is its own bundle: its size is its key's
    // remote size (keys without one add nothing).
    for (const engine::ResourceLocation& location : locations) {
        // A key that occurs twice keeps the size recorded first.
        if (_downloadSizes.contains(location.PrimaryKey)) continue;
        const auto size = remoteKeySizes.find(location.PrimaryKey);
        _downloadSizes[location.PrimaryKey] = size != remoteKeySizes.end() ? size->second : 0;
    }
    _downloadTotalBytes = 0;
    // Summed over the size table, not the locations: sizes of 100 and 300 give a total of 400. An
    // empty table leaves 0, which makes Percentage count bundles instead.
    for (const auto& [key, bytes] : remoteKeySizes) _downloadTotalBytes += bytes;
    _downloadedBytes = 0;
    _totalBundles = static_cast<std::int32_t>(locations.size());
    _finishedBundles = 0;
    if (GameUpdateText) GameUpdateText->SetText("Fetching download list...");
}

void MainMenu::ShowDownloadText(double percentage, bool withRemaining)
{
    // Rounding or a size that differs from the announced one could push the share past the ends,
    // so the text is held within 0 and 100.
    percentage = std::clamp(percentage, 0.0, 100.0);
    std::string text = fmt::format("[{}/{}] Downloading {} ({:.2f}%)...", _finishedBundles, _totalBundles, _currentBundle,
        percentage);
    if (withRemaining) {
        const std::int64_t remaining = _downloadTotalBytes - _downloadedBytes;
        // Left out when nothing remains or more arrived than announced, so the line never shows
        // zero or a negative size.
        if (remaining >= 1) text += "\nRemaining download size: " + VelkoCore::NumberExtensions::SizeSuffix(remaining, 2);
    }
    if (GameUpdateText) GameUpdateText->SetText(text);
}

namespace {

// Bytes as a share of the total, or finished bundles of all when the total
// is unknown (0).
double Percentage(double done, std::int64_t total, std::int32_t finished, std::int32_t bundles)
{
    // With 150 of 400 bytes the result is 37.5. With total 0 and 1 of 4 bundles finished it is 25,
    // and with no bundles it is 0 without dividing.
    if (total != 0) return done / static_cast<double>(total) * 100.0;
    return bundles != 0 ? static_cast<double>(finished) / bundles * 100.0 : 0.0;
}

}  // namespace

void MainMenu::StartAddressableDownload(const std::any& key)
{
    // The pointer form of any_cast gives null for another type instead of throwing.
    const std::string* name = std::any_cast<std::string>(&key);
    if (name == nullptr) return;
    _currentBundle = *name;
    const auto size = _downloadSizes.find(*name);
    // Kept for the update and completion calls, which ignore their key and rely on the bundle
    // started last. A bundle of unknown size counts as 0 bytes.
    _currentBundleSize = size != _downloadSizes.end() ? size->second : 0;
    ShowDownloadText(Percentage(static_cast<double>(_downloadedBytes), _downloadTotalBytes, _finishedBundles, _totalBundles), true);
}

void MainMenu::UpdateAddressableDownload(const std::any&, float fraction)
{
    // With 100 bytes finished and a 200-byte bundle at 0.25, done is 150.
    const double done = static_cast<double>(_currentBundleSize) * fraction + static_cast<double>(_downloadedBytes);
    const double percentage = Percentage(done, _downloadTotalBytes, _finishedBundles, _totalBundles);
    // The remaining size counts the bundle's share done so far.
    const std::int64_t before = _downloadedBytes;
    // ShowDownloadText reads the member, so it is raised for this one call and then put back. Left
    // at 150, the next update at 0.5 would give 250 instead of 200.
    _downloadedBytes = static_cast<std::int64_t>(done);
    ShowDownloadText(percentage, true);
    _downloadedBytes = before;
}

void MainMenu::CompleteAddressableDownload(const std::any&)
{
    ++_finishedBundles;
    _downloadedBytes += _currentBundleSize;
    // Shows the share of finished bundles, not bytes, and no remaining size: 2 of 4 bundles read
    // 50%, whatever their sizes.
    ShowDownloadText(_totalBundles != 0 ? static_cast<double>(_finishedBundles) / _totalBundles * 100.0 : 0.0, false);
}

// Only hides the panel; the counters keep their last values until the next
// InitializeAddressableDownload.
void MainMenu::EndDownload()
{
    if (GameUpdatePanelRectTransform) GameUpdatePanelRectTransform->SetActive(false);
}

}  // namespace Valdrenn
