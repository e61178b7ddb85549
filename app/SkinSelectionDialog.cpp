/*
 * Fills the skin dialog, shows in it the look now in use, and turns each click into a call on the
 * frame and the toolkit's skin or colour manager. A style source leads to a scan that builds the
 * rows and their records, a row leads to its schemes and sizes, and these lead to one theme that
 * is loaded. The handlers call ReadControls to bring the public members up to date with the
 * controls before using them. Rows find their records by a stored index, so the list and m_records
 * are filled and emptied together. Signals are blocked where the list is only being filled or
 * shown, because a change of selection loads a skin.
 */
#include "app/SkinSelectionDialog.h"

#include "app/UlvoMainFrame.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "resources/resource.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The skins the program offers by number; they are built in when their
// packages are not in the styles folder.
const char* const kBuiltInSkins[] = {"Office2007.cjstyles", "WinXP.Luna.cjstyles", "WinXP.Royale.cjstyles",
                                     "Vista.cjstyles", "Fusion.cjstyles"};

// Looks at the end of the name alone, in any case, so a folder passes as well as a file:
// "vista.CJSTYLES" is a package, "Vista.cjstyles.bak" is not.
bool IsSkinPackage(const QString& name)
{
    return name.endsWith(QStringLiteral(".msstyles"), Qt::CaseInsensitive) ||
           name.endsWith(QStringLiteral(".cjstyles"), Qt::CaseInsensitive);
}

// Two numbers go with each radio. id is the dialog control's resource id, while index is the
// button's id inside its group, the value that checkedId and idClicked give back and that the
// handlers work with.
QRadioButton* AddRadio(QWidget* parent, QLayout* layout, QButtonGroup* group, const QString& text, int id,
                       const char* name, int index)
{
    auto* radio = new QRadioButton(text, parent);
    mfc::SetDlgCtrlID(radio, id, name);
    group->addButton(radio, index);
    layout->addWidget(radio);
    return radio;
}

} // namespace

// The frame is kept as a bare pointer and may be null, so the handlers test it before each use.
CSkinSelectionPropertyPage::CSkinSelectionPropertyPage(CUlvoMainFrame* frame, QWidget* parent)
    : CUlvoDialog(IDD_SKINS_AND_STYLES, parent), m_frame(frame)
{
    setWindowTitle(QStringLiteral("Skins and Styles"));
}

CSkinSelectionPropertyPage::~CSkinSelectionPropertyPage() = default;

