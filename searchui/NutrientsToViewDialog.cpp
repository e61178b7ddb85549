/*
 * Shows a nutrient list as rows and lets the user change it through the nutrient selection dialog
 * or swap it for one read from a file. Edits, new lists and file reads work on separate selections
 * that replace m_selection only after success; then the rows are refilled and UpdateData(false)
 * sends the label text and category box to the screen. m_currentFile is both path and label text,
 * so it may end in a '*' that marks unsaved edits and has to come off before the path is used.
 * m_modified, m_newList and the enabled state of Save and OK follow these steps.
 */
#include "searchui/NutrientsToViewDialog.h"

#include "app/FileDialog.h"
#include "app/NutrientFile.h"
#include "platform/mfc/Controls.h"
#include "platform/win/WholeFile.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/NutrientListOrder.h"
#include "resources/resource.h"
#include "searchui/NutrientSelectionDialog.h"
#include "searchui/SearchUiSettings.h"
#include "settings/PreferenceFile.h"
#include "settings/Preferences.h"
#include "settings/UserFolders.h"

#include <QByteArray>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CNutrientsToViewDialog::CNutrientsToViewDialog(const CNutrientSelection& selection, QWidget* parent)
    : CUlvoDialog(IDD_NUTRIENTS_TO_VIEW, parent), m_selection(selection)
{
}

std::string CNutrientsToViewDialog::NutrientFilesFolder()
{
    const std::string folder = GetNutrientFilesFolder(searchui::Preferences().NutrientFilesFolderPath);
    // The file dialogs open there, also the first time.
    QDir().mkpath(QString::fromStdString(folder));
    return folder;
}

std::string CNutrientsToViewDialog::TemporaryFilePath()
{
    const std::string path = GetTemporaryNutrientFilePath(searchui::Preferences().NutrientFilesFolderPath);
    // The path names a file, so only its parent folder is made here.
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    return path;
}

void CNutrientsToViewDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Nutrients to View"));
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    m_fileLabel = new QLabel(QStringLiteral("Current File:"), this);
    m_fileLabel->setWordWrap(true);
    KORVANA_SET_ID(m_fileLabel, IDC_NTV_CURRENT_FILE);
    left->addWidget(m_fileLabel);
    m_list = new QListWidget(this);
    KORVANA_SET_ID(m_list, IDC_NTV_LIST);
    m_list->setMinimumSize(220, 300);
    left->addWidget(m_list, 1);
    auto* categories = new QCheckBox(QStringLiteral("Show Categories"), this);
    KORVANA_SET_ID(categories, IDC_NTV_SHOW_CATEGORIES);
    left->addWidget(categories);
    outer->addLayout(left, 1);

    auto* buttons = new QVBoxLayout;
    const struct
    {
        int id;
        const char* name;
        const char* text;
    } entries[] = {{IDC_NTV_EDIT, "IDC_NTV_EDIT", "&Edit"},
                   {IDC_NTV_NEW, "IDC_NTV_NEW", "&New"},
                   {IDC_NTV_SELECT, "IDC_NTV_SELECT", "Se&lect"},
                   {IDC_NTV_SAVE, "IDC_NTV_SAVE", "&Save"},
                   {IDC_NTV_SAVE_AS, "IDC_NTV_SAVE_AS", "Save &As"}};
    for (const auto& entry : entries) {
        auto* button = new QPushButton(QString::fromUtf8(entry.text), this);
        // Qt makes push buttons in a dialog auto-default, so Enter would press whichever of these
        // has the focus. With that off, Enter on them goes to OK, the default button.
        button->setAutoDefault(false);
        mfc::SetDlgCtrlID(button, entry.id, entry.name);
        buttons->addWidget(button);
        if (entry.id == IDC_NTV_SAVE)
            m_save = button;
    }
    buttons->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setDefault(true);
    KORVANA_SET_ID(m_ok, IDC_NTV_OK);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    mfc::SetDlgCtrlID(cancel, mfc::IDCANCEL, "IDCANCEL");
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);

    BeginMessageMap();
    OnCommand(IDC_NTV_EDIT, [this]() { OnEdit(); });
    OnCommand(IDC_NTV_NEW, [this]() { OnNew(); });
    OnCommand(IDC_NTV_SELECT, [this]() { OnSelect(); });
    OnCommand(IDC_NTV_SAVE, [this]() { OnSave(); });
    OnCommand(IDC_NTV_SAVE_AS, [this]() { OnSaveAs(); });
    OnCommand(IDC_NTV_SHOW_CATEGORIES, [this]() { OnShowCategories(); });
    OnCommand(IDC_NTV_OK, [this]() { OnOK(); });
}

