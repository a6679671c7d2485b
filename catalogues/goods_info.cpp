/*
 * Shows the goods of one warehouse in a list, with purchase and sale prices of the focused goods
 * below it, a customer's discount and a margin calculator. LoadGoods reads the rows into cards;
 * the list asks ItemText for each line it draws and broadcasts focus changes, on which HandleEvent
 * calls ShowInfo. That reads the purchase prices, has GoodsInfoValues turn card, prices and
 * discount into texts, and puts them in the value slots. The discount and its switch are window
 * state, while the last focused goods outlive the window. ShowGoodsInfo keeps one window at a
 * time.
 */
#include "catalogues/goods_info.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "app/db/sql.h"
#include "app/registers/filter_forms.h"
#include "app/registers/pick_lists.h"
#include "app/registers/record_forms.h"
#include "app/registers/sql_listbox.h"
#include "app/toolkit/toolkit_display.h"
#include "catalogues/customers.h"
#include "mgbase/tconf.h"
#include "tesselkit/application.h"
#include "tesselkit/button.h"
#include "tesselkit/cluster.h"
#include "tesselkit/collection.h"
#include "tesselkit/column.h"
#include "tesselkit/desktop.h"
#include "tesselkit/frame.h"
#include "tesselkit/history.h"
#include "tesselkit/inputline.h"
#include "tesselkit/keys.h"
#include "tesselkit/label.h"
#include "tesselkit/literal.h"
#include "tesselkit/money.h"
#include "tesselkit/numtext.h"
#include "tesselkit/scrollbar.h"
#include "tesselkit/statictext.h"
#include "tesselkit/validator.h"

namespace krx {

namespace {

constexpr const char* kUnit = "u_towinfo";

// The goods focused when the window last closed, or chosen for a change,
// kept for the whole run so that reopening finds it again.
long gLastGoodsId = 0;
// The open window; F9 closes it instead of opening a second one.
TTowInfoDial* gOpenWindow = nullptr;

char Frame(int which) { return static_cast<char>(FrameChars[which]); }

// For literals written in code page 852. Values from the server are used as they come and must not
// pass through here.
std::string D(const char* cp852) { return ToDisplayCharset(cp852); }

// "%-<width>s" (left) or "%<width>s": padded, never cut.
std::string Pad(std::string_view text, std::size_t width, bool left) {
  std::string out(text);
  if (out.size() >= width) return out;
  if (left) return out.append(width - out.size(), ' ');
  return std::string(width - out.size(), ' ') + out;
}

std::string R(std::string_view text, std::size_t width) { return Pad(text, width, false); }

// "%<width>d" of a whole percent.
std::string Whole(int value, std::size_t width) { return R(std::to_string(value), width); }

std::string Line(std::size_t length) { return std::string(length, Frame(frame::kHLine)); }

// Overwrites in place, so the row keeps its length as long as the text ends within it; one running
// past the end would lengthen the row and shift the frame's edge.
void Put(std::string& row, std::size_t at, std::string_view text) { row.replace(at, text.size(), text); }

// The statements whose failure the window counts as 0 report nothing.
class SilentSql {
 public:
  // Declare it before the query it is to silence. The destructor puts the earlier reporter back on
  // every way out of the scope, early returns included; a copy would put it back twice, hence no
  // copying.
  SilentSql() : previous_(SetSqlErrorReporter(nullptr)) {}
  ~SilentSql() { SetSqlErrorReporter(previous_); }
  SilentSql(const SilentSql&) = delete;
  SilentSql& operator=(const SilentSql&) = delete;

