#pragma once
// The preferences sheet: the pages in their order on a copy of the
// preferences, shown with a list of the pages beside them and without an
// Apply button; and the Preferences command, which runs it through the
// application (the application installs the copy on OK).

#include "app/UlvoPropertySheetXTP.h"
#include "platform/mfc/CmdTarget.h"

#include <memory>
#include <vector>

class CBaseFoodInterface;
class CKeyNameList;
class CPreferences;
class CUlvoApp;

class CPreferencesSheet : public CUlvoPropertySheetXTP
{
public:
    CPreferencesSheet(CPreferences& copy, CKeyNameList* helpTexts, QWidget* parent, int firstPage);
    ~CPreferencesSheet() override;

    CPreferences& GetCopy() const { return m_copy; }
    // The new label whose options and layout the label pages edit as the
    // defaults of new labels; null when the application could not make one.
    CBaseFoodInterface* GetDefaultsLabel() const { return m_defaultsLabel.get(); }
    // Copies the defaults label's sizing options (506 to 510) into the copy,
    // as the settings every new label starts from.
    void CopyLabelDefaultsIntoCopy() const;

private:
    CPreferences& m_copy;
    std::unique_ptr<CBaseFoodInterface> m_defaultsLabel;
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
