// Forward declarations of the types of the menu framework, localization and
// audio (ui/) that other headers only pass along: classes, ids and the enums
// of its records.
#pragma once

#include <cstdint>

namespace Valdrenn {

enum class ManualMoveMode : std::int32_t;
enum class VelkoLanguages : std::int32_t;

class GameLocalSettings;
class LocalSettingsData;
class LocalizationManager;
class MusicManager;
class UIManager;
class UIMenu;
class VelkoAudio;
class VelkoAudioId;

}  // namespace Valdrenn
