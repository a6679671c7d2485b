/*
 * Runs the customers and suppliers registers with one dialog class, whose table, SELECT, sort
 * orders and delete checks come from a RegisterTexts constant. Opening a register loads its rows
 * with Reload, runs the dialog modally and disposes of it; an add, change, delete or filter goes
 * through a generic form and ends in another Reload. FormatRow takes a fetched row's columns by
 * position and lays them out for the current list kind, in the widths the header uses.
 * CustomerDiscountUsable stands apart from the registers: it checks a discount for code that is
 * about to apply it.
 */
#include "catalogues/customers.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/db/sql.h"
#include "app/registers/filter_forms.h"
#include "app/registers/record_form_numbers.h"
#include "app/registers/record_forms.h"
#include "app/registers/sql_listbox.h"
#include "app/registers/std_dial.h"
#include "app/toolkit/toolkit_display.h"
#include "tesselkit/application.h"
#include "tesselkit/column.h"
#include "tesselkit/frame.h"
#include "tesselkit/label.h"
#include "tesselkit/literal.h"
#include "tesselkit/money.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/screen.h"

namespace krx {

namespace {

constexpr std::size_t kHeaderWidth = 72;
constexpr std::size_t kNameWidth = 40;
constexpr std::size_t kSupplierNipWidth = 13;

// The three columns of a list line. Customers have a blank on each side of
// the separator, suppliers none.
std::string Line(Counterparty who, char separator, const std::string& a, const std::string& b,
                 std::string_view c) {
  // The braces make a string of three characters, while the parentheses below mean one copy of the
  // separator. Braces there would give a two-character string instead.
  const std::string sep = who == Counterparty::kCustomer ? std::string{' ', separator, ' '}
                                                         : std::string(1, separator);
  return a + sep + b + sep + std::string(c);
}

// UpustProc as an unsigned 16-bit whole number: the fraction dropped, and a
// value outside 0 to 65535 held at the nearer end rather than wrapped.
unsigned DiscountPercent(std::string_view text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Text that does not start with a number gives 0, and the negated test also catches NaN. The
  // upper bound is checked before the cast because converting an out-of-range double is undefined.
  // So "12.50" gives 12, "-3" gives 0 and "70000" gives 65535.
  if (ec != std::errc() || !(value > 0)) return 0;
  if (value >= 65535) return 65535;
  return static_cast<unsigned>(value);
}

}  // namespace

std::string CounterpartyHeader(Counterparty who, unsigned kind, char separator) {
  const bool customer = who == Counterparty::kCustomer;
  std::string text;
  switch (kind) {
    case 0: text = Line(who, separator, FitColumn("Nazwa", 40), FitColumn("NIP", 13), "Widoczny"); break;
    case 1: text = Line(who, separator, FitColumn("KOD", 10), FitColumn("Nazwa", 40), "NIP"); break;
    case 2:
      // The widths must match those of kind 2 in CounterpartyRowText. For customers the line takes
      // 20 + 3 + 40 + 3 + 5 = 71 characters, one short of the header width, so a wider column
      // would cut the last title.
      text = customer ? Line(who, separator, FitColumn("NIP", 20), FitColumn("Nazwa", 40), "Upust")
                      : Line(who, separator, FitColumn("NIP", 13), FitColumn("Nazwa", 40), "Tel.");
      break;
    default: break;
  }
  return FitColumn(text, kHeaderWidth);
}

std::string CounterpartyRowText(Counterparty who, unsigned kind, const CounterpartyRow& row,
                                char separator) {
  const bool customer = who == Counterparty::kCustomer;
  const std::string name = FitColumn(row.name, kNameWidth);
  // In kind 1 the NIP is the last cell and gets no FitColumn, so this cut is what limits a
  // supplier's there; a customer's goes out whole.
  const std::string_view nip = customer ? row.nip : row.nip.substr(0, kSupplierNipWidth);
  switch (kind) {
    case 0: return Line(who, separator, name, FitColumn(nip, 13), row.visible);
    case 1: return Line(who, separator, FitColumn(row.code, 10), name, nip);
    case 2:
      if (customer) {
        return Line(who, separator, FitColumn(nip, 20), name,
                    std::to_string(DiscountPercent(row.discount_or_phone)) + "%");
      }
      return Line(who, separator, FitColumn(nip, 13), name, row.discount_or_phone);
    default: return {};
  }
}

namespace {

// A table and column whose rows name the counterparty, and what the user
// is told when one does.
struct Reference {
  const char* table;
  const char* column;
  const char* message;  // code page 852
};

// What sets one register apart from the other. The groups in `kinds`, parted by blanks, and the
// entries of `orders` both follow the list kind number. `select` must give ID first and then the
// five columns in the order of CounterpartyRow.
struct RegisterTexts {
  Counterparty who;
  const char* table;
  const char* unit;  // of the error window
  const char* kinds;
  const char* select;
  std::array<const char*, 3> orders;
  std::array<Reference, 2> references;  // checked in this order
};

const RegisterTexts kCustomers{
    Counterparty::kCustomer,
    "Odb",
    "u_odbiorcy",
    "Nazwa,NIP,Widoczny KOD,Nazwa,NIP NIP,Nazwa,Upust",
    "SELECT ID,Nazwa,NIP,Widoczny,UpustProc,KOD FROM Odb",
    {"Odb.Nazwa", "Odb.KOD", "Odb.NIP"},
    {{{"Fakt", "Odb_ID", "^cNie można usunąć tego odbiorcy.^n^cJest w dokumencie: Faktura."_cp852},
      {"KP", "Odb_ID", "^cNie można usunąć tego odbiorcy.^n^cJest w dokumencie: KP."_cp852}}}};

// Tel stands fifth in the SELECT, where the customers have UpustProc, so FormatRow can read both
// tables by the same positions.
const RegisterTexts kSuppliers{
    Counterparty::kSupplier,
    "Dost",
    "u_dostawcy",
    "Nazwa,NIP,Widoczny KOD,Nazwa,NIP NIP,Nazwa,Telefon",
    "SELECT ID,Nazwa,NIP,Widoczny,Tel,KOD FROM Dost",
    {"Dost.Nazwa", "Dost.KOD", "Dost.NIP"},
    {{{"PZH", "Dost_ID", "^cNie można usunąć tego dostawcy.^n^cJest w dokumencie: PZ."_cp852},
      {"KW", "Dost_ID", "^cNie można usunąć tego dostawcy.^n^cJest w dokumencie: KW."_cp852}}}};

constexpr const char* kAddColumns = "Kod,Nazwa,Adres,Tel,Fax,NIP,REGON,Bank,Bank_konto,Konto,Osoba,UpustProc";
// Widoczny is offered on a change but not when a card is added. Both registers use these lists, so
// a column named here has to exist in Odb and in Dost.
constexpr const char* kChangeColumns =
    "Kod,Nazwa,Adres,Tel,Fax,NIP,REGON,Bank,Bank_konto,Konto,Osoba,UpustProc,Widoczny";
constexpr const char* kDeleteColumns = "Kod,Nazwa,Adres,NIP,Osoba";

char Separator() { return static_cast<char>(FrameChars[frame::kVLine]); }

// TOdbiorcyDial and TDostawcyDial differ only in their texts.
class TCounterpartyDial : public TStdDial2 {
 public:
  // `texts` is kept by reference and must outlive the dialog; the two constants above do.
  TCounterpartyDial(TRectangle rect, const char* title, std::uint16_t flags, std::int32_t listId,
                    const RegisterTexts& texts)
      : TStdDial2(rect, title, flags, listId), texts_(texts) {
    // The kinds are set before UpdateHeader asks for the current one. Nothing is drawn or fetched
    // here: the rows come with the first Reload, after each kind has its SELECT and order.
    listBox->SetListKinds(texts_.kinds);
    header_ = new TLabel(TRectangle(3, 1, 75, 2), "", listBox);
    Insert(header_);
    UpdateHeader(false);
    for (unsigned kind = 0; kind < texts_.orders.size(); ++kind) {
      SetSelect(kind, texts_.select);
      SetOrderBy(kind, texts_.orders[kind]);
    }
  }

