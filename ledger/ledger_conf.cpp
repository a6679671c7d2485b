/*
 * Gives the shared run state the ledger's name and version: the constructor sets the lines shown
 * at first, and TitleLine later builds the title with the user's login.
 */
#include "ledger/ledger_conf.h"

#include "app/toolkit/toolkit_display.h"
#include "tesselkit/column.h"
#include "tesselkit/literal.h"

namespace krx::ledger {

TConf* gConf = nullptr;

namespace {

// Goes into both the first title and the one with the login.
constexpr const char* kVersion = "v.1.2";

}  // namespace

std::string StatusTitleLine(std::string_view login) { return StatusTitleLineFor(kVersion, login); }

TConf::TConf(TRectangle rect) : TRunState(rect) {
  title_line = FitColumn(" " + ToDisplayCharset("KRX - Kramix ") + kVersion, 80);
  // Shown until a warehouse is chosen.
  warehouse_line = FitColumn(ToDisplayCharset(" KRX - Podatkowa Książka Przychodów i Rozchodów"_cp852), 80);
}

std::string TConf::TitleLine() const { return StatusTitleLine(login); }

}  // namespace krx::ledger
