/*
 * Runs the life of a preferences page whose settings are rows in a property grid. The controls are
 * laid out first with a hidden placeholder; initialisation then creates the grid at that place,
 * connects its notifications and lets the derived page fill it. Leaving the page calls the derived
 * page to read the rows back, and a false result stops the change of page. The free functions at
 * the end convert between stored settings and row values, so that the derived pages share the same
 * rules.
 */
#include "preferencesui/PrefGridPage.h"

#include "app/UlvoApp.h"
#include "foundation/types/KeyNameList.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/MessageBox.h"
#include "platform/toolkit/PropertyGrid.h"
#include "refdata/lookups/StartupTables.h"
#include "resources/resource.h"
#include "settings/PreferenceFile.h"
#include "settingsui/PropertyGridItems.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>

CPrefGridPage::CPrefGridPage(int templateId, const std::string& caption, CKeyNameList* helpTexts,
                             CPreferences* preferences)
    : CUlvoPropertyPageXTP(templateId, 0), m_helpTexts(helpTexts), m_preferences(preferences)
{
    SetCaption(caption);
}

// The grid is a child widget, which Qt destroys only in the base class destructor, after this part
// of the object is gone. The handler captures this, so it is removed first to keep a late
// notification from calling into a half-destroyed page.
CPrefGridPage::~CPrefGridPage()
{
    if (m_grid != nullptr)
        m_grid->SetNotifyHandler({});
}

void CPrefGridPage::CreateControls()
{
    m_layout = new QVBoxLayout(this);
    m_placeholder = new QWidget(this);
    KORVANA_SET_ID(m_placeholder, IDC_PREF_GRID_PLACEHOLDER);
    // The placeholder is never seen; it only marks the place in the layout where OnInitDialog
    // inserts the grid.
    m_placeholder->hide();
    m_layout->addWidget(m_placeholder);
    auto* buttons = new QHBoxLayout;
    m_expandButton = new QPushButton(GetExpandCollapseCaption(true), this);
    KORVANA_SET_ID(m_expandButton, IDC_PREF_EXPAND_ALL);
    connect(m_expandButton, &QPushButton::clicked, this, [this] { OnExpandAllItems(); });
    buttons->addWidget(m_expandButton);
    buttons->addStretch(1);
    m_layout->addLayout(buttons);
}

bool CPrefGridPage::OnInitDialog()
{
    CUlvoPropertyPageXTP::OnInitDialog();
    // Starting again with a new grid keeps a repeated initialisation from doubling the rows. On
    // the first call the pointer is null and the delete does nothing.
    delete m_grid;
    m_grid = new CXTPPropertyGrid(this);
    KORVANA_SET_ID(m_grid, IDC_PREF_GRID);
    m_grid->SetTheme(3);
    m_grid->ShowInplaceButtonsAlways(true);
    m_grid->ShowHelp(true);
    m_layout->insertWidget(m_layout->indexOf(m_placeholder), m_grid, 1);
    // Connected before FillGrid, so a derived page's OnGridNotify has to cope with being called
    // while its rows are still being added.
    m_grid->SetNotifyHandler([this](toolkit::GridNotification code, CXTPPropertyGridItem* item) {
        return OnGridNotify(code, item);
    });
    // The page counts as expanded even when FillGrid collapses single rows, so the first press of
    // the button collapses everything.
    m_expanded = true;
    FillGrid();
    m_grid->Refresh();
    // Captions whole, the deepest ones with their indentation too ("Header
    // Bitmap Position" was cut), unless the user put the divider elsewhere.
    m_grid->FitDividerToCaptions();
    // Where the user last put the divider between captions and values.
    m_grid->KeepViewDivider(QStringLiteral("Page %1").arg(GetTemplateId()));
    m_expandButton->setText(GetExpandCollapseCaption(!m_expanded));
    return true;
}

long CPrefGridPage::OnGridNotify(toolkit::GridNotification, CXTPPropertyGridItem*)
{
    return 0;
}

