#include "catalogues/small_catalogues.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "app/db/sql.h"
#include "app/registers/filter_forms.h"
#include "app/registers/record_forms.h"
#include "app/registers/sql_listbox.h"
#include "app/registers/std_dial.h"
#include "app/toolkit/toolkit_display.h"
#include "catalogues/catalog_rows.h"
#include "tesselkit/application.h"
#include "tesselkit/label.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/screen.h"
#include "tesselkit/statictext.h"

namespace krx {

namespace {

constexpr std::uint16_t kFullButtons = regbtn::kAdd | regbtn::kDelete | regbtn::kChange | regbtn::kFilter;

TRectangle RegisterBounds() { return TRectangle(0, 0, 76, 20); }

long RowId(const SqlResult& row) { return std::atol(row.CStr(0)); }

// A table whose column may hold the ID of the row to be deleted, and what
// the user is told when a row of it does.
struct ReferenceCheck {
  const char* table;
  const char* column;
  const char* message;  // code page 852
};

// Whether row `id` may be deleted: the checks run in order and the first
// that finds a referring row shows its message. A failed check is reported
// in the error window with `unit`. Only true lets the delete go on.
bool FreeOfReferences(std::span<const ReferenceCheck> checks, long id, const char* unit) {
  SqlConnection& db = ProgramConnection();
  for (const ReferenceCheck& check : checks) {
    SqlStatement sql(db, "SELECT ID FROM ? WHERE ?=? LIMIT 1", SqlName{check.table}, SqlName{check.column}, id);
    auto found = db.Query(sql, {unit, __LINE__});
    if (!found) return false;
    if (found->RowCount() > 0) {
      MessageBox(ToDisplayCharset(check.message).c_str(), mf::kInformation | mf::kOKButton);
      return false;
    }
  }
  return true;
}

constexpr ReferenceCheck kCategoryChecks[] = {
    {"Magazyn", "Kategoria_ID", "^cNie można usunąć tej grupy.^n^cJest w dokumencie: Magazyn."_cp852},
};

// "Usługi" for an invoice's service line and "Uslugi" for the services
// catalogue: two different places, told apart by the spelling.
constexpr ReferenceCheck kVatRateChecks[] = {
    {"Magazyn", "StVAT_ID", "^cNie można usunąć tej stawki.^n^cJest w dokumencie: Magazyn."_cp852},
    {"PZ", "StVAT_ID", "^cNie można usunąć tej stawki.^n^cJest w dokumencie: PZ."_cp852},
    {"US", "StVAT_ID", "^cNie można usunąć tej stawki.^n^cJest w dokumencie: Usługi."_cp852},
    {"Uslugi", "StVAT_ID", "^cNie można usunąć tej stawki.^n^cJest w dokumencie: Uslugi."_cp852},
    {"WZ", "StVAT_ID", "^cNie można usunąć tej stawki.^n^cJest w dokumencie: WZ."_cp852},
};

constexpr ReferenceCheck kPaymentMethodChecks[] = {
    {"Fakt", "Zaplata_ID", "^cNie można usunąć tego sposobu zapłaty.^n^cJest w dokumencie: Faktura."_cp852},
    {"PZH", "Zaplata_ID", "^cNie można usunąć tego sposobu zapłaty.^n^cJest w dokumencie: PZ."_cp852},
};

// A service line of a sale belongs to its invoice.
constexpr ReferenceCheck kServiceChecks[] = {
    {"US", "Uslugi_ID", "^cNie można usunąć tej usługi.^n^cJest w dokumencie: Faktura."_cp852},
};

// What a one-query catalogue needs to list, edit and delete its rows.
struct Catalogue {
  const char* table;
  const char* select;  // the list query up to its ORDER BY
  const char* edit_columns;
  const char* delete_columns;
  std::span<const ReferenceCheck> checks;
  const char* unit;  // of the reference checks in the error window
};

constexpr Catalogue kCategories{"Kategoria", "SELECT ID,Nazwa FROM Kategoria", "Nazwa", "Nazwa", kCategoryChecks,
                                "u_kategorie"};
constexpr Catalogue kVatRates{"StVAT", "SELECT ID,Nazwa,Kod,Procent FROM StVAT", "Nazwa,Kod,Procent",
                              "Nazwa,Kod,Procent", kVatRateChecks, "u_stvat"};
constexpr Catalogue kPaymentMethods{"Zaplata", "SELECT ID,Nazwa FROM Zaplata", "Nazwa,Kasa,Czas", "Nazwa",
                                    kPaymentMethodChecks, "u_zaplata"};

// The register of one catalogue: its query ordered by name, the generic
// forms on its columns, the reference checks before a delete.
class TCatalogueDial : public TStdDial {
 public:
  TCatalogueDial(const char* title, const Catalogue& catalogue)
      : TStdDial(RegisterBounds(), ToDisplayCharset(title).c_str(), kFullButtons), catalogue_(catalogue) {
    SetQuery(OrderedByName(catalogue_.select));
  }

  void AddEntry() override {
    AddRecord(catalogue_.table, catalogue_.edit_columns);
    Reload();
  }

  void ChangeEntry() override {
    if (RowCount() == 0) return;
    ChangeRecord(catalogue_.table, catalogue_.edit_columns, FocusedId());
    Reload();
  }

