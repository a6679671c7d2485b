/*
 * Keeps the installed TPrintUi pointer, null until SetPrintUi sets it.
 */
#include "tesselkit/printui.h"

namespace {
TPrintUi* gPrintUi = nullptr;
}  // namespace

void SetPrintUi(TPrintUi* ui) { gPrintUi = ui; }
TPrintUi* PrintUi() { return gPrintUi; }
