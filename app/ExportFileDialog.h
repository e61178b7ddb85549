#pragma once
// The save dialogs of the export commands.
//
// CExportFileDialog without a document is the plain save dialog of report
// text exports: the text goes to the chosen path with ".txt", so replacing an
// existing file of that name is asked before the dialog closes (No shows it
// again). The form with a document and its section choice belongs to the
// report framework.
//
// CExportDocFileDialog adds the options panel of the analysis export: "Export
// Field Names to Row 1" (ticked at start) and "Overwrite" / "Append" ("Append"
// chosen at start).

#include "app/FileDialog.h"

#include <string>

class CExportFileDialog : public CFileDialog
{
public:
    // Destination bits of the result.
    static constexpr int kExportToFile = 1;
    static constexpr int kExportToClipboard = 2;

    CExportFileDialog(bool openFileDialog, const std::string& defaultExt, const std::string& fileName,
                      unsigned flags, const std::string& filter, QWidget* parent = nullptr);
    // kExportToFile after OK.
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

protected:
    bool IsSelectionComplete() override;

private:
    int m_exportFlags = 0;
    bool m_sectionsRule = false;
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
