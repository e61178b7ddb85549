#pragma once
// The item documents: recipe, ingredient, label and person. Each names its
// loader, its type and its frame title. A kind opens with the view the
// program installed for it (the recipe and ingredient reports, the label
// view); a kind without one opens with CItemSummaryView: the item's name,
// key and groups, and its items (a recipe's or label's) or its nutrient
// values per 100 g (an ingredient).

#include "app/LabelDisplayObj.h"
#include "app/UlvoDialog.h"
#include "app/UlvoDocument.h"

#include <QSize>
#include <QString>

class CLabelProxy;
class QLabel;
class QLineEdit;
class QTreeWidget;

class CIngredientDoc : public CBaseFoodDocument
{
    KORVANA_DECLARE_DYNAMIC(CIngredientDoc)
public:
    int GetDocumentType() const override { return 1; }
    std::string GetTypeName() const override { return "Ingredient"; }
    std::string GetFrameTitle() const override { return "Ingredient: " + GetItemName(); }
    std::unique_ptr<CBaseFoodInterface> LoadItemFromDB(_ConnectionPtr connection, const CItemKey& key,
                                                       bool newItem, bool applySecurity,
                                                       int& status) override;
};

class CRecipeDoc : public CBaseFoodDocument, public ILabelDisplayObj
{
    KORVANA_DECLARE_DYNAMIC(CRecipeDoc)
public:
    // The recipe shown as a label: its label proxy's face.
    mfc::CDocument* GetDisplayOwner() override { return this; }
    CLabelInterface* GetLabelInterface() override;
    CBaseFoodInterface* GetDisplayItem() override { return GetBaseFood(); }
    std::string GetDisplayItemName() override { return GetItemName(); }
    int GetDocumentType() const override { return 2; }
    std::string GetTypeName() const override { return "Recipe"; }
    std::string GetFrameTitle() const override { return "Recipe: " + GetItemName(); }
    std::unique_ptr<CBaseFoodInterface> LoadItemFromDB(_ConnectionPtr connection, const CItemKey& key,
                                                       bool newItem, bool applySecurity,
                                                       int& status) override;
    // An item some of whose foods were not found opens with a warning.
    bool OnOpenDocument(const std::string& path) override;
    // The recipe, and a new label proxy over it with the document's key.
    void SetBaseFood(std::unique_ptr<CBaseFoodInterface> item) override;
    void DeleteContents() override;
    // The recipe seen as a label (the recipe's label view reads it); null
    // without a recipe.
    CLabelProxy* GetLabelProxy() const { return m_labelProxy.get(); }

private:
    std::unique_ptr<CLabelProxy> m_labelProxy;
};

class CPersonDoc : public CBaseFoodDocument
{
    KORVANA_DECLARE_DYNAMIC(CPersonDoc)
public:
    int GetDocumentType() const override { return 3; }
    std::string GetTypeName() const override { return "Person"; }
    std::string GetFrameTitle() const override { return "Person: " + GetItemName(); }
    std::unique_ptr<CBaseFoodInterface> LoadItemFromDB(_ConnectionPtr connection, const CItemKey& key,
                                                       bool newItem, bool applySecurity,
                                                       int& status) override;
};

class CLabelDoc : public CBaseFoodDocument, public ILabelDisplayObj
{
    KORVANA_DECLARE_DYNAMIC(CLabelDoc)
public:
    // The label item itself is the face drawn.
    mfc::CDocument* GetDisplayOwner() override { return this; }
    CLabelInterface* GetLabelInterface() override;
    CBaseFoodInterface* GetDisplayItem() override { return GetBaseFood(); }
    std::string GetDisplayItemName() override { return GetItemName(); }
    int GetDocumentType() const override { return 18; }
    std::string GetTypeName() const override { return "Label"; }
    std::unique_ptr<CBaseFoodInterface> LoadItemFromDB(_ConnectionPtr connection, const CItemKey& key,
                                                       bool newItem, bool applySecurity,
                                                       int& status) override;
    bool OnOpenDocument(const std::string& path) override;
};

// The text shown when a recipe or label uses foods that were not found.
extern const char* const kMissingDataMessage;

// The first window of an item document whose kind has no report or label
// view installed: what the item is and what it holds.
class CItemSummaryView : public mfc::CView, public CUlvoView
{
    KORVANA_DECLARE_DYNAMIC(CItemSummaryView)
public:
    CItemSummaryView();

    void OnInitialUpdate() override;
    void OnUpdate(mfc::CView* sender, long hint, mfc::CObject* hintObject) override;
    void UpdateFrameTitle(mfc::CView* view) override;
    std::string GetReportText(char separator) override;
    void UpdateView() override;
    void OnActivateView(bool activate, mfc::CView* activateView, mfc::CView* deactiveView) override;

    QTreeWidget* GetTree() const { return m_tree; }
    // Room for a food's name, its amount and measure side by side.
    QSize sizeHint() const override;

private:
    QLabel* m_heading;
    QTreeWidget* m_tree;
};

// The name of a new item whose kind has no edit sheet (a label), and of Save
// As where no item dialog is installed for it.
class CNewItemNameDialog : public CUlvoDialog
{
public:
    CNewItemNameDialog(const std::string& kind, QWidget* parent);
    QString GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    bool OnInitDialog() override;
    void OnOK() override;

protected:
    void CreateControls() override;

private:
    std::string m_kind;
    QString m_name;
    QLineEdit* m_edit = nullptr;
};
