#pragma once
// The recipe's window around its report view: the frame with three docked
// panes — above, the form with the search box, the Edit Recipe button and
// the recipe's information lines; below, the recipe's notes and the legend
// of the function keys — and the frame's item commands.

#include "reports/framework/ReportChildFrame.h"

#include <QWidget>

#include <string>

class CRecipe;
class CRecipeReportView;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The top pane: search text, Edit Recipe, Search and More, and the recipe's
// servings, weight, cost and yield-adjustment lines.
class CRecipeReportFormView : public QWidget
{
public:
    explicit CRecipeReportFormView(QWidget* parent = nullptr);
    void SetReportView(CRecipeReportView* view) { m_view = view; }
    void SetPane(CXTPDockingPane* pane) { m_pane = pane; }
    std::string GetSearchText() const;
    void ClearSearchText();
    // The search box takes the keyboard, its text as it was.
    void FocusSearch();
    // The pane title, the title "Name: " and the recipe's name at start-up.
    void OnInitialUpdate();
    // The lines follow the recipe; the pane's title is the item's name.
    void UpdateRecipeInfo();
    // Enter: the search when the Search button is the default one, Edit
    // Recipe when that one is.
    void OnEnter();
    void OnSearch();
    void OnMore();
    void OnEditRecipe();
    bool IsSearchDefault() const { return m_searchDefault; }
    bool IsEditDefault() const { return m_editDefault; }

    QLabel* GetServingsLabel() const { return m_servings; }
    QLabel* GetWeightLabel() const { return m_weight; }
    QLabel* GetCostLabel() const { return m_cost; }
    QLabel* GetAdjustmentsLabel() const { return m_adjustments; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetDefaultButton(QPushButton* button);

    QLineEdit* m_search = nullptr;
    QPushButton* m_searchButton = nullptr;
    QPushButton* m_editButton = nullptr;
    QPushButton* m_moreButton = nullptr;
    QGroupBox* m_info = nullptr;
    QLabel* m_servings = nullptr;
    QLabel* m_weight = nullptr;
    QLabel* m_cost = nullptr;
    QLabel* m_adjustments = nullptr;
    CRecipeReportView* m_view = nullptr;
    CXTPDockingPane* m_pane = nullptr;
    bool m_searchDefault = false;
    bool m_editDefault = false;
};

// The notes pane: the recipe's notes, edited in place.
class CRecipeNotesPane : public QWidget
{
public:
    explicit CRecipeNotesPane(QWidget* parent = nullptr);
    void SetReportView(CRecipeReportView* view) { m_view = view; }
    // Reads the notes of the document's item into the field.
    void RefreshNotes();
    QPlainTextEdit* GetEdit() const { return m_edit; }

private:
    void OnChanged();

    QPlainTextEdit* m_edit = nullptr;
    CRecipeReportView* m_view = nullptr;
    bool m_filling = false;
};

// The legend of the function keys.
class CRecipeFunctionKeysPane : public QWidget
{
public:
    explicit CRecipeFunctionKeysPane(QWidget* parent = nullptr);
    static const char* LegendText();
};

class CRecipeReportChildFrame : public CReportChildFrame
{
    KORVANA_DECLARE_DYNAMIC(CRecipeReportChildFrame)
public:
    CRecipeReportChildFrame();
    CReportControlView* GetDockedView() override;
    void CreatePanes() override;
    bool FillPane(CXTPDockingPane* pane) override;
    int GetPaneOptions(int) const override { return kRecipePaneOptions; }
    // The panes shown for the view (the notes and the legend as the
    // preferences ask).
    void ShowPanes(CRecipeReportView* view);
    // Notes and legend panes opened or closed as the preferences say.
    void UpdateDockingPanes();

    CRecipeReportFormView* GetFormView() const { return m_form; }
    CRecipeNotesPane* GetNotesPane() const { return m_notes; }

    // Not closable, hideable, floatable or dockable, and no caption.
    static constexpr int kRecipePaneOptions = 47;

private:
    void RegisterItemCommands();
    CRecipeReportView* View() const;

    CRecipeReportView* m_view = nullptr;
    CRecipeReportFormView* m_form = nullptr;
    CRecipeNotesPane* m_notes = nullptr;
};
