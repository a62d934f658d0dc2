// The type tables of the squad, advert, save, localization and server-log
// settings.
#include "app/gamedata/settings/GameAdvertSettings.h"
#include "app/gamedata/settings/GameLocalizationSettings.h"
#include "app/gamedata/settings/GameSaveSettings.h"
#include "app/gamedata/settings/GameServerLogSettings.h"
#include "app/gamedata/settings/GameSquadSettings.h"

VALDRENN_RECORD_TABLES(Valdrenn::GameSquadSettings, Valdrenn::GameAdvertSettings, Valdrenn::GameSaveSettings, Valdrenn::GameLocalizationSettings, Valdrenn::GameServerLogSettings)
