#pragma once
// Order of calendar dates, for the date validators and the documents' date
// checks.

#include "tesselkit/packed_date.h"

// -1 when a is earlier than b, 1 when later, 0 when the same day.
int ComparePackedDates(TPackedDate a, TPackedDate b);
