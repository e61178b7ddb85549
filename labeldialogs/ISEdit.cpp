/*
 * Lets the user edit the name and text of an ingredient statement in up to three languages, for a
 * stored statement, a food's or a recipe's. Each dialog works on its own copy, m_statement, and
 * the language panel carries texts between that copy and the two edits: Store writes back the
 * language shown, Show then switches to the selected tab's, so Store has to come first. At OK the
 * language still on screen is stored, the key is settled where a food or recipe is involved, and
 * the copy is saved; if a step fails, the dialog stays open with the texts.
 */
#include "labeldialogs/ISEdit.h"

#include "app/FramePlacement.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/Recipe.h"
#include "labeldialogs/DialogButton.h"
#include "labeldialogs/ISSharedDialogs.h"
#include "labeldialogs/StatementKeyResolution.h"
#include "labeldialogs/StatementServices.h"
#include "labelmodel/statements/IngredientStatement.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/WinApp.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

#include <cstddef>
#include <string>
#include <vector>

namespace {

constexpr int kMaxAltName = 60;
// An int, to compare with the size of the edit's text. The recipe editor passes 0 to the panel
// instead and so has no limit.
constexpr int kMaxStatementText = static_cast<int>(CIngredientStatementInfo::kMaxTextLength);

using labeldialogs::Button;

// A typed or pasted text longer than the limit is cut back to it.
void LimitPlainText(QPlainTextEdit* edit, int limit)
{
    // A text within the limit is left alone, which keeps the cursor and the undo history;
    // setPlainText below resets both. The cut is made at the end, wherever the typing was: with a
    // limit of 10, pasting 4 characters in front of 8 gives 12, and the last 2 of the old text go.
    if (edit->toPlainText().size() <= limit)
        return;
    // Unblocked, setPlainText would send textChanged and enter this function again through the
    // panel's connection.
    const QSignalBlocker blocker(edit);
    edit->setPlainText(edit->toPlainText().left(limit));
    edit->moveCursor(QTextCursor::End);
}

} // namespace

bool SaveIngredientStatement(CIngredientStatementInfo& statement, _ConnectionPtr connection, QWidget* parent)
{
    std::string error;
    // Checked here so that callers can pass on whatever Connect returned. SaveToDB returns 0 for
    // success and otherwise fills in the error shown below.
    if (connection == nullptr)
        error = "No database connection: the ingredient statement was not saved.";
    else if (statement.SaveToDB(connection, error) == 0)
        return true;
    mfc::AfxMessageBox(error, mfc::MB_OK, parent);
    return false;
}

void RestoreDialogPlacement(QWidget* dialog, const char* name)
{
    mfc::CWinApp* app = mfc::AfxGetApp();
    if (app == nullptr)
        return;
    const std::string text = app->GetProfileString(name, "Placement");
    // With nothing stored yet the dialog keeps the size it has. Callers therefore open at the
    // template size first and restore afterwards; the other way round, the user's placement would
    // lose its size again.
    if (!text.empty())
        SetPlacementFromText(dialog, text);
}

void SaveDialogPlacement(const QWidget* dialog, const char* name)
{
    if (mfc::CWinApp* app = mfc::AfxGetApp())
        app->WriteProfileString(name, "Placement", GetPlacementText(dialog));
}

void OpenAtTemplateSize(QWidget* dialog, QSize templateSize)
{
    // The resizable base lets the user shrink the dialog; it opens at the
    // template's size, laid out with the controls it has now.
    dialog->layout()->invalidate();
    dialog->layout()->activate();
    // The larger value wins for width and height separately: a template of 540 by 320 and a layout
    // that asks for 400 by 350 open at 540 by 350.
    dialog->resize(templateSize.expandedTo(dialog->sizeHint()));
}

