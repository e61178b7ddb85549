#pragma once
// The import instructions asked for each file before it is imported (which
// item kinds, what to do with an item that matches a stored one), and the
// export form of the same dialog (which kinds and groups of user items are
// written by Export All).

#include "app/UlvoDialog.h"
#include "foundation/types/SelectionCriteria.h"

#include <functional>
#include <string>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CXMLImportInstructionsDlg : public CUlvoDialog
{
public:
    // textMode: a text file of recipes (recipes only, with the headings choice).
    explicit CXMLImportInstructionsDlg(bool textMode, QWidget* parent = nullptr);

    // Shown in the caption.
    void SetFileName(const std::string& fileName) { m_fileName = fileName; }

    // 0 "Import all items in the file", 1 "Import by type:" (-1 until run).
    int m_which = -1;
    // The matching policy, an EImportPolicy value 0 to 3 (-1 until preset).
    int m_policy = -1;
    int m_persons = 0;
    int m_recipes = 0;
    int m_ingredients = 0;
    int m_firstLineHeadings = 0;
    int m_labels = 0;

    bool OnInitDialog() override;
    void DoDataExchange(mfc::CDataExchange* exchange) override;
    void OnOK() override;

    // Whether the application opens person and label documents (persons are
    // never taken when it does not).
    bool SupportsPersons() const;
    bool SupportsLabels() const;

protected:
    void CreateControls() override;
    // Enables the type boxes for "by type" and OK when something is chosen.
    void UpdateControls();

    bool m_textMode;
    std::string m_fileName;
    QLabel* m_whichPrompt = nullptr;
    QRadioButton* m_allItems = nullptr;
    QRadioButton* m_byType = nullptr;
    QCheckBox* m_recipesBox = nullptr;
    QCheckBox* m_ingredientsBox = nullptr;
    QCheckBox* m_labelsBox = nullptr;
    QCheckBox* m_personsBox = nullptr;
    QCheckBox* m_headingsBox = nullptr;
    QLabel* m_policyPrompt = nullptr;
    QRadioButton* m_policyButtons[4] = {};
    QGroupBox* m_groupsBox = nullptr;
    QPushButton* m_select = nullptr;
    QPushButton* m_clear = nullptr;
    QLineEdit* m_groupsEdit = nullptr;
    QRadioButton* m_allGroups = nullptr;
    QRadioButton* m_anyGroup = nullptr;
    QPushButton* m_ok = nullptr;
};

class CExportUserItemsDlg : public CXMLImportInstructionsDlg
{
public:
    explicit CExportUserItemsDlg(QWidget* parent = nullptr);

    // The group choice: called with the dialog, the kinds chosen as search
    // bits (1 persons, 2 recipes, 4 ingredients, 8 labels) and the included
    // groups; true with the groups replaced when the user chose. The
    // application installs it; without one "&Select..." is disabled.
    using GroupChooser = std::function<bool(QWidget* parent, int typeBits, CLongVector& groups)>;
    static GroupChooser InstallGroupChooser(GroupChooser chooser);

    // What the search of the export takes: the kinds, the groups, whether any
    // group (1) or every group (0) must hold an item, mode 5, 1,000,000 rows.
    CSelectionCriteria m_criteria;
    std::string m_groupsText;
    // 0 "Include ALL groups (AND)", 1 "Include ANY group (OR)".
    int m_groupsRadio = 0;

    // The kinds now chosen in the dialog's controls, as search bits.
    int GetTypeBits() const;

    bool OnInitDialog() override;
    void DoDataExchange(mfc::CDataExchange* exchange) override;
    void OnOK() override;
    void OnSelectGroups();
    void OnClearGroups();

private:
    // Refills the groups text and the AND/OR choice from the criteria.
    void RefreshGroups();
};
