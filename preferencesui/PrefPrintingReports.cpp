/*
 * Fills two preferences pages about printed reports and reads them back, and supplies the rows
 * with which report sections are ticked and reordered. For each document type the stored section
 * order becomes child rows; the user changes ticks and places in the grid, and on leaving the page
 * the rows are turned into a list again and merged with the stored one, so that sections without a
 * row keep their place and tick. Selection changes in the grid drive the up and down buttons of
 * the section rows. Rows are matched to settings by id, and a row whose id is not handled makes
 * the page refuse to close, so filling and applying must be changed together.
 */
#include "preferencesui/PrefPrintingReports.h"

#include "app/UlvoApp.h"
#include "foundation/text/DisplayText.h"
#include "foundation/types/Codes.h"
#include "platform/toolkit/PropertyGrid.h"
#include "printing/ReportSectionCatalogue.h"
#include "resources/resource.h"
#include "settings/Preferences.h"
#include "settingsui/PropertyGridItems.h"

#include <algorithm>

namespace {

// The limits set on the row repeat those tested in ApplyRow. Both places need the same maximum, or
// the row would offer a value that is then refused.
CXTPCustomItemDouble* NewInches(const QString& caption, double value, double maximum)
{
    auto* item = new CXTPCustomItemDouble(caption, value, QStringLiteral("%0.2f"));
    item->SetMinimum(0.0);
    item->SetMaximum(maximum);
    return item;
}

// The values 0, 1 and 2 for left, center and right are what the preferences store, so the order of
// the names must not change.
CCustomPropertyGridItemEnum* NewPosition(const QString& caption, int value)
{
    auto* item = new CCustomPropertyGridItemEnum(caption);
    for (int i = 0; i < 3; ++i) {
        static const char* const names[] = {"Left", "Center", "Right"};
        item->GetConstraints()->AddConstraint(QString::fromLatin1(names[i]), i);
    }
    item->SetFlags(toolkit::kGridItemHasComboButton);
    item->SetEnum(value);
    return item;
}

// Gives 0.0 for a row that is not a number row, and 0.0 lies within every margin range. A margin
// id must therefore stay on a row made by NewInches, or the margin would be set to 0 without a
// message.
double DoubleOf(const CXTPPropertyGridItem& row)
{
    const auto* number = dynamic_cast<const CXTPPropertyGridItemDouble*>(&row);
    return number != nullptr ? number->GetDouble() : 0.0;
}

QFont FontOf(const CXTPPropertyGridItem& row)
{
    const auto* font = dynamic_cast<const CXTPPropertyGridItemFont*>(&row);
    return font != nullptr ? font->GetFont() : QFont();
}

// The section list the preferences hold for the document type (saved choice).
CReportSectionEntryList SectionListOf(const CPreferences& prefs, int documentType)
{
    // Ordered supplies the sequence of the sections and Selected only answers whether a section is
    // ticked, so the order inside Selected has no effect here. Names are not stored but looked up
    // from the document type and id.
    const CReportSectionChoice choice = prefs.GetReportSectionList(documentType, 0);
    CReportSectionEntryList list(documentType);
    for (int i = 0; i < choice.Ordered.GetCount(); ++i) {
        const int id = choice.Ordered.GetAt(i);
        list.AddUnique(
            CReportSectionEntry(id, choice.Selected.HasKey(id), ReportSectionId2Text(documentType, id)));
    }
    return list;
}

} // namespace

// ---------------------------------------------------------------- section rows

CPreferencesReportItem::CPreferencesReportItem(const QString& caption)
    : CXTPPropertyGridItemBool(caption, false)
{
}

// Sections that get no row of their own directly under the document type. Section 74 is among them
// because FillFromSectionList shows it inside the yields group; the others are not shown there,
// and ApplyRow keeps their stored place and tick.
bool CPreferencesReportItem::IsOmittedSection(int id)
{
    return id == 33 || id == 54 || id == 55 || id == 19 || id == 20 || id == 74 || id == 38;
}

