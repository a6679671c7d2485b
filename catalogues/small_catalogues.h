// The small catalogues of a company database as register windows: goods
// categories, VAT rates, payment methods and services (the "Katalogi"
// menu) and the company options (System / Konfiguracja / Opcje). Each
// opener runs its register modally on the desktop and returns when it
// closes; rows are added, changed, filtered and deleted through the
// generic forms, and a row another table still refers to is not deleted.
#pragma once

namespace krx {

// " Kategorie towarów ": Kategoria, deleted only while no goods card uses it.
void ShowCategories();

// " Stawki VAT ": StVAT, deleted only while no goods card, goods received,
// invoice service line, service or goods issued uses it.
void ShowVatRates();

// " Sposoby zapłaty ": Zaplata, deleted only while no invoice or goods
// received names it.
void ShowPaymentMethods();

// " Usługi ": Uslugi, listed by code or by name (F11, kept per user), deleted
// only while no invoice service line names it. Also opened from the sales
// document.
void ShowServices();

// " Główne parametry programu ": the Opcje rows; only their value can be
// changed, none added or removed.
void ShowOptions();

}  // namespace krx