void CStatementLanguagePanel::Create(QWidget* dialog, QBoxLayout* layout, const char* nameLabel,
                                     const char* textLabel, int maxText)
{
    tabs = new QTabBar(dialog);
    KORVANA_SET_ID(tabs, IDC_IS_LANGUAGE_TABS);
    tabs->setExpanding(false);
    layout->addWidget(tabs);
    auto* nameCaption = new QLabel(QString::fromUtf8(nameLabel), dialog);
    name = new QLineEdit(dialog);
    KORVANA_SET_ID(name, IDC_IS_ALT_NAME);
    name->setMaxLength(kMaxAltName);
    nameCaption->setBuddy(name);
    layout->addWidget(nameCaption);
    layout->addWidget(name);
    auto* textCaption = new QLabel(QString::fromUtf8(textLabel), dialog);
    text = new QPlainTextEdit(dialog);
    KORVANA_SET_ID(text, IDC_IS_TEXT);
    text->setTabChangesFocus(true);
    textCaption->setBuddy(text);
    layout->addWidget(textCaption);
    layout->addWidget(text, 1);
    // Connected before the handlers below: Qt calls slots in the order they were connected, so
    // those see the text already cut.
    if (maxText > 0)
        QObject::connect(text, &QPlainTextEdit::textChanged, dialog,
                         [this, maxText] { LimitPlainText(text, maxText); });
    // Show puts texts in with the signals blocked: a change seen here is the user's.
    const auto edited = [this] { m_edited[static_cast<std::size_t>(m_language)] = true; };
    // The handlers hold the panel's address, so the panel must not be moved or destroyed while the
    // edits can still signal. The dialogs here keep it as a member.
    QObject::connect(name, &QLineEdit::textChanged, dialog, edited);
    QObject::connect(text, &QPlainTextEdit::textChanged, dialog, edited);
}

void CStatementLanguagePanel::FillTabs(const CStatementServices& services)
{
    // Adding the first tab selects it and would send currentChanged, whose handler stores the
    // edits into the statement before anything has been shown.
    const QSignalBlocker blocker(tabs);
    while (tabs->count() > 0)
        tabs->removeTab(0);
    tabs->addTab(QStringLiteral("English"));
    if (services.ShowFrench())
        tabs->addTab(QStringLiteral("French"));
    if (services.ShowSpanish())
        tabs->addTab(QStringLiteral("Spanish"));
}

long CStatementLanguagePanel::SelectedLanguage() const
{
    const int index = tabs->currentIndex();
    // The language comes from the tab's text because its position varies: with French hidden,
    // Spanish is at index 1. The ampersand that can mark a shortcut in a tab's text is removed
    // before the comparison, and with no tab selected the answer is English, 1.
    return index < 0 ? 1 : LanguageOfTabText(tabs->tabText(index).remove(QLatin1Char('&')).toStdString());
}

void CStatementLanguagePanel::Store(CIngredientStatementInfo& statement) const
{
    // The target is m_language, the language on screen, not the selected tab: when a tab change is
    // reported the bar has already moved on, while the edits still hold the previous language.
    statement.SetAltName(name->text().toStdString(), m_language);
    statement.SetText(text->toPlainText().toStdString(), m_language);
    // The mark is only ever set here. A language the user did not touch keeps the mark the
    // statement already had.
    if (m_edited[static_cast<std::size_t>(m_language)])
        statement.SetUserAdded(m_language, true);
}

void CStatementLanguagePanel::Show(const CIngredientStatementInfo& statement)
{
    m_language = SelectedLanguage();
    // Blocked signals keep these two calls from counting as the user's edits, and from cutting the
    // text: a stored text above the limit is shown whole until the user changes it.
    const QSignalBlocker nameBlocker(name);
    const QSignalBlocker textBlocker(text);
    name->setText(QString::fromStdString(statement.GetAltName(m_language)));
    text->setPlainText(QString::fromStdString(statement.GetStatementText(m_language)));
}