// Adds one child row per section in list order, since the position of a row is what
// BuildSectionList later reads as the section's place. The yields section is the exception: it
// becomes a group that holds itself and section 74, so the two move together.
void CPreferencesReportItem::FillFromSectionList(const CReportSectionEntryList& list)
{
    for (int i = 0; i < list.GetCount(); ++i) {
        CReportSectionEntry entry;
        list.GetAt(i, entry);
        const int id = entry.GetId();
        if (id == kYieldsGroupId) {
            auto* group = new CXTPPropertyGridItem(QStringLiteral("Yields Measures and Costs"));
            // The group has the same id as the yields row inside it. BuildSectionList tells them
            // apart by whether the row has children, so the group must never be left empty.
            group->SetID(kYieldsGroupId);
            group->SetFlags(0);
            AddChildItem(group);
            auto* yields = new CPreferencesReportsChildGridItem(QString::fromStdString(entry.GetName()),
                                                                entry.IsSelected());
            yields->SetCheckBoxStyle(true);
            yields->SetID(kYieldsGroupId);
            group->AddChildItem(yields);
            CReportSectionEntry costs;
            // Section 74 appears here wherever it stood in the list, so when it is read back it
            // directly follows the yields section. If the list does not hold it, the group has the
            // yields row alone.
            if (list.FindById(74, costs)) {
                auto* row = new CPreferencesReportsChildGridItem(QString::fromStdString(costs.GetName()),
                                                                 costs.IsSelected());
                row->SetCheckBoxStyle(true);
                row->SetID(74);
                group->AddChildItem(row);
            }
            group->Expand();
            continue;
        }
        if (IsOmittedSection(id))
            continue;
        auto* row =
            new CPreferencesReportsChildGridItem(QString::fromStdString(entry.GetName()), entry.IsSelected());
        row->SetCheckBoxStyle(true);
        row->SetID(id);
        AddChildItem(row);
    }
}

void CPreferencesReportItem::AddMoveButtons()
{
    // Both buttons start disabled because no section is selected yet; UpdateMoveButtons enables
    // them once one is.
    GetInplaceButtons()->AddButton(new CPropertyGridUpButton(this))->SetEnabled(false);
    GetInplaceButtons()->AddButton(new CPropertyGridDownButton(this))->SetEnabled(false);
}

// Only direct children can be moved. For a row inside the yields group, or one under another
// document type, no position is found and both buttons go grey. With four children, the first
// allows only down, the last only up, and the two between them allow both.
void CPreferencesReportItem::UpdateMoveButtons(CXTPPropertyGridItem* selected)
{
    CXTPPropertyGridInplaceButton* up = GetInplaceButtons()->Find(CPropertyGridUpButton::kId);
    CXTPPropertyGridInplaceButton* down = GetInplaceButtons()->Find(CPropertyGridDownButton::kId);
    // Without both buttons there is nothing to update, which is the case until AddMoveButtons has
    // run.
    if (up == nullptr || down == nullptr)
        return;
    const int count = GetChilds()->GetCount();
    int position = -1;
    for (int i = 0; i < count; ++i) {
        if (GetChilds()->GetAt(i) == selected)
            position = i;
    }
    up->SetEnabled(position > 0);
    down->SetEnabled(position >= 0 && position < count - 1);
    Redraw();
}

// Moves the child by one place and reports whether it moved. A row that is not a direct child, a
// null child or a step beyond either end changes nothing. Moving the yields group takes both of
// its sections along.
bool CPreferencesReportItem::MoveChild(CXTPPropertyGridItem* child, bool up)
{
    const int count = GetChilds()->GetCount();
    int position = -1;
    for (int i = 0; i < count; ++i) {
        if (GetChilds()->GetAt(i) == child)
            position = i;
    }
    if (position < 0)
        return false;
    const int target = up ? position - 1 : position + 1;
    if (target < 0 || target >= count || !MoveChildItem(position, target))
        return false;
    // The moved row is selected again and the buttons are recomputed at once, so that a second
    // press moves the same row further and the button goes grey when the row reaches an end.
    child->Select();
    UpdateMoveButtons(child);
    return true;
}

void CPreferencesReportItem::OnInplaceButtonDown(CXTPPropertyGridInplaceButton* button)
{
    // Only the two move buttons are handled here; any other button keeps the behaviour of the
    // check-box row.
    if (button == nullptr ||
        (button->GetID() != CPropertyGridUpButton::kId && button->GetID() != CPropertyGridDownButton::kId)) {
        CXTPPropertyGridItemBool::OnInplaceButtonDown(button);
        return;
    }
    // A disabled button can still deliver the press, so its state is tested before anything moves.
    // Without a grid there is no selected row to act on.
    if (!button->GetEnabled() || GetGrid() == nullptr)
        return;
    MoveChild(GetGrid()->GetSelectedItem(), button->GetID() == CPropertyGridUpButton::kId);
}

