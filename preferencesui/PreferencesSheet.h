#pragma once
// The preferences sheet: the pages in their order on a copy of the
// preferences, shown with a list of the pages beside them and without an
// Apply button; and the Preferences command, which runs it through the
// application (the application installs the copy on OK).

#include "app/UlvoPropertySheetXTP.h"
#include "platform/mfc/CmdTarget.h"

#include <memory>
#include <vector>

class CKeyNameList;
class CPreferences;
class CUlvoApp;

class CPreferencesSheet : public CUlvoPropertySheetXTP
{
public:
    CPreferencesSheet(CPreferences& copy, CKeyNameList* helpTexts, QWidget* parent, int firstPage);
    ~CPreferencesSheet() override;

    CPreferences& GetCopy() const { return m_copy; }

private:
    CPreferences& m_copy;
    std::vector<std::unique_ptr<mfc::CPropertyPage>> m_pages;
};

// Runs the sheet on the copy; true for OK, with the index of the page then
// active. The runner the application calls.
bool RunPreferencesSheetPages(CPreferences& copy, int firstPage, int& activePage);

class CPreferencesCommands : public mfc::CCmdTarget
{
public:
    // Installs the sheet's runner into the application.
    explicit CPreferencesCommands(CUlvoApp& application);
};