// The statement is copied, so the caller's stays as it was and GetStatement gives the result. The
// services are kept by reference and must outlive the dialog.
CISEdit::CISEdit(const CIngredientStatementInfo& statement, int firstTab, const CStatementServices& services,
                 QWidget* parent)
    : CUlvoResizeDialog(IDD_IS_EDIT, parent), m_statement(statement), m_services(services),
      m_firstTab(firstTab)
{
}

void CISEdit::CreateControls()
{
    setWindowTitle(QStringLiteral("Edit Ingredient Statement"));
    auto* layout = new QVBoxLayout(this);
    m_panel.Create(this, layout, "&Alternate Name", "&Ingredient Statement", kMaxStatementText);
    auto* unused = new QLabel(this);
    KORVANA_SET_ID(unused, IDC_IS_UNUSED_LABEL);
    unused->hide();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* ok = Button(this, "OK", mfc::IDOK, "IDOK");
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(Button(this, "Cancel", mfc::IDCANCEL, "IDCANCEL"));
    buttons->addStretch(1);
    layout->addLayout(buttons);
    m_templateSize = mfc::MapDialogRect(this, 0, 0, 362, 201).size();
    const auto changed = [this] { m_changed = true; };
    connect(m_panel.name, &QLineEdit::textChanged, this, changed);
    connect(m_panel.text, &QPlainTextEdit::textChanged, this, changed);
    // Store before Show: Show overwrites both edits, and anything typed in the language being left
    // would be lost.
    connect(m_panel.tabs, &QTabBar::currentChanged, this, [this] {
        m_panel.Store(m_statement);
        m_panel.Show(m_statement);
    });
}

bool CISEdit::OnInitDialog()
{
    CUlvoResizeDialog::OnInitDialog();
    m_panel.FillTabs(m_services);
    if (m_panel.tabs->count() > 1) {
        // Unblocked, moving to tab 1 would run the tab handler while m_language is still 1 and the
        // edits are empty, and so wipe the English name and text. The clamp keeps a tab that is
        // not there in range: 2 with two tabs becomes 1.
        const QSignalBlocker blocker(m_panel.tabs);
        m_panel.tabs->setCurrentIndex(std::clamp(m_firstTab, 0, m_panel.tabs->count() - 1));
    } else {
        m_panel.tabs->hide();
    }
    m_panel.Show(m_statement);
    m_panel.name->selectAll();
    m_panel.name->setFocus();
    OpenAtTemplateSize();
    RestoreDialogPlacement(this, "ISEdit");
    // False, by the MFC convention, because the focus was set above.
    return false;
}

void CISEdit::hideEvent(QHideEvent* event)
{
    // Hiding comes with OK and Cancel alike, so the placement is kept either way.
    SaveDialogPlacement(this, "ISEdit");
    CUlvoResizeDialog::hideEvent(event);
}

void CISEditRecipe::hideEvent(QHideEvent* event)
{
    SaveDialogPlacement(this, "ISEditRecipe");
    CUlvoResizeDialog::hideEvent(event);
}

bool CISEdit::SaveStatement()
{
    return SaveIngredientStatement(m_statement, m_services.Connect(), this);
}

void CISEdit::OnOK()
{
    // Nothing was typed, so the dialog ends as OK without touching the database. Filling the edits
    // and switching tabs do not set m_changed.
    if (!m_changed) {
        EndDialog(mfc::IDOK);
        return;
    }
    // Tab changes stored the other languages; the one on screen is still only in the edits.
    m_panel.Store(m_statement);
    if (SaveStatement())
        EndDialog(mfc::IDOK);
}

CISEditIngredient::CISEditIngredient(const CIngredientStatementInfo& statement, long foodKey, int firstTab,
                                     const CStatementServices& services, QWidget* parent,
                                     IStatementKeyChooser* chooser)
    : CISEdit(statement, firstTab, services, parent), m_foodKey(foodKey), m_chooser(chooser)
{
}