void CPreferencesReportItem::OnValueChanged(const QString& value)
{
    // The base class has to take the new value first, because GetBool is read below to decide what
    // the sections get.
    CXTPPropertyGridItemBool::OnValueChanged(value);
    // The row checks or clears every section below it.
    const bool checked = GetBool();
    // The lambda receives itself as a parameter because it cannot name itself in its own body. The
    // yields group is no section row, so it is not changed itself, but the walk still goes into
    // its children and reaches the two rows there.
    const auto apply = [checked](CXTPPropertyGridItems* items, auto& self) -> void {
        for (int i = 0; i < items->GetCount(); ++i) {
            CXTPPropertyGridItem* item = items->GetAt(i);
            if (auto* section = dynamic_cast<CPreferencesReportsChildGridItem*>(item))
                section->OnValueChanged(section->GetValueText(checked));
            self(item->GetChilds(), self);
        }
    };
    apply(GetChilds(), apply);
    if (GetGrid() != nullptr)
        GetGrid()->Refresh();
}

// The reverse of FillFromSectionList: reads the rows from top to bottom into a list whose order is
// the new section order. The yields group is replaced by its children, so it adds no entry of its
// own.
void CPreferencesReportItem::BuildSectionList(CReportSectionEntryList& list) const
{
    const auto add = [&list](const CXTPPropertyGridItem* row) {
        const auto* section = dynamic_cast<const CPreferencesReportsChildGridItem*>(row);
        // A row of another kind is entered as not ticked instead of being dropped, so its id still
        // counts as offered in ApplyRow.
        list.AddUnique(CReportSectionEntry(row->GetID(), section != nullptr && section->GetBool(),
                                           row->GetCaption().toStdString()));
    };
    const CXTPPropertyGridItems* children = GetChilds();
    for (int i = 0; i < children->GetCount(); ++i) {
        const CXTPPropertyGridItem* child = children->GetAt(i);
        // The id alone is not enough, as the group and the yields row share it; having children
        // marks the group.
        if (child->GetID() == kYieldsGroupId && child->HasChilds()) {
            for (int j = 0; j < child->GetChilds()->GetCount(); ++j)
                add(child->GetChilds()->GetAt(j));
        } else {
            add(child);
        }
    }
}

// ---------------------------------------------------------------- Reports page

CPrefPrintingReports::CPrefPrintingReports(CKeyNameList* helpTexts, CPreferences* preferences)
    : CPrefGridPage(IDD_PREF_REPORTS, "Reports", helpTexts, preferences)
{
}

