/*
 * Checks the user's own foods and lists those that do not pass, in a table that can be sorted and
 * saved as text. The base dialog does the searching, loading, sorting, exporting and settings;
 * three derived dialogs supply the headings, the check of one food and the preference for missing
 * values. A derived OnInitDialog runs the base first and then builds the columns, which the rows
 * added by CheckFood during OnOK must match. Database, loader, file chooser and progress come in
 * as replaceable functions. Settings are written back when the window hides.
 */
#include "editors/CheckComponentsDialog.h"

#include "app/FileDialog.h"
#include "app/FramePlacement.h"
#include "app/ProgressDlg.h"
#include "app/UlvoApp.h"
#include "editors/ComponentChecks.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/ProxyBaseFood.h"
#include "foundation/text/DisplayText.h"
#include "foundation/types/SelectionCriteria.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/WaitCursor.h"
#include "platform/win/WholeFile.h"
#include "resources/resource.h"
#include "search/Database.h"
#include "settings/Preferences.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSizePolicy>
#include <QString>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValidator>

namespace {

constexpr int kSearchLimit = 2'000'000;
constexpr const char* kPlacementSection = "Check Components";
constexpr const char* kPlacementEntry = "Window Placement";

// Rows sort as text in the name column and as numbers elsewhere (an empty
// cell below every number).
class CheckRow : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // As text, 10 would sort before 9, so the columns after the first are compared as numbers. If
    // only one of two cells parses, the other is the smaller; if neither does, they count as
    // equal, which keeps the order consistent for sorting. A row outside a tree is compared by
    // name.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
        if (column == 0)
            return text(0).compare(other.text(0), Qt::CaseInsensitive) < 0;
        bool ok = false, otherOk = false;
        const double a = text(column).toDouble(&ok);
        const double b = other.text(column).toDouble(&otherOk);
        if (ok != otherOk)
            return !ok;
        return ok && a < b;
    }
};

// A key the edit's validator would drop is dropped in words: the hint
// beside the edit says what was not taken ("0.01" became "001", 1 %,
// without a word).
class SayRefusedKey : public QObject
{
public:
    // The edit becomes the parent and so deletes the filter; the hint is only borrowed.
    SayRefusedKey(QLineEdit* edit, QLabel* hint) : QObject(edit), m_edit(edit), m_hint(hint) {}

    // Sees each key before the edit does. Returning false lets the edit handle it as usual,
    // returning true swallows it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_edit || event->type() != QEvent::KeyPress || m_edit->validator() == nullptr)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        // Backspace, arrows and the like carry no printable text, and Ctrl or Alt combinations are
        // commands, so none of them may be taken for refused input.
        if (typed.isEmpty() || !typed.at(0).isPrint() ||
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0)
            return false;
        // Works out what the edit would hold after the key, with a selection replaced first. With
        // "25" in the edit and the 5 selected, typing "." gives at = 1 and the text "2.", which
        // the validator calls invalid.
        QString text = m_edit->text();
        int at = m_edit->cursorPosition();
        if (m_edit->hasSelectedText()) {
            at = m_edit->selectionStart();
            text.remove(at, m_edit->selectedText().size());
        }
        text.insert(at, typed);
        int position = at + static_cast<int>(typed.size());
        // Only Invalid is refused. An Intermediate text, one that may still become valid, must get
        // through or the user could not go on typing.
        if (m_edit->validator()->validate(text, position) != QValidator::Invalid)
            return false;
        m_hint->setText(
            QStringLiteral("(\u201c%1\u201d is not taken: a whole number from 0 to 100)").arg(typed));
        m_hint->setStyleSheet(QStringLiteral("color: #b00000;"));
        return true;
    }

private:
    QLineEdit* m_edit;
    QLabel* m_hint;
};

} // namespace

