// The sales document of krx-mg: the VAT invoice and the retail receipt.
// One dialog edits both; goods put on it stay reserved in the database
// until the issue consumes them or a way out gives them back.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/registers/pick_lists.h"
#include "app/toolkit/sinput_line.h"
#include "sales/issue.h"
#include "sales/sale_lines.h"
#include "tesselkit/cluster.h"
#include "tesselkit/listbox.h"
#include "tesselkit/statictext.h"
#include "tesselkit/window.h"

namespace krx {

// The menu's opener of both documents (commands 30011 and 30051).
void IssueSalesDocument(SaleKind kind);

class TFaktDial;

// One row of the customer's unpaid invoices, in the `width` cells its list
// shows: the number, the sale date, the unpaid amount and "zł". A row too
// wide for them gives up whole parts, never digits: first the blanks before
// the amount, then "zł", then the date. An overdue invoice is marked by "!"
// in the number's leading blank, or before a number that has none.
std::string UnpaidInvoiceRow(long number, std::string_view symbol, std::string_view index, std::string_view sale_date,
                             double amount, bool overdue, std::size_t width);

// The document's lines with the customer's discount applied while on.
// The window closes with OK only while `fits` says its total can be
// stored: the OK button ends the window inside the dialog's own handling,
// so the refusal lives where every way of closing asks.
class TFaListBox : public TListBox {
 public:
  TFaListBox(TRectangle rect, TScrollBar* bar, const std::vector<SaleLine>* lines, std::function<bool()> fits);
  void SetDiscount(bool on, double percent);
  const char* ItemText(int index, int width) override;
  int CanClose(std::uint16_t command) override;

 private:
  const std::vector<SaleLine>* lines_;
  std::function<bool()> fits_;
  bool discount_on_ = false;
  double discount_percent_ = 0;
  std::string text_;
};

class TFaktDial : public TDialog {
 public:
  TFaktDial(TRectangle rect, const char* title, SaleKind kind, int station);

  SaleKind kind() const { return kind_; }
  const std::vector<SaleLine>& lines() const { return lines_; }

  void AddGoods();
  void AddService();
  void ChangeLinePrice();
  void DeleteLine();
  void EnterSingleLine();
  void UpdateTotals();
  // Stores the confirmed document (and registers a receipt); the new row
  // id, or 0 when nothing was issued or the receipt was not registered.
  long IssueDocument();
  // Gives back every goods line's reservation (a cancel, or an issue that
  // stored nothing).
  void ReleaseReservations();
  void WarnMinimumStock();

  void HandleEvent(TEventRecord* event) override;

 private:
  // Whether the document with `lines` has a gross total the database can
  // hold; tells the user when not.
  bool TotalsFit(const std::vector<SaleLine>& lines) const;
  void LoadCustomers();
  // The picked customer's discount; false, with the customer line emptied,
  // when the customer is refused for a discount past its bounds.
  bool LoadCustomerDiscount();
  void ShowUnpaidInvoices();
  void ShowLines();

  SaleKind kind_;
  int station_;
  bool discount_on_ = false;
  double discount_percent_ = 0;
  std::vector<SaleLine> lines_;
  SingleLineRecord single_;
  TStaticText* count_text_ = nullptr;
  TStaticText* net_text_ = nullptr;
  TStaticText* gross_text_ = nullptr;
  TInputLine* issue_date_ = nullptr;
  TInputLine* sale_date_ = nullptr;
  TSInputLine* payment_ = nullptr;
  TAddHistory* payments_ = nullptr;
  TSInputLine* customer_ = nullptr;
  TAdd2History* customers_ = nullptr;
  TCheckBoxes* rabat_ = nullptr;
  TFaListBox* list_ = nullptr;
  TSInputLine* remarks_ = nullptr;
  TSInputLine* receiver_ = nullptr;
};

}  // namespace krx
