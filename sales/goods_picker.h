// The goods picker of a sales document and its quantity entry: the
// sellable stock of the active warehouse, the price method and rounding
// for the goods taken, and the goods chosen so far with their batch
// allocations, reserved in the database from the entry's OK.
#pragma once

#include <string>
#include <vector>

#include "app/registers/sql_listbox.h"
#include "app/toolkit/sinput_line.h"
#include "sales/reservation.h"
#include "sales/sale_lines.h"
#include "tesselkit/cluster.h"
#include "tesselkit/inputline.h"
#include "tesselkit/label.h"
#include "tesselkit/window.h"

namespace krx {

class TAddHistory;
class TFaAdd1Dial;

// The stock list (list id 9): Ctrl+R reloads without the category filter,
// Enter opens the quantity entry of the focused goods.
class TMy1ListBox : public TSQLListBox {
 public:
  TMy1ListBox(TRectangle rect, TScrollBar* bar, TFaAdd1Dial* picker);
  void HandleEvent(TEventRecord* event) override;

 private:
  TFaAdd1Dial* picker_;
};

// The chosen list: Del or Enter asks whether to remove the focused goods.
class TMy2ListBox : public TListBox {
 public:
  TMy2ListBox(TRectangle rect, TScrollBar* bar, TFaAdd1Dial* picker);
  void HandleEvent(TEventRecord* event) override;
  const char* ItemText(int index, int width) override;

 private:
  TFaAdd1Dial* picker_;
  std::string text_;
};

class TFaAdd1Dial : public TDialog {
 public:
  // `document` are the lines already on the document: the goods this
  // station holds besides the picker's own.
  TFaAdd1Dial(TRectangle rect, const char* title, const std::vector<SaleLine>* document, int station);

  void LoadStock(const std::string& condition);
  void UpdateHeader(bool redraw);
  void ChooseGoods();
  void RemoveChosen(int index);
  // The goods id of the focused stock row; 0 when the list is empty.
  long FocusedGoods() const;
  // Gives back every chosen line's reservation (the picker's cancel).
  void ReleaseChosen();
  // Gives the sale lock of a goods back when this station holds none of it.
  void ReleaseSaleLock(long goods_id);

  const std::vector<SaleLine>& Chosen() const { return chosen_; }
  // Moves the chosen lines to the caller (the picker's OK).
  std::vector<SaleLine> TakeChosen();

  void HandleEvent(TEventRecord* event) override;
  void ReleaseParts() override;

 private:
  friend class TMy2ListBox;
  std::vector<const SaleLine*> Held() const;
  const char* StockText(int index);
  void FocusStock();
  void ShowChosen();

  TMy1ListBox* stock_ = nullptr;
  TLabel* header_ = nullptr;
  TRadioButtons* method_ = nullptr;
  TRadioButtons* rounding_ = nullptr;
  TInputLine* margin_ = nullptr;
  TMy2ListBox* chosen_list_ = nullptr;
  std::vector<SaleLine> chosen_;
  const std::vector<SaleLine>* document_;
  int station_;
  std::string stock_text_;
};

// The quantity entry of one goods. Building it takes the goods' sale lock
// and checks its batches; `refused` is then set when the goods cannot be
// sold from here (the user has been told why), and the opener destroys it
// without running it.
class TDodajDial : public TDialog {
 public:
  TDodajDial(TRectangle rect, const char* title, long goods_id, int method, int rounding, double picker_margin,
             int station);

  bool refused = false;
  // Whether the refusal came after the sale lock was taken, so the opener
  // gives it back.
  bool lock_taken = false;

  // At OK: splits, prices and reserves the quantity and merges it into
  // `chosen`. False when nothing was reserved (the user has been told when
  // the stock no longer suffices).
  bool AllocateAndReserve(std::vector<SaleLine>& chosen);

  void HandleEvent(TEventRecord* event) override;

 private:
  void Build();
  void BuildPriceSection();
  void UpdateCalculator();

  long goods_id_;
  int method_;
  int rounding_;
  double picker_margin_;
  int station_;
  GoodsCard card_;
  std::vector<FreeBatch> batches_;
  std::vector<std::pair<long, double>> rates_;  // StVAT ID, Procent
  TInputLine* quantity_ = nullptr;
  TSInputLine* vat_ = nullptr;
  TAddHistory* vat_list_ = nullptr;
  TInputLine* net_price_ = nullptr;
  TInputLine* amount_ = nullptr;
  TInputLine* calc_margin_ = nullptr;
};

}  // namespace krx
