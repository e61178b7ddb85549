#pragma once
// "Edit Allergen Statement": for each of a recipe's two allergen sentences
// (the "Contains " statement and the additional "May also contain "
// statement), whether the program builds it from the recipe's allergens or
// the user types it, in English, French and Spanish. OK changes the recipe
// (the caller's working copy): its two switches and its stored texts, one
// per language, the typed statement followed by "|" and the typed additional
// statement when that is typed too. The texts reach the database when the
// recipe is saved, so Cancel of the caller leaves nothing behind.

#include "app/UlvoDialog.h"
#include "foundation/types/AllergenStatementInfo.h"
#include "labeldialogs/StatementServices.h"

#include <map>
#include <string>

class CRecipe;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QTabBar;

class CASEditRecipe : public CUlvoDialog
{
public:
    CASEditRecipe(CRecipe& recipe, const CStatementServices& services, QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;

    // The stored text of a language from the two texts and whether the
    // additional one is typed.
    static std::string StoredText(const std::string& statement, const std::string& additional,
                                  bool additionalTyped);

protected:
    void CreateControls() override;

private:
    struct Pane
    {
        QCheckBox* generated = nullptr;
        QTabBar* tabs = nullptr;
        QPlainTextEdit* edit = nullptr;
        std::map<long, std::string> texts;
        long language = 1;
        // What each language held when the texts were filled, and whose it
        // was: a language left as it came keeps its origin, and one the
        // program built stays the program's (printed as built afterwards).
        std::map<long, std::string> starting;
        std::map<long, CASData::Origin> origins;
    };
    // Whose the pane's text of the language is at OK.
    static CASData::Origin OriginAtOK(const Pane& pane, long language);
    void CreatePane(Pane& pane, class QVBoxLayout* layout, const char* check, int checkId,
                    const char* checkName, int tabsId, const char* tabsName, int editId,
                    const char* editName);
    void FillTexts();
    void SwitchLanguage(Pane& pane);
    void ShowPane(Pane& pane);
    void EnableEdits();
    void OnReset();

    CRecipe& m_recipe;
    const CStatementServices& m_services;
    Pane m_statement;
    Pane m_additional;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    class QLabel* m_mark = nullptr;
    // The greyed program's sentences marked as the label would mark them.
    void UpdatePreviewMark();
};
