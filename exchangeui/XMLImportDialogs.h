#pragma once
// The questions and the summary of an import: "Replace Database Item" for an
// item that matches a stored one, the import summary with its log, and the
// replace, merge or add question for pasted intake days.

#include "app/UlvoDialog.h"
#include "exchange/ImportPolicy.h"
#include "platform/mfc/Dialog.h"

#include <string>

// Answers with the id of the pressed button: an EReplaceAnswer.
class CXMLReplaceItemDlg : public mfc::CDialog
{
public:
    explicit CXMLReplaceItemDlg(QWidget* parent = nullptr);

    std::string m_databaseItemText;
    std::string m_importedItemText;

    bool OnInitDialog() override;

protected:
    void CreateControls() override;
};

class CXMLImportSummaryDlg : public CUlvoDialog
{
public:
    explicit CXMLImportSummaryDlg(QWidget* parent = nullptr);

    CImportCounters m_counters;
    std::string m_summaryText;
    std::string m_logText;

    bool OnInitDialog() override;
    // Asks for a file (ImportLog.txt) and writes the summary and the log to
    // it; the dialog stays open. False when nothing was written.
    bool OnSaveLog();
    // The file as OnSaveLog writes it: the summary, a line feed, the log, every
    // line feed written as a carriage return and a line feed. An old file
    // is replaced only by a whole new one; false with the reason in error.
    static bool WriteLogFile(const std::string& path, const std::string& summary, const std::string& log,
                             std::string& error);

protected:
    void CreateControls() override;
};

// Answers 3 "&Replace", 4 "&Merge", 5 "&Add Day" or 2 "&Cancel".
class CReplaceMergeAddDialog : public CUlvoDialog
{
public:
    static constexpr int kReplace = 3;
    static constexpr int kMerge = 4;
    static constexpr int kAddDay = 5;

    explicit CReplaceMergeAddDialog(const std::string& question, QWidget* parent = nullptr);

protected:
    void CreateControls() override;

private:
    std::string m_question;
};