// Categories and rows appear under the parent they are added to, so rows can be added to General
// after Margins was created. The ids set here decide in ApplyRow how a row is read and, for some,
// to which class it is cast.
void CPrefPrintingReports::FillGrid()
{
    CPreferences& prefs = *m_preferences;
    CXTPPropertyGrid* grid = GetGrid();
    // OnInitDialog may have deleted an earlier grid, so the pointers to its section rows are
    // dropped before the new rows are collected.
    m_sectionRows.clear();

    CXTPPropertyGridItem* general = grid->AddCategory(QStringLiteral("General"));
    general->SetID(kGeneralCategory);
    general->Expand();
    auto* font =
        new CXTPPropertyGridItemFont(QStringLiteral("Report Font"), FontFromSetting(prefs.ReportFont));
    general->AddChildItem(font);
    SetIdAndHelp(font, kReportFont, 10016);

    CXTPPropertyGridItem* margins = grid->AddCategory(QStringLiteral("Margins"));
    margins->SetID(kMarginsCategory);
    const struct
    {
        const char* caption;
        double value;
        double maximum;
        int id;
        int help;
    } marginRows[] = {
        {"Left (inches)", prefs.PrintLeftMargin, 5.5, kLeftMargin, 10019},
        {"Right (inches)", prefs.PrintRightMargin, 4.5, kRightMargin, 10020},
        {"Top (inches)", prefs.PrintTopMargin, 5.5, kTopMargin, 10021},
        {"Bottom (inches)", prefs.PrintBottomMargin, 5.5, kBottomMargin, 10022},
    };
    for (const auto& margin : marginRows) {
        auto* row = NewInches(QString::fromLatin1(margin.caption), margin.value, margin.maximum);
        margins->AddChildItem(row);
        SetIdAndHelp(row, margin.id, margin.help);
    }
    margins->Expand();

    auto* wrap = NewPrefCheckRow(QStringLiteral("Word Wrap Text"), prefs.WordWrapText);
    general->AddChildItem(wrap);
    SetIdAndHelp(wrap, kWordWrap, 10024);
    auto* scale = new CCustomPropertyGridItemEnum(QStringLiteral("Print Scale"));
    // The stored scale is the index and not the percentage: (i + 1) * 25 makes 0 show as 25%, 3 as
    // 100% and 7 as 200%.
    for (int i = 0; i < 8; ++i)
        scale->GetConstraints()->AddConstraint(QStringLiteral("%1%").arg((i + 1) * 25), i);
    scale->SetFlags(toolkit::kGridItemHasComboButton);
    scale->SetEnum(prefs.PrintScale);
    general->AddChildItem(scale);
    scale->SetID(kPrintScale);

    CXTPPropertyGridItem* headerFooter = grid->AddCategory(QStringLiteral("Header/Footer"));
    headerFooter->SetID(kHeaderFooterCategory);
    auto* title = NewPrefCheckRow(QStringLiteral("Print Title"), prefs.PrintTitle);
    headerFooter->AddChildItem(title);
    SetIdAndHelp(title, kPrintTitle, 10025);
    auto* titleFont =
        new CXTPPropertyGridItemFont(QStringLiteral("Title Font"), FontFromSetting(prefs.TitleFont));
    headerFooter->AddChildItem(titleFont);
    SetIdAndHelp(titleFont, kTitleFont, 10026);
    // This row and the page number row receive the preferences themselves, so they fill themselves
    // and later write back through SaveToPreferences.
    auto* date = new CCustomItemPrintDate(QStringLiteral("Print Date"), m_helpTexts, m_preferences);
    headerFooter->AddChildItem(date);
    SetIdAndHelp(date, kPrintDate, 10027);
    auto* pages =
        new CCustomItemPrintPageNumbers(QStringLiteral("Print Page Numbers"), m_helpTexts, m_preferences);
    headerFooter->AddChildItem(pages);
    SetIdAndHelp(pages, kPageNumbers, 10029);

    // Header and Footer are categories inside a category. ApplyGridValues therefore meets them as
    // ordinary rows, and ApplyRow passes them on to ApplyHeader and ApplyFooter.
    auto* header = new CXTPPropertyGridItemCategory(QStringLiteral("Header"));
    headerFooter->AddChildItem(header);
    header->SetID(kHeaderCategory);
    auto* headerFont =
        new CXTPPropertyGridItemFont(QStringLiteral("Header Font"), FontFromSetting(prefs.HeaderFont));
    header->AddChildItem(headerFont);
    SetIdAndHelp(headerFont, kHeaderFont, 10031);
    // The header and footer texts may run over several lines: their "..."
    // button opens them in a multi-line editor.
    auto* headerText =
        new CCustomItemEditTextItem(QStringLiteral("Header Text"), QString::fromStdString(prefs.HeaderText));
    header->AddChildItem(headerText);
    SetIdAndHelp(headerText, kHeaderText, 10032);
    auto* headerPos = NewPosition(QStringLiteral("Header Text Position"), prefs.HeaderTextPos);
    header->AddChildItem(headerPos);
    SetIdAndHelp(headerPos, kHeaderTextPos, 10033);
    // The bitmap category must stay the last row of the header, because ApplyHeader returns as
    // soon as it has read it.
    auto* bitmap = new CXTPPropertyGridItemCategory(QStringLiteral("Header Bitmap"));
    header->AddChildItem(bitmap);
    bitmap->SetID(kBitmapCategory);
    auto* path =
        new CCustomItemFileItem(QStringLiteral("File Path"), QString::fromStdString(prefs.BitmapFilepath),
                                QString::fromStdString(GetFileFilter(64, 1)));
    path->GetInplaceButtons()->AddButton(1, QStringLiteral("X"));
    bitmap->AddChildItem(path);
    SetIdAndHelp(path, kBitmapPath, 10037);
    auto* bitmapPos = NewPosition(QStringLiteral("Header Bitmap Position"), prefs.BitmapPosCode);
    bitmap->AddChildItem(bitmapPos);
    SetIdAndHelp(bitmapPos, kBitmapPos, 10038);
    auto* override =
        new CCustomItemOverrideBitmapSize(QStringLiteral("Override Bitmap Size"), m_helpTexts, m_preferences);
    bitmap->AddChildItem(override);
    SetIdAndHelp(override, kOverrideBitmap, 10039);
    // The size rows are opened only when the stored size is in use, so an unticked override takes
    // up a single line.
    if (override->GetBool())
        override->Expand();
    bitmap->Expand();
    header->Expand();

    auto* footer = new CXTPPropertyGridItemCategory(QStringLiteral("Footer"));
    headerFooter->AddChildItem(footer);
    footer->SetID(kFooterCategory);
    auto* footerFont =
        new CXTPPropertyGridItemFont(QStringLiteral("Footer Font"), FontFromSetting(prefs.FooterFont));
    footer->AddChildItem(footerFont);
    SetIdAndHelp(footerFont, kFooterFont, 10034);
    auto* footerText =
        new CCustomItemEditTextItem(QStringLiteral("Footer Text"), QString::fromStdString(prefs.FooterText));
    footer->AddChildItem(footerText);
    SetIdAndHelp(footerText, kFooterText, 10035);
    auto* footerPos = NewPosition(QStringLiteral("Footer Text Position"), prefs.FooterTextPos);
    footer->AddChildItem(footerPos);
    SetIdAndHelp(footerPos, kFooterTextPos, 10036);
    footer->Expand();

    CXTPPropertyGridItem* sections = grid->AddCategory(QStringLiteral("Report Sections"));
    sections->SetID(kSectionsCategory);
    auto* columns =
        new CCustomPropertyGridItemNumber(QStringLiteral("# of Nutrient Columns"), prefs.ReportColCount);
    // The spin range is the stored range: a narrower one would cut a stored
    // count down as soon as the page was shown.
    columns->AddSpinButton(0, 300);
    sections->AddChildItem(columns);
    SetIdAndHelp(columns, kColumnCount, 10018);
    const struct
    {
        const char* caption;
        int documentType;
        int id;
        int help;
    } sectionRows[] = {{"Recipe", ulvo::kDataRecipe, kRecipeSections, 10042},
                       {"Ingredient", ulvo::kDataIngredient, kIngredientSections, 10043},
                       {"Person", ulvo::kDataPerson, kPersonSections, 10044}};
    for (const auto& kind : sectionRows) {
        // Without person support the row is missing, so ApplyRow never runs for it and the stored
        // person sections stay unchanged.
        if (kind.documentType == ulvo::kDataPerson && !PrefPagesSupportPersons())
            continue;
        // The document row itself starts unticked whatever its sections are. Its tick is not
        // stored; it only serves to set or clear all sections below it.
        auto* row = new CPreferencesReportItem(QString::fromLatin1(kind.caption));
        sections->AddChildItem(row);
        row->FillFromSectionList(SectionListOf(prefs, kind.documentType));
        row->SetCheckBoxStyle(true);
        row->AddMoveButtons();
        // Kept for OnSelectionChanged, which has to reach every document type's row when the
        // selection moves.
        m_sectionRows.push_back(row);
        SetIdAndHelp(row, kind.id, kind.help);
        row->Expand();
    }
    sections->Expand();
    headerFooter->Expand();
}

