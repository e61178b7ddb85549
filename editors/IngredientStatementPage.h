#pragma once
// The ingredient editor's "Ingredient Statement" page: the ingredient's
// statement (alternate name and text) in one language at a time, with Edit,
// Select and Clear. The statement is shown as stored: every display reads it
// again by its key. The three actions relink the food's stored row at once
// (statements are shared through that link) through the statement commands.

#include "app/UlvoPropertyPages.h"
#include "labeldialogs/StatementServices.h"

#include <functional>

class CBaseFoodInterface;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;

class CIngredientIngrStmtPage : public CUlvoPropertyPageXTP
{
public:
    // The services are the application's where fields are left empty.
    CIngredientIngrStmtPage(bool readOnly, int layout, CBaseFoodInterface* food,
                            CStatementServices services = CStatementServices());

    virtual CBaseFoodInterface* GetIngredient() const { return m_food; }
    void SetFood(CBaseFoodInterface* food) { m_food = food; }
    void SetModifiedHandler(std::function<void()> handler) { m_modified = std::move(handler); }

    bool OnInitDialog() override;
    bool ValidatePageData(CValidationError& error) override;
    void OnPageModified() override;
    bool RefreshPage() override;

    void ShowStatement();
    void OnEdit();
    void OnSelect();
    void OnClear();

protected:
    void CreateControls() override;

private:
    long SelectedLanguage() const;

    int m_readOnly;
    CBaseFoodInterface* m_food;
    CStatementServices m_services;
    std::function<void()> m_modified;
    QTabBar* m_tabs = nullptr;
    QLineEdit* m_altName = nullptr;
    QPlainTextEdit* m_text = nullptr;
};
