/*
 * Stores table rows and writes them as framed lines, page by page, with optional sums. AddRow
 * checks values against the column kinds and appends them to one flat cell list. Write sends the
 * column header, the rows and the closing lines to the sink, asking it after each row whether the
 * page is full. Writing a row also adds to the page sums, and WriteClosing moves those into the
 * running totals, so rows and closings must go out in order, once each.
 */
#include "tesselkit/table.h"

#include <algorithm>
#include <cstdio>

#include "tesselkit/column.h"
#include "tesselkit/money.h"
#include "tesselkit/numtext.h"

namespace {

// Frame roles, indexing the rows of kFrames.
enum Role { kV, kTopRight, kBottomLeft, kTeeUp, kTeeDown, kTeeRight, kH, kCross, kBottomRight,
            kTopLeft, kTeeLeft, kRoleCount };

// Set 0: the line characters of code page 852; set 1: plain ASCII; set 2:
// the codes of the xterm frame map, which the display turns into lines.
constexpr unsigned char kFrames[3][kRoleCount] = {
    {0xB3, 0xBF, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xD9, 0xDA, 0xB4},
    {'|', '+', '+', '+', '+', '+', '-', '+', '+', '+', '+'},
    {0x85, 0x8C, 0x83, 0x8B, 0x8E, 0x87, 0x8A, 0x8F, 0x89, 0x86, 0x8D},
};

// The rules around the sum lines: [set][variant] of left end, filling,
// boundary at line position 15 or later, boundary under the label (the
// first 15 positions), right end.
constexpr unsigned char kSumRules[3][2][5] = {
    {{0xC3, 0xC4, 0xC5, 0xC1, 0xB4}, {0xC0, 0xC4, 0xC1, 0xC4, 0xD9}},
    {{'+', '-', '+', '+', '+'}, {'+', '-', '-', '-', '+'}},
    {{0x87, 0x8A, 0x8F, 0x8B, 0x8D}, {0x83, 0x8A, 0x8B, 0x8A, 0x89}},
};

// The sum lines' labels cover line positions up to 14.
constexpr int kLabelEnd = 15;

char Frame(int mode, Role role) {
  // An unknown mode falls back to set 0.
  if (mode < 0 || mode > 2) mode = 0;
  return static_cast<char>(kFrames[mode][role]);
}

// The integer kinds are not summed, even in a column flagged for sums.
bool IsSummable(std::uint8_t kind) {
  return kind == kCellDouble || kind == kCellDoubleOrBlank || kind == kCellSeparated ||
         kind == kCellSeparatedOrBlank || kind == kCellMoney;
}

std::string Pad(const std::string& text, int width, std::uint8_t alignment) {
  // A text already as wide as the column comes back whole, so the result may be wider than width.
  if (static_cast<int>(text.size()) >= width) return text;
  const std::string blanks(width - text.size(), ' ');
  return alignment == kAlignLeft ? text + blanks : blanks + text;
}

// Writes text into line from position pos, growing the line with blanks.
void Overlay(std::string& line, std::size_t pos, const std::string& text) {
  if (line.size() < pos + text.size()) line.resize(pos + text.size(), ' ');
  line.replace(pos, text.size(), text);
}

}  // namespace

// The caller gets an unowned element to pass as next or to a TTable, which deletes the whole chain
// in ReleaseParts. Width is kept in 8 bits: 300 would become 44.
TTableColumn* NewTableColumn(const char* title, int kind, int width, int alignment,
                             TTableColumn* next) {
  auto* column = new TTableColumn;
  column->title = title ? title : "";
  column->kind = static_cast<std::uint8_t>(kind);
  column->width = static_cast<std::uint8_t>(width);
  column->alignment = static_cast<std::uint8_t>(alignment);
  column->next = next;
  return column;
}

TTable::TTable(TTableColumn* columns, const char* headerText, const char* footerText)
    : chain_(columns), header_(headerText ? headerText : ""), footer_(footerText ? footerText : "") {
  // columns_ only points into the chain and stops at kMaxTableColumns, the bound of the sum arrays
  // as well. Columns past it are ignored in the output but still freed with the chain.
  for (const TTableColumn* c = chain_; c && columns_.size() < kMaxTableColumns; c = c->next) {
    columns_.push_back(c);
  }
}