// Builds the controls first and connects them last. The radios, checks and combo boxes are
// connected by clicked and activated signals, which Qt sends for the user's actions only, so
// setting them from code runs no handler. The list's itemSelectionChanged has no such limit and
// needs a signal blocker wherever code changes the rows.
void CSkinSelectionPropertyPage::CreateControls()
{
    auto* outer = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    outer->addLayout(columns, 1);

    auto* styles = new QGroupBox(QStringLiteral("Styles"), this);
    auto* left = new QVBoxLayout(styles);
    auto* sourceRow = new QHBoxLayout;
    m_sources = new QButtonGroup(this);
    AddRadio(this, sourceRow, m_sources, QStringLiteral("&Local Styles"), IDC_SKINS_LOCAL_STYLES,
             "IDC_SKINS_LOCAL_STYLES", 0);
    AddRadio(this, sourceRow, m_sources, QStringLiteral("S&ystem Styles"), IDC_SKINS_SYSTEM_STYLES,
             "IDC_SKINS_SYSTEM_STYLES", 1);
    left->addLayout(sourceRow);
    m_list = new QListWidget(this);
    KORVANA_SET_ID(m_list, IDC_SKINS_LIST);
    // With sorting on, a row's position says nothing about the order in which the skins were read;
    // AddSkin therefore stores the record's index in the item.
    m_list->setSortingEnabled(true);
    m_list->setMinimumSize(mfc::MapDialogRect(this, 0, 0, 130, 70).size());
    left->addWidget(m_list, 1);
    m_metrics = new QCheckBox(QStringLiteral("Apply &metrics"), this);
    KORVANA_SET_ID(m_metrics, IDC_SKINS_APPLY_METRICS);
    m_frameSkin = new QCheckBox(QStringLiteral("Apply &frame skin"), this);
    KORVANA_SET_ID(m_frameSkin, IDC_SKINS_APPLY_FRAME);
    m_colors = new QCheckBox(QStringLiteral("Apply &colors"), this);
    KORVANA_SET_ID(m_colors, IDC_SKINS_APPLY_COLORS);
    left->addWidget(m_metrics);
    left->addWidget(m_frameSkin);
    left->addWidget(m_colors);
    auto* combos = new QFormLayout;
    m_size = new QComboBox(this);
    KORVANA_SET_ID(m_size, IDC_SKINS_SIZE);
    m_color = new QComboBox(this);
    KORVANA_SET_ID(m_color, IDC_SKINS_COLOR);
    combos->addRow(QStringLiteral("Font si&ze:"), m_size);
    combos->addRow(QStringLiteral("Color sc&heme:"), m_color);
    left->addLayout(combos);
    columns->addWidget(styles, 1);

    auto* right = new QVBoxLayout;
    auto* defaults = new QGroupBox(QStringLiteral("Default Skins"), this);
    auto* defaultsColumn = new QVBoxLayout(defaults);
    // The indexes 0 to 3 are also positions in kBuiltInSkins, and 4 stands for no skin at all.
    // Reordering the radios means reordering that array and the themes in DefaultSkinInUse.
    m_defaultSkins = new QButtonGroup(this);
    AddRadio(this, defaultsColumn, m_defaultSkins, QStringLiteral("Office 2007"), IDC_SKINS_OFFICE2007,
             "IDC_SKINS_OFFICE2007", 0);
    AddRadio(this, defaultsColumn, m_defaultSkins, QStringLiteral("Luna"), IDC_SKINS_LUNA, "IDC_SKINS_LUNA",
             1);
    AddRadio(this, defaultsColumn, m_defaultSkins, QStringLiteral("Royale"), IDC_SKINS_ROYALE,
             "IDC_SKINS_ROYALE", 2);
    AddRadio(this, defaultsColumn, m_defaultSkins, QStringLiteral("Vista"), IDC_SKINS_VISTA,
             "IDC_SKINS_VISTA", 3);
    AddRadio(this, defaultsColumn, m_defaultSkins, QStringLiteral("Default"), IDC_SKINS_DEFAULT,
             "IDC_SKINS_DEFAULT", 4);
    right->addWidget(defaults);
    auto* themes = new QGroupBox(QStringLiteral("Task Panel Theme"), this);
    auto* themesColumn = new QVBoxLayout(themes);
    m_themes = new QButtonGroup(this);
    const char* const themeNames[] = {"Office 2000", "Office XP", "Office 2003", "Native WinXP",
                                      "Blue",        "Olive",     "Metallic"};
    const char* const themeIds[] = {"IDC_SKINS_THEME_OFFICE2000", "IDC_SKINS_THEME_OFFICEXP",
                                    "IDC_SKINS_THEME_OFFICE2003", "IDC_SKINS_THEME_NATIVE",
                                    "IDC_SKINS_THEME_BLUE",       "IDC_SKINS_THEME_OLIVE",
                                    "IDC_SKINS_THEME_METALLIC"};
    // The control id is counted up from IDC_SKINS_THEME_FIRST, so the seven resource ids must be
    // consecutive and in the order of the two arrays above.
    for (int i = 0; i < 7; ++i)
        AddRadio(this, themesColumn, m_themes, QString::fromLatin1(themeNames[i]), IDC_SKINS_THEME_FIRST + i,
                 themeIds[i], i);
    right->addWidget(themes);
    right->addStretch(1);
    columns->addLayout(right);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    mfc::SetDlgCtrlID(ok, mfc::IDOK, "IDOK");
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    mfc::SetDlgCtrlID(cancel, mfc::IDCANCEL, "IDCANCEL");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);

    connect(m_defaultSkins, &QButtonGroup::idClicked, this, [this] { OnDefaultSkin(); });
    connect(m_sources, &QButtonGroup::idClicked, this, [this] { OnStyleSource(); });
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { OnSkinSelected(); });
    connect(m_color, &QComboBox::activated, this, [this] { OnSchemeOrSizeChanged(); });
    connect(m_size, &QComboBox::activated, this, [this] { OnSchemeOrSizeChanged(); });
    connect(m_metrics, &QCheckBox::clicked, this, [this] { OnApplyMetrics(); });
    connect(m_frameSkin, &QCheckBox::clicked, this, [this] { OnApplyFrame(); });
    connect(m_colors, &QCheckBox::clicked, this, [this] { OnApplyColors(); });
    // Radios 0 to 3 are themes of their own; 4 to 6 are the colour variants, which share one theme
    // and differ in the Luna value.
    connect(m_themes, &QButtonGroup::idClicked, this, [this](int index) {
        if (index <= 3)
            OnPaintTheme();
        else
            OnLunaTheme();
    });
}

