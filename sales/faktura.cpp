/*
 * Runs the dialog in which an invoice or a retail receipt is put together, then stores, registers
 * or prints the result. The lines gather in lines_, which the list box, the totals, the edits and
 * the final storing all share, so a change to it is followed by a redraw and new totals. Goods
 * arrive from the picker already reserved for this station, so the opener must either store the
 * document or release them. The dialog object outlives its modal run, because IssueDocument,
 * ReleaseReservations and WarnMinimumStock still read its fields and lines afterwards.
 */
#include "sales/faktura.h"

#include <algorithm>
#include <utility>
#include <cstdio>
#include <optional>
#include <tuple>

#include "app/db/sql.h"
#include "app/toolkit/amount_column.h"
#include "app/toolkit/dates.h"
#include "app/toolkit/toolkit_display.h"
#include "catalogues/customers.h"
#include "catalogues/small_catalogues.h"
#include "mgbase/fiscal_menu.h"
#include "mgbase/tconf.h"
#include "sales/goods_picker.h"
#include "sales/invoice_register.h"
#include "sales/reservation.h"
#include "sales/sale_views.h"
#include "tesselkit/application.h"
#include "tesselkit/button.h"
#include "tesselkit/clock.h"
#include "tesselkit/column.h"
#include "tesselkit/desktop.h"
#include "tesselkit/frame.h"
#include "tesselkit/keys.h"
#include "tesselkit/label.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/numtext.h"
#include "tesselkit/screen.h"
#include "tesselkit/scrollbar.h"
#include "tesselkit/validator.h"
#include "warehouse/card_hold.h"

