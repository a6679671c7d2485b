/*
 * Places the parts that the goods pickers share at fixed rows of the picker window, and makes the
 * group filter's share of the list's WHERE. The insert functions return pointers through which the
 * caller fills or reads the views.
 */
#include "warehouse/goods_choice.h"

#include "app/toolkit/amount_column.h"
#include "app/toolkit/toolkit_display.h"
#include "tesselkit/frame.h"
#include "tesselkit/label.h"
#include "tesselkit/literal.h"
#include "tesselkit/scrollbar.h"
#include "tesselkit/statictext.h"
#include "tesselkit/validator.h"
#include "warehouse/report_common.h"

namespace krx {

TMyIdxListBox* InsertGoodsList(TGroup* picker) {
  // The bar is made first because the list's constructor takes it.
  auto* bar = new TScrollBar(TRectangle(66, 3, 67, 12));
  picker->Insert(bar);
  auto* list = new TMyIdxListBox(TRectangle(2, 3, 65, 12), 1, bar);
  picker->Insert(list);
  return list;
}

// The part begins with AND, so it can only follow a condition already in the WHERE:
// "Kategoria_ID=7" becomes " AND Kategoria_ID=7".
SqlStatement GroupCondition(const SqlConnection& conn, std::string_view condition) {
  SqlStatement part(conn);
  // The form's condition is put together from however many fields were
  // filled, so it comes as finished text and may hold a "?" typed as a value.
  if (!condition.empty()) part.Raw(" AND ").Raw(condition);
  return part;
}

QuantityAndPrice InsertQuantityAndPrice(TGroup* picker) {
  QuantityAndPrice fields;
  picker->Insert(new TStaticText(TRectangle(1, 19, 68, 20), FrameRule(frame::kHLine, 67).c_str()));
  // Each field is made before its label, which takes the field as an argument, although the label
  // is inserted first.
  fields.quantity = new TSInputLine(TRectangle(9, 20, 21, 21), 10);
  fields.quantity->SetValidator(NewAmountValidator(1));
  picker->Insert(new TLabel(TRectangle(2, 20, 8, 21), ToDisplayCharset("Ilość:"_cp852).c_str(), fields.quantity));
  picker->Insert(fields.quantity);
  fields.price = new TSInputLine(TRectangle(9, 21, 21, 22), 10);
  fields.price->SetValidator(NewAmountValidator(1));
  picker->Insert(new TLabel(TRectangle(2, 21, 8, 22), "Cena.:", fields.price));
  picker->Insert(fields.price);
  return fields;
}

}  // namespace krx