// Takes the state from the frame and the skin manager into the members, then sets the controls
// from the members, and fills the list last. Without a frame the members keep the defaults of
// their declarations.
bool CSkinSelectionPropertyPage::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    if (m_frame != nullptr) {
        m_applyMetrics = m_frame->GetApplyMetrics();
        m_applyFrame = m_frame->GetApplyFrame();
        m_applyColors = m_frame->GetApplyColors();
    }
    m_size->setEnabled(false);
    m_color->setEnabled(false);
    // The dialog opens on the look in use, not on fixed choices.
    m_defaultSkin = DefaultSkinInUse();
    if (m_frame != nullptr) {
        const int luna = m_frame->GetLunaThemeValue();
        // Luna values 1 to 3 belong to the radios 4 to 6, the reverse of the subtraction in
        // OnLunaTheme: a value of 2 gives 3 + 2 = 5, Olive. With any other value, such as the 6
        // that OnPaintTheme stores, the frame's theme number is itself the radio's index.
        const int theme = luna >= 1 && luna <= 3 ? 3 + luna : m_frame->GetTheme();
        // A program never told a theme (a first start) draws the default
        // one: its radio is shown, not none.
        if (m_themes->button(theme) != nullptr)
            m_taskPanelTheme = theme;
    }
    m_metrics->setChecked(m_applyMetrics != 0);
    m_frameSkin->setChecked(m_applyFrame != 0);
    m_colors->setChecked(m_applyColors != 0);
    if (QAbstractButton* skin = m_defaultSkins->button(m_defaultSkin)) {
        skin->setChecked(true);
    } else if (QAbstractButton* checked = m_defaultSkins->checkedButton()) {
        // A skin of the list that is no default one: none of them is shown.
        m_defaultSkins->setExclusive(false);
        // An exclusive group does not let its checked button be unchecked, which is why
        // exclusiveness is lifted around this call and put back after it.
        checked->setChecked(false);
        m_defaultSkins->setExclusive(true);
    }
    if (QAbstractButton* source = m_sources->button(m_styleSource))
        source->setChecked(true);
    if (QAbstractButton* theme = m_themes->button(m_taskPanelTheme))
        theme->setChecked(true);
    // Must follow the settings above: it starts with ReadControls, which would otherwise overwrite
    // the members with the state of controls not yet set.
    OnStyleSource();
    return true;
}

// Copies the controls into the members, the flags as 0 or 1. A group with no checked button gives
// -1, which m_defaultSkin holds while a skin outside the default ones is shown.
void CSkinSelectionPropertyPage::ReadControls()
{
    m_defaultSkin = m_defaultSkins->checkedId();
    m_styleSource = m_sources->checkedId();
    m_applyMetrics = m_metrics->isChecked() ? 1 : 0;
    m_applyFrame = m_frameSkin->isChecked() ? 1 : 0;
    m_applyColors = m_colors->isChecked() ? 1 : 0;
    m_taskPanelTheme = m_themes->checkedId();
}

// Drops rows and records together, since the indexes stored in the rows mean nothing once
// m_records is empty. A pointer obtained from SelectedRecord is no longer valid after this.
void CSkinSelectionPropertyPage::ClearList()
{
    // Keeps OnSkinSelected from running while the rows are going and the records are still there.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    m_records.clear();
    m_size->clear();
    m_color->clear();
}

