#pragma once
// "Nutrients to View": the nutrients views and reports show, kept in a
// nutrient-list file (".nut"). The user edits the list in the nutrient
// selection dialog, starts a new one, picks another file, or saves the list
// to its file or a new one; leaving with unsaved changes asks whether to
// save them (No keeps them in a temporary file for this session).

#include "app/UlvoDialog.h"
#include "refdata/records/NutrientSelection.h"

#include <string>

class QLabel;
class QListWidget;
class QPushButton;

class CNutrientsToViewDialog : public CUlvoDialog
{
public:
    explicit CNutrientsToViewDialog(const CNutrientSelection& selection, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(mfc::CDataExchange* dx) override;
    void OnOK() override;

    void SetCurrentFile(const std::string& path);
    std::string GetCurrentFile() const { return m_currentFile; }
    const CNutrientSelection& GetSelection() const { return m_selection; }
    int GetShowCategories() const { return m_showCategories; }
    bool IsModified() const { return m_modified; }
    bool IsSavedToTemporaryFile() const { return m_savedToTemporary; }
    // The nutrient-list folder: the machine setting, else "NutrientFiles" in
    // the user's data folder; and the temporary list's path. Both folders are
    // made when missing.
    static std::string NutrientFilesFolder();
    static std::string TemporaryFilePath();

    void OnEdit();
    void OnNew();
    void OnSelect();
    void OnSave();
    void OnSaveAs();
    void OnShowCategories();
    // Writes the list: "[n]" for a primary section of n keys, then one key a
    // line. 0 on success, 2 when the file cannot be written (said unless quiet).
    int SaveToFile(const std::string& path, bool quiet);
    void FillList();

    QListWidget* GetList() const { return m_list; }

protected:
    void CreateControls() override;
    // The file dialogs; false when cancelled.
    virtual bool BrowseForFile(bool open, std::string& path);
    // The nutrient selection dialog on the list; false when cancelled.
    virtual bool EditSelection(CNutrientSelection& selection, int& showCategories);

private:
    void MarkModified();

    CNutrientSelection m_selection;
    std::string m_currentFile;
    int m_showCategories = 1;
    bool m_modified = false;
    bool m_newList = false;
    bool m_savedToTemporary = false;
    QLabel* m_fileLabel = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_ok = nullptr;
};
