/*
 * Lets the user search the food database, pick items from a result tree and hand them to the
 * caller. Each search command prepares CSelectionCriteria, directly or through a refinement
 * dialog, and ends in DoDatabaseSearch, which fills m_results. The tree is then refilled from that
 * list, and UpdateControls sets the buttons and the total from the tree's rows. OnOK checks access
 * and copies the chosen items into m_selected, where callers read them. Preview and New go to
 * functions the program installs once for all dialogs of this class.
 */
#include "searchui/SelectBaseFoodDialog.h"

#include "app/ControlHelpers.h"
#include "app/FileDialog.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/text/NumberText.h"
#include "foundation/types/SearchText.h"
#include "platform/mfc/AppPrinter.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/PrintFile.h"
#include "platform/mfc/WaitCursor.h"
#include "platform/win/WholeFile.h"
#include "resources/resource.h"
#include "search/Database.h"
#include "searchui/MoreSearchDialog.h"
#include "searchui/NutrientSearchDialog.h"
#include "searchui/SearchUiSettings.h"
#include "settings/Preferences.h"

#include <QByteArray>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace {

CSelectBaseFoodDialog::PreviewFunction& PreviewHook()
{
    // One function serves all dialogs. It is made at first use and stays empty until
    // SetPreviewFunction runs, which is why CanPreview tests it.
    static CSelectBaseFoodDialog::PreviewFunction function;
    return function;
}

CSelectBaseFoodDialog::NewFunction& NewHook()
{
    static CSelectBaseFoodDialog::NewFunction function;
    return function;
}

constexpr const char* kLegendAll =
    "F1 - Help             F2 - Preview           F3 - More Search    F4 - Name Only        F5 - Nutrient "
    "Search\r\nF6 - User Code    F7 - Recipe Only    F8 - Name/Code     F11 - Gov. Code";
constexpr const char* kLegendNoRecipe =
    "F1 - Help             F2 - Preview             F3 - More Search    F4 - Name Only        F5 - Nutrient "
    "Search\r\nF6 - User Code    F8 - Name/Code      F11 - Gov. Code";
constexpr const char* kLegendPerson =
    "F1 - Help             F2 - Preview           F3 - More Search    F8 - Name/Code";

// Works on its own copy of the text and replaces one occurrence: "reaching %1 items" with "%1" and
// "500" gives "reaching 500 items". A text without the marker comes back unchanged.
std::string ReplaceFirst(std::string text, const std::string& marker, const std::string& value)
{
    const auto at = text.find(marker);
    if (at != std::string::npos)
        text.replace(at, marker.size(), value);
    return text;
}

} // namespace

void CSelectBaseFoodDialog::SetPreviewFunction(PreviewFunction function)
{
    PreviewHook() = std::move(function);
}

void CSelectBaseFoodDialog::SetNewFunction(NewFunction function)
{
    NewHook() = std::move(function);
}

CSelectBaseFoodDialog::CSelectBaseFoodDialog(const std::string& title, const std::string& initialText,
                                             int startWithMoreSearch, int startWithNutrientSearch,
                                             QWidget* parent)
    : CBaseFoodTreeDialog(IDD_SELECT_BASE_FOOD, parent), m_startWithMoreSearch(startWithMoreSearch),
      m_startWithNutrientSearch(startWithNutrientSearch), m_searchText(initialText)
{
    m_title = title;
}

CSelectBaseFoodDialog::~CSelectBaseFoodDialog()
{
    // Qt deletes the child widgets only after this body has run, so the tree can still free its
    // item data here. The check covers a dialog whose controls were never created.
    if (m_tree != nullptr)
        m_tree->DeleteItemData();
}