void TTable::ReleaseParts() {
  while (chain_) {
    TTableColumn* next = chain_->next;
    delete chain_;
    chain_ = next;
  }
  // These pointers refer to the columns just deleted, so they must go too.
  columns_.clear();
  cells_.clear();
  TObject::ReleaseParts();
}

bool TTable::AddRow(std::initializer_list<TCellValue> values) {
  using Type = TCellValue::Type;
  if (values.size() != columns_.size() || columns_.empty()) return false;
  // The row is built aside and appended only when every value fits its column, so a refused row
  // leaves the table unchanged.
  std::vector<Cell> row(values.size());
  std::size_t i = 0;
  for (const TCellValue& value : values) {
    Cell& cell = row[i];
    switch (columns_[i++]->kind) {
      case kCellNone:
        break;
      case kCellLong:
      case kCellLongOrBlank:
        if (value.type() != Type::Integer) return false;
        cell.integer = static_cast<std::int32_t>(value.integer());
        break;
      case kCellDouble:
      case kCellDoubleOrBlank:
      case kCellSeparated:
      case kCellSeparatedOrBlank:
        // Whole numbers are accepted for the real kinds and converted; the money kind below takes
        // only money or real values.
        if (value.type() == Type::Real) {
          cell.real = value.real();
        } else if (value.type() == Type::Integer) {
          cell.real = static_cast<double>(value.integer());
        } else {
          return false;
        }
        break;
      case kCellDate:
        if (value.type() != Type::Date) return false;
        cell.date = value.date();
        break;
      case kCellText:
        if (value.type() != Type::Text) return false;
        cell.text = value.text() ? value.text() : "";
        break;
      case kCellMoney:
        if (value.type() == Type::Money) {
          cell.money = value.money();
        } else if (value.type() == Type::Real) {
          cell.money.Set(value.real());
        } else {
          return false;
        }
        break;
      default:
        break;
    }
  }
  // Cells lie row after row: with 4 columns, row 2, column 1 is cells_[9]. A partial row would
  // shift all later ones.
  cells_.insert(cells_.end(), std::make_move_iterator(row.begin()),
                std::make_move_iterator(row.end()));
  return true;
}

int TTable::RowCount() const {
  return columns_.empty() ? 0 : static_cast<int>(cells_.size() / columns_.size());
}

void TTable::SetSumColumns(std::initializer_list<int> columns) {
  for (int column : columns) {
    // Numbers outside the table are ignored, and earlier flags stay set, so calls add up.
    if (column >= 0 && column < ColumnCount()) sumFlags_[column] = true;
  }
}

bool TTable::IsSumColumn(int column) const {
  return column >= 0 && column < ColumnCount() && sumFlags_[column];
}

bool TTable::HasSumColumns() const {
  return std::any_of(sumFlags_, sumFlags_ + ColumnCount(), [](bool f) { return f; });
}

void TTable::SetMargin(int blanks) { margin_ = std::clamp(blanks, 0, 80); }

std::string TTable::CellText(const TTableColumn& column, const Cell& cell) const {
  char buffer[64];
  switch (column.kind) {
    case kCellLong:
      std::snprintf(buffer, sizeof buffer, "%ld", cell.integer);
      return buffer;
    case kCellLongOrBlank:
      if (cell.integer == 0) return " ";
      std::snprintf(buffer, sizeof buffer, "%ld", cell.integer);
      return buffer;
    case kCellDouble:
      return Fixed2(cell.real);
    case kCellDoubleOrBlank:
      return cell.real == 0 ? " " : Fixed2(cell.real);
    case kCellSeparated:
      return SeparateThousands(Fixed2(cell.real));
    case kCellSeparatedOrBlank:
      return cell.real == 0 ? " " : SeparateThousands(Fixed2(cell.real));
    case kCellMoney: {
      const double value = cell.money.ToDouble();
      return value == 0 ? " " : Fixed2(value);
    }
    case kCellText:
      return cell.text.empty() ? " " : cell.text;
    case kCellDate:
      // Year 0 means no date and gives ten blanks, as wide as a date such as 2000.01.31. Months 13
      // and 14 are not calendar months but markers, with ten-character labels of their own.
      if (cell.date.year == 0) return std::string(10, ' ');
      if (cell.date.month == 13) return "Zamkn.Roku";
      if (cell.date.month == 14) return "Specjalne.";
      if (cell.date.month > 14) return "";
      std::snprintf(buffer, sizeof buffer, "%4d.%02d.%02d", cell.date.year, cell.date.month,
                    cell.date.day);
      return buffer;
    default:
      return "";
  }
}