long CPrefPrintingReports::OnGridNotify(toolkit::GridNotification code, CXTPPropertyGridItem* item)
{
    // Other notifications, and a selection change without a row, leave the move buttons as they
    // are.
    if (code == toolkit::GridNotification::SelectionChanged && item != nullptr)
        OnSelectionChanged(item);
    return 0;
}

void CPrefPrintingReports::OnSelectionChanged(CXTPPropertyGridItem* selected)
{
    // Every document row is updated and not only the one that holds the selection, since the rows
    // that lost it have to grey their buttons.
    for (CPreferencesReportItem* row : m_sectionRows)
        row->UpdateMoveButtons(selected);
}

// Goes two levels deep, categories and their rows; anything nested further is read by the row or
// method that owns it. Values accepted before a refusal remain written.
bool CPrefPrintingReports::ApplyGridValues()
{
    CXTPPropertyGridItems* categories = GetGrid()->GetCategories();
    for (int i = 0; i < categories->GetCount(); ++i) {
        CXTPPropertyGridItems* rows = categories->GetAt(i)->GetChilds();
        for (int j = 0; j < rows->GetCount(); ++j) {
            if (!ApplyRow(*rows->GetAt(j)))
                return false;
        }
    }
    return true;
}

// Reads one row by its id. The casts to CCustomItemBase and CPreferencesReportItem are unchecked
// and rely on FillGrid giving these ids only to rows of those classes.
bool CPrefPrintingReports::ApplyRow(CXTPPropertyGridItem& row)
{
    CPreferences& prefs = *m_preferences;
    // Shared by the four margins. The target is assigned only after the range test, so a refused
    // margin leaves the stored one as it was; both ends of the range are allowed.
    const auto margin = [&](double& target, double maximum, const char* message) {
        const double value = DoubleOf(row);
        if (value < 0.0 || value > maximum)
            return Refuse(message);
        target = value;
        return true;
    };
    switch (row.GetID()) {
    case kReportFont:
        prefs.ReportFont = SettingFromFont(FontOf(row), prefs.ReportFont);
        return true;
    case kColumnCount: {
        const long count = std::atol(row.GetValue().toStdString().c_str());
        // The same bounds as the spin button in FillGrid. Empty text reads as 0 and passes.
        if (count < 0 || count > 300)
            return Refuse("Multi-Column column count must be between 0 and 300.");
        prefs.ReportColCount = static_cast<int>(count);
        return true;
    }
    case kLeftMargin:
        return margin(prefs.PrintLeftMargin, 5.5, "Left margin value must be between 0 and 5.5.");
    case kRightMargin:
        return margin(prefs.PrintRightMargin, 4.5, "Right margin value must be between 0 and 4.5.");
    case kTopMargin:
        return margin(prefs.PrintTopMargin, 5.5, "Top margin value must be between 0 and 5.5.");
    case kBottomMargin:
        return margin(prefs.PrintBottomMargin, 5.5, "Bottom margin value must be between 0 and 5.5.");
    case kWordWrap:
        prefs.WordWrapText = BoolValue(&row);
        return true;
    case kPrintScale:
        prefs.PrintScale = static_cast<int>(PrefEnumOf(row));
        return true;
    case kPrintTitle:
        prefs.PrintTitle = BoolValue(&row);
        return true;
    case kTitleFont:
        prefs.TitleFont = SettingFromFont(FontOf(row), prefs.TitleFont);
        return true;
    case kPrintDate:
    case kPageNumbers:
        static_cast<CCustomItemBase&>(row).SaveToPreferences();
        return true;
    case kRecipeSections:
    case kIngredientSections:
    case kPersonSections: {
        // The document type is not kept in the row, so it is recovered from the row id.
        const int documentType = row.GetID() == kRecipeSections       ? 2
                                 : row.GetID() == kIngredientSections ? 1
                                                                      : 3;
        CReportSectionEntryList list(documentType);
        static_cast<CPreferencesReportItem&>(row).BuildSectionList(list);
        CLongVector offered, selected;
        // The first list receives the ids of all rows in their new order, the second only those of
        // the ticked rows.
        list.GetIds(0, offered);
        list.GetIds(1, selected);
        // The sections not offered here keep their places, so that the stored
        // order still holds every section and is read back as saved; the
        // offered ones take the other places in their new order.
        const CReportSectionChoice previous = prefs.GetReportSectionList(documentType, 0);
        // With a stored order A, 33, B, C, where 33 has no row, and the rows now reading C, A, B,
        // the loop gives C, 33, A, B. Each stored place of an offered section takes the next id
        // from the new order, and section 33 does not move.
        CReportSectionChoice choice;
        int next = 0;
        for (int i = 0; i < previous.Ordered.GetCount(); ++i) {
            const int id = previous.Ordered.GetAt(i);
            if (offered.HasKey(id)) {
                // Guards against a stored order with more places for offered sections than there
                // are rows, for example when an id is stored twice; the spare place is then left
                // out.
                if (next < offered.GetCount())
                    choice.Ordered.Add(offered.GetAt(next++));
            } else {
                choice.Ordered.Add(id);
                // The tick of a section without a row can only come from the stored choice, as no
                // row says anything about it.
                if (previous.Selected.HasKey(id))
                    choice.Selected.Add(id);
            }
        }
        // Offered sections that found no stored place go to the end. With three rows but only two
        // of them in the stored order, the third is appended here.
        for (; next < offered.GetCount(); ++next)
            choice.Ordered.AddUnique(offered.GetAt(next));
        // Adds the ticks of the offered sections. The others were added in the loop above and are
        // never in selected, so no id is entered by both steps.
        for (int i = 0; i < choice.Ordered.GetCount(); ++i) {
            if (selected.HasKey(choice.Ordered.GetAt(i)))
                choice.Selected.Add(choice.Ordered.GetAt(i));
        }
        // The same choice is written to both lists of the document type, although only list 0 is
        // read when the page is filled and merged.
        prefs.SetReportSectionList(documentType, 0, choice);
        prefs.SetReportSectionList(documentType, 1, choice);
        return true;
    }
    case kFooterCategory:
        return ApplyFooter(row);
    case kHeaderCategory:
        return ApplyHeader(row);
    default:
        // An id without a case keeps the page open without a message, so each row placed directly
        // in a category needs one above.
        return false;
    }
}

