/*
 * Shows an ingredient's statement and alternate name in one language at a time, chosen by tab, and
 * offers to edit, select or clear the statement. The constructor fills in services the caller left
 * out, and the three button handlers pass them to shared commands that work on the food. After a
 * command succeeds, its handler marks the page modified, calls ShowStatement and tells the host.
 * ShowStatement also runs on opening, on a tab change and on a refresh, and prefers the stored
 * statement to the food's copy.
 */
#include "editors/IngredientStatementPage.h"

#include "app/UlvoApp.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foundation/types/IngredientStatementInfo.h"
#include "labeldialogs/FoodStatementCommands.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// The page changes the editor's working copy only: the item's save writes
// the link, and leaving without saving keeps the stored one.
constexpr bool kLinkOnSave = false;

constexpr const char* kClearQuestion =
    "All custom ingredient statement information will be removed.\nDo you want to continue ?";

// Numbers other than 2 and 3 are named English. SelectedLanguage turns the tab text back into a
// number through LanguageOfTabText, so the names here must stay ones that function recognises.
const char* LanguageName(long language)
{
    switch (language) {
    case 2:
        return "French";
    case 3:
        return "Spanish";
    default:
        return "English";
    }
}

} // namespace

CIngredientIngrStmtPage::CIngredientIngrStmtPage(bool readOnly, int, CBaseFoodInterface* food,
                                                 CStatementServices services)
    : CUlvoPropertyPageXTP(IDD_INGREDIENT_STATEMENT_PAGE, 0), m_readOnly(readOnly ? 1 : 0), m_food(food),
      m_services(std::move(services))
{
    SetCaption("Ingredient Statement");
    // A service the caller supplied is kept. The fallback functions look up the application when
    // they are called, whereas the preferences pointer below is taken once, at construction.
    if (!m_services.openConnection)
        m_services.openConnection = [] {
            CUlvoApp* app = GetUlvoApp();
            return app != nullptr ? app->OpenDatabaseConnection(0) : _ConnectionPtr();
        };
    if (m_services.preferences == nullptr)
        if (CUlvoApp* app = GetUlvoApp())
            m_services.preferences = app->GetPreferences();
    if (!m_services.itemPermission)
        m_services.itemPermission = [](_ConnectionPtr connection, long itemKey) {
            CUlvoApp* app = GetUlvoApp();
            return app != nullptr ? app->GetItemPermission(std::move(connection), itemKey, std::string()) : 2;
        };
}

