/*
 * Reads the lines first, hands them to the dialog, and leaves the save to a callback that keeps
 * the busy box up around the store alone.
 */
#include "sales/correction_open.h"

#include "sales/correction_dialog.h"
#include "sales/sale_views.h"
#include "tesselkit/busybox.h"

namespace krx {

bool OpenCorrection(const char* title_cp852, CorrectionKind kind, long invoice_id, CorrectionLoad load,
                    CorrectionStore store) {
  // Read once, so the lines loaded and the lines stored belong to the same warehouse.
  const long warehouse_id = ActiveWarehouseId();
  return RunCorrectionDialog(
      D(title_cp852).c_str(), kind, load(invoice_id, warehouse_id), [&](TCorrectionDial& dialog) {
        OpenBusyBox(0, nullptr);
        const CorrectionSave result = store(invoice_id, warehouse_id, dialog.items(), dialog.date(), dialog.reason());
        CloseBusyBox();
        TellCorrectionSave(kind, result);
      });
}

}  // namespace krx
