#pragma once
// File dialogs in the class library's terms: an open or save dialog made from
// a default extension, an initial file name, option flags and a filter in the
// "Description|patterns|...|" form (ConvertFileFilterForQt), shown as Qt's own
// (not the desktop's) file dialog so that subclasses can add option panels.
//
// The dialog is shown again while IsSelectionComplete refuses the chosen path
// (the overwrite question of a save dialog answered No refuses it).
//
// Tests (and scripted runs) install a runner: it gets the configured Qt
// dialog without it being shown, selects a file in it (or not) and answers
// IDOK or IDCANCEL.

#include <functional>
#include <string>

class QFileDialog;
class QWidget;

// Option flags.
constexpr unsigned OFN_READONLY = 0x00000001;
constexpr unsigned OFN_OVERWRITEPROMPT = 0x00000002;
constexpr unsigned OFN_HIDEREADONLY = 0x00000004;
constexpr unsigned OFN_NOCHANGEDIR = 0x00000008;
constexpr unsigned OFN_ALLOWMULTISELECT = 0x00000200;
constexpr unsigned OFN_PATHMUSTEXIST = 0x00000800;
constexpr unsigned OFN_FILEMUSTEXIST = 0x00001000;
constexpr unsigned OFN_NOREADONLYRETURN = 0x00008000;
constexpr unsigned OFN_EXPLORER = 0x00080000;

class CFileDialog
{
public:
    struct OpenFileName
    {
        unsigned Flags = 0;
        // 1 for the filter's first entry.
        int nFilterIndex = 1;
        std::string lpstrTitle;
        std::string lpstrInitialDir;
    };

    CFileDialog(bool openFileDialog, const std::string& defaultExt = std::string(),
                const std::string& fileName = std::string(),
                unsigned flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                const std::string& filter = std::string(), QWidget* parent = nullptr);
    virtual ~CFileDialog();
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK with a chosen path, or IDCANCEL.
    virtual int DoModal();

    // The chosen path (with the default extension when the name had none).
    std::string GetPathName() const { return m_pathName; }
    // Its file name, the name without extension, the extension (no "."), its folder.
    std::string GetFileName() const;
    std::string GetFileTitle() const;
    std::string GetFileExt() const;
    std::string GetFolderPath() const;
    bool IsOpenDialog() const { return m_bOpenFileDialog; }
    const std::string& GetFilter() const { return m_filter; }
    const std::string& GetDefaultExt() const { return m_defaultExt; }

    // The text of the accept button; empty: Qt's own ("Open", "Save").
    void SetOkButtonText(const std::string& text) { m_okText = text; }

    // Files of one kind (the PDF files printed) are looked for where the
    // last of them went: the dialog opens in the folder a dialog of the kind
    // last ended in, kept in the program's settings, unless it is given a
    // folder of its own; a chosen file's folder is kept for the next (the
    // PDF files' folder once the print job has written its file whole).
    void RememberFolderOf(const std::string& kind) { m_folderKind = kind; }
    // The folder kept for the kind; empty when none is (or no program runs).
    static std::string GetRememberedFolder(const std::string& kind);

    // The Qt dialog from the settings: mode, filters, initial file, title,
    // options (tested without showing it).
    virtual void ConfigureDialog(QFileDialog& dialog) const;
    // The path the user typed or chose, completed with the default extension
    // when its file name has none.
    std::string CompletePath(const std::string& chosen) const;

    OpenFileName m_ofn;

protected:
    // Adds option controls to the Qt dialog (its layout is Qt's own grid).
    virtual void AddControls(QFileDialog&) {}
    // Reads the option controls after the dialog was accepted.
    virtual void ReadControls(QFileDialog&) {}
    // False keeps the dialog up: the base asks before replacing an existing
    // file when the overwrite prompt is asked for.
    virtual bool IsSelectionComplete();

    bool m_bOpenFileDialog;
    std::string m_defaultExt;
    std::string m_fileName;
    std::string m_filter;
    std::string m_okText;
    std::string m_folderKind;
    std::string m_pathName;
    QWidget* m_pParentWnd;

private:
    // Open is enabled for a typed name whose file is on disk now, even one
    // the dialog's folder list does not show yet.
    static void EnableOpenForTypedFiles(QFileDialog& dialog);
};

// The kind of the PDF files the program prints (reports, labels, graphs).
inline constexpr const char* kPdfFileKind = "PDF";

using FileDialogRunner = std::function<int(CFileDialog& dialog, QFileDialog& shown)>;
// Installs the runner (an empty one restores the modal dialog).
void SetFileDialogRunner(FileDialogRunner runner);
