/*
 * Shows the ledger entries of a period in a modal window and adds, changes and deletes them.
 * OpenLedger asks for the period, loads the window and runs it; the list broadcasts each move of
 * its focus, and the window answers by showing that entry's description and kind. An edit fills
 * page1_ and page2_, runs the two pages in turn and saves both records in one statement, after
 * which the list is read anew. The eight amounts keep one order, Przychod1 to Inne, in queries,
 * records and input lines, so an index means the same amount throughout.
 */
#include "ledger/ledger_entries.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/db/sql.h"
#include "app/registers/record_form_fields.h"
#include "app/registers/sql_listbox.h"
#include "app/toolkit/amount_column.h"
#include "app/toolkit/dates.h"
#include "app/toolkit/toolkit_display.h"
#include "ledger/entry_rows.h"
#include "ledger/ledger_app.h"
#include "tesselkit/clock.h"
#include "tesselkit/application.h"
#include "tesselkit/button.h"
#include "tesselkit/collection.h"
#include "tesselkit/frame.h"
#include "tesselkit/inputline.h"
#include "tesselkit/label.h"
#include "tesselkit/listbox.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/numtext.h"
#include "tesselkit/screen.h"
#include "tesselkit/scrollbar.h"
#include "tesselkit/statictext.h"
#include "tesselkit/validator.h"
#include "tesselkit/window.h"

namespace krx::ledger {

namespace {

constexpr const char* kUnit = "u_edit";
// Commands of this window's own buttons; they must stay distinct from each other and from the
// menu's commands in cmd, which start at 30000.
constexpr std::uint16_t kCmAdd = 200;
constexpr std::uint16_t kCmDelete = 201;
constexpr std::uint16_t kCmChange = 202;

std::string D(const char* cp852) { return ToDisplayCharset(cp852); }
char VLine() { return static_cast<char>(FrameChars[frame::kVLine]); }
// A line may have no text buffer at all; that reads as an empty text, since a std::string must not
// be built from null.
std::string Text(const TInputLine* line) { return line->text != nullptr ? line->text : ""; }

void Inform(const char* cp852) { MessageBox(D(cp852).c_str(), mf::kInformation | mf::kOKButton); }

// ---- the list ----

class TKPiRItem : public TObject {
 public:
  // The row's key in Kpir, by which ChangeEntry and DeleteEntry find it again. The texts below are
  // display forms and do not serve for that.
  long id = 0;
  std::string date, number, firm, description;
  ListedAmount listed;
};

class TKPiRListBox : public TListBox {
 public:
  TKPiRListBox(TRectangle rect, TScrollBar* bar) : TListBox(rect, 1, bar) {}

  const char* ItemText(int index, int) override {
    const auto* item = Item(index);
    if (item == nullptr) return nullptr;
    // The row is kept in a member because the caller gets a bare pointer to it; the pointer holds
    // only until the next call for this list.
    row_ = EntryRowText(item->date, item->number, item->firm, item->listed.amount, VLine());
    return row_.c_str();
  }
  // Every move of the focused row, the one made when the list is filled
  // included, tells the window.
  void SetFocusedItem(int index) override {
    TListBox::SetFocusedItem(index);
    SendEvent(owner, evkind::kBroadcast, kCmFocusedRowChanged, this);
    ::MarkEventHandled(this, &gEvent);
  }
  // Unlike a plain list box, this one owns the entries it shows.
  void ReleaseParts() override {
    if (items != nullptr) items->DisposeObject(items);
    TListBox::ReleaseParts();
  }

  TKPiRItem* Item(int index) const {
    // Covers the empty list as well: with range 0 even index 0 gives null, so Focused can be
    // called at any time.
    if (items == nullptr || index < 0 || index >= range) return nullptr;
    return static_cast<TKPiRItem*>(items->ItemAt(index));
  }
  TKPiRItem* Focused() const { return Item(focused); }

