#pragma once
// The program's help: a topic for each of its windows, keyed by the window's
// dialog template id, and the help window installed as the display of every
// help request (F1 in a window, Help Topics).

// Registers the topics and installs the help window; RemoveHelp takes the
// display away again (the program's end, a test's).
void InstallHelp();
void RemoveHelp();
