/*
 * Lists nutrients with the calculated recommendation and the user's override side by side, and
 * turns edits of the override column into changes of the person. BuildNutrientList chooses the
 * keys, FillRecords makes one record for each in the same order, and the cell classes work out
 * text, colours and whether a cell can be edited. A committed edit arrives in OnEditChanged, which
 * changes the person, has the page ask about the nutrients that depend on calories, and queues a
 * refill. The columns must exist before the first fill, and the refill must wait until the edited
 * cell is done.
 */
#include "personsui/PersonRecommendationsPage.h"

#include "reports/framework/ReportHandler.h"

#include "app/UlvoApp.h"
#include "foundation/text/DisplayText.h"
#include "foundation/util/DialogValues.h"
#include "persons/Person.h"
#include "persons/RecommendationCalculator.h"
#include "personsui/SourceOfCaloriesDialog.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/NutrientListOrder.h"
#include "resources/StringTable.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <new>

namespace {

// Nutrient keys this page treats apart: a changed energy override leads to a question, the colour
// of protein depends on a profile setting, and the last two are kept out of the list.
constexpr int kEnergy = 0;
constexpr int kProtein = 1;
constexpr int kCost = 1000;
constexpr int kGramWeight = 1001;

// The lowest byte is red: 0x0000FF becomes QColor(255, 0, 0), not blue.
QColor Colour(unsigned color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// Asks the palette at each call, so the colour follows a change of the application's palette.
// WindowColour does the same.
ReportColor ButtonFace()
{
    return FromQColor(QApplication::palette().color(QPalette::Button));
}

ReportColor WindowColour()
{
    return FromQColor(QApplication::palette().color(QPalette::Base));
}

bool IsCategoryRow(int key)
{
    return IsNutrientCategoryKey(key);
}

// Red for the calories from fat, blue for what follows the energy (protein
// only when it is not worked out from the body weight).
class NameCell : public CNutrientListNameColumnItemProperties
{
public:
    NameCell(int key, CPersonRecommendationsPage* page)
        : CNutrientListNameColumnItemProperties(key, 1), m_page(page)
    {
    }
    // The order of the tests decides the colour. Category rows come first because their key is not
    // that of a nutrient, and the fat test comes before the energy test, so a key that met both
    // would be red.
    ReportColor GetTextColor() const override
    {
        const int key = GetNutrientKey();
        if (IsCategoryRow(key))
            return m_page->Preferences().MultiColCategoryHeadingTextColor;
        if (CRecommendationCalculator::IsFatCaloriesKey(key))
            return CPersonRecommendationsPage::kFatColor;
        const bool dependsOnEnergy = key == kProtein
                                         ? !m_page->GetPerson()->GetProfile().GetCalcProteinByWeight()
                                         : CRecommendationCalculator::DependsOnEnergy(key, 0);
        return dependsOnEnergy ? CPersonRecommendationsPage::kCaloriesColor : kReportBlack;
    }
    ReportColor GetBackColor() const override
    {
        return IsCategoryRow(GetNutrientKey()) ? m_page->Preferences().MultiColCategoryHeadingBkgrndColor
                                               : ButtonFace();
    }

private:
    CPersonRecommendationsPage* m_page;
};

// The calculated recommendation, or with override the user's own value.
class ValueCell : public CNutrientListColumnItemProperties
{
public:
    ValueCell(int key, CPersonRecommendationsPage* page, bool override)
        : CNutrientListColumnItemProperties(key), m_page(page), m_override(override)
    {
    }
    // A negative value means that there is none and gives an empty cell, while 0 is shown as a
    // number. Category rows stay empty in both value columns.
    std::string GetText() const override
    {
        const int key = GetNutrientKey();
        if (IsCategoryRow(key))
            return {};
        CPerson* person = m_page->GetPerson();
        const double value = m_override ? person->GetRecommendationOverride(key)
                                        : person->GetRecommendationValue(key, CPerson::kCalculatedOnly);
        return value < 0 ? std::string()
                         : FormatNumberText(value, m_page->Preferences().NumberOfDecimals, false);
    }
    ReportColor GetTextColor() const override
    {
        if (IsCategoryRow(GetNutrientKey()))
            return m_page->Preferences().MultiColCategoryHeadingTextColor;
        return m_override ? kReportBlack : m_page->Preferences().MultiColRecommdValuesTextColor;
    }
    // The window colour marks the cells that can be typed in; the others look like the button
    // face.
    ReportColor GetBackColor() const override
    {
        if (IsCategoryRow(GetNutrientKey()))
            return m_page->Preferences().MultiColCategoryHeadingBkgrndColor;
        return IsEditable() ? WindowColour() : ButtonFace();
    }
    // Only overrides of nutrients that are not worked out from others.
    bool IsEditable() const
    {
        const int key = GetNutrientKey();
        // The category test stands before GetNutrientInfo, so the key of a heading is not looked
        // up as a nutrient.
        return m_override && !m_page->IsReadOnly() && !IsCategoryRow(key) &&
               !vdk::GetNutrientInfo(key).IsCalculated();
    }

private:
    CPersonRecommendationsPage* m_page;
    bool m_override;
};

} // namespace

// ---------------------------------------------------------------- columns and cells

IColumnItemProperties* CRecommendationListNameColumnProperties::CreateItemProperties(int nutrientKey)
{
    // The caller owns the new cell object; FillRecords holds it in a unique_ptr.
    return new NameCell(nutrientKey, m_page);
}

std::string CRecommendationListRecommendationColumnProperties::GetCaption() const
{
    return LoadResourceString(IDS_COLUMN_NUTRIENT_VALUE);
}

IColumnItemProperties*
CRecommendationListRecommendationColumnProperties::CreateItemProperties(int nutrientKey)
{
    return new ValueCell(nutrientKey, m_page, false);
}

IColumnItemProperties*
CRecommendationListRecommendationOverrideColumnProperties::CreateItemProperties(int nutrientKey)
{
    return new ValueCell(nutrientKey, m_page, true);
}

// An empty text is valid because it has a meaning of its own: OnEditChanged then removes the
// override. The parsed number is not used here.
bool CRecommendationsOverrideRecordItemText::IsValidEditText(const QString& text)
{
    const std::string trimmed = text.trimmed().toStdString();
    double value = -1;
    return trimmed.empty() || ParseQuantityText(trimmed, value);
}

// The looser of two tests, applied while typing; IsValidEditText is the strict one. A minus sign
// or a comma is refused at once, so a negative override cannot be typed.
bool CRecommendationsOverrideRecordItemText::CanBecomeValidEditText(const QString& text)
{
    // "1 1/2" passes through "1 1" and "1 1/" on its way: the box takes the
    // characters of a quantity while it is typed, and only a readable text
    // is stored when it is committed.
    for (const QChar c : text)
        if (!c.isDigit() && !c.isSpace() && c != QLatin1Char('.') && c != QLatin1Char('/'))
            return false;
    return true;
}

// An empty answer means that the text is accepted; anything else is the message for the user.
QString CRecommendationsOverrideRecordItemText::GetRefusalText(const QString& text)
{
    if (IsValidEditText(text))
        return {};
    return QStringLiteral("The value is invalid.\n\n\"%1\" is not a number.").arg(text.trimmed());
}

// Puts a committed text into the person: a number sets the override, an empty text removes it. The
// page is told only if the person really changed, but the refill is queued either way, so a text
// such as "1 1/2" gives way to the formatted number.
void CRecommendationsOverrideRecordItemText::OnEditChanged(const QString& text)
{
    if (!IsValidEditText(text))
        return;
    SetCaption(text);
    const std::string trimmed = text.trimmed().toStdString();
    bool changed = false;
    if (trimmed.empty()) {
        changed = m_person->RemoveRecommendationOverride(m_nutrientKey);
    } else {
        double value = -1;
        ParseQuantityText(trimmed, value);
        // The call also takes a tolerance, so whether anything changed is judged by reading the
        // override back from the person, not by the typed number.
        const double before = m_person->GetRecommendationOverride(m_nutrientKey);
        m_person->SetRecommendationOverride(m_nutrientKey, value,
                                            m_page->Preferences().PercentOverrideTolerance);
        changed = m_person->GetRecommendationOverride(m_nutrientKey) != before;
    }
    if (changed) {
        // This has to come after the person holds the new value, since ValidatePageData compares
        // the person's energy override with the one it remembers and may ask the user about it.
        m_page->OnPageModified();
        CValidationError scratch;
        m_page->ValidatePageData(scratch);
    }
    m_page->RefillAndAdvanceLater();
}

// ---------------------------------------------------------------- list control

CRecommendationsListReportCtrl::CRecommendationsListReportCtrl(CPerson* person, QWidget* parent)
    : CXTPReportControl(parent), m_person(person)
{
}

// Must run before CreateColumns, which uses m_readOnly to decide whether the override column can
// be edited.
void CRecommendationsListReportCtrl::SetupControl(bool readOnly)
{
    m_readOnly = readOnly;
    GetReportHeader()->SetAutoColumnSizing(true);
    GetReportHeader()->AllowColumnRemove(false);
    GetReportHeader()->AllowColumnReorder(false);
    AllowEdit(!readOnly);
    EditOnClick(!readOnly);
    FocusSubItems(!readOnly);
    SetEditValidator([](CXTPReportRow*, CXTPReportColumn*, CXTPReportRecordItem*, const QString& text) {
        return CRecommendationsOverrideRecordItemText::CanBecomeValidEditText(text);
    });
    // A text made of a quantity's characters that is still none ("1 1/") is
    // refused with the reason and stays to be put right, not dropped.
    SetEditRefusal([](CXTPReportRow*, CXTPReportColumn*, CXTPReportRecordItem*, const QString& text) {
        return CRecommendationsOverrideRecordItemText::GetRefusalText(text);
    });
}

// Returns false if the column could not be added; index is written only on success, so the
// caller's value survives a failure.
bool CRecommendationsListReportCtrl::Add(IColumnProperties* properties, bool editable, int* index)
{
    const int added = m_columns.AddListColumnOrSay(this, properties, editable);
    if (added < 0)
        return false;
    if (index != nullptr)
        *index = added;
    return true;
}

// Starts again from nothing, records before columns. m_overrideColumn goes back to -1 so that no
// column passes for the override column if the chain below stops early: the first Add that fails
// keeps the later ones from being tried.
bool CRecommendationsListReportCtrl::CreateColumns(CPersonRecommendationsPage* page)
{
    ResetContent();
    GetColumns()->Clear();
    m_columns.RemoveAll();
    m_overrideColumn = -1;
    return Add(new (std::nothrow) CRecommendationListNameColumnProperties(page), false, nullptr) &&
           Add(new (std::nothrow) CRecommendationListRecommendationColumnProperties(page), false, nullptr) &&
           Add(new (std::nothrow) CRecommendationListRecommendationOverrideColumnProperties(page),
               !m_readOnly, &m_overrideColumn);
}

// Rebuilds the records from the person's present values. m_keys is kept in the order of the
// records, so that a record's index leads back to its nutrient, which FindRow relies on.
void CRecommendationsListReportCtrl::FillRecords(CPersonRecommendationsPage* page, const CLongVector& keys)
{
    ResetContent(false);
    m_keys = keys;
    for (int k = 0; k < keys.GetCount(); ++k) {
        const int key = keys.GetAt(k);
        auto* record = new CXTPReportRecord();
        for (int c = 0; c < m_columns.GetCount(); ++c) {
            // The override column gets the item class whose OnEditChanged writes to the person;
            // the other columns get plain text items.
            CXTPReportRecordItemText* item =
                c == m_overrideColumn ? new CRecommendationsOverrideRecordItemText(page, m_person, key)
                                      : new CXTPReportRecordItemText();
            auto* column = dynamic_cast<CNutrientListColumnProperties*>(m_columns.GetAt(c));
            if (column != nullptr) {
                column->FillRecordItem(key, item, false);
                // This cell is made just to ask whether it can be edited and is freed at the end
                // of the block. The name column's cell is not a ValueCell, so the cast gives null
                // and the item is not editable.
                std::unique_ptr<IColumnItemProperties> cell(column->CreateItemProperties(key));
                auto* value = dynamic_cast<ValueCell*>(cell.get());
                item->SetEditable(value != nullptr && value->IsEditable());
            }
            record->AddItem(item);
        }
        AddRecord(record);
    }
    Populate();
}

// Goes through the record's index instead of the row's position, so it also holds when rows stand
// in another order than m_keys. Gives null if the nutrient is not listed.
CXTPReportRow* CRecommendationsListReportCtrl::FindRow(int nutrientKey)
{
    for (int i = 0; i < GetRows()->GetCount(); ++i) {
        CXTPReportRow* row = GetRows()->GetAt(i);
        const int index = row->GetRecord()->GetIndex();
        if (index >= 0 && index < m_keys.GetCount() && m_keys.GetAt(index) == nutrientKey)
            return row;
    }
    return nullptr;
}

double CRecommendationsListReportCtrl::GetNutrientValue(int nutrientKey, bool& storedValue, bool& incomplete)
{
    incomplete = false;
    return GetDefaultNutrientValue(nutrientKey, storedValue);
}

// Gives -1, the mark for no value, when there is no person. The incomplete flag is asked for
// because the call needs it, but is not passed on.
double CRecommendationsListReportCtrl::GetDefaultNutrientValue(int nutrientKey, bool& storedValue)
{
    storedValue = false;
    if (m_person == nullptr)
        return -1;
    bool incomplete = false;
    return static_cast<CBaseFoodInterface*>(m_person)->GetDefaultNutrientValue(nutrientKey, 0, &storedValue,
                                                                               &incomplete);
}

// Asks for the override or the calculated value, unlike the recommendation column, which asks for
// the calculated value alone.
double CRecommendationsListReportCtrl::GetRecommendation(int nutrientKey)
{
    return m_person != nullptr ? m_person->GetRecommendationValue(nutrientKey, CPerson::kOverrideOrCalculated)
                               : -1;
}

// ---------------------------------------------------------------- page

CPersonRecommendationsPage::CPersonRecommendationsPage(bool readOnly, CPerson* person,
                                                       CPreferences* preferences)
    : CUlvoPropertyPageXTP(IDD_PERSON_RECOMMENDATIONS_PAGE, 0), m_person(person), m_readOnly(readOnly),
      m_preferences(preferences)
{
    SetCaption("Recommendations");
}

// Tries the preferences given by the owner, then the application's, then a default object shared
// by all pages that get this far. Callers always receive a usable reference and need no test; with
// the default object, a setting written through it lasts as long as the program runs.
CPreferences& CPersonRecommendationsPage::Preferences() const
{
    if (m_preferences != nullptr)
        return *m_preferences;
    if (CUlvoApp* app = GetUlvoApp(); app != nullptr && app->GetPreferences() != nullptr)
        return *app->GetPreferences();
    static CPreferences defaults;
    return defaults;
}

void CPersonRecommendationsPage::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    m_list = new CRecommendationsListReportCtrl(m_person, this);
    KORVANA_SET_ID(m_list, IDC_PERSON_RECOMMENDATIONS_LIST);
    m_list->setMinimumSize(mfc::MapDialogRect(this, 0, 0, 250, 130).size());
    column->addWidget(m_list, 1);

