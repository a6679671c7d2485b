#include "warehouse/goods_choice.h"

namespace krx {

SqlStatement GroupCondition(const SqlConnection& conn, std::string_view condition) {
  SqlStatement part(conn);
  // The form's condition is put together from however many fields were
  // filled, so it comes as finished text and may hold a "?" typed as a value.
  if (!condition.empty()) part.Raw(" AND ").Raw(condition);
  return part;
}

}  // namespace krx
