#pragma once
// A preferences page that shows its settings as rows of a property grid over
// the page's placeholder, with the button below it that expands or collapses
// every row. The rows are built the first time the page is shown and read
// back into the sheet's copy of the preferences when the page is left.

#include "app/UlvoPropertyPages.h"

#include <cstdint>

#include <QFont>
#include <QString>

struct CFontSetting;
class CKeyNameList;
class CPreferences;
class CXTPPropertyGrid;
class CXTPPropertyGridItem;
class CXTPPropertyGridItemBool;
class QPushButton;
class QVBoxLayout;

namespace toolkit {
enum class GridNotification : int;
}

class CPrefGridPage : public CUlvoPropertyPageXTP
{
public:
    CPrefGridPage(int templateId, const std::string& caption, CKeyNameList* helpTexts,
                  CPreferences* preferences);
    ~CPrefGridPage() override;

    CXTPPropertyGrid* GetGrid() const { return m_grid; }
    QPushButton* GetExpandButton() const { return m_expandButton; }
    CPreferences* GetPreferences() const { return m_preferences; }
    bool IsExpanded() const { return m_expanded; }

    // Flips the expanded state, applies it to every row at every depth and
    // names the button after what it does next.
    void OnExpandAllItems();
    // Reads every row into the preferences; false (after telling the user,
    // where the row has a message) when a value cannot be taken.
    virtual bool ApplyGridValues() = 0;

    bool OnInitDialog() override;
    // The rows are read back; a refused value keeps the page.
    bool OnKillActive() override;

protected:
    void CreateControls() override;
    // Adds the rows to the empty grid.
    virtual void FillGrid() = 0;
    virtual long OnGridNotify(toolkit::GridNotification code, CXTPPropertyGridItem* item);
    // The application text of the key (a blank for a key without one).
    QString HelpText(int key) const;
    // Gives the row its id and help text.
    void SetIdAndHelp(CXTPPropertyGridItem* item, int id, int helpKey) const;
    // A range failure: the warning box, then the focus to the grid.
    bool Refuse(const std::string& message);

    CKeyNameList* m_helpTexts;
    CPreferences* m_preferences;

private:
    bool m_expanded = true;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_placeholder = nullptr;
    CXTPPropertyGrid* m_grid = nullptr;
    QPushButton* m_expandButton = nullptr;
};

// The grid's font for a stored report font, and the stored form of a chosen
// font (the stored one itself when the font is the one it gives).
QFont FontFromSetting(const CFontSetting& setting);
CFontSetting SettingFromFont(const QFont& font, const CFontSetting& stored);
// "TRUE" in any case gives 1, any other text 0.
int BoolValue(const CXTPPropertyGridItem* item);
// Whether the program offers person documents (their rows show only then).
bool PrefPagesSupportPersons();
// A check-box row, ticked for a non-zero value.
CXTPPropertyGridItemBool* NewPrefCheckRow(const QString& caption, int value);
// The chosen entry's value of a list row; 0 for any other row.
std::intptr_t PrefEnumOf(const CXTPPropertyGridItem& row);
