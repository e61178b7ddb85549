/*
 * Runs a modal dialog that gathers nutrient conditions, groups, a search text and a row limit, and
 * turns them into selection criteria. The conditions live in m_nutrients, and the grid's cells
 * write accepted edits straight into its entries, while the text boxes and radio buttons pass
 * through DoDataExchange. A change to which nutrients are listed is therefore made in m_nutrients
 * first and followed by FillRows. OnInitDialog loads the settings kept in searchui::Remembered()
 * and OnOK stores them there, so a cancelled dialog leaves them alone. Columns must be built
 * before rows, because filling the rows consults the column objects.
 */
#include "searchui/NutrientSearchDialog.h"

#include "foundation/text/DisplayText.h"
#include "foundation/text/NumberText.h"
#include "foundation/util/DialogValues.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/WaitCursor.h"
#include "refdata/lookups/NutrientMap.h"
#include "resources/resource.h"
#include "searchui/NutrientSelectionDialog.h"
#include "searchui/SearchUiSettings.h"
#include "searchui/SelectGroupsDialog.h"
#include "settings/Preferences.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace {

// The index is the operator code stored in the criterion, so 3 stands for >=. Reordering the table
// would change what stored operators mean, and the range test and both loops below count on five
// entries.
const char* const kOperators[] = {"=", ">", "<", ">=", "<="};

// A cell that edits its criterion.
class CNutrientSearchOperatorColumnRecordItemText : public CXTPReportRecordItemText
{
public:
    explicit CNutrientSearchOperatorColumnRecordItemText(CNutrientSearchCriterion* criterion)
        : m_criterion(criterion)
    {
        // An operator outside 0 to 4 is shown as =, but the criterion keeps its own value until
        // the user picks a comparison.
        const int op = criterion->GetOperator();
        SetValue(QString::fromLatin1(op >= 0 && op <= 4 ? kOperators[op] : "="));
        for (int i = 0; i < 5; ++i)
            GetEditOptions().push_back({QString::fromLatin1(kOperators[i]), i});
    }
    void OnEditChanged(const QString& text) override
    {
        // Turns the text back into its index: "<=" matches at 4 and is stored as operator 4. A
        // text that isn't in the table changes neither the criterion nor the cell.
        for (int i = 0; i < 5; ++i) {
            if (text == QString::fromLatin1(kOperators[i])) {
                CNutrientSearchDialog::ApplyOperator(*m_criterion, i);
                SetValue(text);
            }
        }
    }

private:
    CNutrientSearchCriterion* m_criterion;
};

class CNutrientSearchValueColumnRecordItemText : public CXTPReportRecordItemText
{
public:
    explicit CNutrientSearchValueColumnRecordItemText(CNutrientSearchCriterion* criterion)
        : m_criterion(criterion)
    {
        std::string text;
        FormatNumber(text, criterion->GetValue(), kPrecisionShort, "");
        SetValue(QString::fromStdString(text));
    }
    void OnEditChanged(const QString& text) override
    {
        // The control refused a text that is no amount (with the reason):
        // what the cell shows is the criterion's value.
        if (!CNutrientSearchDialog::GetValueRefusalText(text.toStdString()).empty())
            return;
        // An empty text passes the check above as well and is stored as -1. The cell then keeps
        // the text as typed and is not formatted again.
        CNutrientSearchDialog::ApplyValueText(*m_criterion, text.toStdString());
        SetValue(text);
    }

private:
    CNutrientSearchCriterion* m_criterion;
};

} // namespace

// ---- CNutrientSearchReportCtrl ---------------------------------------------------

CNutrientSearchReportCtrl::CNutrientSearchReportCtrl(QWidget* parent) : CXTPReportControl(parent) {}

