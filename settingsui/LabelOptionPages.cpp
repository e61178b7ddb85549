/*
 * Fills three property grids from the display rules and writes the rows back into the label:
 * format options, nutrient options and supplement facts. A row that holds an option carries the
 * option key as its ID, and saving looks the data type up again from that key. FillGrid builds a
 * category per rule set, and the save methods walk the same tree when a page is left or the wizard
 * finishes. WriteRow is the shared way back into the label. The format page leaves out the keys
 * that the supplement page takes, so the two key lists have to agree.
 */
#include "settingsui/LabelOptionPages.h"

#include "foundation/services/ApplicationServices.h"
#include "foundation/text/DisplayText.h"
#include "foundation/text/NumberText.h"
#include "foundation/types/Codes.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/options/DisplayRules.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "platform/mfc/MessageBox.h"
#include "platform/toolkit/PropertyGrid.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/NutrientInfo.h"
#include "resources/resource.h"
#include "settings/Preferences.h"
#include "settingsui/PreferenceGridItems.h"
#include "settingsui/PropertyGridItems.h"

#include <QLocale>

using toolkit::GridNotification;

namespace {

constexpr int kRuleSetOrder[] = {kRuleKeyCommon, kRuleKeyUS, kRuleKeyCanada, kRuleKeyMexico};

// The same keys as IsSupplementKey below. A key listed only here would lose its row on the format
// page and get none on the other, and a Boolean listed only there could show up on both. For
// instance 3017 is left out here and 3016 is not.
bool IsFormatExcluded(int key)
{
    return (key >= 1018 && key <= 1023) || key == 3009 || key == 3010 || key == 3017 || key == 3018 ||
           (key >= 3025 && key <= 3035);
}

// These Boolean keys get no row, and since saving walks rows only, the label keeps whatever it
// holds for them.
bool IsFormatHiddenBoolean(int key)
{
    return key == 506 || key == 3005 || key == 3008 || (key >= 3020 && key <= 3024);
}

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// Builds a tick-box row that no parent holds yet; the callers add it to a category or group.
// AddSupplementRows casts the result back to the Boolean class, so that class must stay.
CXTPPropertyGridItem* CheckRow(const CLabelDisplayOption& option, bool value)
{
    auto* row = new CXTPPropertyGridItemBool(Text(option.GetDescription()), value);
    row->SetCheckBoxStyle(true);
    row->SetID(option.GetOptionKey());
    row->SetDescription(Text(option.GetExtendedDescription()));
    return row;
}

bool HasBooleanOption(const CLabelDisplayRules& rules)
{
    // Data type 4 is Boolean. A rule set without one gets no category on the format and supplement
    // pages, even if it has list options they know.
    for (int i = 0; i < rules.GetOptionCount(); ++i)
        if (rules.GetOptionAt(i)->GetDataType() == 4)
            return true;
    return false;
}

// Writes a row by its option's data type; answers whether it was written.
void WriteRow(CLabelInterface& label, CXTPPropertyGridItem& row, int dataType, bool rounding)
{
    // The data type picks the setter, and the cast checks that the row is of the fitting class; a
    // mismatch, such as a plain heading row, writes nothing. Type 3 falls to the default, because
    // the nutrient page writes doubles itself.
    const int key = row.GetID();
    switch (dataType) {
    case 1:
    case 2:
        if (auto* list = dynamic_cast<CXTPPropertyGridItemEnum*>(&row)) {
            // Type 2 goes through only when the caller passes rounding, which the nutrient page
            // alone does.
            if (dataType == 2 && rounding)
                label.SetRoundingOption(key, static_cast<std::int32_t>(list->GetEnum()));
            else if (dataType == 1)
                label.SetEnumOption(key, static_cast<std::int32_t>(list->GetEnum()));
        }
        break;
    case 4:
        if (auto* check = dynamic_cast<CXTPPropertyGridItemBool*>(&row))
            label.SetBooleanOption(key, check->GetBool());
        break;
    case 5:
        if (auto* number = dynamic_cast<CXTPPropertyGridItemNumber*>(&row))
            label.SetIntegerOption(key, static_cast<std::int32_t>(number->GetNumber()));
        break;
    case 6:
        label.SetStringOption(key, row.GetValue().toStdString());
        break;
    default:
        break;
    }
}

void SaveFormatRows(CLabelInterface& label, CXTPPropertyGridItem& item)
{
    // Rows with children are treated as headings and only the leaves are written. The 4020 heading
    // is entered this way, and the list row below it is what gets stored.
    CXTPPropertyGridItems* children = item.GetChilds();
    for (int i = 0; i < children->GetCount(); ++i) {
        CXTPPropertyGridItem* row = children->GetAt(i);
        if (row->HasChilds()) {
            SaveFormatRows(label, *row);
            continue;
        }
        const int dataType = GetAllDisplayRules().GetOptionDataType(row->GetID());
        if (dataType != 2)
            WriteRow(label, *row, dataType, false);
    }
}

} // namespace

