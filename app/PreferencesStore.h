#pragma once
// Writing the application's preferences where they are kept: the machine's
// settings file and, when connected, the user's settings rows. At exit, and
// whenever the preferences sheet is accepted, so that a crash loses nothing
// accepted before it.

class CUlvoApp;

void StorePreferences(CUlvoApp& application);
