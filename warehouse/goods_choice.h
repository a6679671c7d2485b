// The goods list the warehouse documents choose from (the transfer's
// step 1, the receipt's and the opening stock's pickers): the list in its
// place in the picker window, the narrowing by goods group that the
// pickers' "Grupa" button asks for, and the quantity and price fields a
// receipt or opening-stock line is taken with.
#pragma once

#include <string_view>

#include "app/db/sql.h"
#include "app/registers/info_views.h"
#include "app/toolkit/sinput_line.h"
#include "tesselkit/group.h"

namespace krx {

// Inserts the goods list and its scroll bar into `picker` (which owns
// them), on rows 3 to 11 under the column header the picker writes on row 2.
TMyIdxListBox* InsertGoodsList(TGroup* picker);

// The part the group filter form's condition (AskTableFilter("Kategoria"))
// adds to a goods list's WHERE: " AND <condition>", nothing for an empty
// one. The form escaped what was typed; its text goes in as it stands.
SqlStatement GroupCondition(const SqlConnection& conn, std::string_view condition);

// The two fields of a picked line, digits only, owned by the picker.
struct QuantityAndPrice {
  TSInputLine* quantity = nullptr;
  TSInputLine* price = nullptr;
};

// Inserts a rule on row 19 and, labelled, the quantity on row 20 and the
// price on row 21 of `picker`.
QuantityAndPrice InsertQuantityAndPrice(TGroup* picker);

}  // namespace krx
