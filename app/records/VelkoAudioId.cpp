#include "app/records/VelkoAudioId.h"

// IsValid and GetAsset search the music manager's entries: ui/audio/MusicManager.cpp.
VALDRENN_RECORD_TABLES(Valdrenn::VelkoAudioId)