 private:
  SqlErrorReporter* previous_;
};

// Prices come from the goods' batches in PZ for the configured warehouse. An aggregate SELECT
// gives one row even when no batch matches, with NULL in both columns, so the empty result below
// stands for a failed query.
PurchasePrices ReadPurchasePrices(const GoodsInfoCard& item) {
  SqlConnection& db = ProgramConnection();
  SqlStatement sql(db, "SELECT MIN(Cena),MAX(Cena) FROM PZ WHERE Magazyn_ID=?", item.id);
  // Batches not fully issued while there is stock; every batch without.
  if (item.stock != 0) sql.Add(" AND PZ.WZIlosc<>PZ.Ilosc");
  sql.Add(" AND Filia_ID=?", gConf != nullptr ? gConf->warehouse_id : 0);
  SilentSql silent;
  auto res = db.Query(sql, {kUnit, __LINE__});
  if (!res || !res->Next()) return {};
  return PurchasePricesOf(res->CStr(0), res->CStr(1));
}

// The value slots' rectangles, in slot order.
constexpr int kSlotRect[kInfoSlots][4] = {
    {9, 15, 21, 16},  {9, 16, 49, 17},  {34, 15, 38, 16}, {19, 19, 26, 20}, {54, 15, 65, 16},
    {66, 15, 78, 16}, {54, 16, 65, 17}, {66, 16, 78, 17}, {54, 17, 65, 18}, {66, 17, 78, 18},
    {9, 20, 21, 21},  {9, 21, 21, 22},  {25, 20, 37, 21}, {25, 21, 37, 22}, {25, 13, 30, 14},
};

// What each slot's text takes on the screen.
constexpr std::size_t kSlotWidth[kInfoSlots] = {12, 40, 4, 7, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 4};
// The margin's digits, minus and point: the slot less its "%".
constexpr std::size_t kMarginDigits = kSlotWidth[3] - 1;

}  // namespace

// ---- arithmetic ----

unsigned char WholePercent(const char* text) {
  const long value = TextToLong(text);
  // Clamped before the cast, which would otherwise wrap: 300 gives 255 and not 44, and -5 gives 0.
  return static_cast<unsigned char>(std::clamp(value, 0L, 255L));
}

// `net` is a double, so the product is too and the division keeps its fraction: 10.00 at 23
// percent gives 12.30.
double GrossOf(double net, int vatPercent) { return net + vatPercent * net / 100; }

PurchasePrices PurchasePricesOf(const char* lowest, const char* highest) {
  PurchasePrices p;
  p.lowest = TextToDouble(lowest);
  p.highest = TextToDouble(highest);
  // Halfway between the two extremes, not an average over batches or quantities: with 10 and 14 it
  // is 12, whatever was bought in between.
  p.middle = (p.lowest + p.highest) / 2;
  return p;
}

// The margin is added on top of the purchase price, not taken as a share of the sale price: 100 at
// 25 percent gives 125.
double MarginPrice(double purchase, double marginPercent) { return purchase * (1 + marginPercent / 100); }

// 200 with a discount of 10 gives 180 when `on` is set and stays 200 otherwise.
double Discounted(double v, bool on, int discount) { return on ? v - v * discount / 100 : v; }

// ---- texts ----

std::string AmountText(double value, int width, bool left) {
  const std::string figure = Fixed2(value);
  const auto cells = static_cast<std::size_t>(width);
  // Stars replace a figure that does not fit, because a cut one would read as a smaller amount. In
  // 12 cells 999999999.99 still fits, while 1000000000.00 needs 13. `width` must not be negative,
  // as it is cast to an unsigned type.
  if (figure.size() > cells) return std::string(cells, '*');
  return Pad(figure, cells, left);
}

// Only an exact zero gives "<brak>"; a negative stock is shown as a figure.
std::string StockText(double stock) { return stock == 0 ? "<brak>" : Fixed2(stock); }

// The tildes mark the hot letter and take no cell on the screen, so the column holding them is two
// characters wider here than in GoodsInfoRow: 15 against 13 for the code, 42 against 40 and 39
// against 37 for the name.
std::string GoodsInfoHeader(unsigned kind) {
  const char v = Frame(frame::kVLine);
  const std::string amount = D("Ilość"_cp852);
  std::string text;
  switch (kind) {
    case 0:
      text = FitColumn("~K~od", 15) + v + FitColumn("Nazwa", 37) + v + R(amount, 10) + v + R("Cena", 12) + " ";
      break;
    case 1:
      text = FitColumn("~N~azwa", 42) + v + R(amount, 10) + v + R("Cena", 12) + " ";
      break;
    case 2:
      text = FitColumn("~N~azwa", 42) + v + R("Cena", 12) + " ";
      break;
    case 3:
      text = FitColumn("~N~azwa", 39) + v + FitColumn("Kod", 13) + v + R("Cena", 12) + v + D("Marża"_cp852) + "[%] ";
      break;
    default:
      break;
  }
  return Pad(text, 77, true);
}

// The columns must keep the order and the visible widths of GoodsInfoHeader for the same kind, or
// the separators no longer line up.
std::string GoodsInfoRow(const GoodsInfoCard& item, unsigned kind) {
  const char v = Frame(frame::kVLine);
  const std::string price = Fixed2(item.price);
  const std::string stock = StockText(item.stock);
  switch (kind) {
    case 0:
      return FitColumn(item.code, 13) + v + TextAndFigureColumns(item.name, 37, v, {{stock, 10}, {price, 12}});
    case 1:
      return TextAndFigureColumns(item.name, 40, v, {{stock, 10}, {price, 12}});
    case 2:
      return TextAndFigureColumns(item.name, 40, v, {{price, 12}});
    case 3:
      return FitColumn(item.name, 37) + v + TextAndFigureColumns(item.code, 13, v, {{price, 12}}) + v +
             MarginText(item.margin);
    default:
      return " ";
  }
}

// Follows the column LoadGoods sorts by: the code for kind 0, the name for kinds 1 to 3.
std::string GoodsInfoSearchText(const GoodsInfoCard& item, unsigned kind) { return kind == 0 ? item.code : item.name; }

std::string MarginText(double margin) {
  std::string number = Fixed2(margin);
  // Drops trailing zeros, then a bare point: 12.50 becomes 12.5 and 25.00 becomes 25. The point
  // stops the erasing, so 100.00 ends as 100 and not as 1. A figure still longer than six
  // characters, such as 1234.56, turns into stars.
  number.erase(number.find_last_not_of('0') + 1);
  if (number.back() == '.') number.pop_back();
  if (number.size() > kMarginDigits) number.assign(kMarginDigits, '*');
  return R(number, 3) + "%";
}

// The index of a text is its slot number, so the order here must match the rectangles and widths
// above. The discount lowers the two sale prices and leaves the purchase prices alone.
GoodsInfoTexts GoodsInfoValues(const GoodsInfoCard& item, const PurchasePrices& prices, bool discountOn, int discount) {
  GoodsInfoTexts t;
  t[0] = AmountText(item.stock, 12, true);
  // The remarks box is 40 wide: a longer remark would run over its frame.
  t[1] = FitColumn(item.remarks, 40);
  t[2] = Whole(item.vat, 3) + "%";
  // A margin filling its three cells would touch the label ("marża-20%"):
  // a blank goes first while the slot has one to spare.
  std::string margin = MarginText(item.margin);
  // For -20 the text "-20%" moves one cell to the right, while "-12.55%" already fills the seven
  // cells and stays.
  if (margin.front() != ' ' && margin.size() < kSlotWidth[3]) margin.insert(margin.begin(), ' ');
  t[3] = Pad(margin, kSlotWidth[3], true);
  // Lowest, highest, middle: the order of the min, max and average rows in the frame. Each price
  // fills a net and a gross slot, so the middle one lands in slots 8 and 9.
  const double purchase[3] = {prices.lowest, prices.highest, prices.middle};
  for (int i = 0; i < 3; ++i) {
    t[4 + 2 * i] = AmountText(purchase[i], 12);
    t[5 + 2 * i] = AmountText(GrossOf(purchase[i], item.vat), 12);
  }
  // With a middle price of 10, a margin of 20, a discount of 10 and VAT of 23, the net price is
  // 12, then 10.80, and the gross price 13.28.
  const double atMargin = Discounted(MarginPrice(prices.middle, item.margin), discountOn, discount);
  t[10] = AmountText(atMargin, 12);
  t[11] = AmountText(GrossOf(atMargin, item.vat), 12);
  const double set = Discounted(item.price, discountOn, discount);
  t[12] = AmountText(set, 12);
  t[13] = AmountText(GrossOf(set, item.vat), 12);
  t[14] = discountOn ? Whole(discount, 3) + "%" : R(" ", 4);
  return t;
}

GoodsInfoTexts EmptyGoodsInfoValues() {
  GoodsInfoTexts t;
  // Blanks rather than empty texts, so that drawing a slot wipes what it showed before.
  for (int i = 0; i < kInfoSlots; ++i) t[i] = std::string(kSlotWidth[i], ' ');
  return t;
}

// The fixed background behind the value slots: box edges, labels and dashes where figures go. The
// first five rows are 78 characters long, and a label of another length moves whatever follows it
// in its row.
std::array<std::string, 8> GoodsInfoFrameRows() {
  const char v = Frame(frame::kVLine);
  const char tl = Frame(frame::kTopLeft), tr = Frame(frame::kTopRight);
  const char bl = Frame(frame::kBottomLeft), br = Frame(frame::kBottomRight);
  std::array<std::string, 8> rows;

  std::string& top = rows[0];
  // One line carries the tops of two boxes side by side, the left in columns 0 to 48 and the right
  // in 49 to 77.
  top = Line(78);
  top[0] = tl;
  Put(top, 2, " INFORMACJA ");
  top[48] = tr;
  top[49] = tl;
  Put(top, 51, " ZAKUP ");
  Put(top, 60, "netto");
  Put(top, 71, "brutto");
  top[77] = tr;

  const std::string none = R("---", 12);
  rows[1] = v + std::string("  STAN: ") + R(" ", 12) + " " + R("STAWKA VAT", 10) + " " + R(" ", 14) + " " + v + v +
            "min" + none + none + v;
  rows[2] = v + std::string(" UWAGI:") + R(" ", 40) + v + v + "max" + none + none + v;
  rows[3] = bl + Line(47) + br + v + D("śre"_cp852) + none + none + v;

  // This row does two jobs: on the left it opens the sale box, and on the right its bottom corners
  // close the purchase box begun in the first row.
  std::string& sale = rows[4];
  sale = Line(78);
  sale[0] = tl;
  Put(sale, 2, D(" SPRZEDAŻ "_cp852));
  sale[48] = tr;
  sale[49] = bl;
  sale[77] = br;

  // These last rows stop after 49 characters, which leaves the right part to the calculator's
  // fields.
  rows[5] = v + std::string("     ") + R(D("marża"_cp852), 12) + R(" ", 3) + "%   " + R("cena ustal.", 12) + " " +
            R(" ", 10) + v;
  rows[6] = v + std::string("netto  ") + R("--", 12) + "   " + R("--", 12) + " " + R(" ", 12) + v;
  rows[7] = v + std::string("brutto ") + R("--", 12) + "   " + R("--", 12) + " " + R(" ", 12) + v;
  return rows;
}

// ---- the window ----

TTowInfoDial::TTowInfoDial(TRectangle rect, const char* title) : TDialog(rect, title) {
  Insert(new TButton(TRectangle(1, 1, 13, 3), "~F~iltr...", kCmGoodsInfoFilter, 0));
  Insert(new TButton(TRectangle(67, 1, 78, 3), "Zamknij", cm::kCancel, 0));

  auto* bar = new TScrollBar(TRectangle(78, 4, 79, 11));
  list_ = new TSQLListBox(TRectangle(1, 4, 77, 11), 1, bar, listid::kGoodsInfo);
  // Set before the header below asks for the current kind. The groups stand in the order of kinds
  // 0 to 3 as GoodsInfoHeader lays them out.
  list_->SetListKinds("KOD,Nazwa,Ilość,Cena Nazwa,Ilość,Cena Nazwa,Cena Nazwa,Kod,Cena,Marża"_cp852);
  // The collection holds cards and no finished lines, so the list comes back to the dialog for
  // each text. A change of kind therefore alters the layout without touching the cards.
  list_->display = [this](int index) { return ItemText(index); };
  list_->search = [this](int index) { return SearchText(index); };
  header_ = new TLabel(TRectangle(2, 3, 79, 4), GoodsInfoHeader(list_->GetListKind()).c_str(), list_);
  Insert(header_);
  Insert(list_);
  Insert(bar);

  customer_ = new TInputLine(TRectangle(12, 12, 63, 13), 100);
  customer_->SetValidator(new THistoryValidator(1));
  Insert(new TLabel(TRectangle(2, 12, 11, 13), "O~d~biorca:", customer_));
  Insert(customer_);
  customers_ = new TAdd2History(TRectangle(64, 12, 66, 13), customer_, 50);
  customers_->SetSource("Odb", "Nazwa", "NIP", "Nazwa");
  Insert(customers_);
  rabat_ = new TCheckBoxes(TRectangle(12, 13, 23, 14), MakeStrItem("Rabat", nullptr));
  Insert(rabat_);

  const auto rows = GoodsInfoFrameRows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int y = 14 + static_cast<int>(i);
    Insert(new TStaticText(TRectangle(1, y, 79, y + 1), rows[i].c_str()));
  }
  for (int i = 0; i < kInfoSlots; ++i) {
    const int* r = kSlotRect[i];
    values_[i] = new TStaticText(TRectangle(r[0], r[1], r[2], r[3]), " ");
    Insert(values_[i]);
  }

