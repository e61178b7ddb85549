/*
 * Builds the rows of a preferences page from the stored settings and writes them back when the
 * page is left. FillGrid makes categories and rows, giving each row an id; the base page later
 * calls ApplyGridValues, which walks category by category and hands each row to ApplyRow, where
 * the id selects the setting to write. Both directions work on the same preferences object, so a
 * row needs a place in FillGrid and a case in ApplyRow. An unknown id or a refused value gives
 * false, which ends the walk and keeps the user on the page.
 */
#include "preferencesui/PrefGeneral.h"

#include "app/UlvoApp.h"
#include "platform/toolkit/PropertyGrid.h"
#include "refdata/lookups/MeasureMap.h"
#include "resources/resource.h"
#include "settings/Preferences.h"
#include "settingsui/PreferenceGridItems.h"
#include "settingsui/PropertyGridItems.h"

#include <algorithm>
#include <cstdlib>

namespace {

CCustomPropertyGridItemNumber* NewNumber(const QString& caption, long value)
{
    return new CCustomPropertyGridItemNumber(caption, value);
}

// Reads the number from the row's text with atol: "12" gives 12, while empty text or text that
// starts with no digits gives 0. Callers therefore have to treat 0 as a possible result of
// unusable input.
long NumberOf(const CXTPPropertyGridItem& row)
{
    return std::atol(row.GetValue().toStdString().c_str());
}

} // namespace

CPrefGeneral::CPrefGeneral(CKeyNameList* helpTexts, CPreferences* preferences)
    : CPrefGridPage(IDD_PREF_GENERAL, "General", helpTexts, preferences)
{
}