// Fills the services with the real application's parts. The functions ask for the application each
// time they run, while the preferences pointer is taken once, here, and stays null when there is
// no application.
CCheckComponentsServices CCheckComponentsServices::FromApplication()
{
    CCheckComponentsServices services;
    services.openConnection = [] {
        CUlvoApp* app = GetUlvoApp();
        return app != nullptr ? app->OpenDatabaseConnection(0) : _ConnectionPtr();
    };
    if (CUlvoApp* app = GetUlvoApp())
        services.preferences = app->GetPreferences();
    services.loadItem = [](_ConnectionPtr connection, const CItemKey& key, CIProgressDisplay* progress,
                           int& status) -> std::unique_ptr<CBaseFoodInterface> {
        // The application loads the item when there is one; otherwise a local factory reads it
        // straight from the database. Both report through status, which OnOK tests besides the
        // returned pointer.
        if (CUlvoApp* app = GetUlvoApp())
            return app->CreateAndLoadItem(connection, key, false, true, status, progress, true);
        CBaseFoodInterfaceFactory factory;
        return factory.AllocAndLoadFromDB(key, false, connection, status, progress);
    };
    services.chooseExportFile = [](const std::string& defaultName, QWidget* parent) {
        CFileDialog dialog(false, "txt", defaultName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                           "Text Files(*.txt)|*.txt||", parent);
        // An empty path stands for a cancelled dialog, and OnExport takes it that way.
        return dialog.DoModal() == mfc::IDOK ? dialog.GetPathName() : std::string();
    };
    services.makeProgress = [](QWidget* parent) -> std::unique_ptr<CIProgressDisplay> {
        return std::make_unique<CProgressDlg>("Checking Components...", parent);
    };
    return services;
}

CCheckComponentsDialog::CCheckComponentsDialog(const std::string& kindName, QWidget* parent,
                                               CCheckComponentsServices services)
    : mfc::CDialog(IDD_CHECK_COMPONENTS, parent), m_kindName(kindName), m_services(std::move(services))
{
    setWindowTitle(QStringLiteral("Check Components"));
    // Export is tied to its command id here. Run and Close carry IDOK and IDCANCEL instead, so Run
    // arrives in OnOK, which does not call the base version and leaves the window open.
    BeginMessageMap();
    OnCommand(IDC_CHECK_EXPORT, [this] { OnExport(); });
}

CCheckComponentsDialog::~CCheckComponentsDialog() = default;

CPreferences& CCheckComponentsDialog::Preferences() const
{
    if (m_services.preferences != nullptr)
        return *m_services.preferences;
    // A single object shared by all check dialogs that were given no preferences. What hideEvent
    // writes into it lasts until the program ends and is not stored anywhere from here.
    static CPreferences defaults;
    return defaults;
}