void CISEditIngredient::OnOK()
{
    if (!m_changed) {
        CISEdit::OnOK();
        return;
    }
    m_panel.Store(m_statement);
    _ConnectionPtr connection = m_services.Connect();
    CStatementKeyDialogs dialogs(m_services, this);
    IStatementKeyChooser& chooser = m_chooser != nullptr ? *m_chooser : dialogs;
    // With 0 nothing is saved and the dialog stays open. Otherwise m_statement may now hold
    // another statement and key, so the edits must not be stored into it again; that is why the
    // base OnOK is not called from here on.
    if (ResolveIngredientStatementKey(connection, m_foodKey, m_statement, chooser) == 0)
        return;
    // Saved once: the texts were stored above, and a statement the user
    // replaced by a similar stored one is saved as it was loaded.
    if (!SaveStatement())
        return;
    // Told only after a successful save, and only if the caller set a callback.
    if (m_services.statementsChanged)
        m_services.statementsChanged();
    EndDialog(mfc::IDOK);
}

CISEditRecipe::CISEditRecipe(CBaseFoodInterface& recipe, const CStatementServices& services, QWidget* parent,
                             IStatementKeyChooser* chooser)
    : CUlvoResizeDialog(IDD_IS_EDIT_RECIPE, parent), m_recipe(recipe), m_services(services),
      m_chooser(chooser)
{
    BeginMessageMap();
    OnCommand(IDC_IS_RESET, [this] { OnReset(); });
}

void CISEditRecipe::CreateControls()
{
    setWindowTitle(QStringLiteral("Edit Ingredient Statement"));
    auto* layout = new QVBoxLayout(this);
    m_generated = new QCheckBox(QStringLiteral("&Program generated ingredient statement"), this);
    KORVANA_SET_ID(m_generated, IDC_IS_PROGRAM_GENERATED);
    layout->addWidget(m_generated);
    m_panel.Create(this, layout, "&Alternate Name:", "&Ingredient Statement:", 0);
    m_mark = new QLabel(this);
    m_mark->setObjectName(QStringLiteral("IDC_IS_MARK"));
    m_mark->setWordWrap(true);
    // Plain text, so that a food name containing markup characters is shown as it is written.
    m_mark->setTextFormat(Qt::PlainText);
    m_mark->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_mark->setVisible(false);
    layout->addWidget(m_mark);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = Button(this, "OK", mfc::IDOK, "IDOK");
    m_ok->setDefault(true);
    buttons->addWidget(m_ok);
    buttons->addWidget(Button(this, "Cancel", mfc::IDCANCEL, "IDCANCEL"));
    m_reset = Button(this, "&Reset...", IDC_IS_RESET, "IDC_IS_RESET");
    buttons->addWidget(m_reset);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    m_templateSize = mfc::MapDialogRect(this, 0, 0, 408, 249).size();
    const auto changed = [this] { m_ok->setEnabled(true); };
    connect(m_panel.name, &QLineEdit::textChanged, this, changed);
    connect(m_panel.text, &QPlainTextEdit::textChanged, this, changed);
    // clicked rather than toggled: setChecked in OnInitDialog does not send it, so opening the
    // dialog neither swaps texts nor enables OK.
    connect(m_generated, &QCheckBox::clicked, this, [this] {
        OnGeneratedClicked();
        EnableEdits();
        UpdatePreviewMark();
        m_ok->setEnabled(true);
    });
    connect(m_panel.tabs, &QTabBar::currentChanged, this, [this] {
        m_panel.Store(m_statement);
        m_panel.Show(m_statement);
    });
}