void CSelectBaseFoodDialog::CreateControls()
{
    auto* outer = new QVBoxLayout(this);
    auto* searchLabel = new QLabel(QStringLiteral("Search &For:"), this);
    m_searchEdit = new QLineEdit(this);
    KORVANA_SET_ID(m_searchEdit, IDC_SELECT_SEARCH_TEXT);
    searchLabel->setBuddy(m_searchEdit);
    // The filter ties the default button to the focus and handles Enter and the arrow keys in this
    // box; the tree gets the same filter below.
    m_searchEdit->installEventFilter(this);
    const QRect box = mfc::MapDialogRect(this, 0, 0, 187, 14);
    m_searchEdit->setMinimumWidth(box.width());

    auto* top = new QGridLayout;
    top->addWidget(searchLabel, 0, 0);
    top->addWidget(m_searchEdit, 1, 0, 1, 3);
    m_searchButton = new QPushButton(QStringLiteral("&Search"), this);
    KORVANA_SET_ID(m_searchButton, IDC_SELECT_SEARCH);
    m_moreButton = new QPushButton(QStringLiteral("&More..."), this);
    KORVANA_SET_ID(m_moreButton, IDC_SELECT_MORE);
    m_newButton = new QPushButton(QStringLiteral("&New..."), this);
    KORVANA_SET_ID(m_newButton, IDC_SELECT_NEW);
    top->addWidget(m_searchButton, 2, 0);
    top->addWidget(m_moreButton, 2, 1);
    top->addWidget(m_newButton, 2, 2);
    auto* topRow = new QHBoxLayout;
    topRow->addLayout(top);
    topRow->addStretch(1);
    outer->addLayout(topRow);

    m_totalLabel = new QLabel(QStringLiteral("Static"), this);
    KORVANA_SET_ID(m_totalLabel, IDC_SELECT_TOTAL);
    outer->addWidget(m_totalLabel);

    m_tree = new CSelectBaseFoodTreeReportControl(this);
    KORVANA_SET_ID(m_tree, IDC_SELECT_TREE);
    m_tree->installEventFilter(this);
    const QRect treeSize = mfc::MapDialogRect(this, 0, 0, 405, 150);
    m_tree->setMinimumSize(treeSize.width(), treeSize.height());
    outer->addWidget(m_tree, 1);

    m_legend = new QPlainTextEdit(this);
    m_legend->setReadOnly(true);
    m_legend->setFocusPolicy(Qt::NoFocus);
    KORVANA_SET_ID(m_legend, IDC_SELECT_LEGEND);
    outer->addWidget(m_legend);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    m_openButton = new QPushButton(QStringLiteral("&Open"), this);
    mfc::SetDlgCtrlID(m_openButton, mfc::IDOK, "IDOK");
    m_cancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    mfc::SetDlgCtrlID(m_cancelButton, mfc::IDCANCEL, "IDCANCEL");
    m_previewButton = new QPushButton(QStringLiteral("P&review"), this);
    KORVANA_SET_ID(m_previewButton, IDC_SELECT_PREVIEW);
    m_printList = new QPushButton(QStringLiteral("&Print List..."), this);
    KORVANA_SET_ID(m_printList, IDC_SELECT_PRINT_LIST);
    m_exportList = new QPushButton(QStringLiteral("E&xport List..."), this);
    KORVANA_SET_ID(m_exportList, IDC_SELECT_EXPORT_LIST);
    for (QPushButton* button : {m_openButton, m_cancelButton, m_previewButton, m_printList, m_exportList}) {
        // Push buttons in a QDialog are auto-default from the start, and Qt would make whichever
        // has the focus the default. That would override the choice between Open and Search that
        // SetDefaultId makes, so it is switched off here and for the three upper buttons.
        button->setAutoDefault(false);
        bottom->addWidget(button);
    }
    for (QPushButton* button : {m_searchButton, m_moreButton, m_newButton})
        button->setAutoDefault(false);
    bottom->addStretch(1);
    outer->addLayout(bottom);

    // Wider than the classic 420 units, so that the names of foods (often
    // sixty characters and more) show beside the code columns.
    const QRect whole = mfc::MapDialogRect(this, 0, 0, 560, 261);
    resize(whole.size());

    BeginMessageMap();
    OnCommand(IDC_SELECT_SEARCH, [this]() { OnSearch(); });
    OnCommand(IDC_SELECT_PRINT_LIST, [this]() { OnPrintList(); });
    OnCommand(IDC_SELECT_PREVIEW, [this]() { OnPreview(); });
    OnCommand(IDC_SELECT_EXPORT_LIST, [this]() { OnExportList(); });
    OnCommand(IDC_SELECT_MORE, [this]() { OnMoreSearch(); });
    OnCommand(IDC_SELECT_NEW, [this]() { OnNew(); });

    const struct
    {
        Qt::Key key;
        std::function<void()> run;
    } keys[] = {
        {Qt::Key_F2, [this]() { OnPreview(); }},    {Qt::Key_F3, [this]() { OnMoreSearchKey(); }},
        {Qt::Key_F4, [this]() { OnNameOnly(); }},   {Qt::Key_F5, [this]() { OnNutrientSearch(); }},
        {Qt::Key_F6, [this]() { OnUserCode(); }},   {Qt::Key_F7, [this]() { OnRecipeOnly(); }},
        {Qt::Key_F8, [this]() { OnNameOrCode(); }}, {Qt::Key_F11, [this]() { OnGovCode(); }},
    };
    for (const auto& entry : keys) {
        auto* shortcut = new QShortcut(QKeySequence(entry.key), this);
        shortcut->setContext(Qt::WindowShortcut);
        // The table of keys is a local that is gone when this method returns, so each shortcut
        // keeps its own copy of the function; a reference to the entry would dangle at the first
        // key press.
        auto run = entry.run;
        QObject::connect(shortcut, &QShortcut::activated, this, [run]() { run(); });
    }
}

