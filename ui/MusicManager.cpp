// The type tables of the records in MusicManager.h.
#include "ui/MusicManager.h"

VALDRENN_RECORD_TABLES(Valdrenn::VelkoAudio)