    auto* bottom = new QGridLayout;
    m_showAllBox = new QCheckBox(QStringLiteral("Show &All Nutrients"), this);
    KORVANA_SET_ID(m_showAllBox, IDC_PERSON_RECOMMENDATIONS_SHOW_ALL);
    m_deleteButton = new QPushButton(QStringLiteral("&Delete Overrides..."), this);
    KORVANA_SET_ID(m_deleteButton, IDC_PERSON_RECOMMENDATIONS_DELETE_OVERRIDES);
    m_caloriesButton = new QPushButton(QStringLiteral("&Source of Calories..."), this);
    KORVANA_SET_ID(m_caloriesButton, IDC_PERSON_RECOMMENDATIONS_SOURCE_OF_CALORIES);
    const QSize swatch = mfc::MapDialogRect(this, 0, 0, 4, 4).size();
    // Makes one legend line and sets the caller's swatch pointer through the reference. The swatch
    // is an empty widget that just holds the place; OnPaint fills its area with the colour.
    const auto legend = [&](QWidget*& box, int id, const char* name, const char* text) {
        box = new QWidget(this);
        mfc::SetDlgCtrlID(box, id, name);
        box->setFixedSize(swatch);
        auto* row = new QHBoxLayout;
        row->addWidget(box, 0, Qt::AlignVCenter);
        row->addWidget(new QLabel(QString::fromUtf8(text), this));
        row->addStretch(1);
        return row;
    };
    bottom->addLayout(legend(m_fatSwatch, IDC_PERSON_RECOMMENDATIONS_FAT_LEGEND,
                             "IDC_PERSON_RECOMMENDATIONS_FAT_LEGEND", "Fat Dependent Nutrients"),
                      0, 0);
    bottom->addLayout(legend(m_caloriesSwatch, IDC_PERSON_RECOMMENDATIONS_CALORIES_LEGEND,
                             "IDC_PERSON_RECOMMENDATIONS_CALORIES_LEGEND", "Calories Dependent Nutrients"),
                      1, 0);
    bottom->addWidget(m_showAllBox, 2, 0);
    bottom->addWidget(m_deleteButton, 1, 1);
    bottom->addWidget(m_caloriesButton, 2, 1);
    bottom->setColumnStretch(0, 1);
    column->addLayout(bottom);

