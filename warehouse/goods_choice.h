// The goods list the warehouse documents choose from (the transfer's
// step 1, the receipt's and the opening stock's pickers): the list in its
// place in the picker window, and the narrowing by goods group that the
// pickers' "Grupa" button asks for.
#pragma once

#include <string_view>

#include "app/db/sql.h"

namespace krx {

// The part the group filter form's condition (AskTableFilter("Kategoria"))
// adds to a goods list's WHERE: " AND <condition>", nothing for an empty
// one. The form escaped what was typed; its text goes in as it stands.
SqlStatement GroupCondition(const SqlConnection& conn, std::string_view condition);

}  // namespace krx