  amount_ = new TInputLine(TRectangle(52, 20, 62, 21), 10);
  amount_->SetValidator(new TCyfryZKValidator(0));
  Insert(new TLabel(TRectangle(51, 19, 64, 20), "K~w~ota(netto):", amount_));
  Insert(amount_);
  Insert(new TStaticText(TRectangle(65, 19, 72, 20), D("* marża"_cp852).c_str()));
  margin_ = new TInputLine(TRectangle(65, 20, 69, 21), 3);
  margin_->SetValidator(new TLongMinMaxValidator(0, 0, 500));
  Insert(margin_);
  Insert(new TStaticText(TRectangle(70, 20, 73, 21), "(%)"));
  calc_net_ = new TStaticText(TRectangle(54, 21, 65, 22), " ");
  calc_gross_ = new TStaticText(TRectangle(66, 21, 78, 22), " ");
  Insert(calc_net_);
  Insert(calc_gross_);

  FillCustomers();
  LoadGoods();
  // Set last: filling the list broadcasts a focus change, and until this flag is on ShowInfo
  // ignores it. ShowGoodsInfo fills the slots once the window is complete.
  built_ = true;
}

void TTowInfoDial::FillCustomers() {
  SqlConnection& db = ProgramConnection();
  auto res = db.Query("SELECT ID,Nazwa,NIP FROM Odb WHERE Widoczny=\"T\" ORDER BY Nazwa", {kUnit, __LINE__});
  // On failure the customer list stays empty and the window opens all the same.
  if (!res) return;
  while (res->Next()) customers_->AddItem(TextToLong(res->CStr(0)), res->Text(1), res->Text(2));
}