 private:
  std::string row_;
};

// ---- the editor's pages ----

struct Page1Record {
  // The date is in screen form; ChangeEntry converts it from SQL on the way in and SaveEntry back
  // on the way out.
  std::string date, number, firm, address;
};

struct Page2Record {
  std::string description;
  // Kept as typed, in table order: 0 and 1 the revenues, 2 to 6 the costs, 7 Inne. They become
  // numbers only in SaveEntry.
  std::array<std::string, kAmountCount> amounts;
  std::string remarks;
};

TInputLine* WithValidator(TInputLine* line, TValidator* validator) {
  line->SetValidator(validator);
  return line;
}

void AddLine(TDialog* dialog, TInputLine* line, TRectangle label, const std::string& text) {
  // The line is inserted before its label, which is given a pointer to it.
  dialog->Insert(line);
  dialog->Insert(new TLabel(label, text.c_str(), line));
}

// The first page; its button "~W~staw" fills firm and address from a
// supplier or customer.
class TData1Dial : public TDialog {
 public:
  TData1Dial() : TDialog(TRectangle(0, 0, 65, 14), "Dane wpisu 1/2") {
    options |= of::kCentreX | of::kCentreY;
    date_ = WithValidator(new TDataInputLine(TRectangle(27, 2, 38, 3), 10), new TDataValidator(1));
    number_ = WithValidator(new TInputLine(TRectangle(27, 4, 48, 5), kNumberWidth), new TValidator(1));
    firm_ = WithValidator(new TInputLine(TRectangle(2, 7, 53, 8), kFirmWidth), new TValidator(1));
    address_ = WithValidator(new TInputLine(TRectangle(2, 10, 63, 11), kAddressWidth), new TValidator(1));
    AddLine(this, date_, TRectangle(2, 2, 26, 3), "Data zdarzenia ~g~osp....:");
    AddLine(this, number_, TRectangle(2, 4, 26, 5), D("~N~umer dowodu księgowego:"_cp852));
    AddLine(this, firm_, TRectangle(2, 6, 26, 7), D("Imię i Nazwisko (~f~irma):"_cp852));
    Insert(new TButton(TRectangle(54, 7, 63, 9), "~W~staw", cmd::kPickCounterparty, 0));
    AddLine(this, address_, TRectangle(2, 9, 26, 10), "~A~dres (siedziba):");
    Insert(new TStaticChar(TRectangle(1, 11, 65, 12), FrameChars[frame::kHLine]));
    Insert(new TButton(TRectangle(39, 12, 50, 14), "~D~alej >>", cm::kOK, bf::kDefault));
    Insert(new TButton(TRectangle(52, 12, 63, 14), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
    FocusSubview(date_);
  }

  void Set(const Page1Record& r) {
    SetLineText(date_, r.date);
    SetLineText(number_, r.number);
    SetLineText(firm_, r.firm);
    SetLineText(address_, r.address);
  }
  Page1Record Get() const { return {Text(date_), Text(number_), Text(firm_), Text(address_)}; }

  void HandleEvent(TEventRecord* event) override {
    // The dialog's own handling comes first; the button's command is then picked up here while the
    // page stays open.
    TDialog::HandleEvent(event);
    if (event->kind == evkind::kCommand && event->command == cmd::kPickCounterparty) {
      // Marked before the two nested dialogs run their own modal loops, so the command is already
      // spent when they start.
      MarkEventHandled(event);
      PickCounterparty();
    }
  }

 private:
  void PickCounterparty();

  // Inserted into the dialog by the constructor and not disposed of separately; Set, Get and
  // PickCounterparty reach the lines through these.
  TInputLine *date_, *number_, *firm_, *address_;
};

// "Wybór": "~D~ostawcy" gives the suppliers; "~O~dbiorcy", like Esc, the
// customers.
const char* AskCounterpartyTable() {
  TDialog* dialog = new TDialog(TRectangle(0, 0, 36, 4), D("Wybór"_cp852).c_str());
  dialog->options |= of::kCentreX | of::kCentreY;
  dialog->Insert(new TButton(TRectangle(2, 2, 17, 4), "~D~ostawcy", cm::kOK, 0));
  dialog->Insert(new TButton(TRectangle(19, 2, 34, 4), "~O~dbiorcy", cm::kCancel, 0));
  const std::uint16_t command = gDeskTop->RunModal(dialog);
  dialog->DisposeObject(dialog);
  // The result is one of two fixed table names, never typed text, and ends up as an SQL name in
  // the queries. Any command other than cancel means the suppliers.
  return command == cm::kCancel ? "Odb" : "Dost";
}

struct Counterparty {
  long id = 0;
  std::string name;
};

// The counterparties of `table` in Polish name order (equal names once:
// the first read); the one chosen with OK.
std::optional<Counterparty> ChooseCounterparty(SqlConnection& db, const char* table) {
  auto* items = new TLBCollection;
  // SqlName puts the table in as a name; as an ordinary parameter it would be a quoted text, which
  // cannot stand after FROM.
  SqlStatement sql(db, "SELECT ID,Nazwa FROM ?", SqlName{table});
  // When the query fails the collection stays empty and the dialog still opens; with nothing in
  // the list, even OK then returns no counterparty.
  if (auto rows = db.Query(sql, {kUnit, __LINE__})) {
    while (rows->Next()) {
      auto* item = new TLBItem;
      item->text = DupString(std::string(rows->Text(1)).c_str());
      item->index = static_cast<std::int32_t>(TextToLong(rows->CStr(0)));
      // A refused insert shows only in the count: 5 before and 5 after means the new item was not
      // taken, and it has to be disposed of here or it would leak.
      const int before = items->Count();
      items->Insert(item);
      if (items->Count() == before) item->DisposeObject(item);  // refused: an equal name is there
    }
  }
  TDialog* dialog = new TDialog(TRectangle(0, 0, 58, 15), D("Wybór danych kontrahenta"_cp852).c_str());
  dialog->options |= of::kCentreX | of::kCentreY;
  TScrollBar* bar = new TScrollBar(TRectangle(54, 2, 55, 11));
  TIdxListBox* list = new TIdxListBox(TRectangle(2, 2, 53, 11), 1, bar);
  dialog->Insert(bar);
  dialog->Insert(list);
  dialog->Insert(new TButton(TRectangle(31, 13, 42, 15), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(44, 13, 55, 15), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  list->ReplaceList(items);
  dialog->FocusSubview(list);
  const std::uint16_t command = gDeskTop->RunModal(dialog);
  // Read while the dialog still exists, because the focus lives in the list box; the count check
  // keeps ItemAt away from an empty collection.
  const auto* item = static_cast<const TLBItem*>(items->Count() > 0 ? items->ItemAt(list->focused) : nullptr);
  std::optional<Counterparty> chosen;
  // Copies the name, since item->text goes with the collection a few lines below.
  if (command == cm::kOK && item != nullptr) chosen = Counterparty{item->index, item->text != nullptr ? item->text : ""};
  // The dialog goes before the collection, as its list box still points to the items.
  dialog->DisposeObject(dialog);  // the list box leaves its collection to us
  items->DisposeObject(items);
  return chosen;
}

// Firm and address from the chosen row; the date and number typed stay.
void TData1Dial::PickCounterparty() {
  const char* table = AskCounterpartyTable();
  SqlConnection& db = ProgramConnection();
  const std::optional<Counterparty> chosen = ChooseCounterparty(db, table);
  if (!chosen) return;
  // The list carried only id and name, so the address is fetched now, from the same table the id
  // came from.
  SqlStatement sql(db, "SELECT Adres FROM ? WHERE ID=?", SqlName{table}, chosen->id);
  auto row = db.Query(sql, {kUnit, __LINE__});
  if (!row || !row->Next()) return;
  // Both lines are set only once the address has been read, so a cancelled choice or a failed
  // query leaves the page as it was and never pairs a new firm with an old address.
  SetLineText(firm_, chosen->name);
  SetLineText(address_, row->Text(0));
  DrawAll();
  if (gScreen != nullptr) gScreen->FlushAll();
}

// The second page; no way back to the first.
class TData2Dial : public TDialog {
 public:
  TData2Dial() : TDialog(TRectangle(0, 0, 65, 21), "Dane wpisu 2/2") {
    options |= of::kCentreX | of::kCentreY;
    description_ = WithValidator(new TInputLine(TRectangle(2, 3, 63, 4), kDescriptionWidth), new TValidator(1));
    AddLine(this, description_, TRectangle(2, 2, 36, 3), "Opis zdarzenia ~g~ospodarczego:");
    Insert(new TStaticText(TRectangle(2, 5, 57, 6), Heading("─ Przychód "_cp852).c_str()));
    Insert(new TStaticText(TRectangle(2, 10, 61, 11), Heading("─ Wydatki (koszty) "_cp852).c_str()));
    struct AmountRow {
      int x, y;  // the line's left column and its row
      TRectangle label;
      const char* text;
    };
    // The order is that of EntryAmounts, not just of the screen: the loop below ties row i to
    // amounts_[i]. Swapping two rows here would store their amounts in each other's columns.
    const AmountRow rows[kAmountCount] = {
        {44, 6, {2, 6, 43, 7}, "~W~artość sprzedanych towarów i usług.....:"_cp852},
        {44, 7, {2, 7, 43, 8}, "~P~ozostałe przychody.....................:"_cp852},
        {44, 11, {2, 11, 43, 12}, "Z~a~kup towarów handl.i mat. wg cen zakupu:"_cp852},
        {44, 12, {2, 12, 43, 13}, "~K~oszty uboczne zakupu...................:"},
        {44, 13, {2, 13, 43, 14}, "Koszty ~r~eprezentacji i reklamy..........:"},
        {44, 14, {2, 14, 43, 15}, "W~y~nagrodzenia w gotówce i naturze.......:"_cp852},
        {44, 15, {2, 15, 43, 16}, "Pozos~t~ałe wydatki.......................:"_cp852},
        {14, 17, {2, 17, 14, 18}, "(16) Inne.:"},
    };
    // Every value the column holds is shown whole, so an entry confirmed
    // untouched is saved as it was; a stored negative (no minus is typed
    // here) comes back whole too, and nothing past the column gets in.
    for (std::size_t i = 0; i < kAmountCount; ++i) {
      const TRectangle line(rows[i].x, rows[i].y, rows[i].x + kAmountTextWidth + 1, rows[i].y + 1);
      amounts_[i] = WithValidator(new TInputLine(line, kAmountTextWidth),
                                  NewAmountValidator(0, AmountSign::kNegativeOffered));
      AddLine(this, amounts_[i], rows[i].label, D(rows[i].text));
    }
    // Unlike the other lines of this page, the remarks carry no validator.
    remarks_ = new TInputLine(TRectangle(9, 19, 50, 20), kRemarksWidth);
    AddLine(this, remarks_, TRectangle(2, 19, 8, 20), "~U~wagi:");
    Insert(new TButton(TRectangle(52, 17, 63, 19), "~O~K", cm::kOK, bf::kDefault));
    Insert(new TButton(TRectangle(52, 19, 63, 21), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
    FocusSubview(description_);
  }

  void Set(const Page2Record& r) {
    SetLineText(description_, r.description);
    for (std::size_t i = 0; i < kAmountCount; ++i) SetLineText(amounts_[i], r.amounts[i]);
    SetLineText(remarks_, r.remarks);
  }
  Page2Record Get() const {
    Page2Record r{Text(description_), {}, Text(remarks_)};
    for (std::size_t i = 0; i < kAmountCount; ++i) r.amounts[i] = Text(amounts_[i]);
    return r;
  }

 private:
  // The text, then the frame's horizontal line up to 60 characters.
  static std::string Heading(const char* cp852) {
    // Works on single bytes: the first character is replaced by the frame's own line character, so
    // the text must not be empty. "─ Przychód " is 11 characters long, so 49 line characters
    // follow it; a text over 60 would be cut.
    std::string text = D(cp852);
    text[0] = static_cast<char>(FrameChars[frame::kHLine]);
    text.resize(60, static_cast<char>(FrameChars[frame::kHLine]));
    return text;
  }

  TInputLine* description_;
  std::array<TInputLine*, kAmountCount> amounts_;
  TInputLine* remarks_;
};

// Runs a page with `record` and, on its OK, takes back what was typed.
template <typename Page, typename Record>
bool RunPage(Record& record) {
  // Page needs a default constructor and Set and Get for Record. On any other way out than OK the
  // record keeps what it held before.
  Page* page = new Page;
  page->Set(record);
  const bool ok = gDeskTop->RunModal(page) == cm::kOK;
  // Must come before the page is disposed of, since Get reads the input lines.
  if (ok) record = page->Get();
  page->DisposeObject(page);
  return ok;
}

// ---- the window ----

class TKPiRDial : public TDialog {
 public:
  TKPiRDial(std::string from, std::string to);
  void HandleEvent(TEventRecord* event) override;
  void LoadEntries();
  // The list takes the focus when it has rows.
  void FocusEntries() { FocusSubview(list_); }

 private:
  void ShowEntryInfo();
  void AddEntry();
  void ChangeEntry();
  void DeleteEntry();
  bool EditPages();
  void SaveEntry(long id);
  // The focused entry of a good last reload; null otherwise.
  TKPiRItem* FocusedEntry() const { return loaded_ ? list_->Focused() : nullptr; }

  // Screen dates as AskRange returned them; LoadEntries converts them at each reload, so the
  // window keeps the same period while it is open.
  std::string from_, to_;
  // Working copies for one edit: AddEntry clears them or ChangeEntry fills them, EditPages updates
  // them and SaveEntry writes them. Between edits their content means nothing.
  Page1Record page1_;
  Page2Record page2_;
  TKPiRListBox* list_;
  TStaticText* info_;
  // False after a failed reload: the rows shown are no longer known good.
  bool loaded_ = false;
};

TKPiRDial::TKPiRDial(std::string from, std::string to)
    : TDialog(TRectangle(0, 0, 79, 22), D("Podatkowa Książka Przychodów i Rozchodów"_cp852).c_str()),
      from_(std::move(from)),
      to_(std::move(to)) {
  options |= of::kCentreX | of::kCentreY;
  const char v = VLine();
  const char h = static_cast<char>(FrameChars[frame::kHLine]);
  TScrollBar* bar = new TScrollBar(TRectangle(77, 2, 78, 17));
  list_ = new TKPiRListBox(TRectangle(1, 2, 76, 17), bar);
  Insert(bar);
  Insert(list_);
  // The header's parts are 10, 20 and 30 characters wide, like the date, number and firm in
  // EntryRowText; a width changed there has to be changed here too.
  const std::string header = std::string("  Data    ") + v + " Nr dowodu          " + v +
                             " Firma                        " + v + " Kwota";
  Insert(new TLabel(TRectangle(2, 1, 76, 2), header.c_str(), list_));
  Insert(new TStaticText(TRectangle(1, 18, 2, 19), std::string(1, v).c_str()));
  info_ = new TStaticText(TRectangle(3, 18, 76, 19), "--");
  Insert(info_);
  Insert(new TStaticText(TRectangle(76, 18, 77, 19), std::string(1, v).c_str()));
  // A corner, 74 line characters and a corner make 76 cells, exactly the rectangle from column 1
  // to 77.
  const std::string bottom = static_cast<char>(FrameChars[frame::kBottomLeft]) + std::string(74, h) +
                             static_cast<char>(FrameChars[frame::kBottomRight]);
  Insert(new TStaticText(TRectangle(1, 19, 77, 20), bottom.c_str()));
  Insert(new TButton(TRectangle(2, 20, 13, 22), "~D~odaj", kCmAdd, 0));
  Insert(new TButton(TRectangle(23, 20, 34, 22), D("~Z~mień"_cp852).c_str(), kCmChange, bf::kDefault));
  Insert(new TButton(TRectangle(36, 20, 47, 22), D("~U~suń"_cp852).c_str(), kCmDelete, 0));
  Insert(new TButton(TRectangle(67, 20, 78, 22), "Z~a~mknij", cm::kCancel, 0));
}

void TKPiRDial::LoadEntries() {
  SqlConnection& db = ProgramConnection();
  SqlStatement sql(
      db,
      "SELECT ID,Data,Nr_dowodu,Firma,Opis,Przychod1,Przychod2,Koszt1,Koszt2,Koszt3,Koszt4,Koszt5,Inne FROM Kpir WHERE Data>=? AND Data<=? ORDER BY Data",
      DateToSql(from_), DateToSql(to_));
  auto rows = db.Query(sql, {kUnit, __LINE__});
  if (!rows) {
    // The old rows stay on the screen, but FocusedEntry now gives null, so changing and deleting
    // do nothing until a reload succeeds. Adding still works and brings on such a reload when it
    // saves.
    loaded_ = false;
    return;
  }
  auto* entries = new TCollection;
  while (rows->Next()) {
    auto* item = new TKPiRItem;
    item->id = TextToLong(rows->CStr(0));
    item->date = DateFromSql(rows->Text(1));
    // An empty text becomes "---" here, which is for the list only; the editor must never be
    // filled from these items, or the dashes would be saved as data.
    item->number = ShownText(rows->Text(2));
    item->firm = ShownText(rows->Text(3));
    item->description = ShownText(rows->Text(4));
    EntryAmounts amounts{};
    // Five columns, ID to Opis, come before the amounts, so i = 0 reads column 5 (Przychod1) and i
    // = 7 column 12 (Inne).
    for (std::size_t i = 0; i < kAmountCount; ++i) amounts[i] = TextToDouble(rows->CStr(5 + i));
    item->listed = ListAmount(amounts);
    entries->Insert(item);
  }
  // Set before the list is filled: filling it moves the focus, and the broadcast this sends
  // reaches ShowEntryInfo, which would find no entry while loaded_ is false.
  loaded_ = true;
  list_->ReplaceList(entries);
  // Each reload of a period with entries puts the focus on the first row, even after a change made
  // further down.
  if (entries->Count() > 0) list_->SetFocusedItem(0);
}

void TKPiRDial::HandleEvent(TEventRecord* event) {
  // The base class sees each event first. The focus broadcast comes from TKPiRListBox, which sends
  // it to its owner, this window; the three commands come from the buttons.
  TDialog::HandleEvent(event);
  if (event->kind == evkind::kBroadcast && event->command == kCmFocusedRowChanged) {
    ShowEntryInfo();
  } else if (event->kind == evkind::kCommand && event->command == kCmAdd) {
    AddEntry();
  } else if (event->kind == evkind::kCommand && event->command == kCmDelete) {
    DeleteEntry();
  } else if (event->kind == evkind::kCommand && event->command == kCmChange) {
    ChangeEntry();
  } else {
    // Anything else leaves unmarked, past the call below.
    return;
  }
  MarkEventHandled(event);
}

void TKPiRDial::ShowEntryInfo() {
  const TKPiRItem* entry = FocusedEntry();
  // Without a valid entry the info line keeps its last text.
  if (entry == nullptr) return;
  info_->SetText(EntryInfoText(entry->description, entry->listed.revenue).c_str());
}

// The second page opens only after OK on the first. Cancelling it leaves page1_ already
// overwritten, which has no effect because the callers save only on true and refill both records
// before the next edit.
bool TKPiRDial::EditPages() { return RunPage<TData1Dial>(page1_) && RunPage<TData2Dial>(page2_); }

void TKPiRDial::AddEntry() {
  page1_ = {};
  page2_ = {};
  // Id 0 stands for a new entry and makes SaveEntry insert instead of update.
  if (EditPages()) SaveEntry(0);
}

void TKPiRDial::ChangeEntry() {
  const TKPiRItem* entry = FocusedEntry();
  if (entry == nullptr) return;
  // Only the id is taken from the list. The row is read again because the list lacks the address,
  // the remarks and the separate amounts.
  const long id = entry->id;
  SqlConnection& db = ProgramConnection();
  SqlStatement sql(
      db,
      "SELECT Data,Nr_dowodu,Firma,Adres,Opis,Przychod1,Przychod2,Koszt1,Koszt2,Koszt3,Koszt4,Koszt5,Inne,Uwagi FROM Kpir WHERE ID=?",
      id);
  auto row = db.Query(sql, {kUnit, __LINE__});
  if (!row) return;
  // Another station may have deleted the entry since the list was loaded; the query then succeeds
  // with no row, and the user is told instead of being given an empty form.
  if (row->RowCount() != 1 || !row->Next()) {
    Inform("^cNie można odczytać danych."_cp852);
    return;
  }
  page1_ = {DateFromSql(row->Text(0)), std::string(row->Text(1)), std::string(row->Text(2)),
            std::string(row->Text(3))};
  page2_ = {std::string(row->Text(4)), {}, std::string(row->Text(13))};
  // The amounts start at column 5 here too, as four text columns and Opis precede them; Uwagi
  // follows them as column 13.
  for (std::size_t i = 0; i < kAmountCount; ++i) page2_.amounts[i] = AmountFieldText(TextToDouble(row->CStr(5 + i)));
  if (EditPages()) SaveEntry(id);
}

void TKPiRDial::DeleteEntry() {
  const TKPiRItem* entry = FocusedEntry();
  if (entry == nullptr) return;
  // Only the fixed word is converted; the entry's texts are already in the display's code page.
  const std::string question =
      "^c" + entry->date + "^n^c" + entry->number + "^n^c" + D("Usunąć"_cp852) + " ?";
  // Any answer but yes, closing the box included, keeps the entry.
  if (MessageBox(question.c_str(), mf::kConfirmation | mf::kYesButton | mf::kNoButton) != cm::kYes) return;
  SqlConnection& db = ProgramConnection();
  SqlStatement sql(db, "DELETE FROM Kpir WHERE ID=?", entry->id);
  // After a failed delete the list is left as it is, still valid and with its focus in place.
  if (!db.Execute(sql, {kUnit, __LINE__})) return;
  LoadEntries();
  DrawAll();
  if (gScreen != nullptr) gScreen->FlushAll();
}

void TKPiRDial::SaveEntry(long id) {
  SqlConnection& db = ProgramConnection();
  auto amount = [this](std::size_t i) { return Decimals2(TextToDouble(page2_.amounts[i].c_str())); };
  // One column list serves both the insert and the update, so the two cannot drift apart. An
  // update writes all 14 columns, not just the edited ones; a column added here must therefore
  // also be read in ChangeEntry, or each change would overwrite it with nothing.
  const SqlStatement columns(
      db,
      "Data=?, Nr_dowodu=?, Firma=?, Adres=?, Opis=?, Przychod1=?, Przychod2=?, Koszt1=?, Koszt2=?, Koszt3=?, Koszt4=?, Koszt5=?, Inne=?, Uwagi=?",
      DateToSql(page1_.date), page1_.number, page1_.firm, page1_.address, page2_.description, amount(0), amount(1),
      amount(2), amount(3), amount(4), amount(5), amount(6), amount(7), page2_.remarks);
  const SqlStatement sql = id == 0 ? SqlStatement(db, "INSERT INTO Kpir SET ?", columns)
                                   : SqlStatement(db, "UPDATE Kpir SET ? WHERE ID=?", columns, id);
  if (!db.Execute(sql, {kUnit, __LINE__})) return;
  // Reading again puts the entry in its place by date. One dated outside from_ to to_ is stored
  // but does not appear in this window.
  LoadEntries();
  DrawAll();
  if (gScreen != nullptr) gScreen->FlushAll();
}

struct Period {
  std::string from, to;  // screen dates
};

// " Zakres wpisów w książce ": from the first of this month to today.
std::optional<Period> AskRange() {
  TDialog* dialog = new TDialog(TRectangle(0, 0, 52, 8), D(" Zakres wpisów w książce "_cp852).c_str());
  dialog->options |= of::kCentreX | of::kCentreY;
  TInputLine* from = WithValidator(new TDataInputLine(TRectangle(22, 2, 33, 3), 10), new TDataValidator(1));
  TInputLine* to = WithValidator(new TDataInputLine(TRectangle(39, 2, 50, 3), 10), new TDataValidator(1));
  dialog->Insert(new TStaticText(TRectangle(2, 2, 21, 3), D("Przedział czasu od:"_cp852).c_str()));
  dialog->Insert(from);
  dialog->Insert(new TStaticText(TRectangle(35, 2, 38, 3), "do:"));
  dialog->Insert(to);
  dialog->Insert(new TStaticChar(TRectangle(1, 5, 52, 6), FrameChars[frame::kHLine]));
  dialog->Insert(new TButton(TRectangle(25, 6, 36, 8), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(37, 6, 48, 8), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  SetLineText(from, FirstDayOfMonth());
  SetLineText(to, TodayText());
  dialog->FocusSubview(from);
  std::optional<Period> period;
  // The texts are copied out before the dialog, and the lines with it, is disposed of; any way out
  // but OK leaves period empty.
  if (gDeskTop->RunModal(dialog) == cm::kOK) period = Period{Text(from), Text(to)};
  dialog->DisposeObject(dialog);
  return period;
}

}  // namespace

void OpenLedger() {
  const std::optional<Period> period = AskRange();
  if (!period) return;
  TKPiRDial* window = new TKPiRDial(period->from, period->to);
  // The rows are loaded before the focus is set, because the list takes the focus only when it has
  // some. A failed load does not stop the window from opening.
  window->LoadEntries();
  window->FocusEntries();
  gDeskTop->RunModal(window);
  window->DisposeObject(window);
}

}  // namespace krx::ledger
