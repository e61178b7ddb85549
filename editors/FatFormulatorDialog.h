#pragma once
// The fat formulator: the user picks a stored blend of a lean and a fat food
// (meat) or of those two and water (dairy), types the percent of fat the
// blend is to have, sees how many grams of each food go into it and their
// fat, and "C&reate" makes a new, unsaved ingredient of that composition,
// named after the blend and its fat. Blends are added and deleted at once;
// a blend whose items were changed is stored at "C&reate" only when the user
// says so, and only that blend.
//
// "Create new blend" asks for the name of a blend that "&Add" stores.

#include "app/UlvoDialog.h"
#include "editors/FatFormulatorRules.h"
#include "refdata/records/FatBlend.h"

#include <functional>
#include <memory>
#include <string>

class CBaseFoodInterface;
class CFoodlistItem;
class CRecipe;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CMeatFormulatorAdd : public CUlvoDialog
{
public:
    explicit CMeatFormulatorAdd(QWidget* parent);

    const std::string& GetName() const { return m_name; }
    void OnOK() override;

protected:
    void CreateControls() override;

private:
    std::string m_name;
    QLineEdit* m_nameEdit = nullptr;
};

class CFatFormulator : public CUlvoDialog
{
public:
    static constexpr int kMeat = 0;
    static constexpr int kDairy = 1;
    // The positions of the items in the blend recipe.
    static constexpr int kLean = 0;
    static constexpr int kFat = 1;
    static constexpr int kWater = 2;

    // Chooses an ingredient for a Change button: the caption, the current
    // item's name as the search text; answers the chosen key or -1.
    using ItemChooser = std::function<long(const std::string& caption, const std::string& text)>;

    CFatFormulator(int kind, QWidget* parent);
    ~CFatFormulator() override;

    bool OnInitDialog() override;
    void OnOK() override;

    // Where the dialog's placement is kept between openings.
    static constexpr const char* kPlacementSection = "Fat Formulator";
    static constexpr const char* kPlacementEntry = "Window Placement";

    int GetKind() const { return m_kind; }
    const CFatBlend& GetBlend() const { return m_blend; }
    const SFatBlendShares& GetShares() const { return m_shares; }
    double GetTarget() const { return m_target; }
    CRecipe* GetBlendRecipe() const { return m_recipe.get(); }
    // The ingredient "C&reate" made; the caller takes it over.
    std::unique_ptr<CBaseFoodInterface> TakeCreatedIngredient();
    CBaseFoodInterface* GetCreatedIngredient() const { return m_created.get(); }
    void SetItemChooser(ItemChooser chooser) { m_chooser = std::move(chooser); }

    // The handlers of the controls.
    void OnKindChanged(int kind);
    void OnCategoryChanged();
    void OnTargetChanged();
    void OnChangeItem(int position);
    void OnAdd();
    void OnDelete();

    // The fat per gram of the item at a position of the blend recipe; -1 when
    // the position holds none.
    double GetItemFatFraction(int position) const;

protected:
    void hideEvent(QHideEvent* event) override;
    void CreateControls() override;

private:
    void Refresh();
    bool FillCategoryList();
    void SelectCategoryByName(const std::string& name);
    void LoadBlendItems();
    void Recalculate();
    void ShowItemRow(int position, bool shown);
    void SetItemValues(int position, bool valid);
    bool ApplyShares();
    bool SaveChangedBlend();
    long ChooseItem(const std::string& caption, const std::string& text);
    CFoodlistItem* ItemAt(int position) const;

    int m_kind;
    CFatBlend m_blend;
    // Set when a Change button gave the current blend another item.
    bool m_blendChanged = false;
    std::unique_ptr<CRecipe> m_recipe;
    double m_target = -1;
    QString m_targetText;
    SFatBlendShares m_shares;
    bool m_settingTarget = false;
    std::unique_ptr<CBaseFoodInterface> m_created;
    ItemChooser m_chooser;

    QRadioButton* m_meat = nullptr;
    QRadioButton* m_dairy = nullptr;
    QComboBox* m_category = nullptr;
    QLineEdit* m_targetEdit = nullptr;
    QPushButton* m_change[3] = {nullptr, nullptr, nullptr};
    QLabel* m_names[3] = {nullptr, nullptr, nullptr};
    // The grid of the items: its names' column is as wide as the widest name
    // either kind starts with, so that choosing the other kind neither widens
    // the window nor cuts a name.
    QGridLayout* m_itemsGrid = nullptr;
    QLabel* m_weights[3] = {nullptr, nullptr, nullptr};
    QLabel* m_fats[3] = {nullptr, nullptr, nullptr};
    QLabel* m_percents[3] = {nullptr, nullptr, nullptr};
    QLabel* m_message = nullptr;
    QPushButton* m_create = nullptr;
};
