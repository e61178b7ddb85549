#pragma once
// "Check Components" of Database > Check My Data: one component check run
// over every ingredient of the user's own (and, on request, every recipe),
// listing the foods that do not pass, with progress and cancel. The rows sort
// by any column (text for the name, numbers for the rest) and export to a
// text file. The tolerance and the two check boxes are the user's settings,
// read when the dialog opens and written when it closes.

#include "foodmodel/BaseFoodInterface.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Dialog.h"

#include <functional>
#include <memory>
#include <string>

class CIProgressDisplay;
struct CComponentCheckResult;
class CItemKey;
class CPreferences;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QLabel;
class QTreeWidget;

// What the dialogs need from the program; tests fill it with a throw-away
// database and answers in place of the user.
struct CCheckComponentsServices
{
    std::function<_ConnectionPtr()> openConnection;
    // Borrowed; the defaults when null.
    CPreferences* preferences = nullptr;
    // Loads one item; status 0 when it loaded.
    std::function<std::unique_ptr<CBaseFoodInterface>(_ConnectionPtr, const CItemKey&, CIProgressDisplay*,
                                                      int&)>
        loadItem;
    // The file to export to; empty when the user cancelled.
    std::function<std::string(const std::string& defaultName, QWidget* parent)> chooseExportFile;
    // The progress display of a run (the program's progress dialog by default).
    std::function<std::unique_ptr<CIProgressDisplay>(QWidget* parent)> makeProgress;

    // The application's connection, settings and loader, where a field is empty.
    static CCheckComponentsServices FromApplication();
};

class CCheckComponentsDialog : public mfc::CDialog
{
public:
    CCheckComponentsDialog(const std::string& kindName, QWidget* parent,
                           CCheckComponentsServices services = CCheckComponentsServices::FromApplication());
    ~CCheckComponentsDialog() override;

    // Checks one food; true when it added a row.
    virtual bool CheckFood(CBaseFoodInterface& food) = 0;

    bool OnInitDialog() override;
    void DoDataExchange(mfc::CDataExchange* exchange) override;
    // "&Run Check".
    void OnOK() override;
    void OnExport();
    // Sorts by the column: the same column again turns the direction.
    void OnHeaderClicked(int column);

    QTreeWidget* GetList() const { return m_list; }
    QLabel* GetOutcome() const { return m_outcome; }
    int GetTolerance() const { return m_tolerance; }
    int GetSortColumn() const { return m_sortColumn; }
    bool IsSortAscending() const { return m_ascending; }

protected:
    void CreateControls() override;
    // Closing keeps the settings (after Close as after a run).
    void hideEvent(QHideEvent* event) override;
    // The kind's columns: caption, width in pixels (the first is the name);
    // the window then goes where the user last left it (inside the screen).
    void InsertColumns(const std::vector<std::pair<const char*, int>>& columns);
    // A row of the name and the values (empty for a negative value).
    void AppendRow(const std::string& name, const std::vector<std::pair<double, int>>& values);
    // The row of a calorie or fat check: difference, actual, estimated and
    // the four components.
    void AppendFourComponentRow(const CComponentCheckResult& result);
    bool MissingAsZero() const;
    void SetMissingAsZero(bool on);
    // The kind's own setting of "Interpret missing values as 0".
    virtual int& MissingSetting(CPreferences& preferences) = 0;
    CPreferences& Preferences() const;
    double ToleranceFraction() const { return m_tolerance / 100.0; }

private:
    void ShowOutcome(const QString& text);
    // Puts the window where the user last left it (inside the screen), once
    // the columns have set its width.
    void RestorePlacement();
    void SortRows();

    std::string m_kindName;
    CCheckComponentsServices m_services;
    int m_tolerance = 5;
    int m_sortColumn = 1;
    bool m_ascending = false;
    int m_missingAsZero = 1;
    int m_includeRecipes = 0;
    QTreeWidget* m_list = nullptr;
    // What a run that listed nothing found, in words.
    QLabel* m_outcome = nullptr;
    QLineEdit* m_toleranceEdit = nullptr;
    QCheckBox* m_missingBox = nullptr;
    QCheckBox* m_recipesBox = nullptr;
    QPushButton* m_exportButton = nullptr;
};

class CCheckWeightComponentDlg : public CCheckComponentsDialog
{
public:
    explicit CCheckWeightComponentDlg(
        QWidget* parent, CCheckComponentsServices services = CCheckComponentsServices::FromApplication());
    bool CheckFood(CBaseFoodInterface& food) override;
    bool OnInitDialog() override;

protected:
    int& MissingSetting(CPreferences& preferences) override;
};

class CCheckCalorieComponentDlg : public CCheckComponentsDialog
{
public:
    explicit CCheckCalorieComponentDlg(
        QWidget* parent, CCheckComponentsServices services = CCheckComponentsServices::FromApplication());
    bool CheckFood(CBaseFoodInterface& food) override;
    bool OnInitDialog() override;

protected:
    int& MissingSetting(CPreferences& preferences) override;
};

class CCheckFatComponentDlg : public CCheckComponentsDialog
{
public:
    explicit CCheckFatComponentDlg(
        QWidget* parent, CCheckComponentsServices services = CCheckComponentsServices::FromApplication());
    bool CheckFood(CBaseFoodInterface& food) override;
    bool OnInitDialog() override;

protected:
    int& MissingSetting(CPreferences& preferences) override;
};