// The record is made only after the package has opened and given both a name and its themes text.
// displayName may already be filled when null is returned, so the result has to be tested and not
// the name.
std::unique_ptr<CSkinSelectionPropertyPage::SkinRecord>
CSkinSelectionPropertyPage::ReadSkin(const QString& path, QString& displayName)
{
    CXTPSkinManagerResourceFile file;
    if (!file.Open(path))
        return nullptr;
    displayName = file.LoadString(toolkit::kSkinDisplayNameString).left(255);
    QString themes;
    if (displayName.isEmpty() || !file.ReadThemesIni(themes))
        return nullptr;
    auto record = std::make_unique<SkinRecord>();
    record->path = path;
    record->themes = toolkit::ParseThemesIni(themes);
    // Each record thus has at least one theme, which SelectSkinInUse relies on when it falls back
    // to the first.
    if (record->themes.empty())
        return nullptr;
    return record;
}

// Skips a path that ReadSkin refuses, without a message, so unreadable packages simply do not
// appear.
void CSkinSelectionPropertyPage::AddSkin(const QString& path)
{
    QString name;
    std::unique_ptr<SkinRecord> record = ReadSkin(path, name);
    if (record == nullptr)
        return;
    auto* item = new QListWidgetItem(name);
    // The size before the push is the index the new record will get: the third skin read stores 2,
    // wherever sorting puts its row.
    item->setData(Qt::UserRole, static_cast<int>(m_records.size()));
    m_records.push_back(std::move(record));
    // Filling the list must not count as choosing a skin.
    const QSignalBlocker blocker(m_list);
    m_list->addItem(item);
}

// Takes the entries in name order. A folder named like a package is added as one and not entered,
// even when subfolders are searched.
void CSkinSelectionPropertyPage::ScanFolder(const QString& folder, bool subFolders)
{
    const QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name)) {
        // A package is a folder of its own here.
        if (IsSkinPackage(entry.fileName()))
            AddSkin(entry.absoluteFilePath());
        else if (entry.isDir() && subFolders)
            ScanFolder(entry.absoluteFilePath(), true);
    }
}

// Rebuilds the list for the chosen source and then marks the loaded skin in it, if it is there.
// Any source other than 1 is treated as the local one.
void CSkinSelectionPropertyPage::OnStyleSource()
{
    ReadControls();
    ClearList();
    if (m_styleSource == 1) {
        // The system's styles are Qt's own.
        for (const QString& style : toolkit::GetSystemStyles())
            AddSkin(toolkit::kSystemStylePrefix + style);
    } else {
        const QString folder = QString::fromStdString(CUlvoMainFrame::GetStylesFolder());
        ScanFolder(folder, false);
        for (const char* builtIn : kBuiltInSkins) {
            // Only packages that the scan could not have met are added here, so a skin lying in
            // the folder is not listed twice. The built-in one goes by the path it would have
            // there, which keeps its file name the same for the comparisons with the skin in use.
            if (!QFileInfo::exists(QDir(folder).filePath(QString::fromLatin1(builtIn))))
                AddSkin(QDir(folder).filePath(QString::fromLatin1(builtIn)));
        }
    }
    // Starts from no selection, so that a row is marked only when SelectSkinInUse finds the loaded
    // skin.
    m_list->clearSelection();
    m_list->setCurrentItem(nullptr);
    SelectSkinInUse();
}

// Compares the file name, without its folder, and then the theme. The Luna package with
// NormalBlue.ini gives 1; the same package with another theme gives -1, as does the fifth built-in
// skin, which has no radio and is left out of the loop.
int CSkinSelectionPropertyPage::DefaultSkinInUse() const
{
    CXTPSkinManager* skins = XTPSkinManager();
    if (!skins->IsLoaded())
        return 4;
    // The default skins and the themes SetSkinStyle loads them with (any
    // theme of Office 2007, its first).
    static const char* const kDefaultThemes[] = {"", "NormalBlue.ini", "NormalRoyale.ini", "NormalBlack.ini"};
    const QString file = QFileInfo(skins->GetResourcePath()).fileName();
    for (int i = 0; i < 4; ++i) {
        if (file.compare(QLatin1String(kBuiltInSkins[i]), Qt::CaseInsensitive) == 0 &&
            (i == 0 ||
             skins->GetIniFileName().compare(QLatin1String(kDefaultThemes[i]), Qt::CaseInsensitive) == 0))
            return i;
    }
    return -1;
}

