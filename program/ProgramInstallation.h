#pragma once
// Part of the program's composition: every window library's commands,
// views, editors and runners installed into the application object, as the
// executable starts it. Journeys that go through the whole program install
// the same, so that a window added here is reached by them too.

class CKorvanaApp;

void InstallProgram(CKorvanaApp& application);
