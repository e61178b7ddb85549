#pragma once
// The recipe document's commands of the label-content dialogs: "Scale
// &Ingredients", "&Yield Adjustments...", "&Nutrient Content Claims...",
// "Barcode..." and "Export As In&gredient". Each runs its dialog on a copy
// of the active recipe and hands the copy back only on OK, so Cancel leaves
// the document as it was. They are greyed without an active recipe (the
// source the statement commands share).

#include "labeldialogs/StatementServices.h"
#include "platform/mfc/CmdTarget.h"

#include <functional>
#include <memory>
#include <string>

class CBaseFoodInterface;
class CPreferences;
class CRecipe;
class QWidget;
struct CActiveRecipe;

// The item whose bar code "Barcode..." edits: the active recipe, else the
// label of the label document in front.
struct CActiveFood
{
    CBaseFoodInterface* food = nullptr;
    std::function<void()> modified;
    QWidget* parent = nullptr;
};

class CLabelContentCommands : public mfc::CCmdTarget
{
public:
    using ActiveLabelSource = std::function<CActiveFood()>;
    // Where the label comes from when no recipe is active; an empty source
    // restores the program's: the label document in front, unless it is
    // read-only.
    static void SetActiveLabelSource(ActiveLabelSource source);

    // The application's connection and settings.
    CLabelContentCommands();
    explicit CLabelContentCommands(CStatementServices services);

    // The ingredient that "Export As In&gredient" writes: the recipe's values
    // for the whole recipe, named and scaled to the amount; null when none
    // can be made.
    static std::unique_ptr<CBaseFoodInterface> BuildIngredient(CRecipe& recipe, const std::string& name,
                                                               double quantity, int measureKey,
                                                               const CPreferences* preferences);

private:
    void OnScaleIngredients();
    void OnYieldAdjustments();
    void OnNutrientContentClaims();
    void OnBarcode();
    void OnExportAsIngredient();
    CStatementServices& Services();
    static CActiveFood ActiveFood();

    CStatementServices m_services;
    bool m_applicationSettings = false;
};