// Reads the rows of the nested footer category. Nothing here has a range, so false can only mean a
// row with an unknown id.
bool CPrefPrintingReports::ApplyFooter(CXTPPropertyGridItem& footer)
{
    CPreferences& prefs = *m_preferences;
    CXTPPropertyGridItems* rows = footer.GetChilds();
    for (int i = 0; i < rows->GetCount(); ++i) {
        CXTPPropertyGridItem& row = *rows->GetAt(i);
        switch (row.GetID()) {
        case kFooterFont:
            prefs.FooterFont = SettingFromFont(FontOf(row), prefs.FooterFont);
            break;
        case kFooterText:
            prefs.FooterText = row.GetValue().toStdString();
            break;
        case kFooterTextPos:
            prefs.FooterTextPos = static_cast<int>(PrefEnumOf(row));
            break;
        default:
            return false;
        }
    }
    return true;
}

// The three plain rows continue with the next row, while the bitmap category falls out of the
// switch and is read below it. Any other id fails.
bool CPrefPrintingReports::ApplyHeader(CXTPPropertyGridItem& header)
{
    CPreferences& prefs = *m_preferences;
    CXTPPropertyGridItems* rows = header.GetChilds();
    for (int i = 0; i < rows->GetCount(); ++i) {
        CXTPPropertyGridItem& row = *rows->GetAt(i);
        switch (row.GetID()) {
        case kHeaderFont:
            prefs.HeaderFont = SettingFromFont(FontOf(row), prefs.HeaderFont);
            continue;
        case kHeaderText:
            prefs.HeaderText = row.GetValue().toStdString();
            continue;
        case kHeaderTextPos:
            prefs.HeaderTextPos = static_cast<int>(PrefEnumOf(row));
            continue;
        default:
            break;
        }
        if (row.GetID() != kBitmapCategory)
            return false;
        CXTPPropertyGridItems* bitmapRows = row.GetChilds();
        for (int j = 0; j < bitmapRows->GetCount(); ++j) {
            CXTPPropertyGridItem& bitmapRow = *bitmapRows->GetAt(j);
            if (bitmapRow.GetID() == kBitmapPath) {
                prefs.BitmapFilepath = bitmapRow.GetValue().toStdString();
            } else if (bitmapRow.GetID() == kBitmapPos) {
                prefs.BitmapPosCode = static_cast<int>(PrefEnumOf(bitmapRow));
            } else if (bitmapRow.GetID() == kOverrideBitmap) {
                // The row writes its sizes into the preferences first, and the test then looks at
                // the stored values. A refused width or height is therefore already in the
                // preferences while the page stays open for the user to correct it.
                static_cast<CCustomItemBase&>(bitmapRow).SaveToPreferences();
                const auto inRange = [](double value) {
                    // Besides 0 to 12, exactly -1 is accepted as a special value: 12 and -1 pass,
                    // 12.5 and -0.5 are refused.
                    return value == -1.0 || (value >= 0.0 && value <= 12.0);
                };
                if (!inRange(prefs.OverrideHeaderBitmapInchWidth))
                    return Refuse("Bitmap width must be between 0 and 12.");
                if (!inRange(prefs.OverrideHeaderBitmapInchHeight))
                    return Refuse("Bitmap height must be between 0 and 12.");
            } else {
                return false;
            }
        }
        // Ends the whole method and not just this row, which relies on FillGrid adding the bitmap
        // category last. A header row placed after it would not be read.
        return true;
    }
    return true;
}