// Rebuilds the list from the database with the current filter and sort order, and focuses the
// goods in gLastGoodsId. A caller that wants to keep the user's place must store the ID there
// first.
void TTowInfoDial::LoadGoods() {
  SqlConnection& db = ProgramConnection();
  SqlStatement sql(
      db,
      "SELECT Magazyn.ID,Magazyn.Kod,Magazyn.Nazwa,Magazyn.Il_Jedn,StVAT.Procent, Magazyn.MarzaProc,Magazyn.Cena,Magazyn.Stan,Kategoria.Nazwa,Magazyn.Uwagi FROM Magazyn LEFT JOIN StVAT ON Magazyn.StVAT_ID=StVAT.ID LEFT JOIN Kategoria ON Magazyn.Kategoria_ID=Kategoria.ID WHERE Magazyn.Filia_ID=?",
      gConf != nullptr ? gConf->warehouse_id : 0);
  // The filter form's condition is SQL it put together, every typed value
  // escaped: it goes in as it is.
  if (!filter_.empty()) sql.Add(" AND ").Raw(filter_);
  const unsigned kind = list_->GetListKind();
  if (kind == 0) sql.Add(" ORDER BY Magazyn.Kod");
  if (kind >= 1 && kind <= 3) sql.Add(" ORDER BY Magazyn.Nazwa");
  auto res = db.Query(sql, {kUnit, __LINE__});
  // A failed query leaves the present list as it is.
  if (!res) return;

  auto* items = new TCollection;
  int focus = 0;
  // The count is tested before Next, so no row is fetched that the collection could not take; rows
  // beyond its limit are left out.
  while (items->Count() < TCollection::kMaxCount && res->Next()) {
    auto* entry = new TTowInfoItem;
    GoodsInfoCard* item = &entry->card;
    item->id = TextToLong(res->CStr(0));
    item->code = res->Text(1);
    item->name = res->Text(2).substr(0, 37);
    item->unit = res->Text(3);
    item->vat = WholePercent(res->CStr(4));
    item->margin = TextToDouble(res->CStr(5));
    item->price = TextToDouble(res->CStr(6));
    item->stock = TextToDouble(res->CStr(7));
    item->category = res->Text(8);
    // Only NULL becomes dashes; a remark stored as an empty text stays empty.
    item->remarks = res->IsNull(9) ? "---" : std::string(res->Text(9));
    // The count before the insert is this row's index. If the remembered goods are not among the
    // rows, filtered out for instance, the focus stays on the first.
    if (item->id == gLastGoodsId) focus = items->Count();
    items->Insert(entry);
  }
  // Assigned before SetData, whose broadcast leads back to FocusedCard, and that reads items_.
  items_ = items;
  TListBoxRec data{items, static_cast<std::uint16_t>(focus)};
  list_->SetData(&data, nullptr, 0);
  // The list announces its focused row (broadcast 240) even when empty,
  // and ShowInfo then blanks the values.
  if (items->Count() > 0) FocusList();
}