// ---- format options --------------------------------------------------------------------

CLabelSettingsFormatOptionXTP::CLabelSettingsFormatOptionXTP()
    : CLabelGridPageXTP(IDD_LABEL_SETTINGS_FORMAT, "Format Options", IDC_LS_GRID_FRAME, IDC_LS_GRID, true)
{
}

CXTPPropertyGridItem* CLabelSettingsFormatOptionXTP::AddRuleSet(const CLabelDisplayRules& rules)
{
    // Null tells FillGrid that no category was added: there is no label, no options object or no
    // Boolean option.
    CLabelInterface* label = GetLabel();
    if (label == nullptr || !HasBooleanOption(rules) || label->GetLabelOption() == nullptr)
        return nullptr;
    CXTPPropertyGridItem* category =
        GetGrid()->AddCategory(rules.GetRuleKey() == kRuleKeyCommon ? QStringLiteral("Format Options")
                                                                    : Text(rules.GetDescription()));
    category->SetID(rules.GetRuleKey());
    for (int i = 0; i < rules.GetOptionCount(); ++i) {
        const CLabelDisplayOption& option = *rules.GetOptionAt(i);
        const int key = option.GetOptionKey();
        if (key == 1024) {
            CCustomPropertyGridItemEnum* row =
                CreateLabelOptionEnumItem(*label->GetLabelOption(), key, option.GetDescription());
            if (row == nullptr)
                continue;
            // The heading's first wording only; the second is the
            // abbreviation the small-package rules use by themselves.
            const int one = row->GetConstraints()->FindConstraintByData(1);
            if (one > 0)
                row->GetConstraints()->RemoveAt(one);
            category->AddChildItem(row);
        } else if (IsFormatExcluded(key)) {
            continue;
        } else if (option.GetDataType() == 4 && !IsFormatHiddenBoolean(key)) {
            category->AddChildItem(CheckRow(option, label->GetBooleanOption(key)));
        } else if (option.GetDataType() == 1 && key == 4020) {
            // The heading shows the descriptions and the row below it the choice. Should
            // CreateLabelOptionEnumItem give null, the heading stays alone and saving passes it to
            // WriteRow as a leaf, where the cast to the list class fails and nothing is stored.
            auto* parent = new CXTPPropertyGridItem(Text(option.GetDescription()));
            parent->SetID(key);
            parent->SetFlags(0);
            parent->SetReadOnly(true);
            parent->SetDescription(Text(option.GetExtendedDescription()));
            category->AddChildItem(parent);
            if (CCustomPropertyGridItemEnum* row =
                    CreateLabelOptionEnumItem(*label->GetLabelOption(), key, "Display As"))
                parent->AddChildItem(row);
        } else if (option.GetDataType() == 1 && key == 7000) {
            if (CCustomPropertyGridItemEnum* row =
                    CreateLabelOptionEnumItem(*label->GetLabelOption(), key, option.GetDescription()))
                category->AddChildItem(row);
        }
    }
    return category;
}

void CLabelSettingsFormatOptionXTP::FillGrid()
{
    GetGrid()->SetViewDivider(0.75);
    const int country = GetLabel()->GetCountry();
    for (int key : kRuleSetOrder) {
        const CLabelDisplayRules* rules = GetAllDisplayRules().FindRules(key);
        if (rules == nullptr)
            continue;
        if (CXTPPropertyGridItem* category = AddRuleSet(*rules)) {
            // Rule set keys are compared directly with the country code. On a Canadian label the
            // common and Canadian categories open and the US and Mexican ones start closed.
            if (key == kRuleKeyCommon || key == country)
                category->Expand();
            else
                category->Collapse();
        }
    }
}

