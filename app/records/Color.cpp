// The type tables of the colour record (app/records/Color.h).
#include "app/records/Color.h"

VALDRENN_RECORD_TABLES(engine::ui::Color)