void TTowInfoDial::FocusList() {
  if (current == list_) return;
  FocusSubview(list_);
  // While the window is being built it has no owner, so the focus is set without telling other
  // views.
  if (owner == nullptr) return;
  // The view that had the focus draws itself without it.
  SendEvent(this, evkind::kBroadcast, cm::kReceivedFocus, list_);
  MarkEventHandled(&gEvent);
}

// Null when there is no collection, when the list is empty or when the focus lies past the last
// row, so callers must test it. The card belongs to the collection; do not hold it across
// LoadGoods, which puts another in its place.
const GoodsInfoCard* TTowInfoDial::FocusedCard() const {
  if (items_ == nullptr || list_->range == 0 || list_->focused >= items_->Count()) return nullptr;
  return &static_cast<TTowInfoItem*>(items_->ItemAt(list_->focused))->card;
}

long TTowInfoDial::FocusedId() const {
  const GoodsInfoCard* item = FocusedCard();
  return item != nullptr ? item->id : 0;
}

int TTowInfoDial::GoodsCount() const { return items_ != nullptr ? items_->Count() : 0; }

void TTowInfoDial::ShowInfo(bool redraw) {
  if (!built_) return;
  const GoodsInfoCard* item = FocusedCard();
  const GoodsInfoTexts texts = item != nullptr
                                   ? GoodsInfoValues(*item, ReadPurchasePrices(*item), discount_on_, discount_)
                                   : EmptyGoodsInfoValues();
  for (int i = 0; i < kInfoSlots; ++i) {
    // Replaced in place: the slots are drawn together below.
    DeleteStr(values_[i]->text);
    // The control owns its text, so it gets a copy of its own; `texts` is gone when this method
    // ends.
    values_[i]->text = DupString(texts[i].c_str());
  }
  // The texts are already in place here, so a call without redraw only leaves them for the next
  // drawing.
  if (!redraw || owner == nullptr) return;
  for (TStaticText* value : values_) value->DrawView();
  if (gScreen != nullptr) {
    gScreen->FlushRect(TRectangle(bounds.a.x, bounds.a.y + 13, bounds.b.x, bounds.a.y + 21));
  }
}