void TTable::AddToPageSum(int column, const Cell& cell) {
  const std::uint8_t kind = columns_[column]->kind;
  if (!sumFlags_[column] || !IsSummable(kind)) return;
  // Money cells keep their value in money and the other summable kinds in real, so the kind
  // decides which field to add.
  if (kind == kCellMoney) {
    pageSums_[column] += cell.money;
  } else {
    pageSums_[column] += cell.real;
  }
}

std::string TTable::EdgeRule(char left, char fill, char boundary, char right) const {
  std::string line = MarginText();
  line += left;
  for (const TTableColumn* column : columns_) {
    line.append(column->width, fill);
    line += boundary;
  }
  // Each column adds its filling and a boundary, and the last boundary is then replaced by the
  // right end: widths 3 and 2 in plain ASCII give "+---+--+".
  if (!columns_.empty()) line.back() = right;
  return line;
}

std::string TTable::SumRule(int mode, int variant) const {
  if (mode < 0 || mode > 2) mode = 0;
  const unsigned char* r = kSumRules[mode][variant];
  std::string line = MarginText();
  line += static_cast<char>(r[0]);
  for (const TTableColumn* column : columns_) {
    line.append(column->width, static_cast<char>(r[1]));
    // The line's size is the position the boundary will take. With no margin and widths 6, 10 and
    // 8 the boundaries fall at 7, under the label, and at 18, past it; the third is replaced by
    // the right end.
    const bool underLabel = static_cast<int>(line.size()) < kLabelEnd;
    line += static_cast<char>(underLabel ? r[3] : r[2]);
  }
  if (!columns_.empty()) line.back() = static_cast<char>(r[4]);
  return line;
}

void TTable::WriteColumnHeader(TTableSink& sink, bool roomCheck) {
  const int mode = sink.FrameMode();
  // Ten lines hold the three heading lines, one row, the five closing lines and a footer line;
  // without sums the closing is one line and six are enough. This avoids a heading left alone at
  // the foot of a page.
  if (roomCheck && sink.LinesLeft() < (HasSumColumns() ? 10 : 6)) {
    sink.BreakPage();
    if (!header_.empty()) sink.WriteTableLine(header_, false);
  }
  sink.WriteTableLine(EdgeRule(Frame(mode, kTopLeft), Frame(mode, kH), Frame(mode, kTeeDown),
                               Frame(mode, kTopRight)),
                      true);

  // A title longer than its column runs on until the next rule and title
  // cover it; where they do not reach, it shows through.
  std::string titles = MarginText();
  titles += Frame(mode, kV);
  std::size_t pos = titles.size();
  for (const TTableColumn* column : columns_) {
    Overlay(titles, pos, column->title);
    // With width 4 the title "Amount" loses its "n" to this rule, and its "t" to the next title if
    // that has any text.
    Overlay(titles, pos + column->width, std::string(1, Frame(mode, kV)));
    pos += column->width + 1;
  }
  sink.WriteTableLine(titles, true);

  sink.WriteTableLine(EdgeRule(Frame(mode, kTeeRight), Frame(mode, kH), Frame(mode, kCross),
                               Frame(mode, kTeeLeft)),
                      true);
}