// ---------------------------------------------------------------- additional reports page

CPrefPrintingReportsPlus::CPrefPrintingReportsPlus(CKeyNameList* helpTexts, CPreferences* preferences)
    : CPrefGridPage(IDD_PREF_REPORTS_PLUS, "Doreviv UDID", helpTexts, preferences)
{
}

// The two header rows fill themselves from the preferences they are given, whereas the footer rows
// are plain check boxes filled from the table below.
void CPrefPrintingReportsPlus::FillGrid()
{
    CPreferences& prefs = *m_preferences;
    CXTPPropertyGrid* grid = GetGrid();
    CXTPPropertyGridItem* header = grid->AddCategory(QStringLiteral("Header"));
    header->Expand();
    auto* bitmap =
        new CCustomItemShowHeaderBitmap(QStringLiteral("Show Header Bitmap"), m_helpTexts, m_preferences);
    header->AddChildItem(bitmap);
    SetIdAndHelp(bitmap, kShowHeaderBitmap, 10045);
    // A ticked row is opened to show its details, but the override row inside it is closed again
    // so that the page starts short. The override item may be absent and is tested first.
    if (bitmap->GetBool())
        bitmap->Expand();
    if (bitmap->GetOverrideItem() != nullptr)
        bitmap->GetOverrideItem()->Collapse();
    auto* text =
        new CCustomItemShowHeaderText(QStringLiteral("Show Header Text"), m_helpTexts, m_preferences);
    header->AddChildItem(text);
    SetIdAndHelp(text, kShowHeaderText, 10049);

    CXTPPropertyGridItem* footer = grid->AddCategory(QStringLiteral("Footer"));
    footer->Expand();
    const struct
    {
        const char* caption;
        int value;
        int id;
        int help;
    } checks[] = {{"Show Date", prefs.AdditionalRptsFooterShowDate, kShowDate, 10055},
                  {"Show Time", prefs.AdditionalRptsFooterShowTime, kShowTime, 10056},
                  {"Show Page Number", prefs.AdditionalRptsFooterShowPageNum, kShowPageNumber, 10057}};
    for (const auto& check : checks) {
        auto* row = NewPrefCheckRow(QString::fromLatin1(check.caption), check.value);
        footer->AddChildItem(row);
        SetIdAndHelp(row, check.id, check.help);
    }
}