bool CISEditRecipe::OnInitDialog()
{
    CUlvoResizeDialog::OnInitDialog();
    // A copy, so that edits and previews leave the recipe's own statement alone until OK. The tabs
    // are filled before the first Show, which reads the selected one.
    m_statement = m_recipe.GetIngredientStatementInfo();
    m_panel.FillTabs(m_services);
    m_generated->setChecked(!m_recipe.GetUseStaticIngredientStatement());
    if (!m_recipe.GetUseStaticIngredientStatement())
        GenerateTexts();
    else
        RefreshBuiltTexts();
    m_panel.Show(m_statement);
    EnableEdits();
    UpdatePreviewMark();
    // Off until the user types, clicks the box or resets.
    m_ok->setEnabled(false);
    OpenAtTemplateSize();
    RestoreDialogPlacement(this, "ISEditRecipe");
    return false;
}

void CISEditRecipe::EnableEdits()
{
    const bool typed = !m_generated->isChecked();
    m_panel.name->setEnabled(typed);
    m_panel.text->setEnabled(typed);
    m_reset->setEnabled(typed);
    if (typed) {
        m_panel.name->selectAll();
        m_panel.name->setFocus();
    }
}

void CISEditRecipe::GenerateTexts()
{
    const bool useStatic = m_recipe.GetUseStaticIngredientStatement();
    // The flag is switched off just for the build and put back below, so that Cancel leaves the
    // recipe as it was.
    m_recipe.SetUseStaticIngredientStatement(false);
    const bool lessThan2Pct =
        m_services.preferences != nullptr && m_services.preferences->IngredientStmtLessThan2Pct == 1;
    // All three languages are built, also those without a tab, so none keeps an older text.
    for (long language = 1; language <= 3; ++language) {
        std::string text;
        m_recipe.GetIngredientStatementText(text, static_cast<int>(language), false, lessThan2Pct, false,
                                            false);
        // The starting text is the program's: a language the user leaves as
        // it came is stored as built, not as the user's (the label checks it
        // as it checks a built statement).
        m_statement.SetLanguageData(language, false, m_recipe.GetNameOfKind(0), text);
    }
    // Every text was just replaced. If the English had been typed before a reset, its leftover
    // mark would make the next Store declare the built text the user's.
    m_panel.ForgetEdits();
    m_recipe.SetUseStaticIngredientStatement(useStatic);
    m_panel.Show(m_statement);
    m_panel.text->selectAll();
}

void CISEditRecipe::RefreshBuiltTexts()
{
    auto* recipe = dynamic_cast<CRecipe*>(&m_recipe);
    if (recipe == nullptr)
        return;
    const bool lessThan2Pct =
        m_services.preferences != nullptr && m_services.preferences->IngredientStmtLessThan2Pct == 1;
    for (long language = 1; language <= 3; ++language) {
        const int l = static_cast<int>(language);
        if (recipe->IsUsersIngredientStatement(l))
            continue;
        // What the label prints for a language nobody typed: the text the
        // foods build now (an empty one prints its heading alone, and stays).
        if (m_statement.GetStatementText(language).find_first_not_of(" \t\r\n\f\v") == std::string::npos)
            continue;
        // Switched for each build alone, so that the check at the top of the next pass sees the
        // recipe with its own setting. Unlike GenerateTexts, this keeps the alternative name.
        const bool useStatic = recipe->GetUseStaticIngredientStatement();
        recipe->SetUseStaticIngredientStatement(false);
        std::string text;
        recipe->GetIngredientStatementText(text, l, false, lessThan2Pct, false, false);
        recipe->SetUseStaticIngredientStatement(useStatic);
        m_statement.SetLanguageData(language, false, m_statement.GetAltName(language), text);
    }
}

