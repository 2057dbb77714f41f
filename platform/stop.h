// Stopping: the signals and console events that ask a program to end, seen as one flag that its
// loops look at, with the files it was writing removed whatever point it had reached.
//
// Implemented features:
//  [X] POSIX: SIGINT, SIGTERM and SIGHUP caught; exit status 128 + the signal's number
//  [X] POSIX: SIGXFSZ ignored, so that a write past the file-size limit fails instead of killing
//  [X] Win32: Ctrl+C, Ctrl+Break and a closed console (SetConsoleCtrlHandler); exit status
//      STATUS_CONTROL_C_EXIT, as cmd.exe reports a program ended by Ctrl+C
//  [X] A program that does not end by itself soon after (or a second signal) is ended here, its
//      unfinished temporary files removed first
//  [ ] Stopping a single job or thread (the whole process stops)
#pragma once

namespace plat {

// Starts watching for a stop. Called once, early in main, before any thread is started.
void watchForStop();
// Whether a stop has been asked for; safe from any thread.
bool stopRequested();
// The exit status the program ends with after a stop (only meaningful once stopRequested()).
int stopExitStatus();
// What asked for the stop: "SIGINT", "SIGTERM", "SIGHUP", "Ctrl+C", "Ctrl+Break", "the console
// closed"; "" before any.
const char* stopCause();

} // namespace plat
