// Transfer between warehouses (MM), unit u_mm: the document window
// " Przesunięcie międzymagazynowe " with its two-step choice of goods and
// batches, the reservation of batch quantities while the document is
// edited, and the save that stores the issue (MM-, WZH/WZ) out of the
// active warehouse and the receipt (MM+, PZH/PZ) into the target one as
// one transaction.
//
// Reservations live in PZ.RezerwaTMP and on the goods card
// (warehouse/card_hold.h), shared with the sales units: every change adds
// or takes back only this document's own quantity, never another's. The
// menu's command 30026 calls IssueTransferMM.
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

// What taking a goods for the document, or a confirmed quantity, came to.
enum class ReserveResult {
  kDone,           // the card is this station's; a quantity moved batch and card by (new - old)
  kHeldElsewhere,  // another live station sells or moves the goods: nothing written, the user told
  kRefused,        // above the bound, or nothing of the batch free: nothing reserved, the user told
  kGone,           // the card or the batch no longer exists: nothing reserved
  kFailed,         // a statement failed (reported): nothing written
};

// Step 2 opens on a goods: its card becomes this station's (LockPID), as
// a sale's quantity entry takes it, so that no other station sells or
// moves it meanwhile. A dead holder's card is reclaimed first.
ReserveResult HoldForTransfer(long goods_id);

// Moves the reservation of batch `batch_id` of goods `goods_id`, and of
// its card, from `old_quantity` to `new_quantity` under "LOCK TABLES
// Magazyn WRITE,PZ WRITE", after holding the card and reading the batch
// again.
ReserveResult ChangeReservation(long goods_id, long batch_id, double old_quantity, double new_quantity);

// Gives back the quantity each of `items` reserved, on its batch and on
// its card, and nothing more; a card that no longer holds anything of
// this station's is let go (LockPID 0). Cards this station no longer
// holds and batches that are gone are skipped. False when a statement
// failed (reported; nothing was given back).
bool ReleaseReservations(const std::vector<TransferItem>& items);

// Step 2 ended with nothing of the goods chosen: its card is let go
// unless the document still holds some of it.
bool LetGoOfCard(long goods_id);

// The document as the save takes it from the window.
struct TransferDocument {
  std::string date;     // screen form "YYYY.MM.DD"
  long target_id = 0;   // Filia.ID of the target warehouse
  std::vector<TransferItem> items;
};

// Whether every target card of `doc` would still hold its stock once the
// document is in, found as the save finds them and read now without a
// lock, so that the window refuses an item while it is open; the save
// holds the cards against the column again under its lock. True while the
// document names no target warehouse; on false the user has been told.
bool TransferFits(const TransferDocument& doc);

// Stores the document out of the active warehouse (gConf) under "LOCK
// TABLES Magazyn WRITE, WZH WRITE, WZ WRITE, PZH WRITE, PZ WRITE" in one
// transaction: the source stock and batches, the MM- issue, the MM+
// header, the target cards (found by name and the batch's rate, or copied
// from the source card) and one MM+ batch per item; the source cards'
// reservations go with their batches' and a card left with none is let
// go. Every source card must still be this station's. The target cards
// are found first: a document that would raise one past what its column
// holds is refused before anything is written. True when stored; on
// false the user has been told and nothing was stored.
bool SaveTransfer(TransferDocument& doc);

// The window, run modally on the desktop. OK saves; any other ending, and
// a failed save, give the reservations back.
void IssueTransferMM();

}  // namespace krx