long CLabelSettingsFormatOptionXTP::OnGridNotify(GridNotification code, CXTPPropertyGridItem* item)
{
    // Format changes are not written to the label here; SavePage does that when the page is left.
    if (code != GridNotification::ValueChanged || item == nullptr)
        return 0;
    item->SetTooltip(Text(WrapText(item->GetDescription().toStdString(), 80)));
    return 1;
}

bool CLabelSettingsFormatOptionXTP::SavePage()
{
    CLabelInterface* label = GetLabel();
    if (label == nullptr || GetGrid() == nullptr)
        return true;
    CXTPPropertyGridItems* categories = GetGrid()->GetCategories();
    for (int i = 0; i < categories->GetCount(); ++i)
        SaveFormatRows(*label, *categories->GetAt(i));
    return true;
}

bool CLabelSettingsFormatOptionXTP::OnKillActive()
{
    // The rows are saved before the base class is asked, so they are stored even if it refuses to
    // let the page go. The nutrient page does it the other way round.
    SavePage();
    return CLabelGridPageXTP::OnKillActive();
}

void CLabelSettingsFormatOptionXTP::OnOK()
{
    SavePage();
}

bool CLabelSettingsFormatOptionXTP::OnWizardFinish()
{
    SavePage();
    return CLabelGridPageXTP::OnWizardFinish();
}

// ---- nutrient options ------------------------------------------------------------------

std::vector<std::pair<int, std::vector<int>>> BuildNutrientOptionGroups(const CLabelDisplayRules& rules)
{
    // The nutrient table sets the order of the groups and the rules set the order inside each.
    // With the table listing 3 then 5, and options A for 5, B for 3 and C for 5, the result is 3
    // with B, then 5 with A and C. Nutrients without options get no group.
    std::vector<std::pair<int, std::vector<int>>> groups;
    for (int i = 0; i < vdk::GetNutrientInfoCount(); ++i) {
        const int nutrient = vdk::GetNutrientInfoAt(i).GetNutrientKey();
        std::vector<int> keys;
        for (int j = 0; j < rules.GetOptionCount(); ++j)
            if (rules.GetOptionAt(j)->GetNutrientKey() == nutrient)
                keys.push_back(rules.GetOptionAt(j)->GetOptionKey());
        if (!keys.empty())
            groups.emplace_back(nutrient, std::move(keys));
    }
    // The key -1 marks a group that belongs to no nutrient; AddRuleSet recognises it by its
    // negative value. It is added last, and only for the US rules when they contain 2007.
    if (rules.GetRuleKey() == kRuleKeyUS && rules.FindOption(2007) != nullptr)
        groups.emplace_back(-1, std::vector<int>{2007});
    return groups;
}

CLabelSettingsNutrientOptionsXTP::CLabelSettingsNutrientOptionsXTP()
    : CLabelGridPageXTP(IDD_LABEL_SETTINGS_NUTRIENT, "Nutrient Options", IDC_LS_GRID_FRAME,
                        IDC_LS_GRID_NUTRIENT, false)
{
}