void CSelectBaseFoodDialog::DoDataExchange(mfc::CDataExchange* dx)
{
    mfc::DDX_Text(dx, IDC_SELECT_SEARCH_TEXT, m_searchText);
    mfc::DDX_Text(dx, IDC_SELECT_TOTAL, m_totalText);
    // The legend is only written, never read back: it is read-only, so the exchange towards the
    // members has nothing to fetch from it.
    if (!dx->m_bSaveAndValidate && m_legend != nullptr)
        m_legend->setPlainText(QString::fromStdString(m_legendText));
}

// Makes Open or Search the button that Enter presses. Both are set on each call, so the earlier
// default is always withdrawn; an id other than these two leaves neither of them as default.
void CSelectBaseFoodDialog::SetDefaultId(int id)
{
    SetDefaultButton(m_openButton, id == mfc::IDOK);
    SetDefaultButton(m_searchButton, id == IDC_SELECT_SEARCH);
}

bool CSelectBaseFoodDialog::OnInitDialog()
{
    CUlvoResizeDialog::OnInitDialog();
    setWindowTitle(QString::fromStdString(m_title));
    m_tree->SetOwner(this);
    CenterWindow();

    if (IsMultipleSelection() != 0) {
        m_tree->SetMultipleSelection(true);
        m_multipleSelection = 1;
    }
    m_newButton->setVisible(ShowNewButton() != 0);
    m_previewButton->setEnabled(CanPreview());

    const CPreferences& prefs = searchui::Preferences();
    // The order is Ulvo, government, product, supplier, user code. SaveColumnPrefs reads the flags
    // back in the same order, so a change here must be made there too.
    m_tree->SetColumnFlags(prefs.ShowUlvoCodeChecked, prefs.ShowUSDACodeChecked, prefs.ShowProductChecked,
                           prefs.ShowSupplierChecked, prefs.ShowUserCodeChecked);

    // A dialog for a single kind gets the legend of the keys that work for it. Several kinds, or
    // none set, get the full legend, while a single kind outside the switch leaves the text as it
    // is.
    if (m_kinds.size() == 1) {
        switch (m_kinds.front()) {
        case kKindPerson:
            m_legendText = kLegendPerson;
            break;
        case kKindRecipe:
            m_legendText = kLegendAll;
            break;
        case kKindIngredient:
            m_legendText = kLegendNoRecipe;
            break;
        case kKindLabel:
            m_legendText = kLegendNoRecipe;
            m_moreButton->hide();
            break;
        default:
            break;
        }
    } else {
        m_legendText = kLegendAll;
    }

    // The members must reach the controls before any search starts: OnMoreSearch, OnNutrientSearch
    // and RebuildAndRefill each begin by reading the controls back, and would otherwise replace
    // the initial text with the empty box.
    UpdateData(false);
    m_legend->hide();

    if (m_startWithMoreSearch == 1) {
        OnMoreSearch();
        // When the dialog was opened to start with the refinement, cancelling that cancels the
        // whole selection, so the user is not left before an empty list. The nutrient search below
        // follows the same rule.
        if (m_moreSearchCancelled != 0) {
            EndDialog(0);
            return false;
        }
    }
    if (m_startWithNutrientSearch == 1) {
        OnNutrientSearch();
        if (m_nutrientSearchCancelled != 0) {
            EndDialog(0);
            return false;
        }
    } else {
        // OnNutrientSearch builds the columns and fills the tree itself, so this is needed only
        // when no nutrient search was asked for. It also builds the first columns for a dialog
        // that starts without a search.
        RebuildAndRefill();
    }
    // The width is worked out from what the tree shows, so this comes after the columns and rows
    // are in place.
    FitWidthToNames();
    // The focus is set by hand, and the false result tells the dialog framework, as in MFC, not to
    // move it to the first control.
    m_searchEdit->setFocus();
    return false;
}

// Widens the dialog until the names fit, and centres it again if its width changed. It does
// nothing once the dialog is visible, so a size the user sees or has chosen is not altered.
void CSelectBaseFoodDialog::FitWidthToNames()
{
    if (isVisible() || layout() == nullptr)
        return;
    // The dialog has not been shown yet, so the layout must be applied now; without it the tree's
    // width used below would not be its real one.
    layout()->activate();
    QScreen* screen = parentWidget() != nullptr ? parentWidget()->window()->screen() : this->screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    // Adds to the dialog what the tree lacks. A dialog 800 wide with a tree of 780 whose names
    // need 900 wants 800 + 900 - 780 = 920; if the names need only 600, the outer max keeps 800.
    int wanted = std::max(width(), width() + m_tree->GetWidthShowingNames() - m_tree->width());
    if (screen != nullptr) {
        // Room beside the dialog for the window manager's frame.
        const int frame = mfc::MapDialogRect(this, 0, 0, 8, 8).width();
        wanted = std::min(wanted, screen->availableGeometry().width() - frame);
    }
    // Applied after the screen limit, so on a very narrow screen the smallest width the controls
    // need wins over fitting the screen.
    wanted = std::max(wanted, minimumSizeHint().width());
    if (wanted != width()) {
        resize(wanted, height());
        CenterWindow();
    }
}

