/*
 * Holds the two constant sets of statements and texts that let the same voucher code serve both
 * tables; KindOf returns a reference to one of them, valid for the whole run. The initialisers are
 * positional, so their order must follow the struct: two swapped texts would still compile.
 */
#include "cash/voucher_kind.h"

#include "tesselkit/literal.h"

namespace krx {

namespace {

constexpr const char* kNotStored = "^cDane NIE zostały zapisane!"_cp852;

// The label's right edge is its left edge, 2, plus the text without its tildes: "Od kogo:" has 8
// characters, which gives 10. In the page title "%%" becomes a single "%" when formatted, as the
// printout's font marks need.
const VoucherKind kKP = {
    "KP", "u_kp", "Odb", "Fakt",
    "SELECT max(Data) FROM KP",
    "SELECT max(Nr) FROM KP WHERE Bank=?",
    "SELECT Nazwa FROM Odb WHERE ID=?",
    "SELECT BruttoZ FROM Fakt WHERE ID=?",
    "UPDATE Fakt SET BruttoZ=? WHERE ID=?",
    "INSERT INTO KP SET Odb_ID=?,Data=?,Kwota=?,Fakt_ID=?,Opis=?,Nr=?,Bank=?",
    "SELECT Odb_ID,Data,Kwota,Fakt_ID,Opis,Nr FROM KP WHERE ID=?",
    " KP ", " Przyjmij przelew bankowy ",
    "Od ko~g~o:", 10,
    "^cOstatnio zapisane KP z datą:%s^n zmienić datę z %s na %s^ni zapisać KP, czy porzucić ?"_cp852,
    kNotStored,
    "^cNie można odnaleźć danych faktury!"_cp852,
    "^cDrukować KP ?"_cp852,
    "%%FONT1_ONKP - %s %%FONT1_OFFnumer %ld/%s",
    "Dowód wpłaty"_cp852,
    "Od kogo:",
};

// "Komu:" has 5 visible characters, so this label ends at 7.
const VoucherKind kKW = {
    "KW", "u_kw", "Dost", "PZH",
    "SELECT max(Data) FROM KW",
    "SELECT max(Nr) FROM KW WHERE Bank=?",
    "SELECT Nazwa FROM Dost WHERE ID=?",
    "SELECT BruttoZ FROM PZH WHERE ID=?",
    "UPDATE PZH SET BruttoZ=? WHERE ID=?",
    "INSERT INTO KW SET Dost_ID=?,Data=?,Kwota=?,PZH_ID=?,Opis=?,Nr=?,Bank=?",
    "SELECT Dost_ID,Data,Kwota,PZH_ID,Opis,Nr FROM KW WHERE ID=?",
    " KW ", " Zlecenie wypłaty bankowej "_cp852,
    "Kom~u~:", 7,
    "^cOstatnio zapisane KW z datą:%s^n zmienić datę z %s na %s^ni zapisać KW, czy porzucić ?"_cp852,
    "^cBłąd bazy danych.^n^cDane NIE zostały zapisane!"_cp852,
    "^cNie można odnaleźć danych PZ!"_cp852,
    "^cDrukować KW ?"_cp852,
    "%%FONT1_ONKW - %s %%FONT1_OFFnumer %ld/%s",
    "Dowód wypłaty"_cp852,
    "Komu:",
};

}  // namespace

const VoucherKind& KindOf(VoucherTable table) { return table == VoucherTable::kKP ? kKP : kKW; }

}  // namespace krx