CXTPPropertyGridItem* CLabelSettingsNutrientOptionsXTP::AddRuleSet(const CLabelDisplayRules& rules)
{
    CLabelInterface* label = GetLabel();
    const auto groups = BuildNutrientOptionGroups(rules);
    if (label == nullptr || groups.empty() || label->GetLabelOption() == nullptr)
        return nullptr;
    const CLabelOptionStore& options = *label->GetLabelOption();
    CXTPPropertyGridItem* category = GetGrid()->AddCategory(Text(rules.GetDescription()));
    category->SetID(rules.GetRuleKey());
    CXTPPropertyGridItem* vitamins = nullptr;
    for (const auto& [nutrient, keys] : groups) {
        if (nutrient < 0) {
            for (int key : keys) {
                const CLabelDisplayOption* option = rules.FindOption(key);
                if (option == nullptr || option->GetDataType() != 2)
                    continue;
                CCustomPropertyGridItemEnum* row = CreateLabelOptionEnumItem(options, key, "");
                if (row == nullptr)
                    continue;
                if (key == 2007) {
                    // The heading is made on first need, so it never stands there empty.
                    if (vitamins == nullptr) {
                        vitamins = new CXTPPropertyGridItem(QStringLiteral("Vitamins and Minerals"));
                        vitamins->SetFlags(0);
                        vitamins->SetReadOnly(true);
                        category->AddChildItem(vitamins);
                    }
                    vitamins->AddChildItem(row);
                } else {
                    category->AddChildItem(row);
                }
            }
            continue;
        }
        // The heading must keep ID 0: SavePage passes over any second-level item with another ID,
        // and its rows would then not be stored. The same holds for the Vitamins and Minerals
        // heading.
        auto* group = new CXTPPropertyGridItem(Text(vdk::GetNutrientInfo(nutrient).GetName()));
        group->SetFlags(0);
        group->SetReadOnly(true);
        category->AddChildItem(group);
        for (int key : keys) {
            const CLabelDisplayOption* option = rules.FindOption(key);
            if (option == nullptr)
                continue;
            CXTPPropertyGridItem* row = nullptr;
            switch (option->GetDataType()) {
            case 1:
                row = CreateLabelOptionEnumItem(options, key, "Display as");
                break;
            case 2:
                row = CreateLabelOptionEnumItem(options, key, option->GetDescription());
                break;
            case 3:
                if (key == 3000 || key == 3001) {
                    // A negative value means not set and shows as empty text; 2.346 shows as 2.35.
                    // The C locale keeps the point as decimal sign whatever the system's language,
                    // which SavePage relies on when it reads the text back.
                    const double value = label->GetDoubleOption(key);
                    auto* number = new CCustomItemStringDouble(
                        Text(option->GetDescription()),
                        value >= 0 ? QLocale::c().toString(RoundToDecimals(value, 2), 'f', 2) : QString());
                    number->SetID(key);
                    number->SetDescription(Text(option->GetExtendedDescription()));
                    row = number;
                }
                break;
            case 4:
                row = CheckRow(*option, label->GetBooleanOption(key));
                break;
            default:
                break;
            }
            if (row != nullptr)
                group->AddChildItem(row);
        }
    }
    return category;
}

void CLabelSettingsNutrientOptionsXTP::FillGrid()
{
    GetGrid()->SetViewDivider(0.66);
    const int country = GetLabel()->GetCountry();
    for (int key : kRuleSetOrder) {
        const CLabelDisplayRules* rules = GetAllDisplayRules().FindRules(key);
        if (rules == nullptr)
            continue;
        if (CXTPPropertyGridItem* category = AddRuleSet(*rules)) {
            // Only the rule set of the label's country opens; unlike on the format page, the
            // common set gets no special treatment.
            if (key == country)
                category->Expand();
            else
                category->Collapse();
        }
    }
}

bool CLabelSettingsNutrientOptionsXTP::SavePage()
{
    CLabelInterface* label = GetLabel();
    if (label == nullptr || GetGrid() == nullptr)
        return true;
    CXTPPropertyGridItems* categories = GetGrid()->GetCategories();
    for (int c = 0; c < categories->GetCount(); ++c) {
        CXTPPropertyGridItems* groups = categories->GetAt(c)->GetChilds();
        for (int g = 0; g < groups->GetCount(); ++g) {
            CXTPPropertyGridItem* group = groups->GetAt(g);
            if (group->GetID() != 0)
                continue;
            CXTPPropertyGridItems* rows = group->GetChilds();
            for (int r = 0; r < rows->GetCount(); ++r) {
                CXTPPropertyGridItem* row = rows->GetAt(r);
                const int key = row->GetID();
                const int dataType = GetAllDisplayRules().GetOptionDataType(key);
                if (dataType == 3) {
                    if (key != 3000 && key != 3001)
                        continue;
                    // An empty or unreadable text means "not set".
                    bool ok = false;
                    const double value = QLocale::c().toDouble(row->GetValue().trimmed(), &ok);
                    // An empty text therefore goes back as -1, a value that AddRuleSet shows as
                    // empty, so an unset option stays unset.
                    label->SetDoubleOption(key, ok ? value : -1.0);
                } else {
                    WriteRow(*label, *row, dataType, true);
                }
            }
        }
    }
    return true;
}