// The id and the help key given to a row are independent numbers and often differ: the row with id
// kShowMeals (10011) uses help text 10100, while help text 10011 belongs to kShowCost. Changing
// one does not call for changing the other.
void CPrefGeneral::FillGrid()
{
    CPreferences& prefs = *m_preferences;
    CXTPPropertyGrid* grid = GetGrid();

    CXTPPropertyGridItem* general = grid->AddCategory(QStringLiteral("General"));
    general->Expand();
    // This row holds several report choices in one item, so it is filled from the preferences as a
    // whole and later saves itself through SaveToPreferences instead of through its text.
    auto* reports = new CPrefsGeneralAutoOpenReportGridItem(
        QStringLiteral("Auto Open Reports"), CPrefsGeneralAutoOpenReportGridItem::ReadFromPreferences(prefs));
    general->AddChildItem(reports);
    SetIdAndHelp(reports, kAutoOpenReports, 10000);
    reports->Collapse();
    auto* noData = new CXTPPropertyGridItem(QStringLiteral("No Data String"),
                                            QString::fromStdString(prefs.NoDataString));
    general->AddChildItem(noData);
    SetIdAndHelp(noData, kNoDataString, 10001);
    auto* decimals = NewNumber(QStringLiteral("Decimal Places"), prefs.NumberOfDecimals);
    // The same range of 0 to 6 is tested again in ApplyRow; the two must be changed together.
    decimals->AddSpinButton(0, 6);
    general->AddChildItem(decimals);
    SetIdAndHelp(decimals, kDecimalPlaces, 10002);
    auto* date =
        new CXTPPropertyGridItem(QStringLiteral("Date Format"), QString::fromStdString(prefs.DateFormat));
    general->AddChildItem(date);
    SetIdAndHelp(date, kDateFormat, 10003);

    // Without person support these rows do not exist, so ApplyRow meets none of their ids and the
    // stored unit and person settings stay as they were.
    if (PrefPagesSupportPersons()) {
        CXTPPropertyGridItem* person = grid->AddCategory(QStringLiteral("Person Options"));
        person->Expand();
        auto* units = new CCustomPropertyGridItemEnum(QStringLiteral("Display Units in"));
        // The second argument is the number stored in StandardOfMeasure, not just a position, so
        // these values must stay as they are for existing preferences to keep their meaning.
        units->GetConstraints()->AddConstraint(QStringLiteral("English"), 0);
        units->GetConstraints()->AddConstraint(QStringLiteral("Metric"), 1);
        units->SetFlags(toolkit::kGridItemHasComboButton);
        units->SetEnum(prefs.StandardOfMeasure);
        person->AddChildItem(units);
        SetIdAndHelp(units, kDisplayUnits, 10004);
        auto* days = NewPrefCheckRow(QStringLiteral("Show Days"), prefs.ShowPersonDays);
        person->AddChildItem(days);
        SetIdAndHelp(days, kShowDays, 10099);
        auto* meals = NewPrefCheckRow(QStringLiteral("Show Meals"), prefs.ShowPersonMeals);
        person->AddChildItem(meals);
        SetIdAndHelp(meals, kShowMeals, 10100);
    }

    CXTPPropertyGridItem* recipe = grid->AddCategory(QStringLiteral("Recipe Options"));
    recipe->Expand();
    auto* round = NewPrefCheckRow(QStringLiteral("Round when Resizing"), prefs.RoundWhenResizing);
    recipe->AddChildItem(round);
    SetIdAndHelp(round, kRoundWhenResizing, 10005);

    CXTPPropertyGridItem* display = grid->AddCategory(QStringLiteral("Display"));
    display->Expand();
    auto* weight = new CCustomPropertyGridItemEnum(QStringLiteral("Display Weight"));
    // Only measures of type 1 are offered. Each entry carries the measure's key, so the stored
    // DisplayMeasure is a key and does not depend on the order of the measure table.
    for (int i = 0; i < vdk::GetMeasureInfoCount(); ++i) {
        const CMeasureInfo measure = vdk::GetMeasureInfoAt(i);
        if (measure.GetType() == 1)
            weight->GetConstraints()->AddConstraint(QString::fromStdString(measure.GetName()),
                                                    measure.GetKey());
    }
    weight->SetFlags(toolkit::kGridItemHasComboButton);
    weight->SetEnum(prefs.DisplayMeasure);
    display->AddChildItem(weight);
    SetIdAndHelp(weight, kDisplayWeight, 10006);
    auto* haccp = NewNumber(QStringLiteral("HACCP Heading Level"), prefs.HACCPHeadingLevel);
    haccp->AddSpinButton();
    display->AddChildItem(haccp);
    SetIdAndHelp(haccp, kHACCPHeadingLevel, 10007);
    // Check-box rows that differ only in their data. A new entry here also needs a case in
    // ApplyRow, since an id without one makes the whole page refuse to close.
    const struct
    {
        const char* caption;
        int value;
        int id;
        int help;
    } checks[] = {
        {"Flag Missing Values", prefs.FlagMissingValues, kFlagMissingValues, 10008},
        {"Show Notes", prefs.ShowNotes, kShowNotes, 10009},
        {"Show Cost", prefs.ShowCost, kShowCost, 10011},
        {"Show Function Keys", prefs.ShowFunctionKeysLegend, kShowFunctionKeys, 10012},
        {"Use Common Name", prefs.UseCommonName, kUseCommonName, 10105},
    };
    for (const auto& check : checks) {
        auto* row = NewPrefCheckRow(QString::fromLatin1(check.caption), check.value);
        display->AddChildItem(row);
        SetIdAndHelp(row, check.id, check.help);
    }

    CXTPPropertyGridItem* search = grid->AddCategory(QStringLiteral("Search"));
    search->Expand();
    // "No limit" is stored as 65000 but shown as 0. A stored 250 appears as 250, a stored 65000 as
    // 0, and ApplyRow turns the 0 back into 65000.
    const int limit = prefs.SearchLimit == kNoSearchLimit ? 0 : prefs.SearchLimit;
    auto* limitRow = NewNumber(QStringLiteral("Search Limit Count"), limit);
    limitRow->AddSpinButton(0, kNoSearchLimit);
    search->AddChildItem(limitRow);
    SetIdAndHelp(limitRow, kSearchLimit, 10015);

    if (PrefPagesSupportPersons()) {
        CXTPPropertyGridItem* resolution = grid->AddCategory(QStringLiteral("Export Resolution for Label"));
        auto* horizontal = NewNumber(QStringLiteral("Horizontal DPI"), prefs.HorizontalExportResolution);
        resolution->AddChildItem(horizontal);
        SetIdAndHelp(horizontal, kHorizontalDpi, 10060);
        auto* vertical = NewNumber(QStringLiteral("Vertical DPI"), prefs.VerticalExportResolution);
        resolution->AddChildItem(vertical);
        SetIdAndHelp(vertical, kVerticalDpi, 10061);
        resolution->Expand();
    }

    CXTPPropertyGridItem* reset = grid->AddCategory(QStringLiteral("Reset Preferences"));
    reset->Expand();
    // The two reset rows are buttons without a value or a help text, so they get an id only. They
    // still need that id, because ApplyRow has to recognise and accept them.
    auto* warnings = new CCustomItemGridRestoreWarningButton(
        QStringLiteral("Reset Warning Dialogs"), QStringLiteral("Reset"), QStringLiteral("Reset"), false);
    reset->AddChildItem(warnings);
    warnings->SetID(kResetWarnings);
    auto* restore = new CCustomItemGridRestorePrefsButton(
        QStringLiteral("Reset Default Preferences"), QStringLiteral("Reset"), QStringLiteral("Reset"), false);
    reset->AddChildItem(restore);
    restore->SetID(kResetPreferences);
}