void CNutrientsToViewDialog::DoDataExchange(mfc::CDataExchange* dx)
{
    mfc::DDX_Check(dx, IDC_NTV_SHOW_CATEGORIES, m_showCategories);
    // The label only goes outward: its text is set from m_currentFile and never read back.
    if (!dx->m_bSaveAndValidate && m_fileLabel != nullptr)
        m_fileLabel->setText(QStringLiteral("Current File: ") + QString::fromStdString(m_currentFile));
}

bool CNutrientsToViewDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    const CPreferences& prefs = searchui::Preferences();
    // Must be set before SetCurrentFile, which fills the rows by this value and then copies it to
    // the check box.
    m_showCategories = prefs.ShowNutrientCategories;
    SetCurrentFile(prefs.SelectedNutrientsToViewFileName);
    return true;
}

// Makes the path the current file of an unmodified list, but reads nothing. The caller must
// already have put the matching nutrients into m_selection, as OnSelect does and as the
// constructor does for the opening call.
void CNutrientsToViewDialog::SetCurrentFile(const std::string& path)
{
    m_modified = false;
    m_newList = false;
    m_currentFile = path;
    FillList();
    m_save->setEnabled(false);
    UpdateData(false);
}

void CNutrientsToViewDialog::FillList()
{
    m_list->clear();
    // With categories on, the keys can include category keys, which the loop below colours as
    // header rows. The rows are only a view: saving takes its keys from m_selection, so headers
    // never reach the file through here.
    const CLongVector keys = m_selection.GetNutrientKeys(m_showCategories == 1, nullptr);
    for (int i = 0; i < keys.GetCount(); ++i) {
        const int key = keys.GetAt(i);
        auto* item =
            new QListWidgetItem(QString::fromStdString(vdk::GetNutrientDisplayName(key, false, nullptr)));
        item->setData(Qt::UserRole, key);
        if (IsNutrientCategoryKey(key)) {
            item->setBackground(QColor(190, 220, 255));
            item->setForeground(Qt::black);
        }
        m_list->addItem(item);
    }
}

void CNutrientsToViewDialog::OnShowCategories()
{
    // Brings the box's new state into m_showCategories first; FillList would otherwise use the old
    // value.
    UpdateData(true);
    FillList();
}

bool CNutrientsToViewDialog::EditSelection(CNutrientSelection& selection, int& showCategories)
{
    // The 1 allows reordering. Both references are written only after OK, so a cancelled dialog
    // leaves the caller's values as they were.
    CNutrientSelectionDialog dialog(selection, showCategories, 1, this);
    if (dialog.DoModal() != mfc::IDOK)
        return false;
    selection = dialog.GetSelectedNutrients();
    showCategories = dialog.GetShowCategories();
    return true;
}

void CNutrientsToViewDialog::MarkModified()
{
    m_modified = true;
    FillList();
}

void CNutrientsToViewDialog::OnEdit()
{
    CNutrientSelection copy = m_selection;
    int show = m_showCategories;
    if (!EditSelection(copy, show))
        return;
    m_selection = copy;
    m_showCategories = show;
    MarkModified();
    // A list without a file has nothing for Save to write to, so Save stays off and no mark is
    // added. Otherwise "a.nut" becomes "a.nut*", and a second edit finds the '*' and adds no
    // other.
    if (!m_currentFile.empty()) {
        m_save->setEnabled(true);
        if (m_currentFile.back() != '*')
            m_currentFile += '*';
    }
    UpdateData(false);
}

void CNutrientsToViewDialog::OnNew()
{
    CNutrientSelection empty(true);
    int show = m_showCategories;
    if (!EditSelection(empty, show))
        return;
    m_selection = empty;
    m_showCategories = show;
    MarkModified();
    // A new list has no path, so Save and OK are turned off; OnSaveAs turns OK back on once the
    // list has been written. m_newList makes OnOK choose OnSaveAs instead of OnSave.
    m_currentFile.clear();
    m_ok->setEnabled(false);
    m_save->setEnabled(false);
    m_newList = true;
    UpdateData(false);
}

