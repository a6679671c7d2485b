/*
 * Checks how error codes, VAT rates and the printer's clock become Polish display texts, and how
 * text is recoded for the printer. Rates take two steps: FiscalParseVatRates turns the server's
 * text into seven numbers and FiscalVatRatesText turns such numbers into a box, so the -1 of a
 * rate that was not read reappears there as -1%. RecodeForPrinter changes a writable,
 * zero-terminated buffer in place and keeps its length.
 */
#include <gtest/gtest.h>

#include <string>

#include "fiscal/fiscal_printer.h"
#include "tesselkit/literal.h"

TEST(FiscalTextsTest, ErrorTextPerCode) {
  struct Case {
    int code;
    const char* server;
    std::string text;
  } cases[] = {
      {0, "", "000: Operacja zakończona pomyślnie"_cp852},
      {13, "", "013: Inny/nierozpoznany błąd."_cp852},
      {98, "", "098: Blokada sprzedaży z powodu założenia zwory serwisowej"_cp852},
      {253, "", "KLI: błąd komunikacji z serwerem drukraki"_cp852},
      {255, "", "255: Nie można odczytać numeru błędu."_cp852},
      {254, "brak papieru", "254: SERV:brak papieru"},
  };
  for (const Case& c : cases) EXPECT_EQ(FiscalErrorText(c.code, c.server), c.text) << c.code;
}

TEST(FiscalTextsTest, LongServerTextIsCutAt83) {
  std::string server(120, 'x');
  std::string text = FiscalErrorText(254, server);
  EXPECT_EQ(text.size(), 83u);
  // The prefix "254: SERV:" takes 10 characters, which leaves room for 73 of the server's 120: 10
  // + 73 = 83.
  EXPECT_EQ(text, "254: SERV:" + server.substr(0, 73));
}

TEST(FiscalTextsTest, VatRatesFromTheServerText) {
  struct Case {
    const char* text;
    std::array<double, 7> rates;
  } cases[] = {
      {"22.00 7.00 3.00 0.00 100.00 101.00 101.00 ", {22, 7, 3, 0, 100, 101, 101}},
      {"22.00 7.00 3.00 0.00 100.00 ", {22, 7, 3, 0, 100, -1, -1}},
      {"", {-1, -1, -1, -1, -1, -1, -1}},
      {"brak danych", {-1, -1, -1, -1, -1, -1, -1}},
      {"22.00 x 3.00", {22, -1, -1, -1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    std::array<double, 7> rates;
    // 55 is neither an expected rate nor -1, so a slot the parser left untouched would show. In
    // "22.00 x 3.00" parsing ends at the x, and 3.00 is not taken for a later rate.
    rates.fill(55);
    FiscalParseVatRates(c.text, rates);
    EXPECT_EQ(rates, c.rates) << c.text;
  }
}

TEST(FiscalTextsTest, VatRatesBox) {
  EXPECT_EQ(FiscalVatRatesText({22, 7, 3, 0, 100, 101, 101}),
            "^cWprowadzone stawki VAT:^n A = 22%   B = 7%   C = 3%^n D = 0%   E = ZW   F = brak^n G = brak");
  // Rates never read show as -1%.
  EXPECT_EQ(FiscalVatRatesText({22, 7, 3, 0, 100, -1, -1}),
            "^cWprowadzone stawki VAT:^n A = 22%   B = 7%   C = 3%^n D = 0%   E = ZW   F = -1%^n G = -1%");
}

TEST(FiscalTextsTest, ClockBoxTakesAtMost63Characters) {
  EXPECT_EQ(FiscalClockText("2005-01-31 12:00:00"),
            "^cAktualny czas ustawiony w drukarce:^n^c2005-01-31 12:00:00");
  EXPECT_EQ(FiscalClockText(std::string(100, '9')),
            "^cAktualny czas ustawiony w drukarce:^n^c" + std::string(63, '9'));
}

TEST(FiscalTextsTest, RecodingGivesMazoviaInOnePass) {
  std::string all = "ąćęłńóśźżĄĆĘŁŃÓŚŹŻ"_cp852;
  RecodeForPrinter(all.data());
  EXPECT_EQ(all, std::string("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ"_mazovia));
  EXPECT_EQ(all, "\x86\x8d\x91\x92\xa4\xa2\x9e\xa6\xa7\x8f\x95\x90\x9c\xa5\xa3\x98\xa0\xa1");

  // Each letter's Mazovia byte is another 852 letter's byte: replacing
  // letter by letter would recode some twice.
  char chain[] = "\xe3\xa5\x86\x8d";  // Ńąć + Ź
  // E3 has to end as A5, although A5 is itself the 852 byte of ą; looking at the result a second
  // time would turn it into 86.
  RecodeForPrinter(chain);
  EXPECT_STREQ(chain, "\xa5\x86\x8d\xa0");

  std::string kept = "Mleko 2% 0.5l \xa2 \x80\xff";  // ASCII, ó (A2 in both), others
  std::string before = kept;
  RecodeForPrinter(kept.data());
  EXPECT_EQ(kept, before);
}