void CCheckComponentsDialog::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    KORVANA_SET_ID(m_list, IDC_CHECK_LIST);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setAllColumnsShowFocus(true);
    m_list->setMinimumSize(mfc::MapDialogRect(this, 0, 0, 400, 160).size());
    // The list's own sorting is never switched on, so rows stay in the order they were added until
    // SortRows is called. The indicator has to be shown all the same, because CheckRow learns the
    // column from it through sortColumn.
    m_list->header()->setSectionsClickable(true);
    m_list->header()->setSortIndicatorShown(true);
    connect(m_list->header(), &QHeaderView::sectionClicked, this,
            [this](int section) { OnHeaderClicked(section); });
    column->addWidget(m_list, 1);
    m_outcome = new QLabel(this);
    m_outcome->setObjectName(QStringLiteral("CheckOutcome"));
    // The line's room is there from the start: the window does not grow
    // when a run's outcome appears, however long its words.
    m_outcome->setWordWrap(true);
    // Ignored keeps a long text from widening the window, Fixed keeps the height at the two lines
    // set below, and the retained size holds that room while the label is hidden.
    QSizePolicy room(QSizePolicy::Ignored, QSizePolicy::Fixed);
    room.setRetainSizeWhenHidden(true);
    m_outcome->setSizePolicy(room);
    m_outcome->setMinimumHeight(fontMetrics().lineSpacing() * 2);
    m_outcome->hide();
    column->addWidget(m_outcome);

    auto* bottom = new QGridLayout();
    auto* toleranceLabel = new QLabel(QStringLiteral("&Tolerance"), this);
    KORVANA_SET_ID(toleranceLabel, IDC_CHECK_TOLERANCE_LABEL);
    m_toleranceEdit = new QLineEdit(this);
    KORVANA_SET_ID(m_toleranceEdit, IDC_CHECK_TOLERANCE);
    // A whole percent from 0 to 100, as the checks take it, said beside the
    // edit (which refuses a decimal point); the outcome of a run names the
    // percent it checked at.
    m_toleranceEdit->setValidator(new QIntValidator(0, 100, m_toleranceEdit));
    m_toleranceEdit->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    toleranceLabel->setBuddy(m_toleranceEdit);
    auto* percent = new QLabel(QStringLiteral("%"), this);
    KORVANA_SET_ID(percent, IDC_CHECK_PERCENT_LABEL);
    auto* toleranceHint = new QLabel(QStringLiteral("(a whole number from 0 to 100)"), this);
    toleranceHint->setObjectName(QStringLiteral("ToleranceHint"));
    // Wide enough for the refusal's words, so that saying them moves nothing.
    toleranceHint->setMinimumWidth(fontMetrics().horizontalAdvance(
        QStringLiteral("(\u201cW\u201d is not taken: a whole number from 0 to 100)")));
    m_toleranceEdit->installEventFilter(new SayRefusedKey(m_toleranceEdit, toleranceHint));
    m_missingBox = new QCheckBox(QStringLiteral("&Interpret missing values as 0"), this);
    KORVANA_SET_ID(m_missingBox, IDC_CHECK_MISSING_AS_ZERO);
    m_recipesBox = new QCheckBox(QStringLiteral("&Include Recipes"), this);
    KORVANA_SET_ID(m_recipesBox, IDC_CHECK_INCLUDE_RECIPES);
    auto* run = new QPushButton(QStringLiteral("&Run Check"), this);
    mfc::SetDlgCtrlID(run, mfc::IDOK, "IDOK");
    // Enter therefore starts a run. The other two buttons give up autoDefault so that they do not
    // take over that role when they have the focus.
    run->setDefault(true);
    m_exportButton = new QPushButton(QStringLiteral("&Export..."), this);
    KORVANA_SET_ID(m_exportButton, IDC_CHECK_EXPORT);
    m_exportButton->setAutoDefault(false);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    mfc::SetDlgCtrlID(close, mfc::IDCANCEL, "IDCANCEL");
    close->setAutoDefault(false);
    auto* toleranceRow = new QHBoxLayout();
    toleranceRow->addWidget(toleranceLabel);
    toleranceRow->addWidget(m_toleranceEdit);
    toleranceRow->addWidget(percent);
    toleranceRow->addWidget(toleranceHint);
    toleranceRow->addStretch(1);
    bottom->addLayout(toleranceRow, 0, 0);
    bottom->addWidget(m_missingBox, 1, 0);
    bottom->addWidget(m_recipesBox, 2, 0);
    bottom->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(run);
    buttons->addWidget(m_exportButton);
    buttons->addWidget(close);
    bottom->addLayout(buttons, 2, 2, Qt::AlignBottom);
    column->addLayout(bottom);
}

// Loads the members from the preferences before the base call, since MFC's OnInitDialog is where
// members are carried into the controls. MissingSetting is virtual and picks the preference of the
// derived kind, while the tolerance and the recipe choice are common to all three. Export stays
// off until a run has produced rows.
bool CCheckComponentsDialog::OnInitDialog()
{
    CPreferences& preferences = Preferences();
    m_includeRecipes = preferences.CheckRecipeData;
    m_tolerance = preferences.CheckDataTolerence;
    m_missingAsZero = MissingSetting(preferences);
    m_exportButton->setEnabled(false);
    return mfc::CDialog::OnInitDialog();
}

