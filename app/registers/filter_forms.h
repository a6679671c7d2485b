// The two forms " Ustaw filtr wyszukiwania " of the registers' "Filtr"
// action. Each returns an SQL condition built from what the fields hold
// when the form closes, whatever closed it; an empty text means no filter.
// In a number column a typed "12,5" looks for "12.5", as the server writes
// the number; a text that is no number is looked for as typed.
#pragma once
#include <string>
#include <string_view>

namespace krx {

// Every column of `table` but the first; each filled field (of the first
// 20) gives `table`.`column` LIKE "%text%", joined by " AND ".
std::string AskTableFilter(std::string_view table);

// The listed columns of `table`: a "_ID" column is picked from its list
// and tested exactly (`table`.`column`="<id>"), any other by containment.
std::string AskColumnFilter(std::string_view table, std::string_view columns);

}  // namespace krx