// One switch serves both categories, since the row ids alone tell the settings apart. There are no
// ranges to test, so the only failure is a row without a case.
bool CPrefPrintingReportsPlus::ApplyGridValues()
{
    CPreferences& prefs = *m_preferences;
    CXTPPropertyGridItems* categories = GetGrid()->GetCategories();
    for (int i = 0; i < categories->GetCount(); ++i) {
        CXTPPropertyGridItems* rows = categories->GetAt(i)->GetChilds();
        for (int j = 0; j < rows->GetCount(); ++j) {
            CXTPPropertyGridItem& row = *rows->GetAt(j);
            switch (row.GetID()) {
            case kShowHeaderBitmap:
            case kShowHeaderText:
                // The cast is unchecked: these two ids must stay on rows derived from
                // CCustomItemBase. Each one also saves the rows nested below it, which this loop
                // does not visit.
                static_cast<CCustomItemBase&>(row).SaveToPreferences();
                break;
            case kShowDate:
                prefs.AdditionalRptsFooterShowDate = BoolValue(&row);
                break;
            case kShowTime:
                prefs.AdditionalRptsFooterShowTime = BoolValue(&row);
                break;
            case kShowPageNumber:
                prefs.AdditionalRptsFooterShowPageNum = BoolValue(&row);
                break;
            default:
                return false;
            }
        }
    }
    return true;
}