void CCheckComponentsDialog::RestorePlacement()
{
    // The three kinds share one remembered placement.
    if (CUlvoApp* app = GetUlvoApp()) {
        const std::string placement =
            app->GetProfileString(kPlacementSection, kPlacementEntry, std::string());
        if (!placement.empty())
            SetPlacementFromText(this, placement);
    }
}

// Runs in both directions, members to controls and back. The two boxes come first, so they are
// already read when an empty tolerance ends the exchange early.
void CCheckComponentsDialog::DoDataExchange(mfc::CDataExchange* exchange)
{
    mfc::DDX_Check(exchange, IDC_CHECK_MISSING_AS_ZERO, m_missingAsZero);
    mfc::DDX_Check(exchange, IDC_CHECK_INCLUDE_RECIPES, m_includeRecipes);
    if (exchange->m_bSaveAndValidate && m_toleranceEdit->text().trimmed().isEmpty())
        return; // an empty edit keeps the tolerance
    mfc::DDX_Text(exchange, IDC_CHECK_TOLERANCE, m_tolerance);
    mfc::DDV_MinMaxInt(exchange, m_tolerance, 0, 100);
}

// Reads the box itself and not m_missingAsZero, so the checks follow what is on screen.
bool CCheckComponentsDialog::MissingAsZero() const
{
    return m_missingBox->isChecked();
}

void CCheckComponentsDialog::SetMissingAsZero(bool on)
{
    m_missingBox->setChecked(on);
}

// Called by the derived OnInitDialog with one caption and least width per column; the first is the
// left-aligned name. The weight columns ask for 200 + 85 + 8 * 75 = 885 pixels, more if a heading
// needs it. The sum plus the frame becomes the list's minimum width, capped at 1000 so that a
// large font cannot force an ever wider window.
void CCheckComponentsDialog::InsertColumns(const std::vector<std::pair<const char*, int>>& columns)
{
    QStringList captions;
    for (const auto& entry : columns)
        captions << QString::fromUtf8(entry.first);
    m_list->setColumnCount(static_cast<int>(columns.size()));
    m_list->setHeaderLabels(captions);
    // Each column at least as wide as its heading, so that no heading is cut.
    const QFontMetrics metrics(m_list->header()->font());
    int total = 0;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        const int width =
            std::max(columns[static_cast<std::size_t>(i)].second,
                     metrics.horizontalAdvance(captions[i]) + 2 * metrics.averageCharWidth() + 12);
        m_list->setColumnWidth(i, width);
        m_list->headerItem()->setTextAlignment(i, i == 0 ? Qt::AlignLeft : Qt::AlignRight);
        total += width;
    }
    m_list->setMinimumWidth(std::min(total + m_list->frameWidth() * 2 + 4, 1000));
    m_list->header()->setSortIndicator(m_sortColumn, m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    // Placed once its columns have given it its width.
    RestorePlacement();
}

// Each value comes with its number of decimals, and value 0 goes into column 1 because the name
// holds column 0. The values must therefore stand in the order of the headings. Only the formatted
// text is kept, so sorting and export work with the rounded numbers. The list takes ownership of
// the row.
void CCheckComponentsDialog::AppendRow(const std::string& name,
                                       const std::vector<std::pair<double, int>>& values)
{
    auto* row = new CheckRow();
    row->setText(0, QString::fromStdString(name));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int column = static_cast<int>(i) + 1;
        row->setText(column,
                     QString::fromStdString(FormatNumberText(values[i].first, values[i].second, false)));
        row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
    m_list->addTopLevelItem(row);
}