// An index outside the selection, negative ones included, gives a default-constructed item instead
// of an error. GetSelectedItemKey does the same with an empty key.
CBaseFoodItemData CSelectBaseFoodDialog::GetSelectedItem(int i) const
{
    if (i < 0 || i >= GetSelectedCount())
        return CBaseFoodItemData();
    return m_selected[static_cast<std::size_t>(i)];
}

CItemKey CSelectBaseFoodDialog::GetSelectedItemKey(int i) const
{
    if (i < 0 || i >= GetSelectedCount())
        return CItemKey();
    return m_selected[static_cast<std::size_t>(i)].GetItemKey();
}

// Goes straight to the database: unlike Search it accepts an empty text without groups and shows
// no wait cursor.
bool CSelectBaseFoodDialog::RunSearch(const std::string& text, const CSelectionCriteria& criteria,
                                      bool* limitReached)
{
    return DoDatabaseSearch(text, criteria, nullptr, limitReached);
}

bool CSelectBaseFoodDialog::Search(const std::string& text, const CSelectionCriteria& criteria,
                                   bool* limitReached)
{
    return SearchChecked(text, criteria, nullptr, limitReached);
}

bool CSelectBaseFoodDialog::SearchChecked(const std::string& text, const CSelectionCriteria& criteria,
                                          const CNutrientSearchCriterionList* nutrients, bool* limitReached)
{
    // Refuses a search that nothing narrows: no text, no included group, and empty searches not
    // allowed. Nutrient conditions alone do not lift the refusal. It returns before
    // DoDatabaseSearch clears anything, so m_results and the failure flags keep their earlier
    // values.
    if (text.empty() && m_emptySearch == 0 && criteria.GetIncludedGroups().GetCount() == 0)
        return false;
    mfc::CWaitCursor wait;
    return DoDatabaseSearch(text, criteria, nutrients, limitReached);
}

// All searches end here. The result list is emptied first, so a failure leaves no rows of an
// earlier search behind. m_searchFailed is set on every failure, m_databaseLost only when the
// database itself cannot be reached. limitReached is written only after the search has run, so the
// caller must give it a value beforehand.
bool CSelectBaseFoodDialog::DoDatabaseSearch(const std::string& text, const CSelectionCriteria& criteria,
                                             const CNutrientSearchCriterionList* nutrients,
                                             bool* limitReached)
{
    m_results.Clear();
    m_searchFailed = false;
    m_databaseLost = false;
    CDatabase database(criteria);
    _ConnectionPtr connection = searchui::OpenConnection();
    // OpenConnection has already reported the failure, so only the flags are set here and the user
    // does not get a second message.
    if (!connection) {
        m_searchFailed = true;
        m_databaseLost = true;
        return false;
    }
    bool truncated = false;
    const bool ok = database.DoSearch(connection, text, nutrients, &m_results, &truncated);
    if (limitReached != nullptr)
        *limitReached = truncated;
    if (!ok) {
        // Whatever the search read before it failed is not the answer.
        m_results.Clear();
        m_searchFailed = true;
        m_databaseLost = daxLayer::IsDatabaseUnavailable(connection);
        // A lost database goes to the error reporter with a general message and the search's own
        // text as detail; any other failure shows that text directly.
        if (m_databaseLost)
            GetApplicationServices().ReportError("search the database",
                                                 daxLayer::DescribeDatabaseUnavailable(),
                                                 database.GetErrorMessage(), 1);
        else
            mfc::AfxMessageBox(database.GetErrorMessage(), mfc::MB_OK, this);
    }
    return ok;
}

// Shows m_results and moves the focus to where the user goes on: the search box when nothing was
// found, otherwise the first row, so that Enter can open it.
void CSelectBaseFoodDialog::RefillTree()
{
    m_tree->Refill(m_results, m_expandYields);
    if (m_results.GetCount() == 0) {
        m_searchEdit->setFocus();
    } else {
        m_tree->SelectRow(0);
        m_tree->setFocus();
    }
}

