// The two voucher tables, KP (money received) and KW (money paid), and
// everything in which they differ. Each table holds two registers told apart
// by `Bank`: "N" the cash book, "T" the bank account.
#pragma once

#include <string>

#include "app/db/sql.h"

namespace krx {

enum class VoucherTable { kKP, kKW };

struct VoucherKind {
  const char* table;           // "KP"
  const char* unit;            // the unit named in SQL error reports
  const char* party_table;     // counterparty: "Odb" or "Dost"
  const char* document_table;  // the paid document: "Fakt" or "PZH"
  // The statements in which the tables differ, with the values their marks
  // take.
  SqlText<> latest_date;                    // max(Data) over both registers
  SqlText<const char*> latest_number;       // max(Nr) of the register: Bank
  SqlText<long> party_name;                 // the counterparty's Nazwa by ID
  SqlText<long> paid_amount;                // the paid document's BruttoZ by ID
  SqlText<Decimals, long> set_paid_amount;  // BruttoZ, ID
  // The new voucher: counterparty ID, Data, Kwota, document ID, Opis, Nr, Bank.
  SqlText<long, std::string, Decimals, long, std::string, long, const char*> insert;
  // A stored voucher by ID: counterparty ID, Data, Kwota, document ID, Opis, Nr.
  SqlText<long> voucher;
  // Texts in code page 852.
  const char* cash_title;
  const char* bank_title;
  const char* party_label;
  int party_label_right;       // the label's right edge in the dialog
  const char* back_dating_question;  // printf: latest, typed, latest
  const char* number_failed;   // the notice after a failed number query
  const char* document_missing;
  const char* print_question;
  const char* page_title;      // "%%FONT1_ON..." printf: name, number, index
  const char* page_name;       // "Dowód wpłaty"
  const char* page_party;      // "Od kogo:"
};

const VoucherKind& KindOf(VoucherTable table);

// The register's `Bank` value.
inline const char* BankValue(bool cash) { return cash ? "N" : "T"; }

}  // namespace krx
