// The two dialogs of "System" / "Konfiguracja" that edit the settings file
// "$HOME/bin/krx-mg.cfg": the sales and display options, and the print
// modes, default printer and fiscal printing. Each shows what the file
// holds, writes it back on OK and has the run state read it again.
#pragma once

namespace krx {

// " Opcje programu " (menu command 30056): sections SPRZEDAZ and APLIKACJA.
// Ends, whatever the answer, with the box that asks for a restart.
void EditProgramOptions();

// " Opcje wydruków " (menu command 30040): the six print modes, DEFPRN and
// FISKALNA.
void EditPrintOptions();

}  // namespace krx