// The common path of the Search button and the keys for name, user code, recipe and government
// code. The steps depend on their order: search, message, columns, rows, controls, and last the
// limit warning.
void CSelectBaseFoodDialog::RunCriteriaSearch(const CSelectionCriteria& criteria)
{
    UpdateData(true);
    const int mode = criteria.GetMode();
    // Modes 2 and 3 search by number, so a text such as "apple" cannot match and the database is
    // not asked. An empty text passes this test and is left to SearchChecked.
    if ((mode == 2 || mode == 3) && !m_searchText.empty() && !IsNumericText(m_searchText)) {
        ShowStopShowInfoMessage("No Items Found");
        m_results.Clear();
        RefillTree();
        UpdateControls();
        return;
    }
    m_totalLabel->hide();
    // Reset here as well as in DoDatabaseSearch, because a search refused by SearchChecked never
    // gets that far and would keep the flag of an earlier failure.
    m_searchFailed = false;
    {
        mfc::CWaitCursor wait;
        bool limit = false;
        Search(m_searchText, criteria, &limit);
    }
    // A search that failed has said why; its empty list is no finding.
    if (m_results.GetCount() == 0 && !m_searchFailed)
        ShowStopShowInfoMessage("No Items Found");
    // Columns left by an earlier nutrient search have no meaning for this one. They must go before
    // RefillTree, which fills rows for the columns then present.
    if (m_tree->HasNutrientColumns() != 0) {
        m_tree->SetNutrientColumns(0);
        m_tree->BuildColumns();
    }
    RefillTree();
    m_totalLabel->show();
    const int rows = UpdateControls();
    // Must stay last: the warning moves the focus to the search box, and RefillTree would take it
    // back to the tree.
    CheckSearchLimit(rows);
}

void CSelectBaseFoodDialog::OnSearch()
{
    UpdateData(true);
    CSelectionCriteria criteria;
    BuildSelectionCriteria(criteria);
    RunCriteriaSearch(criteria);
}

void CSelectBaseFoodDialog::OnNameOnly()
{
    if (m_kinds.size() == 1 && m_kinds.front() == kKindPerson)
        return;
    UpdateData(true);
    CSelectionCriteria criteria;
    BuildSelectionCriteria(criteria);
    // Set after the criteria are built, so it replaces whatever mode they came with.
    criteria.SetMode(1);
    RunCriteriaSearch(criteria);
}

void CSelectBaseFoodDialog::OnUserCode()
{
    UpdateData(true);
    CSelectionCriteria criteria;
    BuildSelectionCriteria(criteria);
    criteria.SetMode(4);
    RunCriteriaSearch(criteria);
}

void CSelectBaseFoodDialog::OnRecipeOnly()
{
    if (m_kinds.size() == 1 && m_kinds.front() != kKindRecipe)
        return;
    // These criteria are made for the recipe kind alone and not by BuildSelectionCriteria, so a
    // dialog for several kinds is narrowed to recipes for this one search.
    CSelectionCriteria criteria;
    InitSelectionCriteria(criteria, 0, kKindRecipe);
    RunCriteriaSearch(criteria);
}

void CSelectBaseFoodDialog::OnGovCode()
{
    if (m_kinds.size() == 1 && m_kinds.front() == kKindPerson)
        return;
    CSelectionCriteria criteria;
    // The kinds are bits, so the two are joined with | into one mask covering both recipes and
    // ingredients.
    InitSelectionCriteria(criteria, 3, kKindRecipe | kKindIngredient);
    RunCriteriaSearch(criteria);
}

void CSelectBaseFoodDialog::OnMoreSearchKey()
{
    if (IsMoreSearchKeyEnabled() != 0)
        OnMoreSearch();
}

void CSelectBaseFoodDialog::OnMoreSearch()
{
    UpdateData(true);
    int mask = 0;
    // Joins the dialog's kinds into the one mask that the refinement dialog takes; no kinds give
    // 0.
    for (int kind : m_kinds)
        mask |= kind;
    CMoreSearchDialog dialog(m_searchText, mask, this, GetFirstKind());
    if (dialog.DoModal() != mfc::IDOK) {
        // OnInitDialog reads this flag to tell a cancelled refinement from one that ran and found
        // nothing.
        m_moreSearchCancelled = 1;
        return;
    }
    m_totalLabel->hide();
    {
        mfc::CWaitCursor wait;
        CSelectionCriteria criteria;
        criteria.Assign(dialog.GetCriteria());
        m_searchText = dialog.GetSearchText();
        // The refinement dialog may have changed the text. It is written to the box at once,
        // because the next command reads the box back into m_searchText.
        UpdateData(false);
        bool limit = false;
        Search(m_searchText, criteria, &limit);
    }
    RefillTree();
    m_totalLabel->show();
    CheckSearchLimit(UpdateControls());
}

