#pragma once
// The save dialogs of the export commands.
//
// CExportFileDialog is the save dialog of the report text exports. With a
// document (an ingredient, recipe or person) it lists the document report's
// sections with check boxes, ticked as the preferences' print-and-export
// choice of its type says, and offers two destinations, one text file and
// the clipboard. Every change of a check goes into that choice at once, so
// the export writes exactly the ticked sections; the destinations are kept
// for the next export. OK needs a destination and a ticked section. The text
// goes to the chosen path with ".txt", so replacing an existing file of that
// name is asked before the dialog closes (No shows it again), and only while
// the text file is a destination.
//
// Without a document it is the plain save dialog: the text file is the only
// destination and OK is always there.
//
// CExportDocFileDialog adds the options panel of the analysis export: "Export
// Field Names to Row 1" (ticked at start) and "Overwrite" / "Append" ("Append"
// chosen at start).

#include "app/FileDialog.h"

#include <functional>
#include <string>

class CBaseFoodDocument;
class QCheckBox;
class QListWidget;
class QPushButton;

class CExportFileDialog : public CFileDialog
{
public:
    // Destination bits of the result.
    static constexpr int kExportToFile = 1;
    static constexpr int kExportToClipboard = 2;

    // The document whose sections are exported is borrowed; null gives the
    // plain dialog.
    CExportFileDialog(CBaseFoodDocument* document, bool openFileDialog, const std::string& defaultExt,
                      const std::string& fileName, unsigned flags, const std::string& filter,
                      QWidget* parent = nullptr);
    CExportFileDialog(bool openFileDialog, const std::string& defaultExt, const std::string& fileName,
                      unsigned flags, const std::string& filter, QWidget* parent = nullptr);

    // The destinations after OK.
    int GetExportFlags() const { return m_exportFlags; }
    // The file a text export writes: the path with ".txt" unless it ends so.
    static std::string TextExportPath(const std::string& path);
    // The file the report-sections export writes: the file name's extension
    // (from its last ".") replaced by ".txt"; a name without one, or whose
    // only "." starts it, gets ".txt" added. Folders keep their dots.
    static std::string SectionsExportPath(const std::string& path);
    // Which of the two rules names the written file (and so the file whose
    // replacement is asked); TextExportPath unless set.
    void UseSectionsExportPath(bool on) { m_sectionsRule = on; }
    // The file the chosen path is written to.
    std::string GetTargetPath() const;

    // How the user chooses the recipe's comparison profile when Bar Graph or
    // MyPlate is ticked for a recipe without one; true when one was chosen.
    void SetProfileSelector(std::function<bool(CBaseFoodDocument&)> selector)
    {
        m_profileSelector = std::move(selector);
    }

    // The handlers of the section list and the destination checks, while
    // the dialog is shown.
    void OnSectionCheckChanged();
    void OnSelectAllSections();
    void OnExportToFile();
    void OnExportToClipboard();
    void UpdateOKButton();
    // True when OK may be pressed: a destination is ticked and, with a
    // document, a section.
    bool CanAccept() const;

protected:
    void AddControls(QFileDialog& dialog) override;
    void ReadControls(QFileDialog& dialog) override;
    bool IsSelectionComplete() override;

private:
    bool HasDocument() const { return m_document != nullptr; }
    // Fills the list with the offered sections of the document type's
    // choice, in its order.
    void FillSectionList();
    // The list's checks into the preferences' print-and-export choice;
    // sections the list does not offer keep theirs.
    void StoreSectionChecks();
    // Unticks Bar Graph or MyPlate of a recipe without a comparison profile
    // when the user does not choose one; stops at the first it unticks.
    void CheckProfileSections();
    int TickedDestinations() const;

    CBaseFoodDocument* m_document;
    int m_documentType = 0;
    int m_exportFlags = 0;
    bool m_sectionsRule = false;
    std::function<bool(CBaseFoodDocument&)> m_profileSelector;
    // The controls of the shown dialog; null while none is shown.
    QFileDialog* m_shown = nullptr;
    QListWidget* m_sections = nullptr;
    QCheckBox* m_selectAll = nullptr;
    QCheckBox* m_toFile = nullptr;
    QCheckBox* m_toClipboard = nullptr;
    QPushButton* m_ok = nullptr;
    bool m_filling = false;
};

class CExportDocFileDialog : public CFileDialog
{
public:
    CExportDocFileDialog(bool openFileDialog, const std::string& defaultExt, const std::string& fileName,
                         unsigned flags, const std::string& filter, QWidget* parent = nullptr);
    // 1 when "Export Field Names to Row 1" was ticked.
    int GetExportFieldNames() const { return m_fieldNames; }
    // 1 when "Append" was chosen.
    int GetAppend() const { return m_append; }

protected:
    void AddControls(QFileDialog& dialog) override;
    void ReadControls(QFileDialog& dialog) override;

private:
    int m_fieldNames = 1;
    int m_append = 1;
};