void CNutrientSearchReportCtrl::SetupLook()
{
    GetPaintManager()->SetColumnStyle(4);
    SetMultipleSelection(false);
    AllowEdit(true);
    EditOnClick(true);
    // A value that is no amount is refused with the reason and stays to be
    // put right, instead of being shown while the search keeps the old one.
    SetEditRefusal([](CXTPReportRow*, CXTPReportColumn*, CXTPReportRecordItem* item, const QString& text) {
        // The callback is set for the whole control, so the cast picks out the value cells. Other
        // cells get an empty string, which means no refusal; without the test a comparison such as
        // ">" would be checked as an amount.
        return dynamic_cast<CNutrientSearchValueColumnRecordItemText*>(item) != nullptr
                   ? QString::fromStdString(CNutrientSearchDialog::GetValueRefusalText(text.toStdString()))
                   : QString();
    });
    GetReportHeader()->SetAutoColumnSizing(true);
    GetPaintManager()->SetGridStyle(false, toolkit::kGridSolid);
    GetPaintManager()->SetGridStyle(true, toolkit::kGridSolid);
}

// Builds the columns from a fixed table, which an installed column maker can override. The rows
// are dropped before the columns they belong to, and m_columns is emptied so that its size can
// number the new columns from 0.
void CNutrientSearchReportCtrl::BuildColumns()
{
    ResetContent(false);
    GetColumns()->Clear();
    m_columns.clear();
    struct Plain
    {
        NutrientConditionColumn kind;
        const char* caption;
        int width;
        bool autoSize;
        int alignment;
    };
    const Plain plain[] = {
        {NutrientConditionColumn::Nutrient, "Nutrients", 120, true, toolkit::kAlignLeft},
        {NutrientConditionColumn::Operator, "", 40, false, toolkit::kAlignLeft},
        {NutrientConditionColumn::Value, "Value", 70, false, toolkit::kAlignRight},
    };
    ISearchListColumnMaker* maker = GetSearchListColumnMaker();
    for (const Plain& p : plain) {
        std::shared_ptr<INutrientConditionColumn> made;
        if (maker != nullptr)
            made = maker->CreateNutrientConditionColumn(p.kind);
        QString caption = QString::fromLatin1(p.caption);
        int width = p.width;
        int alignment = p.alignment;
        // A made column replaces the caption outright, but its width can only enlarge the one in
        // the table: for Value, 70 stays 70 when the maker says 50 and becomes 90 when it says 90.
        // Alignment 2 means right, any other value left.
        if (made != nullptr) {
            caption = QString::fromStdString(made->GetCaption());
            // The name column stretches over what the others leave.
            width = std::max(width, made->GetWidth());
            alignment = made->GetAlignment() == 2 ? toolkit::kAlignRight : toolkit::kAlignLeft;
        }
        auto* column =
            new CXTPReportColumn(static_cast<int>(m_columns.size()), caption, width, p.autoSize, -1, false);
        column->SetAlignment(alignment);
        column->SetHeaderAlignment(alignment);
        column->SetEditable(p.kind != NutrientConditionColumn::Nutrient);
        AddColumn(column);
        // Pushed even when null, so that entry n belongs to column n and FillRows can use the cell
        // index for both. With no maker installed the vector holds three null pointers.
        m_columns.push_back(std::move(made));
    }
}

// Makes one record per criterion and gives its cells the pointer that GetAt returns. Code that
// removes or replaces entries of the list must call this again before the user can edit, or the
// cells would write to criteria that are gone.
void CNutrientSearchReportCtrl::FillRows(CNutrientSearchCriterionList& criteria)
{
    ResetContent(false);
    for (int i = 0; i < criteria.GetCount(); ++i) {
        CNutrientSearchCriterion* criterion = criteria.GetAt(i);
        auto* record = new CXTPReportRecord;
        const int key = criterion->GetNutrientKey();
        CXTPReportRecordItemText* cells[] = {
            new CXTPReportRecordItemText(
                key == -1 ? QString() : QString::fromStdString(vdk::GetNutrientInfo(key).GetName())),
            new CNutrientSearchOperatorColumnRecordItemText(criterion),
            new CNutrientSearchValueColumnRecordItemText(criterion)};
        for (std::size_t c = 0; c < std::size(cells); ++c) {
            record->AddItem(cells[c]);
            cells[c]->SetEditable(c != 0);
            // The program's columns say the texts and colours when installed.
            if (c < m_columns.size() && m_columns[c] != nullptr) {
                cells[c]->SetValue(QString());
                m_columns[c]->FillRecordItem(*criterion, cells[c]);
            }
        }
        AddRecord(record);
    }
    Populate();
}

// ---- CNutrientSearchDialog -------------------------------------------------------

