#pragma once
// One library, two behaviours: the ledger program moves the focus of a
// modal group with Tab and Shift-Tab only, leaving the arrows to its
// controls. A program selects its profile before it builds its
// application.

enum class LibraryProfile { kStandard, kLedger };

void SetLibraryProfile(LibraryProfile profile);
LibraryProfile CurrentLibraryProfile();
