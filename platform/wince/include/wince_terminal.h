// The terminal of a windowed program started from a shell: the program's start-up code attaches
// it, so that people see the focus window and type into it. Not part of the device's kernel.
#pragma once

#include <windows.h>

// When the standard output is a terminal and ZOR_TERMINAL is not "0": draws the focus window's
// frame of character cells on that terminal (ANSI), row by row with the caret, each time it
// changes, and types the keys read from the standard input into the focus window (Enter as 13,
// Delete as 8). The runtime's standard output then goes to the file that ZOR_STDOUT_FILE names,
// else to "<program>.stdout" in the folder behind "\", beside the program's log. Answers TRUE
// when the terminal is attached; the terminal's mode is restored at the process's exit.
ZOR_COREDLL_API BOOL WinceAttachTerminal(void);