// One run: read the controls, search for the items, load them one by one and let CheckFood add a
// row for each that does not pass. The old rows and outcome go first, so what is shown belongs to
// this run. Sorting waits until all rows are in.
void CCheckComponentsDialog::OnOK()
{
    // A refused tolerance has told the user; the run goes on with the last one.
    UpdateData(true);
    mfc::CWaitCursor wait;
    m_list->clear();
    m_outcome->hide();
    CSelectionCriteria criteria;
    criteria.SetMode(5);
    criteria.SetSearchLimit(kSearchLimit);
    // Type 1 is always searched, type 2 only with Include Recipes ticked.
    criteria.AddItemType(1);
    if (m_includeRecipes != 0)
        criteria.AddItemType(2);
    _ConnectionPtr connection = m_services.openConnection ? m_services.openConnection() : _ConnectionPtr();
    if (!connection)
        return;
    CDatabase search(criteria);
    CProxyBaseFoodList proxies;
    bool truncated = false;
    if (!search.DoSearch(connection, std::string(), nullptr, &proxies, &truncated)) {
        // "No records" is an empty list, not a failure.
        if (search.GetErrorMessage() != "No records returned.")
            mfc::AfxMessageBox(search.GetErrorMessage(), mfc::MB_OK | mfc::MB_ICONERROR, this);
        else
            ShowOutcome(QStringLiteral("There are no items of your own to check."));
        m_exportButton->setEnabled(false);
        return;
    }
    // Owned here and lent to loadItem as a plain pointer, so it must live until the loop is done.
    // Every use tests it, because makeProgress may be empty.
    std::unique_ptr<CIProgressDisplay> progress =
        m_services.makeProgress ? m_services.makeProgress(this) : nullptr;
    if (progress)
        progress->SetRange(0, proxies.GetCount(), 1);
    bool cancelled = false;
    int checked = 0;
    for (int i = 0; i < proxies.GetCount(); ++i) {
        CProxyBaseFood proxy;
        proxies.GetAt(i, proxy);
        // Starts at -1 so that a loader which leaves it untouched does not count as a success;
        // only 0 lets the food be checked.
        int status = -1;
        std::unique_ptr<CBaseFoodInterface> food =
            m_services.loadItem ? m_services.loadItem(connection, proxy.GetItemKey(), progress.get(), status)
                                : nullptr;
        if (food) {
            // Asked after loading, since the prompt names the food, and before checking, so the
            // food at which the user cancels is neither checked nor counted.
            if (progress && progress->ConfirmCancel(food->GetName())) {
                cancelled = true;
                break;
            }
            if (progress)
                progress->Step();
            // Foods that loaded with another status and the program's own items are passed over,
            // yet they still move the progress. They are not in checked, so the outcome counts
            // only foods really examined.
            if (status == 0 && !food->IsUlvoItem()) {
                CheckFood(*food);
                ++checked;
            }
        }
    }
    SortRows();
    progress.reset();
    // The cancelled case has to come first: a cancel at the very first food also leaves checked at
    // 0 and would otherwise be reported as having no items. When rows were found none of the
    // branches applies and the list speaks for itself. With 12 foods passed at 5 percent the last
    // branch names both numbers.
    if (m_list->topLevelItemCount() == 0 && cancelled)
        ShowOutcome(QStringLiteral("The check was cancelled before it found an item outside the tolerance."));
    else if (checked == 0)
        ShowOutcome(QStringLiteral("Nothing was checked: there are no items of your own to check."));
    else if (m_list->topLevelItemCount() == 0)
        ShowOutcome(QStringLiteral("Every item checked (%1) is within the tolerance of %2 %.")
                        .arg(checked)
                        .arg(m_tolerance));
    m_exportButton->setEnabled(m_list->topLevelItemCount() > 0);
    update();
}

void CCheckComponentsDialog::ShowOutcome(const QString& text)
{
    m_outcome->setText(text);
    m_outcome->show();
}

// A click on the current column reverses the direction; another column takes over the direction in
// use. From column 1 ascending, a click on 1 gives descending, and a click on 3 then sorts column
// 3 descending too.
void CCheckComponentsDialog::OnHeaderClicked(int column)
{
    if (column == m_sortColumn)
        m_ascending = !m_ascending;
    m_sortColumn = column;
    SortRows();
}