  void UpdateHeader(bool redraw) override {
    header_->SetText(CounterpartyHeader(texts_.who, listBox->GetListKind(), Separator()).c_str());
    if (!redraw) return;
    header_->DrawView();
    if (gScreen != nullptr) gScreen->FlushAll();
  }

  void AddEntry() override {
    AddRecord(texts_.table, kAddColumns);
    Reload();
  }

  void ChangeEntry() override {
    const long id = FocusedId();
    // An ID of 0 means there is no row to act on, as in an empty list.
    if (id == 0) return;
    ChangeRecord(texts_.table, kChangeColumns, id);
    Reload();
  }

  void DeleteEntry() override {
    const long id = FocusedId();
    // The references are checked before the delete form opens, so a counterparty in use never
    // reaches it.
    if (id == 0 || IsReferenced(id)) return;
    DeleteRecord(texts_.table, kDeleteColumns, id);
    Reload();
  }

  void FilterList() override {
    const std::string condition = AskTableFilter(texts_.table);
    // An empty answer removes the condition and brings back the full list, instead of leaving a
    // WHERE with nothing after it.
    if (condition.empty()) {
      SetWhere(std::nullopt);
    } else {
      SetWhere(condition);
    }
    Reload();
  }

  TLBItem* FormatRow(const SqlResult& row) override {
    // The views point into the fetched row, so they are used up here and not kept. The ID in
    // column 0 goes into the item beside the text.
    const CounterpartyRow columns{row.Text(1), row.Text(2), row.Text(3), row.Text(4), row.Text(5)};
    return NewRowItem(CounterpartyRowText(texts_.who, listBox->GetListKind(), columns, Separator()),
                      std::atol(row.CStr(0)));
  }