  // A refused delete leaves the list as it is; once the checks passed the
  // list is reloaded whether the form deleted the row or was cancelled.
  void DeleteEntry() override {
    if (RowCount() == 0) return;
    const long id = FocusedId();
    if (!FreeOfReferences(catalogue_.checks, id, catalogue_.unit)) return;
    DeleteRecord(catalogue_.table, catalogue_.delete_columns, id);
    Reload();
  }

  // An empty condition brings back the whole list.
  void FilterList() override {
    SetQuery(OrderedByName(catalogue_.select, AskTableFilter(catalogue_.table)));
    Reload();
  }

 private:
  const Catalogue& catalogue_;
};

class TKatDial : public TCatalogueDial {
 public:
  TKatDial() : TCatalogueDial(" Kategorie towarów "_cp852, kCategories) {}
  TLBItem* FormatRow(const SqlResult& row) override { return NewRowItem(CategoryRow(row.Text(1)), RowId(row)); }
};

class TStVATDial : public TCatalogueDial {
 public:
  TStVATDial() : TCatalogueDial(" Stawki VAT ", kVatRates) {
    Insert(new TStaticText(TRectangle(2, 1, 50, 2), VatRatesHeader().c_str()));
  }
  TLBItem* FormatRow(const SqlResult& row) override {
    return NewRowItem(VatRateRow(row.Text(1), row.Text(2), row.Text(3)), RowId(row));
  }
};

class TZaplataDial : public TCatalogueDial {
 public:
  TZaplataDial() : TCatalogueDial(" Sposoby zapłaty "_cp852, kPaymentMethods) {}
  TLBItem* FormatRow(const SqlResult& row) override { return NewRowItem(PaymentMethodRow(row.Text(1)), RowId(row)); }
};

// Only the value of a setting is edited: its key and caption are the
// program's, and no setting is added or removed.
class TOpcjeDial : public TStdDial {
 public:
  TOpcjeDial()
      : TStdDial(RegisterBounds(), ToDisplayCharset(" Główne parametry programu "_cp852).c_str(), regbtn::kChange) {
    SetQuery("SELECT ID,Tytul,Wart FROM Opcje ORDER BY Nazwa");
  }
  void ChangeEntry() override {
    if (RowCount() == 0) return;
    ChangeRecord("Opcje", "Wart", FocusedId());
    Reload();
  }
  TLBItem* FormatRow(const SqlResult& row) override {
    return NewRowItem(OptionRow(row.Text(1), row.Text(2)), RowId(row));
  }
};

constexpr const char* kServiceColumns = "Kod,Nazwa,Il_Jedn,Cena_Jedn,StVAT_ID,SWW";

class TUslugiDial : public TStdDial2 {
 public:
  TUslugiDial()
      : TStdDial2(RegisterBounds(), ToDisplayCharset(" Usługi "_cp852).c_str(), kFullButtons, listid::kServices) {
    listBox->SetListKinds("KOD,Nazwa,Cena Nazwa,KOD,Cena");
    header_ = new TLabel(TRectangle(3, 1, 75, 2), "", listBox);
    Insert(header_);
    UpdateHeader(false);
    constexpr const char* kSelect = "SELECT ID,Kod,Nazwa,Il_Jedn,Cena_Jedn FROM Uslugi";
    SetSelect(0, kSelect);
    SetOrderBy(0, "Uslugi.Kod");
    SetSelect(1, kSelect);
    SetOrderBy(1, "Uslugi.Nazwa");
  }

  void UpdateHeader(bool redraw) override {
    header_->SetText(ServicesHeader(listBox->GetListKind()).c_str());
    if (!redraw) return;
    header_->DrawView();
    if (gScreen != nullptr) gScreen->FlushAll();
  }

  void AddEntry() override {
    AddRecord("Uslugi", kServiceColumns);
    Reload();
  }

  void ChangeEntry() override {
    if (RowCount() == 0) return;
    ChangeRecord("Uslugi", kServiceColumns, FocusedId());
    Reload();
  }

  void DeleteEntry() override {
    if (RowCount() == 0) return;
    const long id = FocusedId();
    if (!FreeOfReferences(kServiceChecks, id, "u_uslugi")) return;
    DeleteRecord("Uslugi", kServiceColumns, id);
    Reload();
  }

  void FilterList() override {
    const std::string condition = AskColumnFilter("Uslugi", kServiceColumns);
    if (condition.empty()) {
      SetWhere(std::nullopt);
    } else {
      SetWhere(condition);
    }
    Reload();
  }

  TLBItem* FormatRow(const SqlResult& row) override {
    return NewRowItem(ServiceRow(listBox->GetListKind(), row.Text(1), row.Text(2), row.Text(4), row.Text(3)),
                      RowId(row));
  }

 private:
  TLabel* header_ = nullptr;  // owned by the dialog
};

template <class Register>
void RunRegister() {
  auto* dial = new Register();
  dial->Reload();
  gDeskTop->RunModal(dial);
  dial->DisposeObject(dial);
}

}  // namespace

void ShowCategories() { RunRegister<TKatDial>(); }
void ShowVatRates() { RunRegister<TStVATDial>(); }
void ShowPaymentMethods() { RunRegister<TZaplataDial>(); }
void ShowServices() { RunRegister<TUslugiDial>(); }
void ShowOptions() { RunRegister<TOpcjeDial>(); }

}  // namespace krx