CNutrientSearchDialog::CNutrientSearchDialog(const std::string& searchText, int kindBits, QWidget* parent)
    : CUlvoDialog(IDD_NUTRIENT_SEARCH, parent), m_kindBits(kindBits), m_searchText(searchText)
{
}

void CNutrientSearchDialog::ApplyOperator(CNutrientSearchCriterion& criterion, int op)
{
    criterion.SetOperator(op);
}

// An empty result means accepted, and both the grid's callback and the value cell rely on that.
// Text that parses is still refused when negative or not finite. Refusing "-1" keeps that number
// free to mark an empty value, whereas an amount of 0 passes.
std::string CNutrientSearchDialog::GetValueRefusalText(const std::string& text)
{
    double value = 0;
    if (text.empty() || (ParseQuantityText(text, value) && value >= 0 && std::isfinite(value)))
        return {};
    return "The value is invalid.\n\n\"" + text + "\" is not a number.";
}

// Expects text that GetValueRefusalText has accepted, since negative amounts are not tested again
// here. If parsing fails the criterion keeps its old value, while an empty text overwrites it.
void CNutrientSearchDialog::ApplyValueText(CNutrientSearchCriterion& criterion, const std::string& text)
{
    if (text.empty()) {
        criterion.SetValue(-1);
        return;
    }
    double value = 0;
    if (ParseQuantityText(text, value))
        criterion.SetValue(value);
}

void CNutrientSearchDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Nutrient Search"));
    auto* outer = new QVBoxLayout(this);
    auto* intro =
        new QLabel(QStringLiteral("You may select up to 3 nutrients to search for. Results consist of "
                                  "data directly from the database and are not normalized."),
                   this);
    intro->setWordWrap(true);
    outer->addWidget(intro);

    auto* nutrients = new QHBoxLayout;
    m_grid = new CNutrientSearchReportCtrl(this);
    KORVANA_SET_ID(m_grid, IDC_NUTSEARCH_GRID);
    m_grid->setMinimumSize(mfc::MapDialogRect(this, 0, 0, 180, 50).size());
    nutrients->addWidget(m_grid, 1);
    auto* nutrientButtons = new QVBoxLayout;
    auto* selectNutrients = new QPushButton(QStringLiteral("Select..."), this);
    KORVANA_SET_ID(selectNutrients, IDC_NUTSEARCH_SELECT_NUTRIENTS);
    auto* clearNutrients = new QPushButton(QStringLiteral("Clear"), this);
    KORVANA_SET_ID(clearNutrients, IDC_NUTSEARCH_CLEAR_NUTRIENTS);
    nutrientButtons->addWidget(selectNutrients);
    nutrientButtons->addWidget(clearNutrients);
    nutrientButtons->addStretch(1);
    nutrients->addLayout(nutrientButtons);
    outer->addLayout(nutrients, 1);

    auto* row = new QHBoxLayout;
    auto* searchBox = new QGroupBox(QStringLiteral("Search For"), this);
    auto* searchLayout = new QVBoxLayout(searchBox);
    auto* searchEdit = new QLineEdit(searchBox);
    KORVANA_SET_ID(searchEdit, IDC_NUTSEARCH_SEARCH_TEXT);
    searchLayout->addWidget(searchEdit);
    row->addWidget(searchBox, 3);
    auto* limitBox = new QGroupBox(QStringLiteral("Limit"), this);
    auto* limitLayout = new QVBoxLayout(limitBox);
    auto* limitEdit = new QLineEdit(limitBox);
    KORVANA_SET_ID(limitEdit, IDC_NUTSEARCH_LIMIT);
    limitLayout->addWidget(limitEdit);
    row->addWidget(limitBox, 1);
    outer->addLayout(row);

    auto* groupBox = new QGroupBox(QStringLiteral("Group(s)"), this);
    auto* groupLayout = new QGridLayout(groupBox);
    auto* selectGroups = new QPushButton(QStringLiteral("Select..."), groupBox);
    KORVANA_SET_ID(selectGroups, IDC_NUTSEARCH_SELECT_GROUPS);
    auto* clearGroups = new QPushButton(QStringLiteral("Clear"), groupBox);
    KORVANA_SET_ID(clearGroups, IDC_NUTSEARCH_CLEAR_GROUPS);
    auto* names = new QPlainTextEdit(groupBox);
    names->setReadOnly(true);
    names->setMaximumHeight(mfc::MapDialogRect(this, 0, 0, 10, 26).height());
    KORVANA_SET_ID(names, IDC_NUTSEARCH_GROUP_NAMES);
    auto* andRadio = new QRadioButton(QStringLiteral("Include ALL Groups (AND)"), groupBox);
    KORVANA_SET_ID(andRadio, IDC_NUTSEARCH_AND);
    // AND opens the radio group and OR joins it, which gives them the indexes that DDX_Radio
    // exchanges: 0 for AND, 1 for OR. Swapping or splitting them would change the meaning of
    // m_andOr.
    mfc::SetGroupStart(andRadio);
    auto* orRadio = new QRadioButton(QStringLiteral("Include ANY Group (OR)"), groupBox);
    KORVANA_SET_ID(orRadio, IDC_NUTSEARCH_OR);
    mfc::SetGroupStart(orRadio, false);
    groupLayout->addWidget(selectGroups, 0, 0);
    groupLayout->addWidget(clearGroups, 1, 0);
    groupLayout->addWidget(names, 0, 1, 2, 1);
    groupLayout->addWidget(andRadio, 2, 1);
    groupLayout->addWidget(orRadio, 3, 1);
    groupLayout->setColumnStretch(1, 1);
    outer->addWidget(groupBox);

    outer->addLayout(mfc::MakeOkCancelRow(this, QStringLiteral("Search")));
    resize(mfc::MapDialogRect(this, 0, 0, 240, 200).size());

    BeginMessageMap();
    OnCommand(IDC_NUTSEARCH_SELECT_NUTRIENTS, [this]() { OnSelectNutrients(); });
    OnCommand(IDC_NUTSEARCH_CLEAR_NUTRIENTS, [this]() { OnClearNutrients(); });
    OnCommand(IDC_NUTSEARCH_SELECT_GROUPS, [this]() { OnSelectGroups(); });
    OnCommand(IDC_NUTSEARCH_CLEAR_GROUPS, [this]() { OnClearGroups(); });
}