bool CLabelSettingsNutrientOptionsXTP::OnKillActive()
{
    // The base class decides first; if it keeps the page open, nothing is written yet.
    if (!CLabelGridPageXTP::OnKillActive())
        return false;
    SavePage();
    return true;
}

bool CLabelSettingsNutrientOptionsXTP::OnWizardFinish()
{
    SavePage();
    return CLabelGridPageXTP::OnWizardFinish();
}

// ---- supplement facts ------------------------------------------------------------------

namespace {

bool IsSupplementKey(int key)
{
    return (key >= 1018 && key <= 1023) || key == 3009 || key == 3010 || key == 3017 || key == 3018 ||
           (key >= 3025 && key <= 3035);
}

} // namespace

CLabelSettingsSupplementFactsXTP::CLabelSettingsSupplementFactsXTP()
    : CLabelGridPageXTP(IDD_LABEL_SETTINGS_SUPPLEMENT, "Supplement Facts", IDC_LS_GRID_FRAME, IDC_LS_GRID,
                        true)
{
}

CXTPPropertyGridItem* CLabelSettingsSupplementFactsXTP::AddSupplementRows(const CLabelDisplayRules& rules)
{
    CLabelInterface* label = GetLabel();
    if (label == nullptr || label->GetLabelOption() == nullptr || !HasBooleanOption(rules))
        return nullptr;
    const CLabelOptionStore& options = *label->GetLabelOption();
    CXTPPropertyGridItem* category = GetGrid()->AddCategory(QStringLiteral("Supplement Facts"));
    category->SetID(rules.GetRuleKey());
    // The loop goes through the options once, so these three are set only when their own option
    // comes first. 1019 must precede 1020, 1021, 3025 and 3026, and 1022 must precede 3034 and
    // 3035, or those rows are left out; 3009 must precede 3010 for the two to be linked.
    CXTPPropertyGridItem* dualGroup = nullptr;
    CXTPPropertyGridItem* aggregateGroup = nullptr;
    CXTPPropertyGridItem* amounts = nullptr; // the row of 3009
    // Makes a read-only heading under the category. It carries its option key, yet ApplyRows goes
    // down into it because it has children; without children it reaches WriteRow, whose cast to
    // the list class turns it away.
    const auto group = [&](const CLabelDisplayOption& option) {
        auto* item = new CXTPPropertyGridItem(Text(option.GetDescription()));
        item->SetID(option.GetOptionKey());
        item->SetFlags(0);
        item->SetReadOnly(true);
        item->SetDescription(Text(option.GetExtendedDescription()));
        category->AddChildItem(item);
        return item;
    };
    for (int i = 0; i < rules.GetOptionCount(); ++i) {
        const CLabelDisplayOption& option = *rules.GetOptionAt(i);
        const int key = option.GetOptionKey();
        if (!IsSupplementKey(key))
            continue;
        switch (option.GetDataType()) {
        case 4: {
            CXTPPropertyGridItem* parent = category;
            // 3034 and 3035 hang under the 1022 heading. That heading exists only where IsLabel is
            // true, so elsewhere these two get no row and saving leaves their values alone.
            if (key == 3034 || key == 3035) {
                if (aggregateGroup == nullptr)
                    break;
                parent = aggregateGroup;
            }
            auto* row =
                static_cast<CXTPPropertyGridItemBool*>(CheckRow(option, label->GetBooleanOption(key)));
            parent->AddChildItem(row);
            if (key == 3009)
                amounts = row;
            // With 3009 off, 3010 is shown unticked and locked whatever the label holds. Building
            // the grid does not alter the label; ApplyRows writes the row's false later.
            if (key == 3010 && amounts != nullptr &&
                !static_cast<CXTPPropertyGridItemBool*>(amounts)->GetBool()) {
                row->SetBool(false);
                row->SetReadOnly(true);
            }
            break;
        }
        case 5:
            if (key == 3017) {
                auto* row = new CCustomPropertyGridItemNumber(Text(option.GetDescription()),
                                                              options.GetSupplementDecimalPlaces());
                // Offers 0, 1, 2 and 3 places; the combo button without an edit flag leaves this
                // list as the way to choose.
                for (int places = 0; places <= 3; ++places)
                    row->GetConstraints()->AddConstraint(QString::number(places), places);
                row->SetFlags(toolkit::kGridItemHasComboButton);
                row->SetConstraintEdit(false);
                row->SetID(key);
                row->SetDescription(Text(option.GetExtendedDescription()));
                category->AddChildItem(row);
            }
            break;
        case 1:
            if (key == 1019) {
                dualGroup = group(option);
            } else if (key == 1022) {
                if (label->IsLabel())
                    aggregateGroup = group(option);
            } else if (key == 1020 || key == 1021) {
                if (dualGroup != nullptr)
                    if (CCustomPropertyGridItemEnum* row = CreateLabelOptionEnumItem(options, key, ""))
                        dualGroup->AddChildItem(row);
            } else if (CCustomPropertyGridItemEnum* row = CreateLabelOptionEnumItem(options, key, "")) {
                category->AddChildItem(row);
                if (key == 1023) {
                    // The text under 1023 is read and stored through static functions of
                    // CLabelOptionUSSupplement rather than through this label. Its ID 500 lets
                    // OnGridNotify recognise it; ApplyRows takes it by position, so it must stay
                    // the first child.
                    auto* overrideText = new CXTPPropertyGridItem(
                        QStringLiteral("Override"),
                        Text(CLabelOptionUSSupplement::GetSecondaryFootnoteOverride()));
                    overrideText->SetID(500);
                    overrideText->SetFlags(toolkit::kGridItemHasEdit);
                    row->AddChildItem(overrideText);
                }
            }
            break;
        case 6:
            if ((key == 3025 || key == 3026) && dualGroup != nullptr) {
                if (CCustomItemEditTextItem* row =
                        CreateDisplayOptionTextItem(label->GetHeadingText(key), key, "")) {
                    // The row is remembered so that OnGridNotify can replace its text when 1020 or
                    // 1021 changes. Without the 1019 heading neither of the two is built.
                    dualGroup->AddChildItem(row);
                    (key == 3025 ? m_firstHeading : m_secondHeading) = row;
                }
            } else if (key == 3033) {
                if (CCustomItemEditTextItem* row = CreateLabelOptionTextItem(options, key, ""))
                    category->AddChildItem(row);
            }
            break;
        default:
            break;
        }
    }
    return category;
}

