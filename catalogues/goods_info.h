// " Informacje o towarach ", the window F9 opens from anywhere in krx-mg:
// the goods cards of the active warehouse and, for the focused one, its
// stock, remarks, purchase-price range over its delivery batches and the
// sale prices net and gross, optionally after a customer's discount, with
// a small margin calculator. Enter changes the card's margin, price and
// remarks.
//
// The arithmetic and the texts the window shows are free functions, so
// they can be checked without a terminal or a server. Amounts are always
// written with "." whatever the locale.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "tesselkit/window.h"

class TCheckBoxes;
class TCollection;
class TInputLine;
class TLabel;
class TStaticText;

namespace krx {

class TAdd2History;
class TSQLListBox;

// The command of the status line's F9 and of the sales menu's item.
inline constexpr std::uint16_t kCmGoodsInfo = 30062;
// The window's "~F~iltr..." button.
inline constexpr std::uint16_t kCmGoodsInfoFilter = 221;

// Opens the window modally on the desktop, or closes it when it is open
// (also from a dialog opened over it). Does nothing until a user is
// logged in and a warehouse is active.
void ShowGoodsInfo();

// The goods the window focuses when it opens next: a list of goods
// elsewhere (the sales picker) hands over the one its user is on; 0 for
// none.
void SetGoodsInfoGoods(long goods_id);

// One goods card as the window lists it.
struct GoodsInfoCard {
  long id = 0;
  std::string code;
  std::string name;  // cut to 37 characters
  std::string category;
  std::string remarks;  // "---" for NULL
  std::string unit;
  unsigned char vat = 0;  // whole percent, 0 to 255
  double margin = 0;      // percent as stored, below 0 for a sale below cost
  double price = 0;       // the set net sale price
  double stock = 0;
};

// The list's item: one card.
class TTowInfoItem : public TObject {
 public:
  GoodsInfoCard card;
};

// ---- arithmetic ----

// A percent column read as a whole number: the whole part, 0 below 0 and
// 255 above 255 (never wrapped).
unsigned char WholePercent(const char* text);

// net + vat * net / 100.
double GrossOf(double net, int vatPercent);

// The purchase prices of a goods item's batches: lowest, highest and
// their middle. A NULL (no batch) or unreadable bound counts as 0.
struct PurchasePrices {
  double lowest = 0;
  double highest = 0;
  double middle = 0;
};
PurchasePrices PurchasePricesOf(const char* lowest, const char* highest);

// The net sale price of goods bought at `purchase` sold at a margin:
// purchase * (1 + margin / 100). The sale prices its lines by it, so F9
// and the calculators show the grosze a sale would charge.
double MarginPrice(double purchase, double marginPercent);
// v less `discount` percent of it when `on`; v otherwise.
double Discounted(double v, bool on, int discount);

// ---- texts ----

// `value` with two decimals in `width` characters, right-aligned
// ("%12.2lf"), or left-aligned when `left` ("%-12.2lf"). A figure wider
// than `width` fills it with "*": its slot has no cells to spare, and the
// next slot would cut it into another number.
std::string AmountText(double value, int width, bool left = false);
// What the list's stock column shows: the stock with two decimals, or
// "<brak>" when it is 0.
std::string StockText(double stock);

// The list header of a kind (77 characters, with the "~" of the hot
// letter), in the display code page; blank for a kind without a layout.
std::string GoodsInfoHeader(unsigned kind);
// A list row of a kind; " " for a kind without a layout.
std::string GoodsInfoRow(const GoodsInfoCard& item, unsigned kind);
// What the list's type-ahead compares: the code in kind 0, else the name.
std::string GoodsInfoSearchText(const GoodsInfoCard& item, unsigned kind);
// A card's margin as stored, with its minus and without zero decimals,
// right-aligned in 3 and followed by "%" (" 25%", "-20%", "-100%",
// "12.5%"); a margin of more than 6 characters fills them with "*".
std::string MarginText(double margin);

// The value texts of the window, slots 0 to 14: stock, remarks, VAT,
// margin, the purchase prices lowest, highest and middle (net and gross
// each), the sale price at the margin and the set price (net and gross),
// and the discount ("%3d%%", or four blanks when the discount is off).
// The margin's slot takes the "%" after it and the blanks up to "cena
// ustal.", so that "-100%" shows whole.
inline constexpr int kInfoSlots = 15;
using GoodsInfoTexts = std::array<std::string, kInfoSlots>;
GoodsInfoTexts GoodsInfoValues(const GoodsInfoCard& item, const PurchasePrices& prices, bool discountOn, int discount);
// The same slots for an empty list: blanks of each slot's width.
GoodsInfoTexts EmptyGoodsInfoValues();

// The fixed rows 14 to 21 of the window's lower part, in the display
// code page (rows 19 to 21 are the left box only).
std::array<std::string, 8> GoodsInfoFrameRows();

// ---- the window ----

class TTowInfoDial : public TDialog {
 public:
  TTowInfoDial(TRectangle rect, const char* title);

  // The goods of the active warehouse under the window's filter, in the
  // order of the list kind, the remembered goods focused. A failed query
  // is reported and leaves the list as it was.
  void LoadGoods();
  // The values of the focused goods; drawn and copied to the terminal
  // with `redraw`. Not answered while the window is being built.
  void ShowInfo(bool redraw);
  // The chosen customer's discount (0 for none or a failed look-up).
  void ReadDiscount();
  void AskFilter();
  void UpdateHeader(bool redraw);

  const char* ItemText(int index);
  const char* SearchText(int index);
  // The focused goods; null when the list is empty.
  const GoodsInfoCard* FocusedCard() const;
  // The ID of the focused goods; 0 when the list is empty.
  long FocusedId() const;
  int GoodsCount() const;
  TSQLListBox* GoodsList() const { return list_; }

  void HandleEvent(TEventRecord* event) override;
  void ReleaseParts() override;

 private:
  void FillCustomers();
  void FocusList();
  void ShowCalculator();

  bool built_ = false;
  bool discount_on_ = false;
  unsigned char discount_ = 0;
  std::string filter_;
  std::string row_text_;

  TLabel* header_ = nullptr;
  TSQLListBox* list_ = nullptr;
  TCollection* items_ = nullptr;  // TTowInfoItem; the list box's data
  std::array<TStaticText*, kInfoSlots> values_{};
  TInputLine* amount_ = nullptr;
  TInputLine* margin_ = nullptr;
  TStaticText* calc_net_ = nullptr;
  TStaticText* calc_gross_ = nullptr;
  TInputLine* customer_ = nullptr;
  TCheckBoxes* rabat_ = nullptr;
  TAdd2History* customers_ = nullptr;
};

}  // namespace krx