void TTowInfoDial::ReadDiscount() {
  // Cleared first, so that each early return below, for an empty name, a failed query or an
  // unknown customer, means no discount.
  discount_ = 0;
  const std::string name = customer_->text != nullptr ? customer_->text : "";
  if (name.empty()) return;
  SqlConnection& db = ProgramConnection();
  SqlStatement sql(db, "SELECT UpustProc FROM Odb WHERE Nazwa=?", name);
  SilentSql silent;
  auto res = db.Query(sql, {kUnit, __LINE__});
  if (!res || !res->Next()) return;
  // A discount past its bounds would show prices below zero: refused as the
  // sale refuses it, so the window never shows what no sale would charge.
  if (!CustomerDiscountUsable(name, TextToDouble(res->CStr(0)))) {
    // Emptying the field keeps the window from naming a customer whose discount is not applied.
    customer_->SetData(nullptr, __FILE__, __LINE__);
    DrawViewNow(customer_);
    return;
  }
  // The check above sees the stored value with its fraction; the window then reckons in whole
  // percent.
  discount_ = WholePercent(res->CStr(0));
}

void TTowInfoDial::AskFilter() {
  // The condition stays in filter_ until the window closes, so later reloads for another list kind
  // or after a change keep it. An empty one lifts the filter.
  filter_ = AskColumnFilter("Magazyn", "Kod,Nazwa,Kategoria_ID,Il_Jedn,StVAT_ID,Stan,Stan_Min,SWW,Cena,MarzaProc");
  LoadGoods();
  DrawViewNow(list_);
}