void CLabelSettingsSupplementFactsXTP::FillGrid()
{
    GetGrid()->SetViewDivider(0.75);
    GetGrid()->ShowInplaceButtonsAlways(true);
    const CLabelDisplayRules* rules = GetAllDisplayRules().FindRules(kRuleKeyUS);
    if (rules == nullptr)
        return;
    if (CXTPPropertyGridItem* category = AddSupplementRows(*rules)) {
        if (GetLabel()->GetCountry() == ulvo::kCountryUnitedStates)
            category->Expand();
        else
            category->Collapse();
    }
}

long CLabelSettingsSupplementFactsXTP::OnGridNotify(GridNotification code, CXTPPropertyGridItem* item)
{
    CLabelInterface* label = GetLabel();
    if (code != GridNotification::ValueChanged || item == nullptr || label == nullptr)
        return 0;
    item->SetTooltip(Text(WrapText(item->GetDescription().toStdString(), 80)));
    const auto resetOverride = [](CXTPPropertyGridItem& overrideRow) {
        // An empty override is not kept: it turns into two asterisks and the user is warned.
        overrideRow.SetValue(QStringLiteral("**"));
        mfc::AfxMessageBox(kOverrideEmptyWarning, mfc::MB_ICONWARNING);
    };
    switch (item->GetID()) {
    case 3009: {
        const bool on = static_cast<CXTPPropertyGridItemBool*>(item)->GetBool();
        // This goes to the label at once, ahead of saving, as the choices of 3010, 1020 and 1021
        // do.
        label->SetBooleanOption(3009, on);
        // The amount heading only stands over amounts in a column.
        if (auto* heading = dynamic_cast<CXTPPropertyGridItemBool*>(GetGrid()->FindItem(3010))) {
            // The heading is ticked only if both are on. Stored 3010 true with 3009 switched off
            // gives an unticked, locked row; switching 3009 on unlocks it and shows what the label
            // holds for 3010.
            heading->SetBool(label->GetBooleanOption(3010) && on);
            heading->SetReadOnly(!on);
        }
        break;
    }
    case 3010:
        if (auto* check = dynamic_cast<CXTPPropertyGridItemBool*>(item))
            label->SetBooleanOption(3010, check->GetBool());
        break;
    case 1020:
    case 1021: {
        const auto value = static_cast<std::int32_t>(static_cast<CXTPPropertyGridItemEnum*>(item)->GetEnum());
        label->SetEnumOption(item->GetID(), value);
        CXTPPropertyGridItem* heading = item->GetID() == 1020 ? m_firstHeading : m_secondHeading;
        const auto* preferences =
            dynamic_cast<const CPreferences*>(GetApplicationServices().GetPreferences());
        // The new choice brings its own heading from the preferences, which replaces text the user
        // typed in that row. With no row or no preferences object the heading stays.
        if (heading != nullptr && preferences != nullptr)
            heading->SetValue(Text(preferences->GetSupplementDualRecommendationsHeading(value)));
        break;
    }
    case 1023:
        // Catches the choice of Override while its text is empty; case 500 catches the text being
        // emptied while Override is chosen. Under another choice an empty text is allowed.
        if (item->GetValue() == QStringLiteral("Override") && item->HasChilds() &&
            item->GetChilds()->GetAt(0)->GetValue().isEmpty())
            resetOverride(*item->GetChilds()->GetAt(0));
        break;
    case 500:
        if (item->GetParentItem() != nullptr &&
            item->GetParentItem()->GetValue() == QStringLiteral("Override") && item->GetValue().isEmpty())
            resetOverride(*item);
        break;
    default:
        break;
    }
    GetGrid()->Refresh();
    return 1;
}