void CIngredientIngrStmtPage::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    m_tabs = new QTabBar(this);
    KORVANA_SET_ID(m_tabs, IDC_STATEMENT_PAGE_TABS);
    m_tabs->setExpanding(false);
    column->addWidget(m_tabs);
    auto* altLabel = new QLabel(QStringLiteral("Alter&nate Name:"), this);
    m_altName = new QLineEdit(this);
    KORVANA_SET_ID(m_altName, IDC_STATEMENT_PAGE_ALT_NAME);
    m_altName->setReadOnly(true);
    altLabel->setBuddy(m_altName);
    auto* textLabel = new QLabel(QStringLiteral("&Ingredient Statement:"), this);
    m_text = new QPlainTextEdit(this);
    KORVANA_SET_ID(m_text, IDC_STATEMENT_PAGE_TEXT);
    m_text->setReadOnly(true);
    m_text->setMinimumSize(mfc::MapDialogRect(this, 0, 0, 216, 90).size());
    textLabel->setBuddy(m_text);
    column->addWidget(altLabel);
    column->addWidget(m_altName);
    column->addWidget(textLabel);
    column->addWidget(m_text, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    // Each row gives a button its text, id and handler. A new button also needs a larger array
    // size and its id in the list in OnInitDialog, or it stays enabled on a read-only page.
    const struct
    {
        const char* text;
        int id;
        const char* name;
        void (CIngredientIngrStmtPage::*handler)();
    } actions[3] = {
        {"&Edit...", IDC_STATEMENT_PAGE_EDIT, "IDC_STATEMENT_PAGE_EDIT", &CIngredientIngrStmtPage::OnEdit},
        {"Selec&t...", IDC_STATEMENT_PAGE_SELECT, "IDC_STATEMENT_PAGE_SELECT",
         &CIngredientIngrStmtPage::OnSelect},
        {"C&lear...", IDC_STATEMENT_PAGE_CLEAR, "IDC_STATEMENT_PAGE_CLEAR",
         &CIngredientIngrStmtPage::OnClear}};
    for (const auto& action : actions) {
        auto* button = new QPushButton(QString::fromUtf8(action.text), this);
        mfc::SetDlgCtrlID(button, action.id, action.name);
        // Copied so the lambda holds its own value; the table is local and gone by the time a
        // button is clicked.
        const auto handler = action.handler;
        connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
    connect(m_tabs, &QTabBar::currentChanged, this, [this] { ShowStatement(); });
}

bool CIngredientIngrStmtPage::OnInitDialog()
{
    CUlvoPropertyPageXTP::OnInitDialog();
    for (int id : {IDC_STATEMENT_PAGE_EDIT, IDC_STATEMENT_PAGE_SELECT, IDC_STATEMENT_PAGE_CLEAR})
        GetDlgItem(id)->setEnabled(m_readOnly == 0);
    // Removing and adding tabs changes the current one, and each change would run ShowStatement
    // with its database read. With the signals held back, the direct call at the end does this
    // once.
    const QSignalBlocker blocker(m_tabs);
    // Old tabs go first, so a repeated initialisation does not list the languages twice.
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    if (m_services.preferences != nullptr) {
        for (long language : StatementLanguages(m_services))
            m_tabs->addTab(QString::fromUtf8(LanguageName(language)));
    } else {
        m_tabs->addTab(QStringLiteral("English"));
    }
    ShowStatement();
    return true;
}

long CIngredientIngrStmtPage::SelectedLanguage() const
{
    // Goes by the tab's text because the tabs follow a language list that can vary, so a position
    // does not identify a language.
    return LanguageOfTabText(m_tabs->tabText(m_tabs->currentIndex()).toStdString());
}

void CIngredientIngrStmtPage::ShowStatement()
{
    if (m_food == nullptr)
        return;
    CIngredientStatementInfo statement = m_food->GetIngredientStatementInfo();
    // A key above 0 marks a statement that has been stored. Without a connection or such a key,
    // the food's own copy is shown.
    if (_ConnectionPtr connection = m_services.Connect(); connection && statement.GetKey() > 0) {
        // A failed read keeps what the food holds.
        CIngredientStatementInfo stored = statement;
        std::string error;
        if (stored.LoadFromDB(connection, error) == 0)
            statement = stored;
    }
    const long language = SelectedLanguage();
    const bool upperCase =
        m_services.preferences != nullptr && m_services.preferences->IngredientStmtForceUpperCase == 1;
    std::string text;
    // The upper-case setting reaches the statement text alone; the alternate name is shown as it
    // is.
    statement.GetStatementText(text, language, upperCase);
    m_altName->setText(QString::fromStdString(statement.GetAltName(language)));
    m_text->setPlainText(QString::fromStdString(text));
}

bool CIngredientIngrStmtPage::ValidatePageData(CValidationError&)
{
    // Both text fields are read-only and changes go through the buttons, so leaving the page has
    // nothing to check or store.
    return true;
}

bool CIngredientIngrStmtPage::RefreshPage()
{
    // The controls do not exist before initialisation; the result is true either way.
    if (IsInitialized())
        ShowStatement();
    return true;
}

void CIngredientIngrStmtPage::OnPageModified()
{
    // The callback is optional, and calling an empty one would throw.
    if (m_modified)
        m_modified();
}

void CIngredientIngrStmtPage::OnEdit()
{
    if (m_food == nullptr || m_readOnly != 0 || m_services.preferences == nullptr)
        return;
    // False means nothing was taken over, so the page is neither marked modified nor redrawn.
    if (!EditFoodIngredientStatement(*m_food, m_services, this, nullptr, kLinkOnSave))
        return;
    SetModified(true);
    ShowStatement();
    OnPageModified();
}

void CIngredientIngrStmtPage::OnSelect()
{
    if (m_food == nullptr || m_readOnly != 0 || m_services.preferences == nullptr)
        return;
    // As in OnEdit, only a successful command goes on to mark and redraw the page.
    if (!SelectFoodIngredientStatement(*m_food, m_services, this, kLinkOnSave))
        return;
    SetModified(true);
    ShowStatement();
    OnPageModified();
}

void CIngredientIngrStmtPage::OnClear()
{
    if (m_food == nullptr || m_readOnly != 0 || m_services.preferences == nullptr)
        return;
    // A statement never stored has nothing to clear.
    if (m_food->GetIngredientStatementInfo().GetKey() <= 0)
        return;
    // Asked after the checks above, so the question appears only when there is a statement to
    // remove. Any answer but Yes leaves it in place.
    if (mfc::AfxMessageBox(kClearQuestion, mfc::MB_YESNO | mfc::MB_ICONQUESTION, this) != mfc::IDYES)
        return;
    if (!ClearFoodIngredientStatement(*m_food, m_services, this, kLinkOnSave))
        return;
    SetModified(true);
    ShowStatement();
    OnPageModified();
}