// Called after a run and after each header click, so a new run keeps the order the user chose. The
// rows compare themselves through CheckRow.
void CCheckComponentsDialog::SortRows()
{
    m_list->sortItems(m_sortColumn, m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    m_list->header()->setSortIndicator(m_sortColumn, m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// Writes the rows in the order shown, as UTF-8 and without a heading line. A row comes out as
// "Bread", a tab, 12.5, a tab and so on, ending in a newline. The numbers are the cell texts, with
// the decimals the user sees.
void CCheckComponentsDialog::OnExport()
{
    if (!m_services.chooseExportFile)
        return;
    const std::string path = m_services.chooseExportFile(m_kindName + " Components", this);
    if (path.empty())
        return;
    // Every row with every column: the name quoted, the values after tabs.
    QString text;
    for (int r = 0; r < m_list->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* row = m_list->topLevelItem(r);
        text += QLatin1Char('"') + row->text(0) + QLatin1Char('"');
        for (int c = 1; c < m_list->columnCount(); ++c)
            text += QLatin1Char('\t') + row->text(c);
        text += QLatin1Char('\n');
    }
    std::string error;
    if (!win::WriteWholeFile(path, text.toUtf8(), error))
        mfc::AfxMessageBox(error, mfc::MB_OK | mfc::MB_ICONERROR, this);
}

// Saves the settings on every hide, however the window is closed and whether or not a check was
// run. Before the controls exist there is nothing to read, hence the null test.
void CCheckComponentsDialog::hideEvent(QHideEvent* event)
{
    if (m_toleranceEdit != nullptr) {
        bool ok = false;
        const int typed = m_toleranceEdit->text().trimmed().toInt(&ok);
        // An empty edit does not parse and 150 is out of range; both leave m_tolerance at its last
        // good value, which is then what gets stored.
        if (ok && typed >= 0 && typed <= 100)
            m_tolerance = typed;
        CPreferences& preferences = Preferences();
        MissingSetting(preferences) = m_missingBox->isChecked() ? 1 : 0;
        preferences.CheckDataTolerence = m_tolerance;
        preferences.CheckRecipeData = m_recipesBox->isChecked() ? 1 : 0;
        if (CUlvoApp* app = GetUlvoApp())
            app->WriteProfileString(kPlacementSection, kPlacementEntry, GetPlacementText(this));
    }
    mfc::CDialog::hideEvent(event);
}

// ---------------------------------------------------------------- the three kinds

CCheckWeightComponentDlg::CCheckWeightComponentDlg(QWidget* parent, CCheckComponentsServices services)
    : CCheckComponentsDialog("Weight", parent, std::move(services))
{
}

// Returned by reference because the base class uses it both ways: OnInitDialog reads the
// preference and hideEvent assigns to it.
int& CCheckWeightComponentDlg::MissingSetting(CPreferences& preferences)
{
    return preferences.MissingDataIsZeroWeight;
}

// The base call comes first, as InsertColumns ends by restoring the window's placement. The
// headings here and the values in CheckFood form a pair: change the order of one and the other
// must follow.
bool CCheckWeightComponentDlg::OnInitDialog()
{
    const bool result = CCheckComponentsDialog::OnInitDialog();
    InsertColumns({{"Name", 200},
                   {"%Difference", 85},
                   {"Actual Wgt", 75},
                   {"Estimated Wgt", 75},
                   {"Protein(g)", 75},
                   {"Fat(g)", 75},
                   {"Carbs(g)", 75},
                   {"Water(g)", 75},
                   {"Alcohol(g)", 75},
                   {"Ash(g)", 75}});
    return result;
}

// Adds a row for every result other than kCheckPassed and returns whether it did. MissingAsZero is
// read for each food.
bool CCheckWeightComponentDlg::CheckFood(CBaseFoodInterface& food)
{
    CWeightCheckResult result;
    if (CheckWeightComponents(food, ToleranceFraction(), MissingAsZero(), &result) == kCheckPassed)
        return false;
    const int decimals = Preferences().GetNumberOfDecimals();
    // The check gives a fraction and the column shows percent: 0.125 becomes 12.5. A negative
    // difference is no percentage and is passed on as plain -1, not scaled.
    const double difference = result.difference >= 0 ? result.difference * 100 : -1;
    AppendRow(result.name, {{difference, decimals},
                            {result.actualWeight, decimals},
                            {result.estimatedWeight, decimals},
                            {result.protein, decimals},
                            {result.fat, decimals},
                            {result.carbohydrate, decimals},
                            {result.water, decimals},
                            {result.alcohol, decimals},
                            {result.ash, decimals}});
    return true;
}

// Shared by the calorie and fat dialogs, whose tables have the same shape of seven values after
// the name. The difference has one decimal whatever the preference says; the other values follow
// the preference. Components 0 to 3 fill columns 4 to 7, so each dialog's last four headings must
// be in the order its check fills them.
void CCheckComponentsDialog::AppendFourComponentRow(const CComponentCheckResult& result)
{
    const int decimals = Preferences().GetNumberOfDecimals();
    const double difference = result.difference >= 0 ? result.difference * 100 : -1;
    AppendRow(result.name, {{difference, 1},
                            {result.actualValue, decimals},
                            {result.estimatedValue, decimals},
                            {result.components[0], decimals},
                            {result.components[1], decimals},
                            {result.components[2], decimals},
                            {result.components[3], decimals}});
}

CCheckCalorieComponentDlg::CCheckCalorieComponentDlg(QWidget* parent, CCheckComponentsServices services)
    : CCheckComponentsDialog("Calorie", parent, std::move(services))
{
}

int& CCheckCalorieComponentDlg::MissingSetting(CPreferences& preferences)
{
    return preferences.MissingDataIsZeroCalories;
}

// Here carbohydrate stands before fat, unlike in the weight table, because the headings follow the
// component order of the calorie result.
bool CCheckCalorieComponentDlg::OnInitDialog()
{
    const bool result = CCheckComponentsDialog::OnInitDialog();
    // The component columns hold the energy from each component.
    InsertColumns({{"Name", 200},
                   {"%Difference", 85},
                   {"Actual Calorie", 85},
                   {"Estimated Calorie", 85},
                   {"Protein(kcal)", 65},
                   {"Carbs(kcal)", 65},
                   {"Fat(kcal)", 65},
                   {"Alcohol(kcal)", 65}});
    return result;
}

// Same pattern as the weight check, but the row comes from the shared helper because the result
// holds its four parts in an array.
bool CCheckCalorieComponentDlg::CheckFood(CBaseFoodInterface& food)
{
    CComponentCheckResult result;
    if (CheckCalorieComponents(food, ToleranceFraction(), MissingAsZero(), &result) == kCheckPassed)
        return false;
    AppendFourComponentRow(result);
    return true;
}

CCheckFatComponentDlg::CCheckFatComponentDlg(QWidget* parent, CCheckComponentsServices services)
    : CCheckComponentsDialog("Fat", parent, std::move(services))
{
}

// Kept apart from the weight and calorie preferences, so ticking the box in this dialog does not
// change the other two.
int& CCheckFatComponentDlg::MissingSetting(CPreferences& preferences)
{
    return preferences.MissingDataIsZeroFat;
}

// The four fat parts take columns 4 to 7, where AppendFourComponentRow puts components 0 to 3.
bool CCheckFatComponentDlg::OnInitDialog()
{
    const bool result = CCheckComponentsDialog::OnInitDialog();
    InsertColumns({{"Name", 200},
                   {"%Difference", 85},
                   {"Actual Fat(g)", 85},
                   {"Estimated Fat(g)", 85},
                   {"Sat(g)", 65},
                   {"Mono(g)", 65},
                   {"Poly(g)", 65},
                   {"Trans(g)", 65}});
    return result;
}

// The true result means that the food got a row. OnOK does not use it and looks at the number of
// rows in the list instead.
bool CCheckFatComponentDlg::CheckFood(CBaseFoodInterface& food)
{
    CComponentCheckResult result;
    if (CheckFatComponents(food, ToleranceFraction(), MissingAsZero(), &result) == kCheckPassed)
        return false;
    AppendFourComponentRow(result);
    return true;
}