void TTowInfoDial::UpdateHeader(bool redraw) {
  DeleteStr(header_->text);
  header_->text = DupString(GoodsInfoHeader(list_->GetListKind()).c_str());
  // The text was swapped behind the label's back, so its hot letter has to be worked out again: K
  // for kind 0, N for kinds 1 to 3.
  header_->hotLetter = HotLetter(header_->text);
  if (!redraw || owner == nullptr) return;
  // The whole window: a header of another kind may be shorter.
  DrawAll();
  if (gScreen != nullptr) gScreen->FlushView(this);
}

const char* TTowInfoDial::ItemText(int index) {
  const auto* item = items_ != nullptr ? static_cast<TTowInfoItem*>(items_->ItemAt(index)) : nullptr;
  // The returned pointer leads into row_text_, which SearchText uses too, so it holds only until
  // the next call of either.
  row_text_ = item != nullptr ? GoodsInfoRow(item->card, list_->GetListKind()) : " ";
  return row_text_.c_str();
}

const char* TTowInfoDial::SearchText(int index) {
  const auto* item = items_ != nullptr ? static_cast<TTowInfoItem*>(items_->ItemAt(index)) : nullptr;
  row_text_ = item != nullptr ? GoodsInfoSearchText(item->card, list_->GetListKind()) : " ";
  return row_text_.c_str();
}

// Adds the typed margin, not the one on the card, to the typed amount, and the focused goods' VAT
// on top. 100 with a margin of 25 and VAT of 23 shows 125.00 and 153.75; with no goods focused the
// VAT is 0 and both figures are equal.
void TTowInfoDial::ShowCalculator() {
  const double amount = TextToDouble(amount_->text);
  const double net = MarginPrice(amount, TextToLong(margin_->text));
  const GoodsInfoCard* item = FocusedCard();
  const int vat = item != nullptr ? item->vat : 0;
  DeleteStr(calc_net_->text);
  calc_net_->text = DupString(AmountText(net, 12).c_str());
  DeleteStr(calc_gross_->text);
  calc_gross_->text = DupString(AmountText(GrossOf(net, vat), 12).c_str());
  DrawViewNow(calc_net_);
  DrawViewNow(calc_gross_);
}