// Moves four members to or from the controls, depending on dx. The conditions are not among them,
// because the grid's cells store each accepted edit in m_nutrients at once.
void CNutrientSearchDialog::DoDataExchange(mfc::CDataExchange* dx)
{
    mfc::DDX_Text(dx, IDC_NUTSEARCH_GROUP_NAMES, m_groupNames);
    mfc::DDX_Text(dx, IDC_NUTSEARCH_SEARCH_TEXT, m_searchText);
    mfc::DDX_Text(dx, IDC_NUTSEARCH_LIMIT, m_limitText);
    mfc::DDX_Radio(dx, IDC_NUTSEARCH_AND, m_andOr);
}

bool CNutrientSearchDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    InitSelectionCriteria(m_criteria, 0, m_kindBits);
    m_criteria.SetMode(11);
    const searchui::RememberedSearch& remembered = searchui::Remembered();
    m_criteria.SetIncludedGroups(remembered.nutrientSearchGroups);
    m_criteria.SetORSearch(remembered.nutrientSearchOr);
    m_criteria.SetSearchLimit(remembered.nutrientSearchLimit);
    m_grid->SetupLook();
    m_nutrients.RemoveAll();
    if (!remembered.nutrientSearchCriteria.empty())
        m_nutrients.FromText(remembered.nutrientSearchCriteria);
    m_grid->BuildColumns();
    FillRows();
    UpdateGroupControls();
    // Set after UpdateGroupControls and sent to its box by this second UpdateData(false), together
    // with the search text given to the constructor.
    m_limitText = std::to_string(remembered.nutrientSearchLimit);
    UpdateData(false);
    return true;
}

void CNutrientSearchDialog::FillRows()
{
    m_grid->FillRows(m_nutrients);
}

// Refreshes the group names and the radio pair from m_criteria. UpdateData(false) rewrites the
// text boxes too, so their contents are read first and would otherwise be lost.
void CNutrientSearchDialog::UpdateGroupControls()
{
    const std::string typed = GetDlgItemText(IDC_NUTSEARCH_SEARCH_TEXT);
    const std::string limit = GetDlgItemText(IDC_NUTSEARCH_LIMIT);
    m_andOr = m_criteria.GetORSearch() == 1 ? 1 : 0;
    m_groupNames = GetGroupNamesText(m_criteria.GetIncludedGroups());
    // During OnInitDialog the window isn't shown yet and the boxes hold nothing typed; copying
    // them then would wipe out the constructor's search text.
    if (isVisible()) {
        m_searchText = typed;
        m_limitText = limit;
    }
    UpdateData(false);
}

