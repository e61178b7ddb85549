/*
 * Lets the user choose, separately for the allergen statement and the additional one, between the
 * program's sentence and typed text in up to three languages. Each Pane keeps the texts per
 * language, the texts it started with and their origins, while its single edit field shows the
 * language of the current tab. FillTexts loads the panes from the recipe, SwitchLanguage moves
 * text between field and pane, and OnOK writes everything back. OnReset is the exception: it
 * changes the recipe at once. Check boxes set by code don't run the click handler, so such code
 * calls EnableEdits and UpdatePreviewMark itself.
 */
#include "labeldialogs/ASEditRecipe.h"

#include "foodmodel/Recipe.h"
#include "labeldialogs/StatementServices.h"
#include "labelmodel/statements/AllergenStatementCheck.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

#include <string>
#include <vector>

CASEditRecipe::CASEditRecipe(CRecipe& recipe, const CStatementServices& services, QWidget* parent)
    : CUlvoDialog(IDD_AS_EDIT_RECIPE, parent), m_recipe(recipe), m_services(services)
{
    BeginMessageMap();
    OnCommand(IDC_AS_RESET, [this] { OnReset(); });
}

// Both sentences of a language share one stored string, parted by "|": "Contains: Milk" and "May
// contain: Soy" become "Contains: Milk|May contain: Soy". A typed but empty additional sentence
// still leaves the "|" at the end, which tells it apart from one that wasn't typed.
std::string CASEditRecipe::StoredText(const std::string& statement, const std::string& additional,
                                      bool additionalTyped)
{
    return additionalTyped ? statement + "|" + additional : statement;
}

// Decides by comparing with the starting text, not by whether the user touched the field:
// "Contains: Milk" changed to "Contains: Milk, Egg" is typed text, but changed and then restored
// it keeps its earlier origin. Without a recorded origin the text counts as the program's.
CASData::Origin CASEditRecipe::OriginAtOK(const Pane& pane, long language)
{
    const auto text = pane.texts.find(language);
    const auto starting = pane.starting.find(language);
    if (text != pane.texts.end() && (starting == pane.starting.end() || text->second != starting->second))
        return CASData::kTypedText;
    const auto origin = pane.origins.find(language);
    return origin != pane.origins.end() ? origin->second : CASData::kProgramsText;
}

void CASEditRecipe::CreatePane(Pane& pane, QVBoxLayout* layout, const char* check, int checkId,
                               const char* checkName, int tabsId, const char* tabsName, int editId,
                               const char* editName)
{
    pane.generated = new QCheckBox(QString::fromUtf8(check), this);
    mfc::SetDlgCtrlID(pane.generated, checkId, checkName);
    layout->addWidget(pane.generated);
    pane.tabs = new QTabBar(this);
    pane.tabs->setExpanding(false);
    mfc::SetDlgCtrlID(pane.tabs, tabsId, tabsName);
    layout->addWidget(pane.tabs);
    auto* caption = new QLabel(QStringLiteral("&Allergen Statement:"), this);
    pane.edit = new QPlainTextEdit(this);
    // The Tab key moves on to the next control instead of putting a tab character into the
    // statement.
    pane.edit->setTabChangesFocus(true);
    mfc::SetDlgCtrlID(pane.edit, editId, editName);
    caption->setBuddy(pane.edit);
    layout->addWidget(caption);
    layout->addWidget(pane.edit, 1);
    // Listens to clicked rather than toggled, so only the user's own action runs this. It also
    // makes Cancel available again after OnReset has disabled it.
    connect(pane.generated, &QCheckBox::clicked, this, [this] {
        EnableEdits();
        UpdatePreviewMark();
        m_ok->setEnabled(true);
        m_cancel->setEnabled(true);
    });
    connect(pane.edit, &QPlainTextEdit::textChanged, this, [this] { m_ok->setEnabled(true); });
    // The lambda keeps a reference to the pane, so the pane must live as long as the tab bar; the
    // dialog passes its own members here.
    connect(pane.tabs, &QTabBar::currentChanged, this, [this, &pane] { SwitchLanguage(pane); });
}

