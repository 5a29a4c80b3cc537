// The window is a program of its own, sarnaby-window, beside the real executable of the
// console program: a run with a window becomes that program, so the console process never
// loads the window libraries.
#pragma once

namespace sarnaby::console {

// True when a window can be shown; else says so on standard error, with the console command
// that indexes without one.
bool DisplayOrAdvice();

// Replaces this process with the window program, given Argv unchanged, so the window's exit
// status is the program's. Returns only when that cannot be: 2 without a display, 1 when the
// window program cannot be started; either is told on standard error.
int StartWindowProgram(char* const Argv[]);

} // namespace sarnaby::console
