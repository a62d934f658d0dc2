// The type tables of the records in Artifact.h.
#include "items/Artifact.h"

#include "abilities/TalentAction.h"

VALDRENN_RECORD_TABLES(Valdrenn::Artifact, Valdrenn::ArtifactList)