void CASEditRecipe::CreateControls()
{
    setWindowTitle(QStringLiteral("Edit Allergen Statement"));
    auto* layout = new QVBoxLayout(this);
    CreatePane(m_statement, layout, "&Program generated allergen statement", IDC_IS_PROGRAM_GENERATED,
               "IDC_IS_PROGRAM_GENERATED", IDC_IS_LANGUAGE_TABS, "IDC_IS_LANGUAGE_TABS", IDC_IS_TEXT,
               "IDC_IS_TEXT");
    CreatePane(m_additional, layout, "&Program generated additional allergen statement",
               IDC_AS_ADDITIONAL_GENERATED, "IDC_AS_ADDITIONAL_GENERATED", IDC_AS_ADDITIONAL_TABS,
               "IDC_AS_ADDITIONAL_TABS", IDC_AS_ADDITIONAL_TEXT, "IDC_AS_ADDITIONAL_TEXT");
    m_mark = new QLabel(this);
    m_mark->setObjectName(QStringLiteral("IDC_AS_MARK"));
    m_mark->setWordWrap(true);
    m_mark->setTextFormat(Qt::PlainText);
    m_mark->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_mark->setVisible(false);
    layout->addWidget(m_mark);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    mfc::SetDlgCtrlID(m_ok, mfc::IDOK, "IDOK");
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setAutoDefault(false);
    mfc::SetDlgCtrlID(m_cancel, mfc::IDCANCEL, "IDCANCEL");
    auto* reset = new QPushButton(QStringLiteral("&Reset..."), this);
    reset->setAutoDefault(false);
    KORVANA_SET_ID(reset, IDC_AS_RESET);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(reset);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    setMinimumSize(mfc::MapDialogRect(this, 0, 0, 241, 267).size());
}

bool CASEditRecipe::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    for (Pane* pane : {&m_statement, &m_additional}) {
        // Adding the first tab makes it current and would emit currentChanged, running
        // SwitchLanguage before the texts are loaded.
        const QSignalBlocker blocker(pane->tabs);
        pane->tabs->addTab(QStringLiteral("English"));
        if (m_services.ShowFrench())
            pane->tabs->addTab(QStringLiteral("French"));
        if (m_services.ShowSpanish())
            pane->tabs->addTab(QStringLiteral("Spanish"));
    }
    m_statement.generated->setChecked(!m_recipe.GetUseStaticAllergenStatement());
    m_additional.generated->setChecked(!m_recipe.GetUseStaticAdditionalAllergenStatement());
    FillTexts();
    EnableEdits();
    UpdatePreviewMark();
    // OK stays disabled until something is edited, a box is clicked or the statement is reset.
    m_ok->setEnabled(false);
    return false;
}

// Shows the faults the label would be marked with if OK were pressed now. Only sentences left to
// the program are checked; with both boxes cleared the fault list stays empty and the mark is
// hidden.
void CASEditRecipe::UpdatePreviewMark()
{
    const bool containsBuilt = m_statement.generated->isChecked();
    const bool mayContainBuilt = m_additional.generated->isChecked();
    std::vector<std::string> faults;
    if (containsBuilt || mayContainBuilt) {
        std::vector<int> languages;
        for (const long language : StatementLanguages(m_services))
            languages.push_back(static_cast<int>(language));
        // What the label prints once OK leaves the sentences to the program.
        const bool useStatic = m_recipe.GetUseStaticAllergenStatement();
        const bool useStaticAdditional = m_recipe.GetUseStaticAdditionalAllergenStatement();
        // The check reads the recipe itself, so its static flags are switched for the duration of
        // the check and put back below. A return added in between would leave the recipe changed
        // although the user hasn't pressed OK.
        if (containsBuilt)
            m_recipe.SetUseStaticAllergenStatement(false);
        if (mayContainBuilt)
            m_recipe.SetUseStaticAdditionalAllergenStatement(false);
        faults = CheckAllergenStatementTexts(m_recipe, languages, containsBuilt, mayContainBuilt);
        // Undecided allergens are reported only when the program builds the main statement; the
        // additional one alone doesn't bring them up.
        if (containsBuilt)
            for (std::string& fault : CheckUndecidedAllergens(m_recipe))
                faults.push_back(std::move(fault));
        m_recipe.SetUseStaticAllergenStatement(useStatic);
        m_recipe.SetUseStaticAdditionalAllergenStatement(useStaticAdditional);
    }
    std::string text;
    if (!faults.empty()) {
        text = "The program's allergen statement is marked on the label:";
        for (const std::string& fault : faults)
            text += "\n" + fault + ".";
    }
    m_mark->setText(QString::fromStdString(text));
    m_mark->setVisible(!text.empty());
}

