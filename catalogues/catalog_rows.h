// The list lines and column headers of the small catalogues (categories,
// VAT rates, payment methods, services, company options) and the query a
// filter condition gives. Pure texts, so they can be checked without a
// server or a screen.
//
// Column values come in as the server gives them (NULL as an empty text)
// and go out unchanged; the results are in the display code page and use
// the frame's vertical line (FrameChars) between columns.
#pragma once
#include <string>
#include <string_view>

namespace krx {

// Categories: "%-50s" of Nazwa.
std::string CategoryRow(std::string_view name);

// VAT rates: the header over the list and "%-10s │ %s │ %s" of Nazwa, Kod
// (a blank when empty) and Procent.
std::string VatRatesHeader();
std::string VatRateRow(std::string_view name, std::string_view code, std::string_view percent);

// Payment methods: Nazwa as it is.
std::string PaymentMethodRow(std::string_view name);

// Services, by list kind (0 by code, 1 by name): the header padded to 72
// characters (a blank one for any other kind), and the row with the name
// cut to 37 characters and the price "zł za" the unit. A kind other than 1
// is laid out as kind 0.
std::string ServicesHeader(unsigned kind);
std::string ServiceRow(unsigned kind, std::string_view code, std::string_view name, std::string_view price,
                       std::string_view unit);

// Company options: "%-20s │ %s" of Tytul and Wart.
std::string OptionRow(std::string_view title, std::string_view value);

// `select` with " WHERE <condition>" when there is a condition, then
// " ORDER BY Nazwa". The condition is SQL the filter form built.
std::string OrderedByName(std::string_view select, std::string_view condition = {});

}  // namespace krx