void TTable::WriteRow(TTableSink& sink, std::size_t row) {
  const char rule = Frame(sink.FrameMode(), kV);
  std::string line = MarginText();
  const Cell* cells = &cells_[row * columns_.size()];
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const TTableColumn& column = *columns_[i];
    line += rule;
    // A text is cut to its column; a number is never cut, as a shortened
    // amount would read as a wrong one.
    const std::string text = CellText(column, cells[i]);
    if (column.kind == kCellText) {
      AppendColumn(line, text, column.width, column.alignment == kAlignLeft ? ColumnAlign::kLeft : ColumnAlign::kRight);
    } else {
      // A number wider than its column pushes the rest of the line to the right.
      line += Pad(text, column.width, column.alignment);
    }
    AddToPageSum(static_cast<int>(i), cells[i]);
  }
  line += rule;
  sink.WriteTableLine(line, true);
}

std::string TTable::SumLine(int mode, const TKwota* sums, const char* label) const {
  const char rule = Frame(mode, kV);
  std::string line = MarginText();
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const TTableColumn& column = *columns_[i];
    line += rule;
    line += sumFlags_[i] ? Pad(sums[i].ToText(), column.width, column.alignment)
                         : std::string(column.width, ' ');
  }
  line += rule;
  // The label goes in last, over whatever the first columns hold, so a sum within its fifteen
  // characters is hidden. All three labels have the same length and cover the same cells.
  Overlay(line, margin_ + 1, label);
  return line;
}

void TTable::WriteClosing(TTableSink& sink) {
  const int mode = sink.FrameMode();
  if (!HasSumColumns()) {
    sink.WriteTableLine(EdgeRule(Frame(mode, kBottomLeft), Frame(mode, kH), Frame(mode, kTeeUp),
                                 Frame(mode, kBottomRight)),
                        true);
    return;
  }
  sink.WriteTableLine(SumRule(mode, 0), true);
  sink.WriteTableLine(SumLine(mode, runningTotals_, "Z przeniesienia"), true);
  sink.WriteTableLine(SumLine(mode, pageSums_, "Na stronie     "), true);
  // This step must stand between the second and third sum lines. With 100 on the first page and 50
  // on the second, the second page shows 100 brought forward, 50 on the page and, after the
  // addition, 150 in total. Clearing the page sum lets the next page start from zero.
  for (int i = 0; i < ColumnCount(); ++i) {
    if (!sumFlags_[i]) continue;
    runningTotals_[i] += pageSums_[i];
    pageSums_[i] = TKwota();
  }
  sink.WriteTableLine(SumLine(mode, runningTotals_, "Razem          "), true);
  sink.WriteTableLine(SumRule(mode, 1), true);
}

void TTable::Write(TTableSink& sink, bool paging, bool framingTexts) {
  if (framingTexts && !header_.empty()) sink.WriteTableLine(header_, false);
  WriteColumnHeader(sink, paging);

  // Sums left from an earlier Write are cleared, so the same table can be written again.
  for (int i = 0; i < kMaxTableColumns; ++i) {
    runningTotals_[i] = TKwota();
    pageSums_[i] = TKwota();
  }
  const std::size_t rows = RowCount();
  // The number of lines WriteClosing needs: two rules and three sum lines, or a single rule.
  const int reserve = HasSumColumns() ? 5 : 1;
  // Tells whether the last row written already ended its page, so the frame is not closed twice. A
  // table without rows leaves it false and still gets its closing lines.
  bool closed = false;
  for (std::size_t row = 0; row < rows; ++row) {
    WriteRow(sink, row);
    closed = false;
    if (!paging || !sink.PageFilled(reserve)) continue;
    WriteClosing(sink);
    if (!footer_.empty()) sink.WriteTableLine(footer_, false);
    sink.EndPage();
    closed = true;
    // A new page is opened only when another row follows, so a last row that fills the page leaves
    // no empty table behind it.
    if (row + 1 < rows) {
      sink.WritePageHeader();
      if (!header_.empty()) sink.WriteTableLine(header_, false);
      // The page has just begun, so no room check is made.
      WriteColumnHeader(sink, false);
    }
  }
  if (!closed) WriteClosing(sink);
  if (framingTexts && !footer_.empty()) sink.WriteTableLine(footer_, false);
}
