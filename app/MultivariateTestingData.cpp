// The type tables of the records in MultivariateTestingData.h.
#include "app/MultivariateTestingData.h"
#include "app/GameDataGenericImpl.h"

VALDRENN_RECORD_TABLES(Valdrenn::MultivariateTestingData)
VALDRENN_GAME_DATA_KINDS(Valdrenn::MultivariateTestingData)