void TTowInfoDial::HandleEvent(TEventRecord* event) {
  if (event->kind == evkind::kBroadcast) {
    // The sender is compared as well as the command, so that a broadcast from another control is
    // not mistaken for one of these.
    const TView* from = event->InfoView();
    const std::uint16_t command = event->command;
    if (command == kCmHistoryClosed && from == customer_) {
      // Runs before ShowInfo, which reckons with the discount found here. Ticking the box below
      // only switches that stored discount on or off and does not look it up again.
      ReadDiscount();
      discount_on_ = (rabat_->value & 1) != 0;
      ShowInfo(true);
      MarkEventHandled(event);
      return;
    }
    if (command == kCmClusterPress && from == rabat_) {
      discount_on_ = (rabat_->value & 1) != 0;
      ShowInfo(true);
      MarkEventHandled(event);
      return;
    }
    if (command == kCmFocusedRowChanged && from == list_) {
      ShowInfo(true);
      MarkEventHandled(event);
      return;
    }
    if (command == kCmListKindChanged && from == list_) {
      // The focused goods are noted so that the reload finds them at their new place in the other
      // order. With an empty list this is skipped, since FocusedId would put 0 over the remembered
      // goods.
      if (GoodsCount() > 0) {
        gLastGoodsId = FocusedId();
        LoadGoods();
      }
      UpdateHeader(true);
      MarkEventHandled(event);
      return;
    }
  }

  if (event->kind == evkind::kKey && event->KeyCode() == key::kEnter && current == list_) {
    // Marked before the change form opens, so the same Enter is not acted on again afterwards.
    MarkEventHandled(event);
    if (GoodsCount() == 0) return;
    gLastGoodsId = FocusedId();
    ChangeRecord("Magazyn", "MarzaProc,Cena,Uwagi", gLastGoodsId);
    LoadGoods();
    DrawViewNow(list_);
    return;
  }

  // The fields are read before and after the base class handles the event, and a difference means
  // they were edited. This catches typing, deleting and any other edit alike, without looking at
  // keys.
  const bool calculator = current == amount_ || current == margin_;
  const double amount = calculator ? TextToDouble(amount_->text) : 0;
  const long margin = calculator ? TextToLong(margin_->text) : 0;
  TDialog::HandleEvent(event);
  if (calculator && (amount != TextToDouble(amount_->text) || margin != TextToLong(margin_->text))) ShowCalculator();

  if (event->kind == evkind::kCommand && event->command == kCmGoodsInfoFilter) {
    // Checked after the base class has had the event, and marked before the filter form runs its
    // own dialog.
    MarkEventHandled(event);
    AskFilter();
  }
}

void TTowInfoDial::ReleaseParts() {
  // Must come first: the focused card is found through the collection that is released below.
  gLastGoodsId = FocusedId();
  filter_.clear();
  // The list box leaves its collection to its owner.
  if (list_ != nullptr && list_->items != nullptr) {
    TCollection* items = list_->items;
    // Detached before disposal, so the list box is not left pointing at a collection that is gone.
    // The base class comes last because the list box is used up to here.
    list_->items = nullptr;
    items->DisposeObject(items);
  }
  items_ = nullptr;
  TDialog::ReleaseParts();
}

void SetGoodsInfoGoods(long goods_id) { gLastGoodsId = goods_id; }

void ShowGoodsInfo() {
  // Without a configuration, a user, a warehouse or a desktop the call does nothing.
  if (gConf == nullptr || gConf->user_id == 0 || gConf->warehouse_id == 0 || gDeskTop == nullptr) return;
  if (gOpenWindow != nullptr) {
    // The cancel command ends the modal run of the earlier call, and that call disposes of the
    // window, so nothing is released here.
    SendEvent(gOpenWindow, evkind::kCommand, cm::kCancel, nullptr);
    return;
  }
  auto* dialog = new TTowInfoDial(TRectangle(0, 0, 79, 22), " Informacje o towarach ");
  gOpenWindow = dialog;
  // Fills the slots that were held back during construction, without drawing, since the window is
  // not on the desktop yet.
  dialog->ShowInfo(false);
  gDeskTop->RunModal(dialog);
  // Cleared before the window is disposed of, so the next call opens a new one instead of sending
  // a command to a window that is gone.
  gOpenWindow = nullptr;
  dialog->DisposeObject(dialog);
}

}  // namespace krx