void CSelectBaseFoodDialog::OnNutrientSearch()
{
    // Dialogs for persons, recipes or labels alone have no nutrient search, so F5 does nothing
    // there; with several kinds it works even if these are among them.
    if (m_kinds.size() == 1 &&
        (m_kinds.front() == kKindPerson || m_kinds.front() == kKindRecipe || m_kinds.front() == kKindLabel))
        return;
    UpdateData(true);
    int mask = 0;
    for (int kind : m_kinds)
        mask |= kind;
    CNutrientSearchDialog dialog(m_searchText, mask, this);
    if (dialog.DoModal() != mfc::IDOK) {
        m_nutrientSearchCancelled = 1;
        return;
    }
    m_totalLabel->hide();
    const CSelectionCriteria criteria = dialog.GetCriteria();
    {
        mfc::CWaitCursor wait;
        m_searchText = dialog.GetSearchText();
        UpdateData(false);
        bool limit = false;
        SearchChecked(m_searchText, criteria, &dialog.GetNutrientCriteria(), &limit);
        // The conditions decide which nutrient columns there are, so they are set before the
        // columns are switched on and built, and all of it before RefillTree.
        m_tree->SetNutrientCriteria(dialog.GetNutrientCriteria());
        m_tree->SetNutrientColumns(1);
        m_tree->BuildColumns();
    }
    RefillTree();
    m_totalLabel->show();
    // The limit comes from the criteria chosen in the nutrient dialog, not from the preferences as
    // in CheckSearchLimit.
    CheckNutrientSearchLimit(UpdateControls(), criteria.GetSearchLimit());
}

// Must run after the tree is refilled, since everything here follows from its row count. With no
// rows Enter searches and Open, Preview and the list buttons are greyed; with rows Enter opens.
// The count is returned for the limit checks.
int CSelectBaseFoodDialog::UpdateControls()
{
    const int rows = m_tree->GetRowCount();
    if (rows == 0) {
        m_openButton->setEnabled(false);
        SetDefaultId(IDC_SELECT_SEARCH);
        m_previewButton->setEnabled(false);
    } else {
        m_openButton->setEnabled(true);
        SetDefaultId(mfc::IDOK);
        m_previewButton->setEnabled(CanPreview());
    }
    m_printList->setEnabled(rows > 0);
    m_exportList->setEnabled(rows > 0);
    // A failed search has said why; its empty list is no count of items.
    m_totalText = m_searchFailed ? std::string("The search failed") : "Total Items = " + std::to_string(rows);
    m_totalLabel->setText(QString::fromStdString(m_totalText));
    return rows;
}

void CSelectBaseFoodDialog::CheckSearchLimit(int count)
{
    // The warning comes once the list is full: the rows counted are the items
    // (yield rows are not search results), and the limit is reached only
    // when the search had as many items as it may bring.
    const int limit = searchui::Preferences().SearchLimit;
    // With a limit of 500, 500 results bring the warning and 499 do not. An empty tree is never
    // warned about, even with a limit of 0.
    if (m_results.GetCount() >= limit && count > 0) {
        ShowStopShowInfoMessage(ReplaceFirst(
            "The search stopped after reaching %1 items.\n\nYou may wish to refine your search or change the "
            "upper limit (see Tools > Preferences > General > Search Limit Count)",
            "%1", std::to_string(limit)));
        RefineSearchText();
    }
}

void CSelectBaseFoodDialog::CheckNutrientSearchLimit(int count, int limit)
{
    if (m_results.GetCount() >= limit && count > 0) {
        ShowStopShowInfoMessage(ReplaceFirst(
            "The search stopped after reaching %1 items.\n\nYou may wish to refine your search or change the "
            "upper limit.",
            "%1", std::to_string(limit)));
        RefineSearchText();
    }
}

void CSelectBaseFoodDialog::RefineSearchText()
{
    // The box asks to refine the search: the keyboard goes back to the
    // search text, so that what the user types next refines it and Enter
    // searches rather than taking the first of the rows cut short.
    if (isVisible())
        activateWindow();
    // Taking the focus also makes Search the default button, through eventFilter.
    m_searchEdit->setFocus();
    m_searchEdit->selectAll();
}

void CSelectBaseFoodDialog::SaveColumnPrefs()
{
    CPreferences& prefs = searchui::Preferences();
    int ulvo = 0, gov = 0, product = 0, supplier = 0, user = 0;
    m_tree->GetColumnFlags(ulvo, gov, product, supplier, user);
    // A flag is stored only if this dialog can show the column. Otherwise opening, say, a dialog
    // without user codes would overwrite the choice made in one that has them.
    if (CanShowUserCode() != 0)
        prefs.ShowUserCodeChecked = user;
    if (CanShowUlvoCode() != 0)
        prefs.ShowUlvoCodeChecked = ulvo;
    if (CanShowGovCode() != 0)
        prefs.ShowUSDACodeChecked = gov;
    if (CanShowProduct() != 0)
        prefs.ShowProductChecked = product;
    if (CanShowSupplier() != 0)
        prefs.ShowSupplierChecked = supplier;
}

