/*
 * Checks the header and row texts of the small catalogue registers, and the SQL text that sorts
 * them, by comparing plain strings. The fixture sets the global display encoding and the frame
 * characters before each test, and the texts with Polish letters or bars are compared with
 * literals recoded to the display's bytes. Most cases go through tables that pair a label with a
 * result and its expected text, so one mismatch does not hide the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "catalogues/catalog_rows.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/literal.h"

namespace krx {
namespace {

// Encoding and frame characters are globals, so SetUp sets both anew for each test. The encoding
// comes first because FillFrameChars takes its value; the ISO test changes both and relies on the
// next SetUp to bring them back.
class SmallCatalogueTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    gEncoding = 2;
    FillFrameChars(gEncoding, false);
  }
};

struct TextCase {
  const char* what;
  std::string got;
  const char* want;
};

void ExpectAll(const std::vector<TextCase>& cases) {
  for (const auto& c : cases) EXPECT_EQ(c.got, std::string(c.want)) << c.what;
}

TEST_F(SmallCatalogueTexts, HeadersLineUpWithTheirRows) {
  ExpectAll({
      {"VAT", VatRatesHeader(), " Opis       │Kod│ Stawka procentowa"_cp852},
      {"services by code", ServicesHeader(0),
       "KOD          │Nazwa                                │ Cena               "_cp852},
      {"services by name", ServicesHeader(1),
       "Nazwa                                │KOD          │ Cena               "_cp852},
      {"services, unknown kind", ServicesHeader(2), "                                                                        "},
  });
  // Both layouts add up to 72 cells: 13 for the code, 37 for the name, 20 for the price and two
  // bars. An unknown kind gives the same width in blanks.
  for (unsigned kind : {0u, 1u, 9u}) EXPECT_EQ(ServicesHeader(kind).size(), 72u) << kind;
}

TEST_F(SmallCatalogueTexts, RowsOfEveryRegister) {
  // The cut to 37 falls on the blank after "gazowej", so the row shows that blank and then the
  // bar.
  const std::string name40 = "Przegląd okresowy instalacji gazowej w l"_cp852;  // 40 characters
  ExpectAll({
      {"category padded to 50", CategoryRow("Napoje"),
       "Napoje                                            "},
      {"category longer than 50 cut", CategoryRow(std::string(55, 'x')), "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
      {"VAT", VatRateRow("22%", "A", "22.00"), "22%        │ A │ 22.00"_cp852},
      {"VAT without a code", VatRateRow("zw.", "", "0.00"), "zw.        │   │ 0.00"_cp852},
      {"VAT name of 10", VatRateRow("0123456789", "Z", "0.00"), "0123456789 │ Z │ 0.00"_cp852},
      {"payment method as it is", PaymentMethodRow("Gotówka"_cp852), "Gotówka"_cp852},
      {"service by code", ServiceRow(0, "U1", "Montaż"_cp852, "12.50", "szt"),
       "U1           │Montaż                               │ 12.50 zł za szt"_cp852},
      {"service by name", ServiceRow(1, "U1", "Montaż"_cp852, "12.50", "szt"),
       "Montaż                               │U1           │ 12.50 zł za szt"_cp852},
      {"service name cut to 37", ServiceRow(0, "G", name40, "100.00", "godz"),
       "G            │Przegląd okresowy instalacji gazowej │ 100.00 zł za godz"_cp852},
      {"service of another kind by code", ServiceRow(7, "U1", "M", "1.00", "kg"),
       "U1           │M                                    │ 1.00 zł za kg"_cp852},
      {"option", OptionRow("Indeks dokumentów"_cp852, "IDX"), "Indeks dokumentów    │ IDX"_cp852},
      {"option, empty value", OptionRow("Nazwa firmy", ""), "Nazwa firmy          │ "_cp852},
  });
}

TEST_F(SmallCatalogueTexts, ServiceRowUnderIsoDisplay) {
  // The builder has to write "zł" in the current display's bytes: ł is 0x88 in CP852 and 0xB3 in
  // ISO 8859-2. Only the tail is searched, which leaves the bars out of this check.
  gEncoding = 4;
  FillFrameChars(gEncoding, false);
  const std::string row = ServiceRow(0, "U1", "M", "1.00", "kg");
  EXPECT_NE(row.find(" 1.00 zł za kg"_iso88592), std::string::npos) << row;
}

TEST_F(SmallCatalogueTexts, FilterGoesBeforeTheOrder) {
  // A filter goes in unchanged after WHERE, its own AND included; without a filter the word WHERE
  // is left out too.
  ExpectAll({
      {"plain", OrderedByName("SELECT ID,Nazwa FROM Kategoria"), "SELECT ID,Nazwa FROM Kategoria ORDER BY Nazwa"},
      {"categories", OrderedByName("SELECT ID,Nazwa FROM Kategoria", "Kategoria.Nazwa LIKE \"%nap%\""),
       "SELECT ID,Nazwa FROM Kategoria WHERE Kategoria.Nazwa LIKE \"%nap%\" ORDER BY Nazwa"},
      {"VAT", OrderedByName("SELECT ID,Nazwa,Kod,Procent FROM StVAT", "StVAT.Kod LIKE \"%A%\""),
       "SELECT ID,Nazwa,Kod,Procent FROM StVAT WHERE StVAT.Kod LIKE \"%A%\" ORDER BY Nazwa"},
      {"payment", OrderedByName("SELECT ID,Nazwa FROM Zaplata", "Zaplata.Nazwa LIKE \"%g%\" AND Zaplata.Kasa LIKE \"%T%\""),
       "SELECT ID,Nazwa FROM Zaplata WHERE Zaplata.Nazwa LIKE \"%g%\" AND Zaplata.Kasa LIKE \"%T%\" ORDER BY Nazwa"},
  });
}

}  // namespace
}  // namespace krx
