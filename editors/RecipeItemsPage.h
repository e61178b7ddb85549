#pragma once
// "Items": shown when a recipe is previewed. The recipe's name, servings,
// weight and (when the user shows costs) cost, above its items as a tree:
// the items included in the analysis with their quantity and measure, the
// items of sub-recipes below them. Changes nothing.

#include "editors/BaseFoodPageXTP.h"
#include "platform/toolkit/ReportControl.h"

#include <memory>

class CRecipe;
class CReportControlHandler;
class QLabel;

class QResizeEvent;

class CPreviewRecipeFoodlistTreeReportCtrl : public CXTPReportControl
{
public:
    explicit CPreviewRecipeFoodlistTreeReportCtrl(QWidget* parent = nullptr);
    ~CPreviewRecipeFoodlistTreeReportCtrl() override;

    void SetRecipe(CRecipe* recipe) { m_recipe = recipe; }
    // The plain read-only list look.
    void SetupReportControl();
    // Name, quantity and measure.
    void UpdateColumns();
    // The recipe's items (those included in the analysis).
    void UpdateRecords();
    CReportControlHandler* GetHandler() const { return m_handler.get(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Quantity and measure as wide as their texts, the name the rest of the
    // list's width (never narrower than it was).
    void FitColumns();

    CRecipe* m_recipe = nullptr;
    std::unique_ptr<CReportControlHandler> m_handler;
};

class CRecipeItemsPage : public CBaseFoodPageXTP
{
public:
    explicit CRecipeItemsPage(bool preview = true);

    CRecipe* GetRecipe() const;
    bool OnInitDialog() override;
    bool ValidatePageData(CValidationError&) override { return true; }
    CPreviewRecipeFoodlistTreeReportCtrl* GetTree() const { return m_tree; }

protected:
    void CreateControls() override;

private:
    QLabel* m_name = nullptr;
    QLabel* m_servings = nullptr;
    QLabel* m_weight = nullptr;
    QLabel* m_cost = nullptr;
    CPreviewRecipeFoodlistTreeReportCtrl* m_tree = nullptr;
};
