/*
 * Shows one goods card as four one-row texts: InsertInto creates them with placeholders, and Show
 * overwrites them from a single joined query. Show can be const because it changes the views
 * pointed to, not the pointers.
 */
#include "warehouse/goods_details.h"

#include <string>

#include "app/db/sql.h"
#include "app/toolkit/toolkit_display.h"
#include "tesselkit/literal.h"
#include "warehouse/text_format.h"

namespace krx {

namespace {

void ShowText(TStaticText* view, const std::string& text) {
  view->SetText(text.c_str());
  DrawViewNow(view);
}

}  // namespace

void GoodsDetails::InsertInto(TGroup* window) {
  group_ = new TStaticText(TRectangle(2, 16, 50, 17), "GRUPA: ---");
  name_ = new TStaticText(TRectangle(2, 17, 50, 18), "NAZWA: ---");
  unit_ = new TStaticText(TRectangle(2, 18, 40, 19), ToDisplayCharset("ILOŚĆ JEDNOSTKOWA: ---"_cp852).c_str());
  vat_ = new TStaticText(TRectangle(45, 18, 60, 19), "VAT: ---");
  for (TStaticText* text : {group_, name_, unit_, vat_}) window->Insert(text);
}

void GoodsDetails::Show(long goods_id, const char* unit) const {
  // Before InsertInto has run, or for id 0, nothing is queried and the texts stay as they are.
  if (group_ == nullptr || goods_id == 0) return;
  SqlStatement sql(
      ProgramConnection(),
      "SELECT Kategoria.Nazwa,Magazyn.Nazwa,Magazyn.Il_Jedn,StVAT.Nazwa FROM Magazyn,Kategoria,StVAT WHERE Magazyn.Kategoria_ID=Kategoria.ID AND Magazyn.StVAT_ID=StVAT.ID AND Magazyn.ID=?",
      goods_id);
  auto res = ProgramConnection().Query(sql, {unit, __LINE__});
  // The inner joins give no row for a card without a matching group or VAT rate; the texts then
  // keep what they showed.
  if (!res || !res->Next()) return;
  const std::string group(res->Text(0)), name(res->Text(1)), measure(res->Text(2)), vat(res->Text(3));
  ShowText(group_, Sprintf("GRUPA:%-10s", group.c_str()));
  ShowText(name_, Sprintf("NAZWA:%-40s", name.c_str()));
  ShowText(unit_, ToDisplayCharset(Sprintf("%s:%-10s", "ILOŚĆ JEDNOSTKOWA"_cp852, measure.c_str()).c_str()));
  ShowText(vat_, Sprintf("VAT:%-10s", vat.c_str()));
}

}  // namespace krx
