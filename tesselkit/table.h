#pragma once
// TTable: the ruled table of a printed report. A table is a chain of
// columns (title, kind of value, width, alignment) and rows appended one at
// a time; the printer manager (tesselkit/prnmgr.h) owns it once added and
// lays it out inside its page model: a framed column header, one line per
// row, and at the end of each page either a closing rule or, when some
// columns are summed, the three sum lines "Z przeniesienia" (brought
// forward), "Na stronie" (this page) and "Razem" (running total).
//
//   TTableColumn* c = NewTableColumn("Kwota", kCellDouble, 12, kAlignRight, nullptr);
//   c = NewTableColumn("Nazwa", kCellText, 30, kAlignLeft, c);
//   auto* table = new TTable(c, nullptr, nullptr);
//   table->AddRow({"Pozycja 1", 1.25});
//   table->SetSumColumns({1});
//   report.AddTable(table);

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "tesselkit/money.h"
#include "tesselkit/object.h"
#include "tesselkit/packed_date.h"

// Kinds of value: what a cell holds and how it is shown.
enum : std::uint8_t {
  kCellNone = 0,            // no value; the cell shows blanks
  kCellLong = 1,            // "%ld", 0 shows "0"
  kCellDouble = 2,          // "%.2lf", summed
  kCellDate = 3,            // "YYYY.MM.DD"; year 0 blank, month 13/14 the closing entries
  kCellText = 4,            // the text, cut to the width; empty shows " "
  kCellLongOrBlank = 5,     // "%ld", 0 shows " "
  kCellDoubleOrBlank = 6,   // "%.2lf", 0 shows " ", summed
  kCellSeparated = 7,       // "%.2lf" with thousands separators, summed
  kCellSeparatedOrBlank = 8,// as 7, 0 shows " ", summed
  kCellMoney = 9,           // a TKwota, "%.2lf", 0 shows " ", summed
};

// Alignment 2 pads at the right; any other value pads at the left.
constexpr std::uint8_t kAlignRight = 1;
constexpr std::uint8_t kAlignLeft = 2;

constexpr int kMaxTableColumns = 20;

struct TTableColumn {
  std::string title;
  std::uint8_t kind = 0;
  std::uint8_t width = 0;
  std::uint8_t alignment = 0;
  TTableColumn* next = nullptr;
};

// A column with a copy of the title, chained in front of `next`; callers
// build the chain from the last column backwards. The table that takes the
// chain frees it.
TTableColumn* NewTableColumn(const char* title, int kind, int width, int alignment,
                             TTableColumn* next);

// One value handed to AddRow. Numbers, texts, dates and money each keep
// their own type, so a value can be checked against its column's kind.
class TCellValue {
 public:
  enum class Type { Integer, Real, Text, Date, Money };
  TCellValue(int value) : type_(Type::Integer), integer_(value) {}
  TCellValue(long value) : type_(Type::Integer), integer_(value) {}
  TCellValue(double value) : type_(Type::Real), real_(value) {}
  TCellValue(const char* text) : type_(Type::Text), text_(text) {}
  TCellValue(const std::string& text) : type_(Type::Text), text_(text.c_str()) {}
  TCellValue(TPackedDate date) : type_(Type::Date), date_(date) {}
  TCellValue(const TKwota& money) : type_(Type::Money), money_(money) {}

  Type type() const { return type_; }
  long integer() const { return integer_; }
  double real() const { return real_; }
  const char* text() const { return text_; }
  TPackedDate date() const { return date_; }
  const TKwota& money() const { return money_; }

 private:
  Type type_;
  long integer_ = 0;
  double real_ = 0;
  const char* text_ = nullptr;
  TPackedDate date_{};
  TKwota money_;
};

// Where a table writes its lines: the printer manager's page model.
class TTableSink {
 public:
  // Writes one finished line; `counted` lines advance the current line.
  virtual void WriteTableLine(const std::string& line, bool counted) = 0;
  // Lines per page minus the current line.
  virtual int LinesLeft() const = 0;
  // Whether the current line has reached lines per page minus the page
  // footer lines minus `reserve`.
  virtual bool PageFilled(int reserve) const = 0;
  // Fills the page, ends it and starts the next with its page header.
  virtual void BreakPage() = 0;
  // Ends the page where it stands (page footer, next page file).
  virtual void EndPage() = 0;
  virtual void WritePageHeader() = 0;
  // 0 code page 852 line characters, 1 plain ASCII, 2 the xterm frame codes.
  virtual int FrameMode() const = 0;

 protected:
  ~TTableSink() = default;
};

class TTable : public TObject {
 public:
  // Takes the column chain over (at most 20 columns; further ones are
  // freed and not shown) and copies both texts; an empty text counts as
  // none.
  TTable(TTableColumn* columns, const char* headerText, const char* footerText);

  // Appends one row: exactly one value per column, in column order, of the
  // column's kind (an integer for kinds 1 and 5; a number for 2 and 6 to 8;
  // a date for 3; a text for 4; money or a number for 9; a kind 0 column
  // takes any value and ignores it). A row with the wrong number of values
  // or a value of the wrong type is refused: false, nothing appended.
  bool AddRow(std::initializer_list<TCellValue> values);

  // Marks the columns (numbered from 0) as summed; numbers outside the
  // table are ignored.
  void SetSumColumns(std::initializer_list<int> columns);
  bool IsSumColumn(int column) const;
  bool HasSumColumns() const;
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  int RowCount() const;
  // Blanks before every table line; values above 80 become 80.
  void SetMargin(int blanks);
  int Margin() const { return margin_; }
  std::string MarginText() const { return std::string(margin_, ' '); }

  // Writes the table. With `paging` the page ends inside the table when it
  // fills, with the table's footer and header texts around the break; with
  // `framingTexts` the header text also precedes the table and the footer
  // text follows it. Rows are read, not consumed: every writing clears the
  // sums and starts afresh.
  void Write(TTableSink& sink, bool paging, bool framingTexts);

  void ReleaseParts() override;

 private:
  struct Cell {
    long integer = 0;
    double real = 0;
    TPackedDate date{};
    TKwota money;
    std::string text;
  };

  std::string CellText(const TTableColumn& column, const Cell& cell) const;
  void AddToPageSum(int column, const Cell& cell);
  void WriteColumnHeader(TTableSink& sink, bool roomCheck);
  void WriteRow(TTableSink& sink, std::size_t row);
  void WriteClosing(TTableSink& sink);
  std::string SumLine(int mode, const TKwota* sums, const char* label) const;
  std::string EdgeRule(char left, char fill, char boundary, char right) const;
  std::string SumRule(int mode, int variant) const;

  TTableColumn* chain_ = nullptr;
  std::vector<const TTableColumn*> columns_;
  std::vector<Cell> cells_;  // row after row, ColumnCount() cells each
  std::string header_;
  std::string footer_;
  TKwota runningTotals_[kMaxTableColumns];
  TKwota pageSums_[kMaxTableColumns];
  bool sumFlags_[kMaxTableColumns] = {};
  int margin_ = 0;
};
