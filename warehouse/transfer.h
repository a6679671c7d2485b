// Transfer between warehouses (MM), unit u_mm: the document window
// " Przesunięcie międzymagazynowe " with its two-step choice of goods and
// batches, the reservation of batch quantities while the document is
// edited, and the save that stores the issue (MM-, WZH/WZ) out of the
// active warehouse and the receipt (MM+, PZH/PZ) into the target one as
// one transaction.
//
// Reservations live in PZ.RezerwaTMP, shared with the sales units: every
// change adds or takes back only this document's own quantity, never
// another's. The menu's command 30026 calls IssueTransferMM.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace krx {

// One line of the document: a quantity taken from one batch.
struct TransferItem {
  long goods_id = 0;         // Magazyn.ID of the source card
  long target_goods_id = 0;  // Magazyn.ID in the target warehouse, set by the save
  std::string name;          // Magazyn.Nazwa of the source card
  double price = 0;          // PZ.Cena of the batch
  double quantity = 0;
  long batch_id = 0;         // PZ.ID
  long vat_id = 0;           // PZ.StVAT_ID of the batch
};

// One batch offered for a goods in step 2.
struct TransferBatch {
  long id = 0;
  long number = 0;
  double price = 0;
  double free = 0;      // Ilosc - WzIlosc - RezerwaTMP at loading
  double reserved = 0;  // RezerwaTMP at loading
  double quantity = 0;  // to move; reserved by this document
  long vat_id = 0;
  long kind = 0;        // PZ.SP
};

// The row of a batch: "%-9s%c %10.2lf %c %10.2lf %c %10.2lf" (label, free
// quantity, price, quantity to move), "*" as its seventh character when
// the batch was reserved at loading.
std::string TransferBatchText(const TransferBatch& batch, char separator);

// The batches of a goods whose free quantity is not 0 (a negative one
// included), by number, in one statement; nothing when it failed (reported).
std::optional<std::vector<TransferBatch>> LoadTransferBatches(long goods_id);

// The most a document line may hold once the batch reads (quantity,
// issued, reserved) and the line already holds `own` of the reserved
// quantity: what is free now plus the line's own.
double ReservationBound(double quantity, double issued, double reserved, double own);

// What a confirmed quantity does to the batch's reservation.
enum class ReserveResult {
  kDone,     // RezerwaTMP moved by (new - old)
  kRefused,  // above the bound: nothing written, the range message shown
  kGone,     // the batch no longer exists: nothing written
  kFailed,   // a statement failed (reported): nothing written
};

// Moves the batch's RezerwaTMP from `old_quantity` to `new_quantity` under
// "LOCK TABLES PZ WRITE", after reading the batch again.
ReserveResult ChangeReservation(long batch_id, double old_quantity, double new_quantity);

// Gives back the quantity each of `items` reserved, and nothing more;
// batches that are gone are skipped. False when a statement failed.
bool ReleaseReservations(const std::vector<TransferItem>& items);

// The document as the save takes it from the window.
struct TransferDocument {
  std::string date;     // screen form "YYYY.MM.DD"
  long target_id = 0;   // Filia.ID of the target warehouse
  std::vector<TransferItem> items;
};

// Stores the document out of the active warehouse (gConf) under "LOCK
// TABLES Magazyn WRITE, WZH WRITE, WZ WRITE, PZH WRITE, PZ WRITE" in one
// transaction: the source stock and batches, the MM- issue, the MM+
// header, the target cards (found by name and the batch's rate, or copied
// from the source card) and one MM+ batch per item. True when stored; on
// false the user has been told and nothing was stored.
bool SaveTransfer(TransferDocument& doc);

// The window, run modally on the desktop. OK saves; any other ending, and
// a failed save, give the reservations back.
void IssueTransferMM();

}  // namespace krx
