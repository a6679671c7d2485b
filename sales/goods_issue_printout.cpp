/*
 * Builds the printed goods-issue note in two steps. ReadGoodsIssueLines queries the note's rows
 * and appends them to a list; GoodsIssueLines turns a filled GoodsIssuePrintout into finished text
 * lines, without touching the database. Both take the variant and must get the same one: rows read
 * as quantities only carry no batch label and a zero price, which a priced layout would print as
 * they are.
 */
#include "sales/goods_issue_printout.h"

#include "app/db/sql.h"
#include "app/toolkit/toolkit_display.h"
#include "tesselkit/column.h"
#include "tesselkit/frame.h"
#include "tesselkit/literal.h"
#include "tesselkit/money.h"
#include "tesselkit/numtext.h"
#include "warehouse/stock.h"
#include "warehouse/text_format.h"

namespace krx {

namespace {

std::string D(const char* cp852) { return ToDisplayCharset(cp852); }
char F(int which) { return static_cast<char>(FrameChars[which]); }

}  // namespace

std::vector<std::string> GoodsIssueLines(const GoodsIssuePrintout& p, IssueVariant variant) {
  const char v = F(frame::kVLine);
  const bool prices = variant != IssueVariant::kQuantities;
  const std::string rule80(80, F(frame::kHLine));
  std::vector<std::string> out;
  out.push_back(rule80);
  out.insert(out.end(), p.buyer.begin(), p.buyer.end());
  out.push_back(rule80);
  out.push_back(Sprintf("%63s, dnia %s", p.city.c_str(), p.date.c_str()));
  // The doubled percent signs come out of Sprintf as one, giving the control word its single
  // leading "%"; literals pushed without Sprintf write just one.
  out.push_back(Sprintf("%5sWZ - wydanie %s nr%%FONT1_ON %s%%FONT1_OFF", "", D("towarów"_cp852).c_str(),
                        p.number.c_str()));
  out.push_back("%CONDENSED_ON ");
  // The rule is as wide as the rows: 3+40+14+10+10 cells and six bars make 83, and the price
  // columns add 12+12+10 and three bars, 37 more, for 120. A changed column width must change
  // these numbers too.
  const std::string table_rule(prices ? 120 : 83, F(frame::kDHLine));
  out.push_back(table_rule);
  const char* head = "%c%-3s%c%-40s%c%-14s%c%-10s%c%-10s%c";
  const char* price_head = "%-12s%c%-12s%c%-10s%c";
  out.push_back(Sprintf(head, v, "Lp", v, " Nazwa towaru", v, " PKWiU", v, D(" Ilość"_cp852).c_str(), v, " J.M.", v));
  if (prices) {
    out.back() += Sprintf(price_head, " Cena netto", v, " Wart.netto", v, D(" zródło"_cp852).c_str(), v);
    const std::string kind = variant == IssueVariant::kPurchasePrices ? std::string(" zakupu") : D(" sprzedaży"_cp852);
    out.push_back(Sprintf(head, v, "", v, "", v, "", v, "", v, "", v) +
                  Sprintf(price_head, kind.c_str(), v, kind.c_str(), v, " nr", v));
  }
  out.push_back(table_rule);
  // Rows print rounded values but the sum takes the exact ones: three lines of 0.3 at 1.11 each
  // print 0.33, while the total of 0.999 prints as 1.00.
  double total = 0;
  long lp = 0;
  for (const GoodsIssuePrintout::Line& line : p.lines) {
    std::string row = Sprintf("%c%3ld%c%s%c%s%c%10.2lf%c%s%c", v, ++lp, v, FitColumn(line.name, 40).c_str(), v,
                              FitColumn(line.sww, 14).c_str(), v, Round2(line.quantity), v,
                              FitColumn(line.unit, 10).c_str(), v);
    if (prices) {
      const double value = line.price * line.quantity;
      total += value;
      row += Sprintf("%12.2lf%c%12.2lf%c%s%c", Round2(line.price), v, Round2(value), v,
                     FitColumn(line.batch, 10).c_str(), v);
    }
    out.push_back(row);
  }
  out.push_back(table_rule);
  out.push_back(prices ? Sprintf("%%CONDENSED_OFF  RAZEM: %%BOLD_ON%12.2lf%%BOLD_OFF", Round2(total)) : "%CONDENSED_OFF ");
  out.push_back(" ");
  out.push_back(p.document);
  out.push_back(" ");
  out.push_back(" ");
  out.push_back(" " + p.user);
  const std::string run(16, F(frame::kHLine));
  out.push_back(" " + run + "    " + run + "    " + run + "    " + run);
  out.push_back(D("    wystawił           zatwierdził             wydał              odebrał "_cp852));
  return out;
}

bool ReadGoodsIssueLines(const IssueNote& note, IssueVariant variant, const char* unit,
                         std::vector<GoodsIssuePrintout::Line>& lines) {
  SqlConnection& db = ProgramConnection();
  SqlStatement sql(db);
  // Columns 0 to 3 are the same in each variant, and the priced ones append price, batch number
  // and SP as 4 to 6. Those also join PZ, so a WZ row without a matching batch is left out of
  // them.
  switch (variant) {
    case IssueVariant::kQuantities:
      sql.Add(
          "SELECT Magazyn.Nazwa,WZ.Ilosc,Magazyn.Il_Jedn,Magazyn.SWW FROM WZ,Magazyn WHERE WZ.Magazyn_ID=Magazyn.ID");
      break;
    case IssueVariant::kPurchasePrices:
      sql.Add(
          "SELECT Magazyn.Nazwa,WZ.Ilosc,Magazyn.Il_Jedn,Magazyn.SWW,PZ.Cena,PZ.Nr,PZ.SP FROM WZ,Magazyn,PZ WHERE WZ.Magazyn_ID=Magazyn.ID AND WZ.PZ_ID=PZ.ID");
      break;
    case IssueVariant::kSalePrices:
      sql.Add(
          "SELECT Magazyn.Nazwa,WZ.Ilosc,Magazyn.Il_Jedn,Magazyn.SWW,WZ.Cena,PZ.Nr,PZ.SP FROM WZ,Magazyn,PZ WHERE WZ.Magazyn_ID=Magazyn.ID AND WZ.PZ_ID=PZ.ID");
      break;
  }
  sql.Add(" AND ? ORDER BY WZ.ID", IssueNoteFilter(note));
  auto res = db.Query(sql, {unit, __LINE__});
  if (!res) return false;
  const bool prices = variant != IssueVariant::kQuantities;
  // Rows are added behind whatever `lines` already holds, in the order of WZ.ID; a failed query
  // returned earlier and left the list untouched.
  while (res->Next()) {
    GoodsIssuePrintout::Line line;
    line.name = res->Text(0);
    line.quantity = TextToDouble(res->CStr(1));
    line.unit = res->Text(2);
    line.sww = res->Text(3);
    if (prices) {
      line.price = TextToDouble(res->CStr(4));
      line.batch = BatchLabel(TextToLong(res->CStr(6)), res->Text(5));
    }
    lines.push_back(std::move(line));
  }
  return true;
}

}  // namespace krx