bool CNutrientsToViewDialog::BrowseForFile(bool open, std::string& path)
{
    // The path serves both ways: it goes in as the proposed name and is replaced only after OK.
    CFileDialog dialog(open, "nut", path, OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT,
                       "Nutrient Files(*.nut)|*.nut||", this);
    dialog.m_ofn.lpstrInitialDir = NutrientFilesFolder();
    if (dialog.DoModal() != mfc::IDOK)
        return false;
    path = dialog.GetPathName();
    return true;
}

void CNutrientsToViewDialog::OnSelect()
{
    std::string path = m_currentFile;
    while (!path.empty() && path.back() == '*')
        path.pop_back();
    if (!BrowseForFile(true, path))
        return;
    // The new selection takes over the primary-section setting and the available subset before the
    // read, because only the nutrients are to come from the file. A failed read leaves m_selection
    // and the current file unchanged.
    CNutrientSelection read(m_selection.HasPrimarySection());
    read.SetAvailableSubset(m_selection.GetAvailableSubset());
    if (ReadNutrientFile(read, path) == 1) {
        m_selection = read;
        SetCurrentFile(path);
    } else {
        mfc::AfxMessageBox("Failed to load nutrient file", mfc::MB_OK | mfc::MB_ICONERROR, this);
    }
}

// Builds the whole text first, then writes it in one call. Two primary keys 5 and 9 followed by 12
// give the lines "[2]", "5", "9" and "12"; with no primary keys the bracket line is left out, and
// an empty list gives an empty file.
int CNutrientsToViewDialog::SaveToFile(const std::string& path, bool quiet)
{
    // The files are shared with the other programs of the family: lines end
    // with carriage return and line feed.
    std::string text;
    if (m_selection.GetPrimaryCount() > 0)
        text += "[" + std::to_string(m_selection.GetPrimaryCount()) + "]\r\n";
    for (int i = 0; i < m_selection.GetCount(); ++i)
        text += std::to_string(m_selection.GetNutrientKey(i)) + "\r\n";
    std::string error;
    // A failure is shown even when quiet is set, and returns before m_modified is cleared, so the
    // list still counts as unsaved. Quiet only holds back the success message.
    if (!win::WriteWholeFile(path, QByteArray::fromStdString(text), error)) {
        mfc::AfxMessageBox("Unable to save Nutrients to View to file " + path + "\n" + error,
                           mfc::MB_OK | mfc::MB_ICONERROR, this);
        return 2;
    }
    m_modified = false;
    m_save->setEnabled(false);
    if (!quiet)
        mfc::AfxMessageBox("Nutrients to view saved successfully.", mfc::MB_OK | mfc::MB_ICONINFORMATION,
                           this);
    return 0;
}

void CNutrientsToViewDialog::OnSave()
{
    // Takes the unsaved mark off a copy: "a.nut*" is written to "a.nut".
    std::string path = m_currentFile;
    while (!path.empty() && path.back() == '*')
        path.pop_back();
    SaveToFile(path, false);
}

void CNutrientsToViewDialog::OnSaveAs()
{
    std::string path;
    // The order matters: a cancelled file dialog skips the write, and a failed write skips the
    // lines below, so m_currentFile changes only to a file that was really written.
    if (!BrowseForFile(false, path) || SaveToFile(path, false) != 0)
        return;
    m_currentFile = path;
    UpdateData(false);
    m_newList = false;
    m_ok->setEnabled(true);
}

void CNutrientsToViewDialog::OnOK()
{
    // Picks up the check box before closing, since the caller reads it through GetShowCategories.
    UpdateData(true);
    if (m_modified) {
        const int answer = mfc::AfxMessageBox("Would you like to save your changes?",
                                              mfc::MB_YESNOCANCEL | mfc::MB_ICONQUESTION, this);
        if (answer == mfc::IDCANCEL)
            return;
        if (answer == mfc::IDYES) {
            if (m_newList)
                OnSaveAs();
            else
                OnSave();
        } else if (SaveToFile(TemporaryFilePath(), true) == 0) {
            // The list now lives in the temporary file. The flag lets ApplyNutrientsToView read it
            // from there without storing that path in the preferences.
            m_currentFile = TemporaryFilePath();
            UpdateData(false);
            m_newList = false;
            m_ok->setEnabled(true);
            m_savedToTemporary = true;
        }
    }
    EndDialog(mfc::IDOK);
}
