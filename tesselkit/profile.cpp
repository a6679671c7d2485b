/*
 * Keeps the program's profile in one file-local variable, kStandard until set.
 */
#include "tesselkit/profile.h"

namespace {
LibraryProfile gProfile = LibraryProfile::kStandard;
}  // namespace

void SetLibraryProfile(LibraryProfile profile) { gProfile = profile; }
LibraryProfile CurrentLibraryProfile() { return gProfile; }
