// Test helper: a UTC date and time from its fields.
#pragma once

#include "platform/system/DateTime.h"

inline engine::DateTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return engine::DateTime(y, mo, d, h, mi, s, engine::DateTimeKind::Utc);
}
