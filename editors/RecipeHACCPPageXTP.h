#pragma once
// "HACCP": the hazard-analysis points chosen for a recipe, as a read-only list
// grouped under headings taken from the HACCP tree (the heading level says how
// many levels above each point make its heading). The points are chosen in
// the Edit HACCP dialog, on a copy of the recipe that comes back on OK; the
// heading level is the recipe's and the user's default for the next recipe.

#include "app/UlvoPropertyPages.h"

#include <string>
#include <vector>

class CRecipe;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

class CRecipeHACCPPageXTP : public CUlvoPropertyPageXTP
{
public:
    static constexpr int kMaxHeadingLevel = 5;

    explicit CRecipeHACCPPageXTP(bool preview = false, bool newItem = false);

    bool OnInitDialog() override;
    bool ValidatePageData(CValidationError&) override { return true; }

    // The recipe of the sheet the page is on; null outside a recipe sheet.
    CRecipe* GetRecipe() const;
    // Rebuilds the list from the recipe's points.
    void BuildHACCPText();
    // The Edit button: the points chosen in the Edit HACCP dialog.
    void OnEdit();
    void OnHeadingLevelChanged();

    const std::string& GetListText() const { return m_listText; }
    int GetHeadingLevel() const { return m_headingLevel; }

    // The lines of the recipe's point groups laid out for the width in
    // pixels, measured with the font: each heading, then its points.
    static std::vector<std::string> LayOutGroups(CRecipe& recipe, int width, const QFont& font);

protected:
    void CreateControls() override;
    // The list is laid out again for the width it is given.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_preview;
    bool m_initialized = false;
    int m_headingLevel = 1;
    // The width the list text was laid out for.
    int m_laidOutWidth = -1;
    std::string m_listText;
    QPushButton* m_edit = nullptr;
    QPlainTextEdit* m_list = nullptr;
    QSpinBox* m_level = nullptr;
};
