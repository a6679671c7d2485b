#pragma once
// The crash handler: a fatal signal (SIGSEGV, SIGFPE, SIGTERM, SIGQUIT)
// gives the terminal back, shows a framed message, appends a report to
// "/usr/tmp/TSLK_ERROR" and ends the program with status 1. A hang-up
// (SIGHUP) does the same at once, without the message and its pause.
// A missing report is made again with mode 0622, so every account still
// appends to it; a report that cannot be written goes to standard error
// after a line naming the file.
//
// Everything the handler needs that is not async-signal-safe to fetch
// (the terminal's original settings and reset strings, the user, the tty,
// the local time offset) is taken beforehand, so the handler itself only
// formats into stack buffers and calls write, open, fstat, umask and _exit.

#include <cstddef>
#include <ctime>

// Keeps the terminal settings as they are now; call before the terminal
// is opened.
void KeepTerminalSettings();
// Keeps the strings that give the screen back (attributes, cursor, keypad,
// alternate screen) and the clear-screen string of the open terminal.
void KeepTerminalResetStrings();
// Keeps LOGNAME, the tty and the time offset, and installs ReportSignal
// for SIGSEGV, SIGFPE, SIGTERM, SIGQUIT and SIGHUP, in that order. Each program
// calls it first thing in main, so the whole run is covered (the banner's
// pause too); the application object installs it again once the terminal
// is open. Before that the handler has no terminal to give back.
void InstallCrashHandler();

// The handler. It never returns: the process ends with status 1, also
// when a second fault arrives inside it or it hangs (a watchdog alarm).
[[noreturn]] void ReportSignal(int signalNumber);

// The framed line of a signal, e.g. "|     BLAD (Signal SIGSEGV)        |".
const char* CrashMessage(int signalNumber);
// The report block for a signal at a moment, as appended to the file;
// returns its length (cut to size - 1, always terminated).
std::size_t FormatCrashReport(char* buffer, std::size_t size, int signalNumber, std::time_t when);

// Seams for tests: the report's path and the pause after the message.
extern const char* gCrashReportPath;
extern unsigned gCrashPauseSeconds;
