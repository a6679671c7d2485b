// The runner of SQL script files: the creation script of a company
// database and the extension scripts.
//
// A script is read in pieces of at most 255 bytes, each ending at a line
// feed or at its 255th byte. A piece whose first byte is "#" is a comment.
// Pieces are joined without their line feeds and with nothing between
// them; as soon as the joined text holds a ";" anywhere, the whole text is
// sent as one statement. Text left without a ";" at the end is dropped.
#pragma once
#include <cstdio>
#include <functional>
#include <string_view>

#include "app/db/sql.h"

namespace krx {

// The longest statement the runner sends; a longer one is skipped up to
// its ";", never cut.
inline constexpr std::size_t kScriptStatementLimit = 4999;

// Reads `file` to its end: every statement goes to `send`, and every one
// that would pass kScriptStatementLimit to `overlong` instead, once.
void RunScript(std::FILE* file, const std::function<void(std::string_view)>& send,
               const std::function<void()>& overlong);

// Runs `file` on the current connection and database. With
// `report_failures` a failed statement opens the error window and an
// overlong one the box that tells it was skipped; without, both pass
// silently. The run goes on after either.
void RunScriptFile(std::FILE* file, SqlConnection& conn, bool report_failures);

}  // namespace krx