bool CSelectBaseFoodDialog::CheckOpenAccess(long key)
{
    _ConnectionPtr connection = searchui::OpenConnection();
    if (!connection)
        return false;
    // Level 1 is enough to open an item and 0 is refused; with security off the level is 2.
    // Without a connection the answer is no as well, because the level cannot be looked up.
    if (searchui::GetItemAccessLevel(connection, key) < 1) {
        mfc::AfxMessageBox("You do not have access to this item.", mfc::MB_OK | mfc::MB_ICONERROR, this);
        return false;
    }
    return true;
}

void CSelectBaseFoodDialog::OnOK()
{
    SaveColumnPrefs();
    // Emptied first, so a second attempt after a refusal does not add to the earlier one. With no
    // rows the dialog simply stays open.
    m_selected.clear();
    if (m_tree->GetRowCount() == 0)
        return;
    const int count = m_tree->GetSelectedCount();
    for (int i = 0; i < count; ++i) {
        // A dialog for a single item takes only the first selected row, whatever the tree reports.
        if (m_multipleSelection == 0 && i > 0)
            break;
        auto* data = dynamic_cast<CBaseFoodItemData*>(m_tree->GetSelectedItemData(i));
        if (data == nullptr)
            continue;
        // One refused item drops the whole selection and leaves the dialog open. With three rows
        // selected and the second refused, the first is not returned either.
        if (!CheckOpenAccess(data->GetKey())) {
            m_selected.clear();
            return;
        }
        // A copy, because the tree's own item data is deleted just below, before the caller reads
        // the selection.
        m_selected.push_back(*data);
    }
    m_tree->DeleteItemData();
    m_tree->RemoveAllRecords();
    EndDialog(mfc::IDOK);
}

void CSelectBaseFoodDialog::OnCancel()
{
    SaveColumnPrefs();
    m_tree->RemoveAllRecords();
    m_tree->DeleteItemData();
    EndDialog(mfc::IDCANCEL);
}

void CSelectBaseFoodDialog::ConfirmFromTree()
{
    OnOK();
}

// Builds the columns anew and shows the same results in them without searching. Unlike RefillTree
// it leaves the focus and the selected row alone.
void CSelectBaseFoodDialog::RebuildAndRefill()
{
    mfc::CWaitCursor wait;
    UpdateData(true);
    m_tree->BuildColumns();
    m_tree->Refill(m_results, m_expandYields);
}

void CSelectBaseFoodDialog::RefillAndSelectFirst()
{
    RefillTree();
}

bool CSelectBaseFoodDialog::CanPreview()
{
    // The item is shown in its editor sheets, which the program hands in;
    // until it does, Preview stays greyed rather than doing nothing.
    return IsPreviewEnabled() != 0 && static_cast<bool>(PreviewHook());
}

void CSelectBaseFoodDialog::OnPreview()
{
    if (!CanPreview() || m_tree->GetSelectedCount() == 0)
        return;
    // Only the first selected row is previewed, even in a multiple selection.
    auto* data = dynamic_cast<CBaseFoodItemData*>(m_tree->GetSelectedItemData(0));
    if (data == nullptr || !data->GetItemKey().IsValid())
        return;
    if (!CheckOpenAccess(data->GetKey()))
        return;
    if (PreviewHook())
        PreviewHook()(data->GetItemKey(), this);
    // The preview has taken the focus, so the keyboard is put back on the list with Open as the
    // default; the user can go on choosing at once.
    SetDefaultId(mfc::IDOK);
    m_tree->setFocus();
}

void CSelectBaseFoodDialog::OnNew()
{
    m_tree->RemoveAllRecords();
    m_tree->DeleteItemData();
    // The caller gets the same result as for Cancel, since no existing item was chosen; what to
    // create is passed on only through the function called below.
    EndDialog(mfc::IDCANCEL);
    int command = 0;
    switch (GetFirstKind()) {
    case kKindPerson:
        command = 32771;
        break;
    case kKindRecipe:
        command = 32772;
        break;
    case kKindIngredient:
        command = 32773;
        break;
    case kKindLabel:
        command = 32774;
        break;
    default:
        break;
    }
    // A first kind outside the switch leaves the command at 0, and then the function is not
    // called.
    if (command != 0 && NewHook())
        NewHook()(command);
}