bool CLabelSettingsSupplementFactsXTP::ApplyRows(CLabelInterface& label, CXTPPropertyGridItems& items)
{
    for (int i = 0; i < items.GetCount(); ++i) {
        CXTPPropertyGridItem* row = items.GetAt(i);
        // This comes before the test for children because 1023 has both a choice and a child.
        // Treated as a mere heading, its own choice would be lost.
        if (row->GetID() == 1023) {
            if (auto* list = dynamic_cast<CXTPPropertyGridItemEnum*>(row))
                label.SetEnumOption(1023, static_cast<std::int32_t>(list->GetEnum()));
            if (row->HasChilds())
                CLabelOptionUSSupplement::SetSecondaryFootnoteOverride(
                    row->GetChilds()->GetAt(0)->GetValue().toStdString());
        } else if (row->HasChilds()) {
            // The result can be ignored, as ApplyRows returns true on all paths; SaveProperties
            // therefore returns true as well.
            ApplyRows(label, *row->GetChilds());
        } else {
            const int dataType = GetAllDisplayRules().GetOptionDataType(row->GetID());
            if (dataType != 2 && dataType != 3)
                WriteRow(label, *row, dataType, false);
        }
    }
    return true;
}

bool CLabelSettingsSupplementFactsXTP::SaveProperties()
{
    CLabelInterface* label = GetLabel();
    if (label == nullptr || GetGrid() == nullptr)
        return true;
    bool result = true;
    CXTPPropertyGridItems* categories = GetGrid()->GetCategories();
    // Starts with the children, since a category's ID is a rule set key and not an option key.
    for (int i = 0; i < categories->GetCount(); ++i)
        result = ApplyRows(*label, *categories->GetAt(i)->GetChilds());
    return result;
}

bool CLabelSettingsSupplementFactsXTP::OnKillActive()
{
    // As on the format page, saving comes before the base class decides.
    SaveProperties();
    return CLabelGridPageXTP::OnKillActive();
}

void CLabelSettingsSupplementFactsXTP::OnOK()
{
    SaveProperties();
}

bool CLabelSettingsSupplementFactsXTP::OnWizardFinish()
{
    SaveProperties();
    return CLabelGridPageXTP::OnWizardFinish();
}