namespace krx {

namespace {

// Shared by the unpaid invoices window and the reckoning of its row width, so that resizing the
// list also refits the rows.
const TRectangle kUnpaidList(1, 1, 49, 13);

constexpr const char* kUnit = kSalesUnit;
constexpr std::uint16_t kCmAddGoods = 220;
constexpr std::uint16_t kCmChangePrice = 221;
constexpr std::uint16_t kCmDeleteLine = 222;
constexpr std::uint16_t kCmAddService = 224;
constexpr std::uint16_t kCmSingleLine = 225;
// Compared with RunModal's result in AddService; unlike the commands above, it has no case in
// TFaktDial::HandleEvent.
constexpr std::uint16_t kCmNewService = 50;

// The view stays in the dialog and keeps its text, so a hidden field still supplies its value when
// the document is issued.
void HideAndSkip(TView* view) {
  view->state &= static_cast<std::uint16_t>(~sf::kVisible);
  view->options &= static_cast<std::uint16_t>(~of::kSelectable);
}

// The pointers lead into the given vector and hold only until it is changed or destroyed. The
// callers pass them straight on and do not keep them.
std::vector<const SaleLine*> Pointers(const std::vector<SaleLine>& lines) {
  std::vector<const SaleLine*> out;
  for (const SaleLine& line : lines) out.push_back(&line);
  return out;
}

// A modal list of texts with a "Zamknij" button, for the windows that only
// show rows.
void ShowRowsWindow(const char* title, TRectangle rect, TRectangle list_rect, TRectangle close_rect,
                    TCollection* rows, const std::vector<std::string>& notes) {
  auto* dialog = new TDialog(rect, title);
  dialog->options |= of::kCentreX | of::kCentreY;
  auto* list = new TIdxListBox(list_rect, 1, nullptr);
  dialog->Insert(list);
  // The list only borrows the rows: both callers dispose of the collection themselves once the
  // window is gone.
  TListBoxRec data{rows, 0};
  list->SetData(&data, __FILE__, __LINE__);
  // The notes start one row below the list's top-left based rectangle end and take one row each,
  // so the caller's window must be tall enough for them.
  int y = list_rect.b.y + 1;
  for (const std::string& note : notes) {
    // Up to the button: a total of the largest amounts needs 33 cells.
    dialog->Insert(new TStaticText(TRectangle(1, y, close_rect.a.x - 1, y + 1), note.c_str()));
    ++y;
  }
  dialog->Insert(new TButton(close_rect, "Zamknij", cm::kCancel, 0));
  dialog->FocusSubview(list);
  gDeskTop->RunModal(dialog);
  dialog->DisposeObject(dialog);
}

// The index carries the number that belongs to the row, such as the database ID that AddService
// reads back from the chosen service.
TLBItem* NewRow(const std::string& text, long index) {
  auto* item = new TLBItem;
  item->text = DupString(text.c_str());
  item->index = static_cast<std::int32_t>(index);
  return item;
}

// Compares the year first, then the month, then the day, so 31 January comes before 1 February.
// Equal dates are not before each other, which is why an invoice due today does not count as
// overdue.
bool Before(TPackedDate a, TPackedDate b) {
  return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

}  // namespace

// ---- the line list ----

TFaListBox::TFaListBox(TRectangle rect, TScrollBar* bar, const std::vector<SaleLine>* lines,
                       std::function<bool()> fits)
    : TListBox(rect, 1, bar), lines_(lines), fits_(std::move(fits)) {}

// Only OK is held back; cancelling passes even when the totals are too large, so the document can
// still be abandoned. The message comes from fits_ itself.
int TFaListBox::CanClose(std::uint16_t command) { return command != cm::kOK || fits_() ? 1 : 0; }

// The list draws from its own copies of the discount, so the dialog must call this each time its
// own values change, or rows and totals would disagree.
void TFaListBox::SetDiscount(bool on, double percent) {
  discount_on_ = on;
  discount_percent_ = percent;
  DrawViewNow(this);
}

const char* TFaListBox::ItemText(int index, int) {
  if (index < 0 || index >= static_cast<int>(lines_->size())) return nullptr;
  // Kept in a member because the caller receives a bare pointer: a local string would be gone on
  // return. The pointer holds until the next call replaces the text.
  text_ = DocumentLineText((*lines_)[index], discount_on_, discount_percent_,
                           gConf != nullptr && gConf->sales.brutto == 1, VLine());
  return text_.c_str();
}

// ---- the dialog ----

TFaktDial::TFaktDial(TRectangle rect, const char* title, SaleKind kind, int station)
    : TDialog(rect, title), kind_(kind), station_(station) {
  options |= of::kCentreX | of::kCentreY;
  const bool receipt = kind == SaleKind::kReceipt;
  const std::string today = TodayText();

  issue_date_ = new TDataInputLine(TRectangle(20, 1, 31, 2), 10);
  issue_date_->SetValidator(new TDataValidator(1));
  Insert(issue_date_);
  SetLineText(issue_date_, today);
  // A receipt keeps the same inputs as an invoice, but hidden and filled in, with static text in
  // their place. IssueDocument can then read the dates, remarks and receiver in the same way for
  // both kinds.
  if (receipt) {
    HideAndSkip(issue_date_);
    Insert(new TStaticText(TRectangle(2, 1, 30, 2), ("Data wystawienia: " + today).c_str()));
  } else {
    Insert(new TLabel(TRectangle(2, 1, 19, 2), "Data ~w~ystawienia:", issue_date_));
  }
  sale_date_ = new TDataInputLine(TRectangle(20, 2, 31, 3), 10);
  sale_date_->SetValidator(new TDataValidator(1));
  Insert(sale_date_);
  SetLineText(sale_date_, today);
  if (receipt) {
    HideAndSkip(sale_date_);
    Insert(new TStaticText(TRectangle(2, 2, 30, 3), (D("       sprzedaży: "_cp852) + today).c_str()));
  } else {
    Insert(new TLabel(TRectangle(2, 2, 19, 3), D("       ~s~przedaży:"_cp852).c_str(), sale_date_));
  }
  payment_ = new TSInputLine(TRectangle(40, 2, 71, 3), 30);
  payment_->SetValidator(new THistoryValidator(1));
  Insert(payment_);
  if (receipt) {
    SetLineText(payment_, "paragon");
    HideAndSkip(payment_);
    Insert(new TStaticText(TRectangle(40, 1, 55, 2), D("Sposób zapłaty:"_cp852).c_str()));
    Insert(new TStaticText(TRectangle(42, 2, 55, 3), D("GOTÓWKA"_cp852).c_str()));
  } else {
    // The payment and customer pickers are made for invoices only; IssueDocument therefore looks
    // up their ids only when the document is not a receipt.
    payments_ = new TAddHistory(TRectangle(72, 2, 75, 3), payment_, 0);
    payments_->LoadFromTable("Zaplata", "Nazwa", "Nazwa", nullptr);
    Insert(payments_);
    Insert(new TLabel(TRectangle(40, 1, 55, 2), D("Sposób ~z~apłaty:"_cp852).c_str(), payment_));
  }
  Insert(HLine(1, 3, 79, false));
  customer_ = new TSInputLine(TRectangle(12, 4, 63, 5), 100);
  customer_->SetValidator(new THistoryValidator(1));
  Insert(customer_);
  rabat_ = new TCheckBoxes(TRectangle(67, 4, 78, 5), MakeStrItem("Rabat", nullptr));
  // This only presets the tick. The dialog takes over the box's state when the customer list
  // closes or the box is pressed.
  if (gConf != nullptr && gConf->sales.rabat == 1) rabat_->value = 1;
  Insert(rabat_);
  if (receipt) {
    // LoadCustomerDiscount knows this word and gives it no discount.
    SetLineText(customer_, "paragon");
    HideAndSkip(customer_);
    HideAndSkip(rabat_);
    Insert(new TStaticText(TRectangle(12, 4, 71, 5),
                           D("Odbiorca: Klient indywidualny/sprzedaż detaliczna"_cp852).c_str()));
  } else {
    customers_ = new TAdd2History(TRectangle(64, 4, 66, 5), customer_, 50);
    customers_->SetSource("Odb", "Nazwa", "NIP", "Nazwa");
    Insert(customers_);
    // Adds to customers_, so it must follow its creation.
    LoadCustomers();
    Insert(new TLabel(TRectangle(2, 4, 11, 5), "O~d~biorca:", customer_));
  }
  Insert(HLine(1, 5, 79, true));
  auto* add_goods = new TButton(TRectangle(2, 6, 22, 8), "[F1] Dodaj ~t~owar ", kCmAddGoods, 0);
  Insert(add_goods);
  Insert(new TButton(TRectangle(24, 6, 44, 8), D("[F2] Dodaj ~u~sługę"_cp852).c_str(), kCmAddService, 0));
  Insert(new TButton(TRectangle(50, 6, 63, 8), D("[F3] Zmi~e~ń"_cp852).c_str(), kCmChangePrice, 0));
  Insert(new TButton(TRectangle(64, 6, 78, 8), D("[F4] Usuń"_cp852).c_str(), kCmDeleteLine, 0));
  auto* bar = new TScrollBar(TRectangle(76, 9, 77, 17));
  Insert(bar);
  // Goods come from the picker already reserved and the discount may be
  // switched off: the document is held against the column when it is
  // issued, and stays open to be mended.
  list_ = new TFaListBox(TRectangle(2, 9, 75, 17), bar, &lines_, [this] { return TotalsFit(lines_); });
  Insert(list_);
  list_->SetItemCount(0);
  const char v = VLine();
  // The same setting that ItemText passes on for each row, so that the heading names the kind of
  // price the column shows.
  const bool gross = gConf != nullptr && gConf->sales.brutto == 1;
  const std::string header = std::string("~K~od          ") + v +
                             (gross ? "Nazwa                        (brutto)" : "Nazwa                         (netto)") +
                             v + "Cena jedn." + v + D("Ilość"_cp852);
  Insert(new TLabel(TRectangle(3, 8, 75, 9), header.c_str(), list_));
  // Wide enough for the largest totals an amount column holds
  // ("Brutto: 9999999999.99"), inside the frame.
  count_text_ = new TStaticText(TRectangle(2, 18, 22, 19), D("Ilość pozycji: 0"_cp852).c_str());
  Insert(count_text_);
  Insert(new TStaticText(TRectangle(23, 18, 29, 19), "RAZEM:"));
  net_text_ = new TStaticText(TRectangle(30, 18, 50, 19), "Netto: 0.0");
  Insert(net_text_);
  gross_text_ = new TStaticText(TRectangle(52, 18, 73, 19), "Brutto: 0.0");
  Insert(gross_text_);
  Insert(HLine(1, 19, 79, false));
  remarks_ = new TSInputLine(TRectangle(8, 20, 42, 21), 80);
  Insert(remarks_);
  Insert(new TLabel(TRectangle(2, 20, 8, 21), "~U~wagi:", remarks_));
  receiver_ = new TSInputLine(TRectangle(10, 21, 39, 22), 30);
  Insert(receiver_);
  Insert(new TLabel(TRectangle(2, 21, 10, 22), "Od~b~iera:", receiver_));
  if (receipt) {
    SetLineText(receiver_, " ");
    HideAndSkip(receiver_);
  } else {
    auto* receivers = new TAddHistory(TRectangle(40, 21, 43, 22), receiver_, 30);
    receivers->DisableInsert();
    receivers->AddItem(D("Oświadczenie nabywcy"_cp852).c_str(), 0);
    receivers->AddItem(D("Z upoważnienia ..........."_cp852).c_str(), 0);
    Insert(receivers);
  }
  Insert(new TButton(TRectangle(44, 20, 56, 22), "1 pozycja", kCmSingleLine, 0));
  Insert(new TButton(TRectangle(57, 20, 68, 22), receipt ? "[F4] ~O~K" : "[F5] ~O~K", cm::kOK, 0));
  Insert(new TButton(TRectangle(69, 20, 78, 22), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  // A receipt's date fields cannot be selected, so it starts on the button that adds goods.
  FocusSubview(receipt ? static_cast<TView*>(add_goods) : issue_date_);
}

void TFaktDial::LoadCustomers() {
  SqlConnection& db = ProgramConnection();
  auto res = db.Query("SELECT ID,Nazwa,NIP FROM Odb WHERE Widoczny=\"T\" ORDER BY Nazwa", {kUnit, __LINE__});
  // Each name is stored with its ID, which lets IndexOfText later turn the text in the input line
  // back into a customer. A failed query leaves the picker empty.
  if (!res) return;
  while (res->Next()) customers_->AddItem(TextToLong(res->CStr(0)), res->Text(1), res->Text(2));
}

// False means only that the customer's discount was refused and the name cleared. A blank name, a
// failed query or a name not in the table returns true with a discount of 0.
bool TFaktDial::LoadCustomerDiscount() {
  // Cleared before any return, so the previous customer's discount cannot stay in force.
  discount_percent_ = 0;
  const std::string name = customer_->text != nullptr ? customer_->text : "";
  if (name.empty() || name == "paragon") return true;
  SqlConnection& db = ProgramConnection();
  SqlStatement sql(db, "SELECT UpustProc FROM Odb WHERE Nazwa=?", name);
  auto res = db.Query(sql, {kUnit, __LINE__});
  if (!res || !res->Next()) return true;
  const double percent = TextToDouble(res->CStr(0));
  // Taken as it stands, a discount past its bounds would store lines and a
  // document below zero; the card is mended, or another customer picked.
  if (!CustomerDiscountUsable(name, percent)) {
    SetLineText(customer_, "");
    return false;
  }
  discount_percent_ = percent;
  return true;
}

// Builds one row of at most `width` cells where it can, giving up the currency first and the date
// next. Number 42, symbol MG and index 24, overdue by 150.00, start as "!  42/MG/24"; with a
// ten-character date and " zł" that makes 35 cells, and 8 blanks before the amount bring the row
// to 43.
std::string UnpaidInvoiceRow(long number, std::string_view symbol, std::string_view index, std::string_view sale_date,
                             double amount, bool overdue, std::size_t width) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%5ld", number);
  std::string head = std::string(digits) + "/" + std::string(symbol) + "/" + std::string(index);
  // The mark takes the place of a leading blank, so the numbers stay in line: "   42" becomes "!
  // 42". A number of five or more digits has no blank to give, so "12345" grows to "!12345".
  if (overdue) {
    if (head[0] == ' ') {
      head[0] = '!';
    } else {
      head.insert(head.begin(), '!');
    }
  }
  const std::string date = " (z " + std::string(sale_date) + ")";
  const std::string figure = Fixed2(amount);
  const std::string unit = " " + D("zł"_cp852);
  // The blanks the row's own layout puts before the amount, then at least one.
  const auto joined = [&](const std::string& left, const std::string& right) -> std::optional<std::string> {
    const std::size_t used = left.size() + figure.size() + right.size();
    // Tested before the subtraction below: the sizes are unsigned, and width - used would wrap to
    // a huge count if the row were too long.
    if (used + 1 > width) return std::nullopt;
    // Two blanks plus the padding of the figure to 12 cells, cut to the room there is. "150.00"
    // has 6 characters and asks for 2 + 6 = 8 blanks; with only 5 cells left it gets 5.
    const std::size_t blanks = std::min(width - used, 2 + (figure.size() < 12 ? 12 - figure.size() : 0));
    return left + std::string(blanks, ' ') + figure + right;
  };
  if (auto row = joined(head + date, unit)) return *row;
  if (auto row = joined(head + date, "")) return *row;
  if (auto row = joined(head, "")) return *row;
  // The last resort ignores the width: the number and the amount are kept whole even if the row
  // runs past the list.
  return head + " " + figure;
}

void TFaktDial::ShowUnpaidInvoices() {
  // The ID behind the name in the input line; a receipt has no picker, and 0 is used instead.
  const long customer = customers_ != nullptr ? customers_->IndexOfText(customer_->text) : 0;
  TPackedDate today{};
  ParsePackedDate(TodayText(), &today);
  SqlConnection& db = ProgramConnection();
  SqlStatement sql(
      db,
      "SELECT Fakt.ID,Fakt.Nr,(Brutto-BruttoZ),Data_sp,Zaplata.Czas FROM Fakt,Zaplata WHERE Filia_ID=? AND Odb_ID=? AND Zaplata_ID=Zaplata.ID ORDER BY Fakt.Nr",
      ActiveWarehouseId(), customer);
  auto res = db.Query(sql, {kUnit, __LINE__});
  if (!res) return;
  auto* rows = new TCollection;
  double unpaid = 0, overdue = 0;
  const std::string symbol = gConf != nullptr ? gConf->warehouse_symbol : "";
  const std::string index = gConf != nullptr ? gConf->document_index : "";
  while (res->Next()) {
    const double amount = TextToDouble(res->CStr(2));
    // Settled invoices are left out here and not by the query. Comparing in Cents keeps a
    // remainder smaller than a cent from listing a paid invoice. A negative difference is listed
    // too and lowers the sum.
    if (Cents(amount) == 0) continue;
    unpaid += amount;
    TPackedDate due{};
    DateTextToPacked(res->Text(3), due);
    // The due date is the sale date plus the payment method's Czas. A sale on 20 January with 14
    // days falls due on 3 February; it is overdue from 4 February on.
    due = AddDaysToDate(due, TextToLong(res->CStr(4)), 1);
    const bool late = Before(due, today);
    if (late) overdue += amount;
    // The list's rectangle runs from 1 to 49, so the rows get 49 - 1 - 1 = 47 cells.
    rows->Insert(NewRow(UnpaidInvoiceRow(TextToLong(res->CStr(1)), symbol, index, res->Text(3), amount, late,
                                         kUnpaidList.b.x - kUnpaidList.a.x - 1),
                        TextToLong(res->CStr(0))));
  }
  // With nothing unpaid no window opens, so the collection has to be disposed of here.
  if (rows->Count() == 0) {
    rows->DisposeObject(rows);
    return;
  }
  ShowRowsWindow(D(" Niezapłacone faktury "_cp852).c_str(), TRectangle(0, 0, 50, 16), kUnpaidList,
                 TRectangle(38, 14, 49, 16), rows,
                 {D("Razem niezapłacone"_cp852) + ": " + Fixed2(unpaid), "       po terminie: " + Fixed2(overdue)});
  rows->DisposeObject(rows);
}

// The list reads lines_ directly and needs only the new count. The focus returns to the first line
// after each addition or deletion, so a position past the end cannot remain.
void TFaktDial::ShowLines() {
  list_->SetItemCount(static_cast<int>(lines_.size()));
  if (!lines_.empty()) list_->SetFocusedItem(0);
  DrawViewNow(list_);
}

// Takes the lines as an argument so that a change can be tried on a copy before lines_ is touched.
// It tells the user itself; a caller that gets false just leaves things as they were.
bool TFaktDial::TotalsFit(const std::vector<SaleLine>& lines) const {
  if (FitsAmountColumn(SaleGrossTotal(kind_, lines, discount_on_, discount_percent_))) return true;
  TellTooLarge(kDocumentGross);
  return false;
}

// Reckons everything anew from lines_ and the current discount, so it must run after either
// changes. The texts are for display only: the amount registered or paid comes from StoreSale.
void TFaktDial::UpdateTotals() {
  const DocumentTotals t = TotalsOf(lines_, kind_ == SaleKind::kReceipt, discount_on_, discount_percent_);
  count_text_->SetText((D("Ilość"_cp852) + " pozycji: " + std::to_string(t.count)).c_str());
  net_text_->SetText(("Netto: " + Fixed2(t.net)).c_str());
  gross_text_->SetText(("Brutto: " + Fixed2(t.gross)).c_str());
  for (TView* view : {static_cast<TView*>(count_text_), static_cast<TView*>(net_text_), static_cast<TView*>(gross_text_)}) {
    DrawViewNow(view);
  }
}

void TFaktDial::AddGoods() {
  auto* picker = new TFaAdd1Dial(TRectangle(0, 0, 79, 22), " Dodaj towary do faktury ", &lines_, station_);
  picker->LoadStock("");
  // On OK the lines move over with their reservations, and from then on the dialog answers for
  // releasing them. On any other end the picker must release what it chose before it is disposed
  // of, because nothing else knows of those lines.
  if (gDeskTop->RunModal(picker) == cm::kOK) {
    for (SaleLine& line : picker->TakeChosen()) lines_.push_back(std::move(line));
    picker->DisposeObject(picker);
    ShowLines();
    UpdateTotals();
    return;
  }
  picker->ReleaseChosen();
  picker->DisposeObject(picker);
}

// A service has no stock to reserve, so its line can be tried, added or dropped without touching
// the reservations. The dialog ends in a new line, in no change, or in the service catalogue.
void TFaktDial::AddService() {
  auto* dialog = new TDialog(TRectangle(0, 0, 75, 18), D(" Dodaj usługę "_cp852).c_str());
  dialog->options |= of::kCentreX | of::kCentreY;
  auto* bar = new TScrollBar(TRectangle(72, 2, 74, 12));
  dialog->Insert(bar);
  auto* list = new TIdxListBox(TRectangle(2, 2, 71, 12), 1, bar);
  dialog->Insert(list);
  auto* quantity = new TInputLine(TRectangle(9, 14, 22, 15), 12);
  quantity->SetValidator(NewAmountValidator(1));
  dialog->Insert(quantity);
  dialog->Insert(new TLabel(TRectangle(2, 14, 8, 15), D("Ilość:"_cp852).c_str(), quantity));
  auto* price = new TInputLine(TRectangle(50, 14, 63, 15), 12);
  price->SetValidator(NewAmountValidator(1));
  dialog->Insert(price);
  dialog->Insert(new TLabel(TRectangle(32, 14, 49, 15), "Cena jednostkowa:", price));
  dialog->Insert(HLine(1, 15, 75, false));
  dialog->Insert(new TButton(TRectangle(44, 16, 55, 18), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(56, 16, 67, 18), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  dialog->Insert(new TButton(TRectangle(2, 16, 24, 18), D("Dodaj nową usługę..."_cp852).c_str(), kCmNewService, 0));

  SqlConnection& db = ProgramConnection();
  auto res = db.Query("SELECT ID,Kod,Nazwa,Il_Jedn,Cena_Jedn FROM Uslugi ORDER BY Kod,Nazwa", {kUnit, __LINE__});
  if (!res) {
    dialog->DisposeObject(dialog);
    return;
  }
  auto* rows = new TCollection;
  const char v = VLine();
  while (res->Next()) {
    // Longer texts are cut at the buffer's end by snprintf; code and name are first fitted to 13
    // and 37 cells so that the bars line up.
    char text[200];
    std::snprintf(text, sizeof text, "%s%c%s%c %s %s za %s", FitColumn(res->Text(1), 13).c_str(), v,
                  FitColumn(res->Text(2), 37).c_str(), v, res->CStr(4), D("zł"_cp852).c_str(), res->CStr(3));
    rows->Insert(NewRow(text, TextToLong(res->CStr(0))));
  }
  // With no services to choose from, the picker gives way to the catalogue. Services entered there
  // are not added to the document; the user opens the picker again for that.
  if (rows->Count() == 0) {
    MessageBox(D("^Brak wcześniej przygotowanej^n^clisty usług."_cp852).c_str(), mf::kInformation | mf::kOKButton);
    rows->DisposeObject(rows);
    dialog->DisposeObject(dialog);
    ShowServices();
    return;
  }
  TListBoxRec data{rows, 0};
  list->SetData(&data, __FILE__, __LINE__);
  dialog->FocusSubview(list);
  const std::uint16_t end = gDeskTop->RunModal(dialog);
  if (end == cm::kOK) {
    // The row is found by its position in the list, and its index is the service's ID. The tax
    // rate and the names are read again by that ID, as the row holds only display text.
    auto* item = static_cast<TLBItem*>(rows->ItemAt(list->focused));
    SqlStatement sql(
        db,
        "SELECT StVAT_ID,StVAT.Procent,Uslugi.Nazwa,Uslugi.Kod,StVAT.Kod from Uslugi,StVAT WHERE StVAT_ID=StVAT.ID AND Uslugi.ID=?",
        item != nullptr ? item->index : 0);
    auto service = db.Query(sql, {kUnit, __LINE__});
    if (service && service->Next()) {
      SaleLine line;
      line.id = item->index;
      line.vat_id = TextToLong(service->CStr(0));
      line.vat_percent = TextToDouble(service->CStr(1));
      line.name = service->Text(2);
      line.code = service->Text(3);
      line.vat_letter = service->Text(4);
      line.net = TextToDouble(price->text);
      line.quantity = TextToDouble(quantity->text);
      // The typed price is the net price of one unit. At 23 percent, 100.00 gives (1 + 23 / 100) *
      // 100.00 = 123.00; the result is not rounded here.
      line.gross = (1 + line.vat_percent / 100) * line.net;
      line.service = true;
      // The new line is tried in a copy, so a document that would grow too large keeps its old
      // lines.
      std::vector<SaleLine> after = lines_;
      after.push_back(line);
      if (TotalsFit(after)) {
        lines_ = std::move(after);
        ShowLines();
        UpdateTotals();
      }
    }
  }
  // The list box leaves its collection to its owner.
  list->items = nullptr;
  rows->DisposeObject(rows);
  dialog->DisposeObject(dialog);
  // Opened only after the picker is disposed of, which is why the modal result was kept in `end`.
  if (end == kCmNewService) ShowServices();
}

void TFaktDial::ChangeLinePrice() {
  // With an empty document or a focus past the last line there is nothing to change.
  if (lines_.empty() || list_->focused >= lines_.size()) return;
  SaleLine& line = lines_[list_->focused];
  auto* dialog = new TDialog(TRectangle(0, 0, 55, 10), D(" Zmień "_cp852).c_str());
  dialog->options |= of::kCentreX | of::kCentreY;
  dialog->Insert(new TStaticText(TRectangle(1, 2, 54, 3), ("^c" + line.name).c_str()));
  dialog->Insert(HLine(1, 3, 55, false));
  dialog->Insert(new TStaticText(TRectangle(2, 4, 18, 5), (D("Ilość"_cp852) + Format(":  %.2lf", line.quantity)).c_str()));
  auto* price = new TSInputLine(TRectangle(9, 6, 18, 7), 8);
  price->SetValidator(NewAmountValidator(1));
  dialog->Insert(price);
  // The field starts with the net price, and what is typed there is taken as net again; the gross
  // price is derived from it.
  SetLineText(price, Fixed2(line.net));
  dialog->Insert(new TLabel(TRectangle(2, 6, 8, 7), "Cena.:", price));
  dialog->Insert(HLine(1, 7, 55, false));
  dialog->Insert(new TButton(TRectangle(2, 8, 13, 10), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(14, 8, 25, 10), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  dialog->FocusSubview(price);
  if (gDeskTop->RunModal(dialog) == cm::kOK) {
    // Only the prices differ in the copy. The quantity stays, so the goods' reservation needs no
    // change.
    std::vector<SaleLine> after = lines_;
    SaleLine& changed = after[list_->focused];
    changed.net = TextToDouble(price->text);
    changed.gross = (1 + changed.vat_percent / 100) * changed.net;
    // `line` refers into lines_ and `changed` into the copy, so the document changes only when the
    // new total fits.
    if (TotalsFit(after)) line = changed;
  }
  dialog->DisposeObject(dialog);
  DrawViewNow(list_);
  UpdateTotals();
}

// Removes one focused service, but for goods all lines of the same card together. With lines A, B,
// A and the focus on an A, both A lines go and B stays.
void TFaktDial::DeleteLine() {
  if (lines_.empty() || list_->focused >= lines_.size()) return;
  // A copy and not a reference, because the loop below moves the lines out of lines_ while it
  // still compares with this one.
  const SaleLine focused = lines_[list_->focused];
  if (focused.service) {
    lines_.erase(lines_.begin() + list_->focused);
  } else {
    std::vector<SaleLine> removed;
    std::vector<SaleLine> kept;
    // Services are kept whatever their id: it comes from another table and may equal a card's.
    for (SaleLine& line : lines_) {
      (!line.service && line.id == focused.id ? removed : kept).push_back(std::move(line));
    }
    // Must precede the release, since PlanRelease is given both the removed lines and those that
    // remain in the document.
    lines_ = std::move(kept);
    ApplyRelease(PlanRelease(Pointers(removed), Pointers(lines_)), station_);
  }
  ShowLines();
  UpdateTotals();
}

void TFaktDial::EnterSingleLine() {
  auto* dialog = new TDialog(TRectangle(0, 0, 64, 13), " Jedna pozycja ");
  dialog->options |= of::kCentreX | of::kCentreY;
  dialog->Insert(new TStaticText(TRectangle(1, 2, 64, 3), D("^cNa fakturze można umieścić pojedynczy"_cp852).c_str()));
  dialog->Insert(new TStaticText(TRectangle(1, 3, 64, 4), D("^czapis zamiast pozycji towarów z WZ."_cp852).c_str()));
  dialog->Insert(new TStaticText(TRectangle(1, 4, 64, 5),
                                 D("^cWszystke towary MUSZĄ być w tej samej stawce VAT."_cp852).c_str()));
  dialog->Insert(HLine(1, 5, 64, false));
  // Builds one labelled input row. The dialog owns the line returned, so its text has to be read
  // before the dialog is disposed of.
  auto field = [&](int y, int x2, int length, TValidator* validator, const char* label, const std::string& value) {
    auto* line = new TSInputLine(TRectangle(21, y, x2, y + 1), length);
    if (validator != nullptr) line->SetValidator(validator);
    dialog->Insert(line);
    SetLineText(line, value);
    dialog->Insert(new TLabel(TRectangle(2, y, 20, y + 1), label, line));
    return line;
  };
  TSInputLine* name = field(6, 62, 40, new TValidator(1), "Nazwa na fakturze:", single_.name);
  TSInputLine* pkwiu = field(7, 36, 14, nullptr, "PKWiU............:", single_.pkwiu);
  TSInputLine* quantity = field(8, 34, 12, NewAmountValidator(1), D("Ilość............:"_cp852).c_str(), single_.quantity);
  TSInputLine* unit = field(9, 32, 10, new TValidator(1), "Jednostka miary..:", single_.unit);
  dialog->Insert(HLine(1, 10, 64, false));
  dialog->Insert(new TButton(TRectangle(38, 11, 49, 13), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(50, 11, 61, 13), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  dialog->FocusSubview(name);
  // All four texts are replaced together and only on OK. They are kept as typed, the quantity
  // included, and fill the fields when the window is opened again.
  if (gDeskTop->RunModal(dialog) == cm::kOK) single_ = {name->text, pkwiu->text, quantity->text, unit->text};
  dialog->DisposeObject(dialog);
}

// Returns the stored document's ID, or 0 when there is nothing to hand on: no lines, no printer, a
// failed store, or a receipt that was stored but not registered. The opener releases the
// reservations on 0.
long TFaktDial::IssueDocument() {
  const bool receipt = kind_ == SaleKind::kReceipt;
  if (lines_.empty()) {
    MessageBox(D(receipt ? "^cBrak wpisów.^n^cParagon nie został wystawiony."_cp852
                         : "^cBrak wpisów.^n^cFaktura nie została wystawiona."_cp852)
                   .c_str(),
               mf::kInformation | mf::kOKButton);
    return 0;
  }
  // The printer is tried before anything is stored, so giving up here leaves no receipt behind.
  // The loop ends when the printer answers or the user declines another attempt.
  if (receipt) {
    while (!gFiscalPrinter->IsOnline()) {
      if (MessageBox(D("^cDrukarka fiskalna niepodłączona.^n^cPonowić próbę komunikacji ?"_cp852).c_str(),
                     mf::kConfirmation | mf::kYesButton | mf::kNoButton) != cm::kYes) {
        MessageBox(D("^cWystawianie paragonu^n^canulowane."_cp852).c_str(), mf::kInformation | mf::kOKButton);
        return 0;
      }
    }
  }
  SaleHeader header;
  header.kind = kind_;
  // The pickers turn the typed names into IDs. For a receipt both IDs keep the header's defaults,
  // as it has no pickers.
  if (!receipt) {
    header.customer_id = customers_->IndexOfText(customer_->text);
    header.payment_id = payments_->IndexOfText(payment_->text);
  }
  header.sale_date = DateToSql(sale_date_->text);
  header.issue_date = DateToSql(issue_date_->text);
  header.remarks = remarks_->text;
  header.receiver = receiver_->text;
  header.single = single_;
  header.discount_on = discount_on_;
  header.discount_percent = discount_percent_;
  // A stored id of 0 stands for failure; the number and the gross amount used below are those of
  // the stored document, not the dialog's totals.
  const StoredSale stored = StoreSale(header, lines_, station_);
  if (stored.id == 0) {
    MessageBox(D(receipt ? "^cParagon nie został wystawiony."_cp852 : "^cFaktura nie została wystawiona."_cp852).c_str(),
               mf::kInformation | mf::kOKButton);
    return 0;
  }
  if (receipt) return RegisterReceipt(lines_, stored.number, stored.gross) ? stored.id : 0;
  PayInCash(header.payment_id, stored.number, stored.id, header.customer_id, stored.gross);
  return stored.id;
}

void TFaktDial::ReleaseReservations() {
  // The empty second list says that no line remains. lines_ itself is not cleared, so the minimum
  // stock check can still go through it.
  ApplyRelease(PlanRelease(Pointers(lines_), {}), station_);
}

// Runs after the issuing, so it compares the stock as it then stands in the database. A card that
// appears on two lines is asked for twice and can be listed twice.
void TFaktDial::WarnMinimumStock() {
  if (gConf == nullptr || gConf->sales.stmin == 0) return;
  SqlConnection& db = ProgramConnection();
  auto* rows = new TCollection;
  for (const SaleLine& line : lines_) {
    if (line.service) continue;
    SqlStatement sql(db, "SELECT Stan,Stan_min FROM Magazyn WHERE ID=? AND Filia_ID=?", line.id, ActiveWarehouseId());
    auto res = db.Query(sql, {kUnit, __LINE__});
    // One failed query drops the whole warning, including the rows found so far.
    if (!res) {
      rows->DisposeObject(rows);
      return;
    }
    if (!res->Next()) continue;
    const double stock = TextToDouble(res->CStr(0));
    const double minimum = TextToDouble(res->CStr(1));
    // Stock equal to the minimum is not reported. A stock of 4 against a minimum of 5 is listed as
    // "(4.00/5.00)" after the name.
    if (minimum <= stock) continue;
    char text[160];
    std::snprintf(text, sizeof text, "%s (%.2lf/%.2lf)", line.name.c_str(), stock, minimum);
    rows->Insert(NewRow(text, rows->Count() + 1));
  }
  if (rows->Count() > 0) {
    ShowRowsWindow(" Przekroczone stany minimalne ", TRectangle(0, 0, 70, 16), TRectangle(1, 1, 69, 13),
                   TRectangle(58, 14, 69, 16), rows, {});
  }
  rows->DisposeObject(rows);
}

// Deals with the broadcasts of the customer list and the discount box and with the OK key before
// the base class, and with the other keys and button commands after it. Keys F1 to F4 call the
// same methods as their buttons.
void TFaktDial::HandleEvent(TEventRecord* event) {
  if (event->kind == evkind::kBroadcast) {
    if (event->command == kCmHistoryClosed && event->InfoView() == customer_) {
      // Loaded before the list and totals are refreshed, as both use the new percentage. They are
      // refreshed even when the customer is refused, since the discount has then dropped to 0.
      const bool picked = LoadCustomerDiscount();
      discount_on_ = (rabat_->value & 1) != 0;
      list_->SetDiscount(discount_on_, discount_percent_);
      UpdateTotals();
      MarkEventHandled(event);
      // A refused customer has had the name cleared, so there is nobody whose unpaid invoices
      // could be shown.
      if (picked) ShowUnpaidInvoices();
      return;
    }
    if (event->command == kCmClusterPress && event->InfoView() == rabat_) {
      discount_on_ = (rabat_->value & 1) != 0;
      list_->SetDiscount(discount_on_, discount_percent_);
      UpdateTotals();
      MarkEventHandled(event);
      return;
    }
  }
  const bool receipt = kind_ == SaleKind::kReceipt;
  // Has to come before the switch below, where F4 deletes a line: a receipt uses F4 for OK, an
  // invoice F5.
  if (event->kind == evkind::kKey &&
      ((receipt && event->KeyCode() == key::kF4) || (!receipt && event->KeyCode() == key::kF5))) {
    MarkEventHandled(event);
    // Sent as the OK button's command, so the key closes the dialog by the same route as the
    // button.
    SendEvent(this, evkind::kCommand, cm::kOK, this);
    return;
  }
  TDialog::HandleEvent(event);
  if (event->kind == evkind::kKey) {
    switch (event->KeyCode()) {
      case key::kF1: MarkEventHandled(event); AddGoods(); return;
      case key::kF2: MarkEventHandled(event); AddService(); return;
      case key::kF3: MarkEventHandled(event); ChangeLinePrice(); return;
      case key::kF4: MarkEventHandled(event); DeleteLine(); return;
      default: return;
    }
  }
  if (event->kind != evkind::kCommand) return;
  switch (event->command) {
    case kCmAddGoods: MarkEventHandled(event); AddGoods(); return;
    case kCmChangePrice: MarkEventHandled(event); ChangeLinePrice(); return;
    case kCmDeleteLine: MarkEventHandled(event); DeleteLine(); return;
    case kCmAddService: MarkEventHandled(event); AddService(); return;
    case kCmSingleLine: MarkEventHandled(event); EnterSingleLine(); return;
    default: return;
  }
}

// ---- the opener ----

void IssueSalesDocument(SaleKind kind) {
  if (gConf == nullptr || gDeskTop == nullptr) return;
  const bool receipt = kind == SaleKind::kReceipt;
  // IssueDocument uses gFiscalPrinter without testing it and relies on this check.
  if (receipt && (gFiscalPrinter == nullptr || !gConf->print.fiscal)) {
    MessageBox(D("^cNajpierw należy włączyć opcję^n^cwydruków fiskalnych!"_cp852).c_str(),
               mf::kInformation | mf::kOKButton);
    return;
  }
  // Reservations are taken and released under the station's number, so no document is started
  // without one.
  const int station = WorkingStationId();
  if (station == 0) return;
  auto* dialog =
      new TFaktDial(TRectangle(0, 0, 79, 22), receipt ? " Paragon detaliczny " : " Faktura ", kind, station);
  if (gDeskTop->RunModal(dialog) == cm::kOK) {
    // A stored document consumed its reservations; the release after a
    // receipt that was stored but not registered finds none of them ours.
    const long id = dialog->IssueDocument();
    // An invoice is printed once it is stored. A receipt has already gone to RegisterReceipt
    // inside IssueDocument, so nothing is printed for it here.
    if (id == 0) {
      dialog->ReleaseReservations();
    } else if (!receipt) {
      PrintInvoiceAfterSale(id);
    }
    dialog->WarnMinimumStock();
  } else {
    // Leaving by any other way than OK stores nothing, so the goods picked so far are given back.
    dialog->ReleaseReservations();
  }
  // Last, because the steps above still read the dialog's lines and input fields.
  dialog->DisposeObject(dialog);
}

}  // namespace krx
