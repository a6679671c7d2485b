#include "programs/krx-mg/firma_app.h"

#include <string>
#include <string_view>
#include <utility>

#include "app/db/password_login.h"
#include "app/session/login.h"
#include "app/session/menu_bar.h"
#include "app/session/program_start.h"
#include "app/toolkit/toolkit_display.h"
#include "cash/cash_report.h"
#include "cash/document_summary.h"
#include "cash/opening_balance.h"
#include "cash/sales_summary.h"
#include "cash/settlements.h"
#include "cash/turnover.h"
#include "cash/vouchers.h"
#include "catalogues/customers.h"
#include "catalogues/goods_info.h"
#include "catalogues/goods_list.h"
#include "catalogues/small_catalogues.h"
#include "catalogues/warehouses.h"
#include "mgbase/desktop_notes.h"
#include "mgbase/fiscal_commands.h"
#include "mgbase/fiscal_menu.h"
#include "mgbase/fiscal_window.h"
#include "mgbase/krxmg_startup.h"
#include "mgbase/options_dialogs.h"
#include "mgbase/tconf.h"
#include "sales/correction_registers.h"
#include "sales/faktura.h"
#include "sales/invoice_register.h"
#include "sales/receipt_register.h"
#include "sales/issue.h"
#include "sales/station.h"
#include "sales/warranties.h"
#include "tesselkit/button.h"
#include "tesselkit/cluster.h"
#include "tesselkit/desktop.h"
#include "tesselkit/keys.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/printdialog.h"
#include "tesselkit/prnmgr.h"
#include "tesselkit/screen.h"
#include "tesselkit/statictext.h"
#include "tesselkit/statusline.h"
#include "tesselkit/window.h"
#include "warehouse/count_sheet.h"
#include "warehouse/goods_received.h"
#include "warehouse/minimum_stock.h"
#include "warehouse/opening_stock.h"
#include "warehouse/price_list.h"
#include "warehouse/purchase_correction.h"
#include "warehouse/receipt_register.h"
#include "warehouse/stock_at_date.h"
#include "warehouse/stock_card.h"
#include "warehouse/transfer.h"

