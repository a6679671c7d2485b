#include "app/registers/filter_forms.h"

#include <cstdio>

#include "app/registers/record_form_fields.h"
#include "app/registers/record_forms.h"
#include "tesselkit/application.h"
#include "tesselkit/button.h"
#include "tesselkit/desktop.h"
#include "tesselkit/statictext.h"

namespace krx {

namespace {

constexpr const char* kUnit = "u_filtr";
// The table filter reads its first 20 fields only.
constexpr std::size_t kTableFilterFields = 20;
constexpr int kTableFilterValue = 50;

// The condition as text; a condition that cannot be built is reported
// once and gives no filter.
std::string ConditionText(std::string_view table, const std::vector<FormField>& fields, std::size_t limit) {
  const SqlStatement condition = FilterCondition(ProgramConnection(), table, fields, limit);
  if (!condition.ok()) {
    ReportSqlError(condition.error(), {kUnit, __LINE__});
    return {};
  }
  return condition.text();
}

// Runs a filter form modally; whatever ends it, the fields are read after.
void RunFilterForm(TDialog* dialog) {
  dialog->options |= of::kCentreX | of::kCentreY;
  if (gDeskTop != nullptr) gDeskTop->RunModal(dialog);
}

// Every column of a table but the first, typed.
class TFilterDial : public TDialog {
 public:
  TFilterDial(TRectangle rect, const char* title, std::string_view table) : TDialog(rect, title), table_(table) {
    BuildFields();
  }

  std::string BuildCondition() const {
    return ConditionText(table_, ReadFields(lines_), kTableFilterFields);
  }

 private:
  void BuildFields() {
    SqlConnection& db = ProgramConnection();
    auto res = db.Query(MetadataQuery(db, table_, "*"), {kUnit, __LINE__});
    if (!res) return;
    // The first column is the ID of every table of the system.
    for (unsigned i = 1; i < res->FieldCount() && lines_.size() < kMaxFormFields; ++i) {
      const int r = static_cast<int>(lines_.size()) + 1;
      FormLine field;
      field.name = res->Field(i).name;
      field.number = NumberColumnOf(res->Field(i));
      char label[128];
      std::snprintf(label, sizeof label, "%19s:", ColumnLabel(field.name).c_str());
      Insert(new TStaticText(TRectangle(1, r, 20, r + 1), label));
      field.line = new TSInputLine(TRectangle(21, r, 72, r + 1), kTableFilterValue);
      Insert(field.line);
      lines_.push_back(std::move(field));
    }
    bounds.b.y = static_cast<short>(lines_.size() + 1);
    auto* ok = new TButton(TRectangle(1, 1, 10, 3), "OK", cm::kOK, bf::kDefault);
    Insert(ok);
    ok->Hide();
    // Typing goes to the first field at once, not to the hidden button.
    if (!lines_.empty()) FocusSubview(lines_.front().line);
  }

  std::string table_;
  std::vector<FormLine> lines_;
};

// The listed columns; an "_ID" column is picked and tested exactly.
class TFilterDial2 : public TDialog {
 public:
  TFilterDial2(TRectangle rect, const char* title, std::string_view table, std::string_view columns)
      : TDialog(rect, title), table_(table), columns_(columns) {
    BuildFields();
  }

  std::string BuildCondition() const {
    std::vector<FormField> fields = ReadFields(lines_);
    // A pick list left empty is no condition, not ID 0.
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].pick && lines_[i].line->text[0] == '\0') fields[i].value.clear();
    }
    return ConditionText(table_, fields, fields.size());
  }

 private:
  void BuildFields() {
    SqlConnection& db = ProgramConnection();
    auto res = db.Query(MetadataQuery(db, table_, columns_), {kUnit, __LINE__});
    if (!res) return;
    for (unsigned i = 0; i < res->FieldCount() && lines_.size() < kMaxFormFields; ++i) {
      lines_.push_back(AddFieldRow(this, static_cast<int>(lines_.size()) + 1, res->Field(i), false, {}));
    }
    LoadPickLists(lines_, true);
    FinishForm(this, lines_);
  }

  std::string table_, columns_;
  std::vector<FormLine> lines_;
};

const TRectangle kFormBounds(0, 0, 74, 21);

}  // namespace

std::string AskTableFilter(std::string_view table) {
  auto* dial = new TFilterDial(kFormBounds, FormTitle(" Ustaw filtr wyszukiwania ").c_str(), table);
  RunFilterForm(dial);
  std::string condition = dial->BuildCondition();
  dial->DisposeObject(dial);
  return condition;
}

std::string AskColumnFilter(std::string_view table, std::string_view columns) {
  auto* dial = new TFilterDial2(kFormBounds, FormTitle(" Ustaw filtr wyszukiwania ").c_str(), table, columns);
  RunFilterForm(dial);
  std::string condition = dial->BuildCondition();
  dial->DisposeObject(dial);
  return condition;
}

}  // namespace krx