bool CPrefGridPage::OnKillActive()
{
    // A page that was never initialised has no rows to read and goes straight to the base class.
    // Otherwise the base class is asked only after every row was accepted.
    if (IsInitialized() && m_grid != nullptr && !ApplyGridValues())
        return false;
    return CUlvoPropertyPageXTP::OnKillActive();
}

void CPrefGridPage::OnExpandAllItems()
{
    m_expanded = !m_expanded;
    if (m_grid != nullptr) {
        ExpandCollapseAllItems(m_grid->GetCategories(), m_expanded);
        m_grid->Refresh();
    }
    m_expandButton->setText(GetExpandCollapseCaption(!m_expanded));
}

QString CPrefGridPage::HelpText(int key) const
{
    // The page's own texts take precedence; the application's texts stand in when the page was
    // given none.
    CKeyNameList& texts = m_helpTexts != nullptr ? *m_helpTexts : vdk::GetApplicationTexts();
    const auto* entry = texts.FindOrAdd(key);
    return entry != nullptr ? QString::fromStdString(entry->GetName()) : QString();
}

void CPrefGridPage::SetIdAndHelp(CXTPPropertyGridItem* item, int id, int helpKey) const
{
    item->SetID(id);
    // A key of 0 or less means that the row has no help text, and its description is left alone.
    if (helpKey > 0)
        item->SetDescription(HelpText(helpKey));
}

// The result is false in every case, so that a range check can warn and fail in one statement:
// return Refuse(...).
bool CPrefGridPage::Refuse(const std::string& message)
{
    mfc::AfxMessageBox(message, mfc::MB_OK | mfc::MB_ICONWARNING, this);
    if (m_grid != nullptr)
        m_grid->setFocus();
    return false;
}

// A point size of 0 or less is not passed on, which leaves Qt's default size. The weight is
// reduced to bold or not: 500 gives a normal font, 600 and 900 both give a bold one.
QFont FontFromSetting(const CFontSetting& setting)
{
    QFont font(QString::fromStdString(setting.FaceName));
    if (setting.PointSize > 0)
        font.setPointSize(setting.PointSize);
    font.setBold(setting.Weight >= 600);
    font.setItalic(setting.Italic != 0);
    return font;
}

CFontSetting SettingFromFont(const QFont& font, const CFontSetting& stored)
{
    // The conversion to a QFont loses detail, so an unchanged font must return the stored setting
    // itself. A stored weight of 900 would otherwise come back as 700 just by opening and leaving
    // the page.
    if (FontFromSetting(stored) == font)
        return stored;
    CFontSetting setting;
    setting.FaceName = font.family().toStdString();
    // Qt reports -1 as the point size of a font sized in pixels; the stored size is kept then.
    setting.PointSize = font.pointSize() > 0 ? font.pointSize() : stored.PointSize;
    setting.Weight = font.bold() ? 700 : 400;
    setting.Italic = font.italic() ? 1 : 0;
    return setting;
}

// Returns an int because the settings it feeds are integers. A null item counts as not ticked.
int BoolValue(const CXTPPropertyGridItem* item)
{
    return item != nullptr && item->GetValue().compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0 ? 1
                                                                                                         : 0;
}

bool PrefPagesSupportPersons()
{
    CUlvoApp* app = GetUlvoApp();
    return app != nullptr && app->SupportsPersonDocuments();
}

CXTPPropertyGridItemBool* NewPrefCheckRow(const QString& caption, int value)
{
    auto* item = new CXTPPropertyGridItemBool(caption, value != 0);
    item->SetCheckBoxStyle(true);
    return item;
}

std::intptr_t PrefEnumOf(const CXTPPropertyGridItem& row)
{
    const auto* list = dynamic_cast<const CXTPPropertyGridItemEnum*>(&row);
    return list != nullptr ? list->GetEnum() : 0;
}