// Rebuilds the list with the condition "= 0" for each key, then copies comparison and value back
// for nutrients that were there before. If nutrient 5 had ">= 10" and the new keys are 5 and 8,
// then 5 keeps ">= 10" and 8 starts as "= 0". The old list must be copied before RemoveAll.
void CNutrientSearchDialog::SetNutrients(const CLongVector& keys)
{
    CNutrientSearchCriterionList previous;
    previous.CopyFrom(m_nutrients);
    m_nutrients.RemoveAll();
    for (int i = 0; i < keys.GetCount(); ++i) {
        // Tested before adding, so with five keys the first three stay, the message appears once
        // at the fourth, and the rest are dropped.
        if (m_nutrients.GetCount() == kMaximumNutrients) {
            mfc::AfxMessageBox("You can only select a maximum of 3 nutrients.", mfc::MB_OK, this);
            break;
        }
        m_nutrients.AddValues(keys.GetAt(i), CNutrientSearchCriterion::kEqual, 0);
    }
    for (int i = 0; i < m_nutrients.GetCount(); ++i) {
        CNutrientSearchCriterion* criterion = m_nutrients.GetAt(i);
        if (const CNutrientSearchCriterion* old = previous.FindByNutrientKey(criterion->GetNutrientKey())) {
            criterion->SetOperator(old->GetOperator());
            criterion->SetValue(old->GetValue());
        }
    }
    FillRows();
}

void CNutrientSearchDialog::OnSelectNutrients()
{
    CNutrientSelection selection;
    for (int i = 0; i < m_nutrients.GetCount(); ++i)
        selection.AddNutrient(m_nutrients.GetNutrientKeyAt(i));
    CNutrientSelectionDialog dialog(selection, searchui::Preferences().ShowNutrientCategories, 1, this);
    if (dialog.DoModal() != mfc::IDOK)
        return;
    SetNutrients(dialog.GetSelectedNutrients().GetChosenKeys());
}

void CNutrientSearchDialog::OnClearNutrients()
{
    m_nutrients.RemoveAll();
    FillRows();
}

void CNutrientSearchDialog::OnSelectGroups()
{
    // Declared outside the block because the dialog and the wait cursor are gone once it ends.
    CLongVector groups;
    {
        mfc::CWaitCursor wait;
        CSelectGroupsDialog dialog(4, m_criteria.GetIncludedGroups(), nullptr);
        if (dialog.DoModal() != mfc::IDOK)
            return;
        groups = dialog.GetSelectedGroups();
    }
    m_criteria.SetIncludedGroups(groups);
    UpdateGroupControls();
}

void CNutrientSearchDialog::OnClearGroups()
{
    m_criteria.ClearIncludedGroups();
    UpdateGroupControls();
}

void CNutrientSearchDialog::OnOK()
{
    // When the exchange fails the dialog stays open and nothing is remembered.
    if (!UpdateData(true))
        return;
    m_criteria.SetMode(11);
    m_criteria.SetORSearch(m_andOr == 1 ? 1 : 0);
    // Text that doesn't begin with a number gives 0, and a result below 1 becomes 65000. That
    // covers an empty box, "abc" and "-3", while "25 rows" gives 25. The replaced number is what
    // gets remembered, so the box shows 65000 when the dialog is next opened.
    const int limit = std::atoi(m_limitText.c_str());
    m_criteria.SetSearchLimit(limit < 1 ? 65000 : limit);
    searchui::RememberedSearch& remembered = searchui::Remembered();
    remembered.nutrientSearchGroups = m_criteria.GetIncludedGroups();
    remembered.nutrientSearchOr = m_criteria.GetORSearch();
    remembered.nutrientSearchCriteria = m_nutrients.ToText();
    remembered.nutrientSearchLimit = m_criteria.GetSearchLimit();
    EndDialog(mfc::IDOK);
}
