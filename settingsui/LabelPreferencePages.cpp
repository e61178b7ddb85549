/*
 * Shows the label defaults of a borrowed preferences object as a property grid and copies the rows
 * back when the sheet ends with OK. Filling reads the preferences once. From then on the grid
 * alone holds the user's choices, and change notifications only keep dependent rows in step, so
 * cancelling needs no undo here. Rows are found by id in both directions, so an id set while
 * filling must match the one looked up later. The file also holds the groups page of a label
 * document, which finds its food through the sheet it sits on.
 */
#include "settingsui/LabelPreferencePages.h"

#include "foundation/types/Codes.h"
#include "labelmodel/label/LabelInterface.h"
#include "platform/toolkit/PropertyGrid.h"
#include "refdata/lookups/StartupTables.h"
#include "resources/resource.h"
#include "settings/Preferences.h"
#include "settingsui/GeneralLabelSettings.h"

#include <algorithm>

using toolkit::GridNotification;

namespace {

// Gives 0 both for a row that is missing or of another kind and for a row whose chosen value is 0;
// callers cannot tell these apart.
std::intptr_t EnumOf(CXTPPropertyGrid& grid, int id)
{
    auto* row = dynamic_cast<CXTPPropertyGridItemEnum*>(grid.FindItem(id));
    return row != nullptr ? row->GetEnum() : 0;
}

QString Text(int key)
{
    return QString::fromStdString(vdk::GetApplicationTexts().FindOrAdd(key)->GetName());
}

// Hands the row back with its own type, so a row can be described and passed to AddChildItem in
// one expression.
template <typename Row>
Row* Described(Row* row, int textKey)
{
    row->SetDescription(Text(textKey));
    return row;
}

} // namespace

CKorLabelPref::CKorLabelPref(CPreferences* preferences)
    : CLabelGridPageXTP(IDD_LABEL_PREFERENCES, "Label", IDC_LS_GRID_FRAME, IDC_LS_GRID, true),
      m_preferences(preferences)
{
}

void CKorLabelPref::FillGrid()
{
    CXTPPropertyGrid& grid = *GetGrid();
    CPreferences& preferences = *m_preferences;
    const int country = preferences.GetLabelPrimaryRule();
    const int labelType = preferences.GetLabelRule();
    CXTPPropertyGridItem* label = grid.AddCategory(QStringLiteral("Label"));
    label->AddChildItem(Described(CreateCountryItem(country), 10062));
    // The preferences store no category: it is worked out from country and label type, which is
    // why both are read before the rows are built.
    label->AddChildItem(Described(CreateCategoryItem(country, labelType), 10109));
    label->AddChildItem(Described(CreateLabelTypeItem(labelType), 10058));
    label->AddChildItem(Described(CreateStyleItem(preferences.GetLabelType()), 10068));
    label->AddChildItem(Described(CreateFormatItem(preferences.GetLabelFormat()), 10059));
    label->AddChildItem(Described(CreateFootnoteItem(preferences.LabelFootnotePosition), 10069));

    // A resolution of 0 would give empty pictures and a very large one more
    // memory than a picture can take: the spin keeps to what makes sense.
    CXTPPropertyGridItem* resolution = grid.AddCategory(QStringLiteral("Export Resolution"));
    // The stored value is clamped before it is shown: 0 appears as 72 and 5000 as 2400. OnOK
    // writes back what the row holds, so accepting the sheet also replaces an out-of-range setting
    // the user never touched.
    const auto addDpi = [&](const char* caption, int value, int id, int textKey) {
        auto* row = new CXTPPropertyGridItemNumber(QString::fromLatin1(caption),
                                                   std::clamp(value, kMinimumDpi, kMaximumDpi));
        row->AddSpinButton(kMinimumDpi, kMaximumDpi);
        resolution->AddChildItem(Described(row, textKey));
        row->SetID(id);
    };
    addDpi("Horizontal DPI", preferences.HorizontalExportResolution, kRowHorizontalDpi, 10060);
    addDpi("Vertical DPI", preferences.VerticalExportResolution, kRowVerticalDpi, 10061);

    CXTPPropertyGridItem* language = grid.AddCategory(QStringLiteral("Language"));
    // Just the value 1 counts as checked; OnOK later stores 1 or 0.
    const auto addCheck = [&](const char* caption, bool value, int id, int textKey) {
        auto* row = new CXTPPropertyGridItemBool(QString::fromLatin1(caption), value);
        row->SetCheckBoxStyle(true);
        language->AddChildItem(Described(row, textKey));
        row->SetID(id);
    };
    addCheck("Show French", preferences.ShowFrench == 1, kRowShowFrench, 10066);
    addCheck("Show Spanish", preferences.ShowSpanish == 1, kRowShowSpanish, 10065);

    // The call gets nothing but the grid, so it has to come after the country, category and type
    // rows were added.
    RefreshLabelTypeLists(grid, false);
    label->Expand();
    resolution->Expand();
    language->Expand();
}