namespace krx {

namespace {

// The driver's windows; a static object, so it outlives the driver, which
// ReleaseParts destroys.
TFiscalWindows gFiscalWindows;

std::string D(const char* cp852) { return ToDisplayCharset(cp852); }

// ---- the start of the user's work ----
// The shared session pieces, each keeping what was chosen in krx-mg's run
// state: false when the user gave up or a statement failed.

bool AdmitUser() {
  auto admit = [](const LoggedInUser& user) {
    gConf->SetUser(user.login, user.first_name, user.last_name, user.cashier, user.id);
    LoadDeskTopNotes();
  };
  return LogInUser(kAccessWarehouse, admit).has_value();
}

bool EnterWarehouse() {
  // Nothing can be done without a warehouse: the register comes back until
  // the user has added one.
  auto open_register = [] {
    // No warehouse of this database is active: after a change of database
    // the run state still holds the id of the old one's.
    const long active = std::exchange(gConf->warehouse_id, 0);
    ShowWarehouses();
    gConf->warehouse_id = active;
  };
  return gConf->EnterWarehouse(open_register);
}

// The station id, taken once the warehouse is chosen, with the cards a
// dead station of the same id left in this database given back. Without an
// id (a failed statement, reported) the run goes on, but no sales document
// opens.
void TakeStation() {
  gConf->pid = TakeStationId();
  if (!EnterStationDatabase(gConf->pid)) gConf->pid = 0;
}

// The cash vouchers that documents of the subjects below cash offer once
// they are stored: those subjects declare the call, the program makes it.
void InstallCashVouchers() {
  SetSaleCashReceipt([](long number, long invoice_id, long customer_id, double gross) {
    TKP voucher(1);
    voucher.RunForInvoice(number, invoice_id, customer_id, gross);
  });
  SetPurchaseCashPayment([](std::string_view invoice, long header_id, long supplier_id, double gross) {
    TKW voucher(1);
    voucher.RunForPurchase(invoice, header_id, supplier_id, gross);
  });
}

}  // namespace

// ---- the application ----

FirmaApp::FirmaApp() { CreateProgramFrame(*this); }

void FirmaApp::CreateDeskTop() {
  gDeskTop = new TDeskTop(TRectangle(0, 1, 79, 23));
  InsertDeskTopNotes(gDeskTop, TRectangle(0, 0, 79, 22));
  gDeskTop->DrawAll();
}

void FirmaApp::CreateMenuBar() {
  gMenuBar = new TMyMenuBar(TRectangle(0, 0, 80, 1),
                            NewMenu(NewMenuItem("Ko~n~iec", "Alt+X", 0x2D00, cm::kQuit, 1, nullptr)));
  gMenuBar->DrawView();
}

void FirmaApp::CreateStatusLine() {
  gStatusLine = new TStatusLine(
      TRectangle(0, 23, 79, 24),
      MakeStatusRange(0, 65535,
                      MakeStatusKey("~F10~ Menu", key::kF10, cm::kMenu,
                                    MakeStatusKey("", key::kF10, cm::kMenu,
                                                  MakeStatusKey("~F9~ TowarInfo", key::kF9, 30062, nullptr))),
                      nullptr));
  gStatusLine->DrawView();
}

void FirmaApp::ReleaseParts() {
  if (gFiscalPrinter != nullptr) {
    CloseFiscalServer(*gFiscalPrinter);
    delete gFiscalPrinter;
    gFiscalPrinter = nullptr;
  }
  DisposeRunState(gConf);
  gConf = nullptr;
  ForgetDeskTopNotes();  // the desktop owns the view
  TApplication::ReleaseParts();
}

bool FirmaApp::StartSession() {
  if (!AdmitUser() || !gConf->EnterCompanyDatabase() || !EnterWarehouse()) return false;
  TakeStation();
  return true;
}

void FirmaApp::Run() {
  gConf = new TConf(TRectangle(0, 22, 79, 23));
  gConf->ShowOnDesktop();
  if (!StartSession()) return;
  if (gConf->print.fiscal) {
    gFiscalPrinter = new TFiskalnaDrukarka(kFiscalSocketPath, &gFiscalWindows);
    if (!ProbeFiscalPrinter(*gFiscalPrinter)) return;
  }
  InstallPrintDialogs();
  InstallCashVouchers();
  BuildMenu();
  gConf->UpdateStatus();
  gMenuBar->DrawView();
  if (gScreen != nullptr) gScreen->FlushAll();
  TApplication::Run();
}

void FirmaApp::HandleEvent(TEventRecord* event) {
  if (gDeskTop != nullptr && gDeskTop->current == nullptr && event->kind == evkind::kNothing) {
    event->kind = evkind::kCommand;
    event->command = cm::kMenu;
  }
  TApplication::HandleEvent(event);
  if (event->kind != evkind::kCommand) return;
  switch (event->command) {
    case 30000: ShowAbout(); break;
    case 30001: ShowCustomers(); break;
    case 30002: ShowSuppliers(); break;
    case 30003: ShowVatRates(); break;
    case 30004: ShowServices(); break;
    case 30005: ShowCategories(); break;
    case 30006: IssuePZ(); break;
    case 30007: ShowGoods(); break;
    case 30008: ShowPZRegister(); break;
    case 30009: ConfigurePrinters(); break;
    case 30010: PrintCurrentStock(); break;
    case 30011: IssueSalesDocument(SaleKind::kInvoice); break;
    case 30013: ShowPaymentMethods(); break;
    case 30014: ShowSalesInvoices(); break;
    case 30015: ShowOptions(); break;
    case 30016: ShowWarehouses(); break;
    case 30017: EnterWarehouse(); break;
    case 30018: PrintSalesSummary(); break;
    case 30019: IssueKP(1); break;
    case 30020: IssueKW(1); break;
    case 30021: ShowCashReport(1); break;
    case 30022: ShowStockCard(); break;
    case 30023: EditOpeningCash(1); break;
    case 30024: EditOpeningStock(); break;
    case 30025: PrintStockAtDate(); break;
    case 30026: IssueTransferMM(); break;
    case 30027: PrintDocumentSummary(1); break;
    case 30028: PrintDocumentSummary(2); break;
    case 30029: PrintDocumentSummary(3); break;
    case 30030: PrintDocumentSummary(4); break;
    case 30031: PrintDocumentSummary(5); break;
    case 30032: PrintDocumentSummary(6); break;
    case 30033: PrintDocumentSummary(0); break;
    case 30034: ControlPurchaseSettlements(); break;
    case 30035: ControlSalesSettlements(); break;
    case 30036: ShowCashReport(0); break;
    case 30037: EditOpeningCash(0); break;
    case 30038: IssueKP(0); break;
    case 30039: IssueKW(0); break;
    case 30040: EditPrintOptions(); break;
    case 30041: PrintCountSheet(); break;
    case 30042: EnterCountedStock(); break;
    case 30043: ShowReturnCorrections(); break;
    case 30045: PrintDocumentSummary(7); break;
    case 30046: PrintDocumentSummary(8); break;
    case 30047: CorrectPZ(); break;
    case 30049: ShowPriceCorrections(); break;
    case 30050: PrintDocumentSummary(9); break;
    case 30051: IssueSalesDocument(SaleKind::kReceipt); break;
    case 30052: PrintDocumentSummary(10); break;
    case 30053: ShowReceipts(); break;
    case 30054: ShowPriceList(); break;
    case 30055: OpenCashDrawer(); break;
    case 30056: EditProgramOptions(); break;
    case 30057: QuitOrChangeDatabase(event); return;
    case 30058: ShowWarranties(); break;
    case 30059: ShowMinimumStock(); break;
    case 30060: PrintTurnover(1); break;
    case 30061: PrintTurnover(0); break;
    case kCmGoodsInfo: ShowGoodsInfo(); break;
    case 30063: EditNotes(); break;
    case 31000: case 31001: case 31002: case 31003: case 31004: case 31005: case 31006:
      RunFiscalCommand(gFiscalPrinter, event->command, gConf->cashier.c_str());
      break;
    case 31007: PrintFiscalPeriodReport(gFiscalPrinter); break;
    case 31008: ShowFiscalVatRates(gFiscalPrinter); break;
    default: return;  // its window has not come yet: passes on
  }
  MarkEventHandled(event);
}

void FirmaApp::QuitOrChangeDatabase(TEventRecord* event) {
  TDialog* dialog = new TDialog(TRectangle(0, 0, 27, 7), D("Zakończ"_cp852).c_str());
  dialog->options |= of::kCentreX | of::kCentreY;
  auto* radio = new TRadioButtons(
      TRectangle(2, 2, 25, 4),
      MakeStrItem(D("Zakończ program"_cp852).c_str(), MakeStrItem(D("Zmień bazę danych"_cp852).c_str(), nullptr)));
  dialog->Insert(radio);
  dialog->Insert(new TButton(TRectangle(2, 5, 13, 7), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(15, 5, 26, 7), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  dialog->FocusSubview(radio);
  const std::uint16_t command = gDeskTop->RunModal(dialog);
  const std::uint16_t choice = radio->value;
  dialog->DisposeObject(dialog);
  MarkEventHandled(event);
  if (command != cm::kOK) return;
  if (choice == 0) {
    event->kind = evkind::kCommand;
    event->command = cm::kQuit;
    TApplication::HandleEvent(event);
    return;
  }
  // Everything the two choices may change, so that a cancel or a failure
  // leaves the user where they were, warehouse included.
  struct Place {
    std::string database_name, database_description, warehouse_name, warehouse_symbol, document_index;
    long warehouse_id;
  } const saved{gConf->database_name, gConf->database_description, gConf->warehouse_name,
                gConf->warehouse_symbol, gConf->document_index, gConf->warehouse_id};
  SqlConnection& db = ProgramConnection();
  LeaveStationDatabase(gConf->pid);
  if (!db.SelectDatabase("krx", {"krx-mg", 319})) {
    EnterStationDatabase(gConf->pid);
    return;
  }
  // No warehouse while the connection is on krx: F9 (and anything else that
  // needs one) must not query a company table there.
  gConf->warehouse_id = 0;
  if (gConf->EnterCompanyDatabase() && EnterWarehouse()) {
    // The station keeps its id; a dead station with the same id may have
    // left cards in this database too.
    if (!EnterStationDatabase(gConf->pid)) gConf->pid = 0;
    return;
  }
  SqlErrorReporter* previous = SetSqlErrorReporter(nullptr);
  db.SelectDatabase(saved.database_name, {});
  SetSqlErrorReporter(previous);
  gConf->database_name = saved.database_name;
  gConf->database_description = saved.database_description;
  gConf->warehouse_id = saved.warehouse_id;
  gConf->warehouse_name = saved.warehouse_name;
  gConf->warehouse_symbol = saved.warehouse_symbol;
  gConf->document_index = saved.document_index;
  gConf->UpdateStatus();
  EnterStationDatabase(gConf->pid);
}

void FirmaApp::ConfigurePrinters() {
  TPrnMgr* printers = new TPrnMgr("./cfg", gConf->temp_dir.c_str());
  printers->ConfigurePrinters();
  printers->DisposeObject(printers);
}

void FirmaApp::ShowAbout() {
  TDialog* dialog = new TDialog(TRectangle(0, 0, 54, 13), " O programie ");
  dialog->options |= of::kCentreX | of::kCentreY;
  dialog->Insert(new TStaticText(TRectangle(2, 2, 50, 3), "^cKramix"));
  dialog->Insert(new TStaticText(TRectangle(2, 3, 50, 4), D("^cmoduł Magazyn-Sprzedaż"_cp852).c_str()));
  dialog->Insert(new TStaticText(TRectangle(2, 5, 50, 6), (std::string("^cwersja ") + kKrxMgVersion).c_str()));
  dialog->Insert(new TButton(TRectangle(20, 11, 31, 13), "Zamknij", cm::kCancel, bf::kDefault));
  gDeskTop->RunModal(dialog);
  dialog->DisposeObject(dialog);
}

}  // namespace krx