void CSelectBaseFoodDialog::OnPrintList()
{
    if (m_tree->GetRowCount() == 0)
        return;
    // The list prints on the program's printer set-up.
    QPrinter printer;
    mfc::UseAppPrinter(printer);
    mfc::OfferPdfFileInLastFolder(printer);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    mfc::CWaitCursor wait;
    // A PDF file is written whole or not at all.
    mfc::CPrintFile file(printer);
    if (!file.IsReady()) {
        file.ReportError(this);
        return;
    }
    // The file is committed only after the whole list has been drawn, so a failed print does not
    // replace the target.
    if (!PrintList(printer))
        mfc::AfxMessageBox("The list could not be printed.", mfc::MB_OK | mfc::MB_ICONWARNING, this);
    else if (!file.Commit())
        file.ReportError(this);
}

bool CSelectBaseFoodDialog::PrintList(QPrinter& printer)
{
    if (m_tree->GetRowCount() == 0)
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRect page = painter.viewport();
    std::vector<int> widths;
    const std::vector<CXTPReportColumn*> columns = m_tree->GetVisibleColumns();
    for (CXTPReportColumn* column : columns)
        widths.push_back(page.width() * column->GetWidth() / std::max(1, m_tree->viewport()->width()));
    int y = 0;
    const int headerHeight = m_tree->GetHeaderHeight(&painter);
    m_tree->DrawHeader(&painter, QRect(0, y, page.width(), headerHeight), widths);
    y += headerHeight;
    for (int i = 0; i < m_tree->GetRows()->GetCount(); ++i) {
        CXTPReportRow* row = m_tree->GetRows()->GetAt(i);
        const int height = m_tree->GetRowHeight(&painter, row, widths);
        // A row never starts a page it cannot fit on below the captions, so a
        // page holds at least one row.
        if (y + height > page.height() && y > headerHeight) {
            // With a page height of 1000, captions of 40 and y at 980, a row of 30 would end at
            // 1010. It moves to a new page, where the captions are drawn again and the row starts
            // at 40.
            printer.newPage();
            y = 0;
            m_tree->DrawHeader(&painter, QRect(0, y, page.width(), headerHeight), widths);
            y += headerHeight;
        }
        m_tree->DrawRow(&painter, row, QRect(0, y, page.width(), height), widths);
        y += height;
    }
    // Ending the painter finishes the output, and its result counts as part of the printing;
    // OnPrintList commits the file only after this.
    return painter.end();
}

bool CSelectBaseFoodDialog::ExportList(const std::string& path, std::string& error)
{
    QString text;
    // Cells are separated by tabs and each line ends with a newline, so the cells A and B become
    // A, tab, B, newline. The text is stored as UTF-8.
    for (const std::vector<QString>& line : m_tree->GetTableTexts()) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (i > 0)
                text += QLatin1Char('\t');
            text += line[i];
        }
        text += QLatin1Char('\n');
    }
    return win::WriteWholeFile(path, text.toUtf8(), error);
}

void CSelectBaseFoodDialog::OnExportList()
{
    if (m_tree->GetRowCount() == 0)
        return;
    CFileDialog dialog(false, "txt", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Text Files(*.txt)|*.txt||",
                       this);
    if (dialog.DoModal() != mfc::IDOK)
        return;
    std::string error;
    if (!ExportList(dialog.GetPathName(), error))
        mfc::AfxMessageBox(error, mfc::MB_OK | mfc::MB_ICONWARNING, this);
}

bool CSelectBaseFoodDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && watched == m_searchEdit) {
        SetDefaultId(IDC_SELECT_SEARCH);
    } else if (event->type() == QEvent::FocusOut && watched == m_searchEdit) {
        // Leaving the search box makes Open the default again, unless there are no rows to open.
        SetDefaultId(m_tree->GetRowCount() == 0 ? IDC_SELECT_SEARCH : mfc::IDOK);
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == m_tree) {
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                IsDefaultButton(m_openButton)) {
                OnOK();
                return true;
            }
            // Up on the first row moves to the search box, and Down in the box moves to the tree,
            // so the keyboard can pass between them like one list.
            if (key->key() == Qt::Key_Up && m_tree->GetSelectedRowIndex(0) == 0) {
                m_searchEdit->setFocus();
                return true;
            }
        } else if (watched == m_searchEdit) {
            if (key->key() == Qt::Key_Down) {
                m_tree->setFocus();
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Enter follows the current default button, which is normally Search while the box
                // has the focus. Returning true keeps the key from also reaching the dialog, which
                // could act on it a second time.
                if (IsDefaultButton(m_openButton))
                    OnOK();
                else
                    OnSearch();
                return true;
            }
        }
    }
    // The focus changes above also arrive here, since the controls still need them to draw their
    // cursor and selection.
    return CBaseFoodTreeDialog::eventFilter(watched, event);
}