// Returns 1 after a change that altered other rows and redrew the grid, 0 for everything else. The
// preferences are not touched here.
long CKorLabelPref::OnGridNotify(GridNotification code, CXTPPropertyGridItem* item)
{
    if (code != GridNotification::ValueChanged || item == nullptr || GetGrid() == nullptr)
        return 0;
    CXTPPropertyGrid& grid = *GetGrid();
    switch (item->GetID()) {
    case labelsettings::kRowCountry: {
        auto* category = dynamic_cast<CXTPPropertyGridItemEnum*>(grid.FindItem(labelsettings::kRowCategory));
        if (category == nullptr)
            return 0;
        const std::intptr_t country = EnumOf(grid, labelsettings::kRowCountry);
        // Taken from the row, not from the preferences, because the user may have picked another
        // type since the page was filled.
        const std::intptr_t type = EnumOf(grid, labelsettings::kRowLabelType);
        // The list is refilled before a value is selected, so that the selection is made among the
        // new country's entries.
        FillCategoryList(static_cast<int>(country), *category);
        // Both ends of the range count as supplement types. Entry 1 is selected only for the
        // United States with such a type; going from a United States supplement panel to Canada
        // therefore selects 0, and the type list is then refreshed to follow.
        const bool supplement = type >= ulvo::kLabelSupplementFacts && type <= ulvo::kLabelSupplementLinear;
        category->SetEnum(country == ulvo::kCountryUnitedStates && supplement ? 1 : 0);
        RefreshLabelTypeLists(grid, false);
        break;
    }
    case labelsettings::kRowCategory:
    case labelsettings::kRowLabelType:
        RefreshLabelTypeLists(grid, false);
        break;
    default:
        return 0;
    }
    grid.Refresh();
    return 1;
}

void CKorLabelPref::OnOK()
{
    CLabelGridPageXTP::OnOK();
    // A page the user never opened has no grid to read, so the preferences keep their values.
    if (!IsInitialized() || GetGrid() == nullptr || m_preferences == nullptr)
        return;
    CXTPPropertyGrid& grid = *GetGrid();
    CPreferences& preferences = *m_preferences;
    preferences.LabelPrimaryRule = static_cast<int>(EnumOf(grid, labelsettings::kRowCountry));
    preferences.LabelRule = static_cast<int>(EnumOf(grid, labelsettings::kRowLabelType));
    preferences.SetLabelType(static_cast<int>(EnumOf(grid, labelsettings::kRowStyle)));
    preferences.SetLabelFormat(static_cast<int>(EnumOf(grid, labelsettings::kRowFormat)));
    preferences.LabelFootnotePosition = static_cast<int>(EnumOf(grid, labelsettings::kRowFootnote));
    // A missing number or check row leaves its preference as it was, unlike the choice rows above,
    // where EnumOf would give 0.
    if (auto* row = dynamic_cast<CXTPPropertyGridItemNumber*>(grid.FindItem(kRowHorizontalDpi)))
        preferences.HorizontalExportResolution = static_cast<int>(row->GetNumber());
    if (auto* row = dynamic_cast<CXTPPropertyGridItemNumber*>(grid.FindItem(kRowVerticalDpi)))
        preferences.VerticalExportResolution = static_cast<int>(row->GetNumber());
    if (auto* row = dynamic_cast<CXTPPropertyGridItemBool*>(grid.FindItem(kRowShowFrench)))
        preferences.ShowFrench = row->GetBool() ? 1 : 0;
    if (auto* row = dynamic_cast<CXTPPropertyGridItemBool*>(grid.FindItem(kRowShowSpanish)))
        preferences.ShowSpanish = row->GetBool() ? 1 : 0;
}

CAdvancedLabelGroupsPageXTP::CAdvancedLabelGroupsPageXTP(bool readOnly, int unused)
    : CBaseFoodGroupsPageXTP(8, IDD_ITEM_GROUPS_PAGE, readOnly, unused)
{
    m_groupTypes.Add(2);
    m_groupTypes.Add(1);
}

// Looked up through the sheet on each call, so the page keeps no pointer of its own. The result is
// null when the page sits on any other kind of sheet, the recipe one included, or when the sheet
// has no label.
CBaseFoodInterface* CAdvancedLabelGroupsPageXTP::GetBaseFood() const
{
    auto* sheet = dynamic_cast<CLabelDocumentLabelPropertySheetXTP*>(GetParentSheet());
    CLabelInterface* label = sheet != nullptr ? sheet->GetLabel() : nullptr;
    return label != nullptr ? label->GetFood() : nullptr;
}

bool CAdvancedLabelGroupsPageXTP::RefreshPage()
{
    if (!IsInitialized())
        return true;
    return CBaseFoodGroupsPageXTP::RefreshPage();
}
