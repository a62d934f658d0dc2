// The type tables of the squad, advert, save, localization and server-log
// settings.
#include "app/settings/GameAdvertSettings.h"
#include "app/settings/GameLocalizationSettings.h"
#include "app/settings/GameSaveSettings.h"
#include "app/settings/GameServerLogSettings.h"
#include "app/settings/GameSquadSettings.h"

VALDRENN_RECORD_TABLES(Valdrenn::GameSquadSettings, Valdrenn::GameAdvertSettings, Valdrenn::GameSaveSettings, Valdrenn::GameLocalizationSettings, Valdrenn::GameServerLogSettings)