    connect(m_showAllBox, &QCheckBox::clicked, this, [this] { OnShowAllNutrients(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { OnDeleteOverrides(); });
    connect(m_caloriesButton, &QPushButton::clicked, this, [this] { OnSourceOfCalories(); });
}

bool CPersonRecommendationsPage::OnInitDialog()
{
    // The starting point for ValidatePageData: without it the first check could take an override
    // the person already had for a change.
    m_energyOverride = m_person->GetRecommendationValue(kEnergy, CPerson::kOverrideOnly);
    CUlvoPropertyPageXTP::OnInitDialog();
    // The order from here on matters: the read-only state is needed for the columns, m_showAll for
    // the nutrient list, and both columns and list for Fill.
    m_list->SetupControl(m_readOnly);
    m_showAll = Preferences().ShowAllNutrients;
    m_showAllBox->setChecked(m_showAll != 0);
    BuildNutrientList();
    m_list->CreateColumns(this);
    Fill();
    m_deleteButton->setVisible(!m_readOnly);
    return true;
}

// Fills again at each visit, because the person may have been changed elsewhere since the last
// one. Before initialisation there is no list to fill.
bool CPersonRecommendationsPage::OnSetActive()
{
    if (IsInitialized())
        Fill();
    return CUlvoPropertyPageXTP::OnSetActive();
}

void CPersonRecommendationsPage::OnPageModified()
{
    SetModified(true);
}

// Does not refuse anything; it is the place where a changed energy override is noticed. If the
// override goes from 2000 to 2200, the user is asked once whether the nutrients that depend on it
// should follow, and 2200 becomes the remembered value.
bool CPersonRecommendationsPage::ValidatePageData(CValidationError&)
{
    if (!IsInitialized() || m_readOnly)
        return true;
    const double current = m_person->GetRecommendationValue(kEnergy, CPerson::kOverrideOnly);
    if (current != m_energyOverride) {
        if (mfc::AfxMessageBox("Calories changed. Do you wish to update the Calorie dependent nutrients?",
                               mfc::MB_YESNO | mfc::MB_ICONQUESTION, this) == mfc::IDYES)
            m_person->UpdateCalorieDependentNutrients(Preferences().PercentOverrideTolerance);
        // Remembered after a No as well, so the same change is not asked about again when the user
        // leaves the page.
        m_energyOverride = current;
    }
    return true;
}

// Works out m_keys and does not touch the list, so a Fill has to follow. The page's own selection
// goes before the application's; if neither exists, the full sorted list is used, as with "Show
// All Nutrients".
void CPersonRecommendationsPage::BuildNutrientList()
{
    const CPreferences& preferences = Preferences();
    const bool byCategory = preferences.ShowNutrientCategories == 1;
    // Cost and gram weight are no nutrients anybody is recommended.
    CLongVector excluded;
    excluded.Add(kGramWeight);
    excluded.Add(kCost);
    const CNutrientSelection* selection = m_selection;
    if (selection == nullptr)
        if (CUlvoApp* app = GetUlvoApp())
            selection = &app->GetNutrientsToView();
    if (m_showAll == 1 || selection == nullptr) {
        const CNutrientListOrder order(byCategory, preferences.NutrientsToViewSortOrder == 1);
        m_keys = GetSortedNutrientKeys(order, nullptr, &excluded);
    } else {
        // A selection brings its own nutrients; just the category headings and the exclusions are
        // decided here.
        m_keys = selection->GetNutrientKeys(byCategory, &excluded);
    }
}

void CPersonRecommendationsPage::Fill()
{
    m_list->FillRecords(this, m_keys);
}

void CPersonRecommendationsPage::OnShowAllNutrients()
{
    m_showAll = m_showAllBox->isChecked() ? 1 : 0;
    BuildNutrientList();
    Fill();
    // Kept in the preferences, where OnInitDialog finds it when the page is next opened.
    Preferences().ShowAllNutrients = m_showAll;
}

// m_energyOverride is left as it was, so if this changed the energy override, the next
// ValidatePageData asks about the dependent nutrients.
void CPersonRecommendationsPage::OnDeleteOverrides()
{
    if (mfc::AfxMessageBox("Are you sure you want to delete all overrides?\nThis operation cannot be undone!",
                           mfc::MB_YESNO | mfc::MB_ICONWARNING, this) != mfc::IDYES)
        return;
    m_person->ClearRecommendationOverrides();
    Fill();
    OnPageModified();
}

void CPersonRecommendationsPage::OnSourceOfCalories()
{
    CSourceOfCaloriesDialog dialog(m_person, m_readOnly, &Preferences(), this);
    // The profile is changed only after OK; the dialog's results are read from its members.
    if (dialog.DoModal() != mfc::IDOK)
        return;
    CPersonProfile& profile = m_person->GetProfile();
    profile.GetEnergyDistribution().Set(dialog.m_carbohydrate, dialog.m_fat, dialog.m_mono, dialog.m_poly,
                                        dialog.m_saturated, dialog.m_protein);
    profile.SetCalcProteinByWeight(dialog.m_proteinByWeight != 0);
    // The setting for protein also decides its colour in NameCell, so the rows are rebuilt after
    // both values are stored.
    Fill();
    // The split is part of the person: the sheet has something to save.
    if (!m_readOnly)
        OnPageModified();
}

// Queues one refill for the event loop. More calls before it runs are absorbed by m_refillPending,
// so several commits in a row lead to a single rebuild. Since the page is the context object, Qt
// drops the call if the page is destroyed first.
void CPersonRecommendationsPage::RefillAndAdvanceLater()
{
    if (m_refillPending)
        return;
    m_refillPending = true;
    // The committing cell belongs to the rows about to be rebuilt.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the work starts, so that a commit during the refill can queue another
            // one.
            m_refillPending = false;
            RefillAndAdvance();
        },
        Qt::QueuedConnection);
}