// Rows are written as they are met, in grid order. When a row is refused, the settings of the rows
// before it have already been written and those after it have not.
bool CPrefGeneral::ApplyGridValues()
{
    CXTPPropertyGridItems* categories = GetGrid()->GetCategories();
    for (int i = 0; i < categories->GetCount(); ++i) {
        if (!ApplyCategory(*categories->GetAt(i)))
            return false;
    }
    return true;
}

// Visits only the direct rows of the category. Rows nested deeper, such as those under the
// open-reports row, are left to their parent row to save.
bool CPrefGeneral::ApplyCategory(CXTPPropertyGridItem& category)
{
    CXTPPropertyGridItems* rows = category.GetChilds();
    for (int i = 0; i < rows->GetCount(); ++i) {
        if (!ApplyRow(*rows->GetAt(i)))
            return false;
    }
    return true;
}

// Returns true when the row's value was taken or when it has none to take. Settings held as
// integers get 1 or 0 from BoolValue, list rows give the value of the chosen entry and number rows
// go through NumberOf.
bool CPrefGeneral::ApplyRow(CXTPPropertyGridItem& row)
{
    CPreferences& prefs = *m_preferences;
    switch (row.GetID()) {
    case kAutoOpenReports:
        if (auto* reports = dynamic_cast<CPrefsGeneralAutoOpenReportGridItem*>(&row))
            reports->SaveToPreferences(prefs);
        return true;
    case kNoDataString:
        prefs.NoDataString = row.GetValue().toStdString();
        return true;
    case kDecimalPlaces: {
        const long decimals = NumberOf(row);
        // Checked here as well as by the spin button. A 7 or a -1 is refused with the message and
        // NumberOfDecimals keeps its old value; text without a number reads as 0 and is accepted.
        if (decimals < 0 || decimals > 6) {
            mfc::AfxMessageBox("Cannot set Decimal Places to greater than 6.", mfc::MB_OK, this);
            return false;
        }
        prefs.NumberOfDecimals = static_cast<int>(decimals);
        return true;
    }
    case kDateFormat:
        prefs.SetDateFormat(row.GetValue().toStdString());
        return true;
    case kDisplayUnits:
        prefs.StandardOfMeasure = static_cast<int>(PrefEnumOf(row));
        return true;
    case kDisplayWeight:
        prefs.SetDisplayMeasure(static_cast<int>(PrefEnumOf(row)));
        return true;
    case kRoundWhenResizing:
        prefs.RoundWhenResizing = BoolValue(&row);
        return true;
    case kFlagMissingValues:
        prefs.FlagMissingValues = BoolValue(&row);
        return true;
    case kShowNotes:
        prefs.ShowNotes = BoolValue(&row);
        return true;
    case kShowDays:
        prefs.ShowPersonDays = BoolValue(&row);
        return true;
    case kShowMeals:
        prefs.ShowPersonMeals = BoolValue(&row);
        return true;
    case kShowCost:
        prefs.ShowCost = BoolValue(&row);
        return true;
    case kShowFunctionKeys:
        prefs.ShowFunctionKeysLegend = BoolValue(&row);
        return true;
    case kUseCommonName:
        prefs.UseCommonName = BoolValue(&row);
        return true;
    case kHACCPHeadingLevel:
        prefs.HACCPHeadingLevel = static_cast<int>(NumberOf(row));
        return true;
    case kSearchLimit: {
        const long limit = NumberOf(row);
        // Reverses the display rule of FillGrid: 0, a negative number or text that is no number
        // all become kNoSearchLimit, while 250 is stored as 250.
        prefs.SearchLimit = limit < 1 ? kNoSearchLimit : static_cast<int>(limit);
        return true;
    }
    case kHorizontalDpi:
        // Resolutions are pulled into range instead of being refused: 0 becomes 1, 300 stays 300
        // and 5000 becomes 3000. The user gets no message, and the lower bound keeps a zero
        // resolution out of the preferences.
        prefs.HorizontalExportResolution = static_cast<int>(std::clamp(NumberOf(row), 1L, 3000L));
        return true;
    case kVerticalDpi:
        prefs.VerticalExportResolution = static_cast<int>(std::clamp(NumberOf(row), 1L, 3000L));
        return true;
    // Nothing is stored for the button rows, but they must report success, as falling through to
    // the default would keep the page from being left.
    case kResetWarnings:
    case kResetPreferences:
        return true;
    default:
        // Reached for an id without a case. No message is shown, so a row forgotten above shows up
        // as a page that silently cannot be left.
        return false;
    }
}
