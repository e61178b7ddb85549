#pragma once
// "Preparation Method": the six free texts of a recipe's preparation
// (preparation time, cook time, cook temperature, cook method, pan size and
// the instructions). Leaving the page writes them into the recipe, or
// refuses them all when one is longer than the recipe stores.

#include "app/UlvoPropertyPages.h"

#include <string>

class CRecipe;
class QLineEdit;
class QPlainTextEdit;

class CRecipeMethodPageXTP : public CUlvoPropertyPageXTP
{
public:
    static constexpr int kShortFieldLength = 15;
    static constexpr int kCookMethodLength = 30;
    static constexpr int kPanSizeLength = 45;

    explicit CRecipeMethodPageXTP(bool preview = false, bool newItem = false);

    bool OnInitDialog() override;
    bool ValidatePageData(CValidationError& error) override;

    // The recipe of the sheet the page is on; null outside a recipe sheet.
    CRecipe* GetRecipe() const;

    // The texts as the page holds them, in the order of the edits.
    struct Texts
    {
        std::string preparationTime;
        std::string cookTime;
        std::string cookTemperature;
        std::string cookMethod;
        std::string panSize;
        std::string instructions;
    };
    // The refusal for texts that do not fit, empty when all fit; focusId is
    // the edit of the first text that is too long.
    static std::string BuildLengthMessage(const Texts& texts, int& focusId);

protected:
    void CreateControls() override;

private:
    Texts ReadControls() const;

    bool m_preview;
    QLineEdit* m_preparationTime = nullptr;
    QLineEdit* m_cookTime = nullptr;
    QLineEdit* m_cookTemperature = nullptr;
    QLineEdit* m_cookMethod = nullptr;
    QLineEdit* m_panSize = nullptr;
    QPlainTextEdit* m_instructions = nullptr;
};