void CASEditRecipe::FillTexts()
{
    const bool upperCase =
        m_services.preferences != nullptr && m_services.preferences->AllergenStmtForceUpperCase == 1;
    // Loads all three languages, even those without a tab, because OnOK writes all three back and
    // would otherwise store empty texts for the hidden ones.
    for (long language = 1; language <= 3; ++language) {
        const int l = static_cast<int>(language);
        m_statement.texts[language] = m_recipe.GetContainsStatementText(l, upperCase);
        m_additional.texts[language] = m_recipe.GetMayContainStatementText(l, upperCase);
        const CAllergenStatementInfo stored = m_recipe.GetAllergenStatementInfo();
        const CASData* entry = stored.GetEntry(language);
        // The stored origin applies only where the recipe prints its stored sentence; in other
        // cases, or without an entry, the text shown is the program's.
        m_statement.origins[language] = m_recipe.PrintsStoredContainsSentence(l) && entry != nullptr
                                            ? entry->GetContainsOrigin()
                                            : CASData::kProgramsText;
        m_additional.origins[language] = m_recipe.PrintsStoredMayContainSentence(l) && entry != nullptr
                                             ? entry->GetMayContainOrigin()
                                             : CASData::kProgramsText;
    }
    // Taken once all languages are loaded, as the baseline against which OriginAtOK detects edits.
    m_statement.starting = m_statement.texts;
    m_additional.starting = m_additional.texts;
    for (Pane* pane : {&m_statement, &m_additional}) {
        {
            // Without the blocker, going back to the first tab would run SwitchLanguage, which
            // would save the old content of the field over the text just loaded.
            const QSignalBlocker blocker(pane->tabs);
            pane->tabs->setCurrentIndex(0);
        }
        pane->language = 1;
        ShowPane(*pane);
    }
    m_statement.edit->selectAll();
}

void CASEditRecipe::ShowPane(Pane& pane)
{
    // Setting the text from code would emit textChanged and enable OK although the user changed
    // nothing.
    const QSignalBlocker blocker(pane.edit);
    pane.edit->setPlainText(QString::fromStdString(pane.texts[pane.language]));
}

void CASEditRecipe::SwitchLanguage(Pane& pane)
{
    // The tab bar has already moved on, but pane.language still names the language being left, so
    // the field is saved under it before it is updated.
    pane.texts[pane.language] = pane.edit->toPlainText().toStdString();
    const int index = pane.tabs->currentIndex();
    // The language comes from the tab's caption, not its index, since the index shifts when French
    // isn't offered: Spanish is then tab 1 instead of 2.
    pane.language = index < 0 ? 1 : LanguageOfTabText(pane.tabs->tabText(index).toStdString());
    ShowPane(pane);
}

void CASEditRecipe::EnableEdits()
{
    m_additional.edit->setEnabled(!m_additional.generated->isChecked());
    const bool typed = !m_statement.generated->isChecked();
    m_statement.edit->setEnabled(typed);
    // Focus goes to the main statement whenever it is typed, also when the click was on the
    // additional box.
    if (typed) {
        m_statement.edit->selectAll();
        m_statement.edit->setFocus();
    }
}

void CASEditRecipe::OnReset()
{
    const int answer =
        mfc::AfxMessageBox("The allergen statement will be overwritten using the currently\nselected "
                           "allergens.  Do you want to proceed?",
                           mfc::MB_YESNO, this);
    if (answer != mfc::IDYES)
        return;
    // The flags are cleared before FillTexts runs, because it reads the sentences and their
    // origins back from the recipe.
    m_recipe.SetUseStaticAllergenStatement(false);
    m_recipe.SetUseStaticAdditionalAllergenStatement(false);
    m_statement.generated->setChecked(true);
    m_additional.generated->setChecked(true);
    EnableEdits();
    FillTexts();
    UpdatePreviewMark();
    m_ok->setEnabled(true);
    // The recipe has changed already: only OK, or a change of mind on a box, goes on.
    m_cancel->setEnabled(false);
}

void CASEditRecipe::OnOK()
{
    const bool statementTyped = !m_statement.generated->isChecked();
    const bool additionalTyped = !m_additional.generated->isChecked();
    // The language on display has its latest edits only in the field; the others were saved by
    // SwitchLanguage. A pane left to the program is not read back.
    if (statementTyped)
        m_statement.texts[m_statement.language] = m_statement.edit->toPlainText().toStdString();
    if (additionalTyped)
        m_additional.texts[m_additional.language] = m_additional.edit->toPlainText().toStdString();
    // Works on a copy that is filled completely before the recipe receives it.
    CAllergenStatementInfo info = m_recipe.GetAllergenStatementInfo();
    for (long language = 1; language <= 3; ++language) {
        info.SetAllergenStatement(
            StoredText(m_statement.texts[language], m_additional.texts[language], additionalTyped), language);
        // Origins are recorded for both sentences whichever boxes are checked.
        info.SetOrigins(language, OriginAtOK(m_statement, language), OriginAtOK(m_additional, language));
    }
    m_recipe.SetUseStaticAllergenStatement(statementTyped);
    m_recipe.SetUseStaticAdditionalAllergenStatement(additionalTyped);
    m_recipe.SetAllergenStatementInfo(info);
    EndDialog(mfc::IDOK);
}
