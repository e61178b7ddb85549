#pragma once
// Part of the program's composition (built into the executable, not the
// application library, which does not link the printing folder): the
// additional reports of the active document in the task panel and their
// commands, opening each report in a window of its document; and the
// recipe editor's comparison page as the way a report that needs a profile
// lets the user choose one.

class CUlvoApp;

void InstallAdditionalReports(CUlvoApp& application);