void CISEditRecipe::UpdatePreviewMark()
{
    auto* recipe = dynamic_cast<CRecipe*>(&m_recipe);
    std::vector<std::string> faults;
    // With the box unticked no faults are collected, and the empty text below hides the mark.
    if (recipe != nullptr && m_generated->isChecked()) {
        std::vector<int> languages;
        for (const long language : StatementLanguages(m_services))
            languages.push_back(static_cast<int>(language));
        // What the label prints once OK leaves the statement to the program.
        const bool useStatic = recipe->GetUseStaticIngredientStatement();
        recipe->SetUseStaticIngredientStatement(false);
        faults = CheckIngredientStatementNames(*recipe, languages);
        recipe->SetUseStaticIngredientStatement(useStatic);
    }
    std::string text;
    if (!faults.empty()) {
        text = "The program's statement prints names its foods do not give:";
        for (const std::string& fault : faults)
            text += "\n" + fault + ".";
        text += "\nGive each food its own ingredient statement name, or untick \"Program generated\" and "
                "type the statement.";
    }
    m_mark->setText(QString::fromStdString(text));
    m_mark->setVisible(!text.empty());
}

void CISEditRecipe::OnGeneratedClicked()
{
    if (m_generated->isChecked()) {
        // Stored first, so that the hidden copy has the latest typing and its user marks;
        // GenerateTexts then forgets the panel's own marks.
        m_panel.Store(m_statement);
        m_hidden = m_statement;
        m_hasHidden = true;
        const CIngredientStatementInfo kept = m_statement;
        GenerateTexts();
        // The preview keeps the names: only the texts are the program's.
        for (long language = 1; language <= 3; ++language)
            m_statement.SetAltName(kept.GetAltName(language), language);
        m_panel.Show(m_statement);
        return;
    }
    // A dialog opened with the box ticked has nothing hidden: unticking it then leaves the built
    // texts as the start for typing.
    if (m_hasHidden) {
        m_statement = m_hidden;
        m_hasHidden = false;
        m_panel.Show(m_statement);
    }
}

void CISEditRecipe::OnReset()
{
    const int answer =
        mfc::AfxMessageBox("The ingredient statement will be overwritten using the most\nrecent "
                           "items in the formulation.  Do you want to proceed?",
                           mfc::MB_YESNO, this);
    if (answer != mfc::IDYES)
        return;
    GenerateTexts();
    // Needed here because Show fills the edits with their signals blocked, so the change handlers
    // did not enable OK.
    m_ok->setEnabled(true);
}

void CISEditRecipe::OnOK()
{
    m_panel.Store(m_statement);
    auto* recipe = dynamic_cast<CRecipe*>(&m_recipe);
    if (m_generated->isChecked()) {
        // The program's statement is built when needed, so this way out needs no key, no save and
        // no connection.
        m_recipe.SetUseStaticIngredientStatement(false);
        m_recipe.ClearIngredientStatement();
        if (recipe != nullptr)
            recipe->ClearStatementFoods();
        EndDialog(mfc::IDOK);
        return;
    }
    _ConnectionPtr connection = m_services.Connect();
    CStatementKeyDialogs dialogs(m_services, this);
    IStatementKeyChooser& chooser = m_chooser != nullptr ? *m_chooser : dialogs;
    if (ResolveIngredientStatementKey(connection, m_recipe.GetKey(), m_statement, chooser) == 0)
        return;
    if (!SaveIngredientStatement(m_statement, connection, this))
        return;
    // The recipe is changed only after the save succeeded; a refused key or failed save leaves it
    // untouched.
    m_recipe.SetUseStaticIngredientStatement(true);
    m_recipe.SetIngredientStatementInfo(m_statement);
    // OK stands for every typed text shown: each is now the text of the
    // recipe's foods as they are, and is marked once they change.
    if (recipe != nullptr) {
        // Read before the lists are cleared, and handed only to languages that are the user's:
        // with English typed and French built, only language 1 gets the foods.
        const std::vector<std::string> foods = recipe->GetCurrentStatementFoods();
        recipe->ClearStatementFoods();
        for (int language = 1; language <= 3; ++language)
            if (recipe->IsUsersIngredientStatement(language))
                recipe->SetStatementFoods(language, foods);
    }
    EndDialog(mfc::IDOK);
}
