// The type tables of the records in CharacterData.h.
#include "abilities/CharacterData.h"

VALDRENN_RECORD_TABLES(Valdrenn::CharacterData)