// Rebuilds the rows and moves on to the next cell that can be edited. The position is read before
// Fill, because the rebuild replaces the rows it refers to; with no current cell it starts from
// row 0 in the override column.
void CPersonRecommendationsPage::RefillAndAdvance()
{
    const QModelIndex current = m_list->currentIndex();
    const int index = current.isValid() ? current.row() : 0;
    const int column = current.isValid() ? current.column() : m_list->GetOverrideColumn();
    Fill();
    const int count = m_list->GetRows()->GetCount();
    int target = -1;
    // Skips headings and calculated nutrients: after a commit in row 4, with a heading in row 5
    // and a calculated nutrient in row 6, the focus goes to row 7 if that one can be edited.
    for (int i = index + 1; i < count; ++i) {
        CXTPReportRecordItem* item = m_list->GetRows()->GetAt(i)->GetRecord()->GetItem(column);
        if (item != nullptr && item->IsEditable()) {
            target = i;
            break;
        }
    }
    // Nothing further down can be edited, so the focus returns to the top: row 1 if there are at
    // least two rows, else row 0.
    if (target < 0)
        target = count > 1 ? 1 : 0;
    // target is 0 for an empty list too, so this test has to come before the row is fetched.
    if (count == 0)
        return;
    // The row takes the focus; its cell is edited when the user asks.
    const QAbstractItemView::EditTriggers triggers = m_list->editTriggers();
    // With some edit triggers a change of the current cell opens its editor by itself. They are
    // switched off for the move and put back afterwards.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->SetFocusedRow(m_list->GetRows()->GetAt(target));
    m_list->setCurrentIndex(m_list->model()->index(target, column));
    m_list->setEditTriggers(triggers);
}

// The base class paints first, so that its painting does not cover the swatches. The swatches are
// direct children of the page, so their geometry is already in the coordinates the painter uses.
void CPersonRecommendationsPage::OnPaint()
{
    CUlvoPropertyPageXTP::OnPaint();
    QPainter painter(this);
    painter.fillRect(m_fatSwatch->geometry(), Colour(kFatColor));
    painter.fillRect(m_caloriesSwatch->geometry(), Colour(kCaloriesColor));
}