 private:
  // Whether a document names row `id`: the first reference found is shown
  // and ends the checks. A failed check counts as a reference, so nothing
  // is deleted on a guess; the error window has told the user.
  bool IsReferenced(long id) {
    SqlConnection& db = ProgramConnection();
    for (const Reference& ref : texts_.references) {
      // Table and column go in as SqlName, the ID as a value: for customer 12 the first check asks
      // for rows of Fakt whose Odb_ID is 12.
      SqlStatement sql(db, "SELECT ID FROM ? WHERE ?=?", SqlName{ref.table}, SqlName{ref.column}, id);
      auto found = db.Query(sql, {texts_.unit, __LINE__});
      if (!found) return true;
      if (found->RowCount() > 0) {
        MessageBox(ToDisplayCharset(ref.message).c_str(), mf::kInformation | mf::kOKButton);
        return true;
      }
    }
    return false;
  }

  const RegisterTexts& texts_;
  TLabel* header_ = nullptr;
};

constexpr std::uint16_t kRegisterButtons = regbtn::kAdd | regbtn::kDelete | regbtn::kChange | regbtn::kFilter;

// Takes over `dial`, which must come from new: it is disposed of once the modal run ends and must
// not be used afterwards.
void RunRegister(TStdDial2* dial) {
  dial->Reload();
  gDeskTop->RunModal(dial);
  dial->DisposeObject(dial);
}

}  // namespace

bool CustomerDiscountUsable(std::string_view customer, double percent) {
  // Both bounds are allowed, and NaN fails both comparisons, so it is refused as well.
  if (percent >= 0 && percent <= kLargestDiscount) return true;
  // A "^" in the name is shown as itself, not taken as a mark of the box.
  std::string name;
  for (char ch : customer) {
    if (ch == '^') name += '^';
    name += ch;
  }
  // The name stays out of this fixed buffer and is joined on later, so a long one cannot crowd out
  // the explanation. snprintf cuts the lines at the buffer's end at worst.
  char lines[160];
  std::snprintf(lines, sizeof lines, "^n^cma przyznany upust %s %%,^n^ca upust musi być od 0 do %.0f %%.^n^c"
                "Popraw go w katalogu Odbiorcy."_cp852, Fixed2(percent).c_str(), kLargestDiscount);
  const std::string text = ToDisplayCharset("^cOdbiorca^n^c") + name + ToDisplayCharset(lines);
  MessageBox(text.c_str(), mf::kInformation | mf::kOKButton);
  return false;
}

void ShowCustomers() {
  RunRegister(new TCounterpartyDial(TRectangle(0, 0, 76, 20), " Odbiorcy ", kRegisterButtons,
                                    listid::kCustomers, kCustomers));
}

void ShowSuppliers() {
  RunRegister(new TCounterpartyDial(TRectangle(0, 0, 76, 20), " Dostawcy ", kRegisterButtons,
                                    listid::kSuppliers, kSuppliers));
}

}  // namespace krx