// Looks for the loaded skin by file name, without regard to case or folder, and stops at the first
// row that fits. When nothing is loaded or no row fits, the selection and the combo boxes stay as
// they were.
void CSkinSelectionPropertyPage::SelectSkinInUse()
{
    CXTPSkinManager* skins = XTPSkinManager();
    if (!skins->IsLoaded())
        return;
    const QString inUse = QFileInfo(skins->GetResourcePath()).fileName();
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        const int index = item->data(Qt::UserRole).toInt();
        if (index < 0 || index >= static_cast<int>(m_records.size()))
            continue;
        const SkinRecord& record = *m_records[static_cast<std::size_t>(index)];
        if (QFileInfo(record.path).fileName().compare(inUse, Qt::CaseInsensitive) != 0)
            continue;
        const auto theme = std::find_if(record.themes.begin(), record.themes.end(), [&](const auto& entry) {
            return entry.iniName.compare(skins->GetIniFileName(), Qt::CaseInsensitive) == 0;
        });
        {
            // Shown, not chosen: the skin is loaded already.
            const QSignalBlocker listBlocker(m_list);
            // The activated signal does not come from changes made by code, but the blockers keep
            // the boxes quiet for other signals too while they are half filled.
            const QSignalBlocker colorBlocker(m_color);
            const QSignalBlocker sizeBlocker(m_size);
            m_list->setCurrentItem(item);
            item->setSelected(true);
            m_size->clear();
            m_color->clear();
            for (int i = 0; i < static_cast<int>(record.themes.size()); ++i) {
                const toolkit::XTPSkinThemeEntry& entry = record.themes[static_cast<std::size_t>(i)];
                // A scheme shared by several themes is entered once, with the index of the first
                // of them as its data.
                if (m_color->findText(entry.colorSchemes, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
                    m_color->addItem(entry.colorSchemes, i);
                if (m_size->findText(entry.sizes, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
                    m_size->addItem(entry.sizes, i);
            }
            // A loaded theme that the package does not list falls back to the first theme, so both
            // boxes still show something.
            const toolkit::XTPSkinThemeEntry& shown =
                theme != record.themes.end() ? *theme : record.themes.front();
            m_color->setCurrentIndex(
                m_color->findText(shown.colorSchemes, Qt::MatchExactly | Qt::MatchCaseSensitive));
            m_size->setCurrentIndex(m_size->findText(shown.sizes, Qt::MatchExactly | Qt::MatchCaseSensitive));
        }
        m_color->setEnabled(m_applyColors != 0);
        m_size->setEnabled(m_applyMetrics != 0);
        m_list->scrollToItem(item);
        return;
    }
}

// Returns null for no selection or an index outside the records. The record still belongs to
// m_records.
const CSkinSelectionPropertyPage::SkinRecord* CSkinSelectionPropertyPage::SelectedRecord() const
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    const int index = selected.front()->data(Qt::UserRole).toInt();
    return index >= 0 && index < static_cast<int>(m_records.size())
               ? m_records[static_cast<std::size_t>(index)].get()
               : nullptr;
}

// Offers each different scheme and size of the skin once. Themes Blue/Normal, Blue/Large and
// Silver/Normal give two schemes and two sizes.
void CSkinSelectionPropertyPage::OnSkinSelected()
{
    m_size->clear();
    m_color->clear();
    const SkinRecord* record = SelectedRecord();
    if (record == nullptr)
        return;
    for (int i = 0; i < static_cast<int>(record->themes.size()); ++i) {
        const toolkit::XTPSkinThemeEntry& theme = record->themes[static_cast<std::size_t>(i)];
        if (m_color->findText(theme.colorSchemes, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            m_color->addItem(theme.colorSchemes, i);
        if (m_size->findText(theme.sizes, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            m_size->addItem(theme.sizes, i);
    }
    m_color->setCurrentIndex(0);
    m_size->setCurrentIndex(0);
    m_color->setEnabled(true);
    m_size->setEnabled(true);
    // Setting the current index from code sends no activated signal, so the first choice has to be
    // applied by this call.
    OnSchemeOrSizeChanged();
}

// Loads the first theme that fits the scheme and, while metrics are applied, the size as well. Not
// every pair need exist: with Blue/Normal, Blue/Large and Silver/Normal, choosing Silver and Large
// fits none, and the loaded skin stays.
void CSkinSelectionPropertyPage::OnSchemeOrSizeChanged()
{
    ReadControls();
    const SkinRecord* record = SelectedRecord();
    if (record != nullptr && m_color->currentIndex() >= 0) {
        const QString scheme = m_color->currentText();
        // With metrics off the size is left out of the comparison, and the first theme of the
        // scheme is taken.
        const bool bySize = m_size->currentIndex() >= 0 && m_applyMetrics != 0;
        const QString size = m_size->currentText();
        for (const toolkit::XTPSkinThemeEntry& theme : record->themes) {
            if (theme.colorSchemes != scheme || (bySize && theme.sizes != size))
                continue;
            if (m_frame != nullptr) {
                // The frame is told the path and the theme before the skin is loaded, and is
                // refreshed only afterwards, when the new skin is in place.
                m_frame->SetSkinResourcePath(record->path.toStdString());
                m_frame->SetSkinIniName(theme.iniName.toStdString());
            }
            XTPSkinManager()->LoadSkin(record->path, theme.iniName);
            break;
        }
    }
    if (m_frame != nullptr)
        m_frame->RefreshSkin();
    update();
}

// With a frame the whole change is left to SetSkinStyle. Otherwise 0 to 3 load the package at that
// place in kBuiltInSkins, and any other value unloads the skin.
void CSkinSelectionPropertyPage::OnDefaultSkin()
{
    ReadControls();
    if (m_frame != nullptr) {
        m_frame->SetSkinStyle(m_defaultSkin);
        return;
    }
    // Without a frame only the program's look follows.
    if (m_defaultSkin >= 0 && m_defaultSkin < 4)
        XTPSkinManager()->LoadSkin(QDir(QString::fromStdString(CUlvoMainFrame::GetStylesFolder()))
                                       .filePath(QString::fromLatin1(kBuiltInSkins[m_defaultSkin])));
    else
        XTPSkinManager()->UnloadSkin();
}

// The size box follows the check, because OnSchemeOrSizeChanged ignores the size while metrics are
// off.
void CSkinSelectionPropertyPage::OnApplyMetrics()
{
    ReadControls();
    if (m_frame != nullptr)
        m_frame->SetApplyMetrics(m_applyMetrics);
    m_size->setEnabled(m_applyMetrics != 0);
}

void CSkinSelectionPropertyPage::OnApplyFrame()
{
    ReadControls();
    if (m_frame != nullptr)
        m_frame->SetApplyFrame(m_applyFrame);
}

void CSkinSelectionPropertyPage::OnApplyColors()
{
    ReadControls();
    if (m_frame != nullptr)
        m_frame->SetApplyColors(m_applyColors);
    m_color->setEnabled(m_applyColors != 0);
}

// Handles radios 0 to 3, whose index is passed on as the theme number. The Luna value 6 lies
// outside 1 to 3, so OnInitDialog will later go by the theme and not by a colour variant.
void CSkinSelectionPropertyPage::OnPaintTheme()
{
    XTPColorManager()->SetLunaTheme(6);
    ReadControls();
    if (m_frame != nullptr) {
        m_frame->SetTheme(m_taskPanelTheme);
        m_frame->SetLunaThemeValue(6);
    }
}

// Handles radios 4 to 6: Metallic, 6, becomes Luna value 3. ReadControls has to come first here,
// since the value is worked out from m_taskPanelTheme.
void CSkinSelectionPropertyPage::OnLunaTheme()
{
    ReadControls();
    XTPColorManager()->SetLunaTheme(m_taskPanelTheme - 3);
    if (m_frame != nullptr) {
        // The three variants share theme 2, so the Luna value stored next is what tells them apart
        // when the dialog opens again.
        m_frame->SetTheme(2);
        m_frame->SetLunaThemeValue(m_taskPanelTheme - 3);
    }
}
