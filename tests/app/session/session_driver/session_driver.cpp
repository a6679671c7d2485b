// A test tool, not part of the programs: the start of a user's work as any
// program of the system makes it from the shared frame alone (it links
// tesselkit and app, nothing of krx-mg):
//
//   session_driver RESULT_FILE ACCESS_BIT [--iso8859-2] [--no-site] [--cp852-frame]
//
// It connects, logs a user in with the given admission bit, offers the
// company databases and the warehouses (an empty Filia is refused, as
// krx-pkpir refuses it), then sends a statement that fails, so the error
// window shows in the form the options ask for. One line goes to
// RESULT_FILE: "USER=<login> DB=<name> WH=<id>|<name>|<symbol>|<index>", or
// "NO USER", "NO DATABASE", "NO WAREHOUSE".
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/db/sql.h"
#include "app/session/company_choice.h"
#include "app/session/login.h"
#include "app/session/sql_error_window.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tests/support/driver_app.h"

namespace {

using namespace krx;

void NoSleep(unsigned) {}

std::string RunSession(unsigned access_bit) {
  const auto user = LogInUser(access_bit);
  if (!user) return "NO USER";
  const auto database = ChooseDatabase();
  if (!database) return "NO DATABASE";
  const auto warehouse = ChooseWarehouse({});
  if (!warehouse) return "NO WAREHOUSE";
  ProgramConnection().Execute("SELECT * FROM NoSuchTable", {"u_test", 7});
  return "USER=" + user->login + " DB=" + database->name + " WH=" + std::to_string(warehouse->id) + "|" +
         warehouse->name + "|" + warehouse->symbol + "|" + warehouse->document_index;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: session_driver RESULT_FILE ACCESS_BIT [--iso8859-2] [--no-site] [--cp852-frame]\n", stderr);
    return 2;
  }
  gEncoding = encoding::kLatin2;
  SqlErrorWindowForm form;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--iso8859-2") == 0) gEncoding = encoding::kIso88592;
    if (std::strcmp(argv[i], "--no-site") == 0) form.show_site = false;
    if (std::strcmp(argv[i], "--cp852-frame") == 0) form.cp852_frame = true;
  }
  FillFrameChars(gEncoding, false);
  gSleepSeconds = NoSleep;

  const auto access_bit = static_cast<unsigned>(std::atoi(argv[2]));
  return RunDriver(argv[1], form, [&] { return RunSession(access_bit); });
}
