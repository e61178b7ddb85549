#pragma once
// A label stored as an item of its own (data type 18): a base food whose
// items are label items, one for each food (normally a recipe) the label
// shows, and which answers the label face. Everything a food has (names,
// keys, dates, groups, notes, label options, page layouts, audit trail, bar
// code) is held and stored by the base food; the label adds its items and
// their table LabelItem (with their texts in LabelItemLanguage). A label has
// no cost and no foodlist of its own; its values are its items'.

#include "foodmodel/BaseFood.h"
#include "labelmodel/label/LabelInterface.h"

#include <memory>
#include <string>

class CLabel : public CBaseFood, public CLabelInterface
{
public:
    static constexpr int kDataType = 18;

    CLabel(int key, int yieldKey, int dataType);
    // Deletes every label item.
    ~CLabel() override;

    // Enters the label kind in the model factory; answers the constructor
    // held before, so that a caller can put it back.
    static CBaseFoodInterfaceFactory::KindConstructor RegisterKind();

    // Both faces name these; the label answers both.
    using CBaseFood::GetNutrientValue;
    using CLabelInterface::GetNutrientValue;

    // ---- the food face ----

    // A new label of this item key with its lists and a copy of this one.
    std::unique_ptr<CBaseFoodInterface> Clone() const override;
    // The base food's copy; when it succeeds, the items become clones of the
    // other label's items. True when the food part was copied.
    bool CopyFrom(const CBaseFoodInterface& other) override;
    int GetDataType() const override { return kDataType; }
    // The base food (header, parts and options), then the items. An item
    // whose food cannot be loaded stays in the label without data and is
    // reported in the error text, so that the next save keeps its row.
    int LoadFromDB(const CMeasuredQuantity& amount, _ConnectionPtr connection, std::string& error,
                   CIProgressDisplay* progress) override;
    // Reloads every item's food (not the label's own header); a failing item
    // appends "Refresh failed" and the loop goes on.
    int Refresh(_ConnectionPtr connection, std::string& error, CIProgressDisplay* progress) override;
    void ScaleToAmount(const CMeasuredQuantity&) override {}
    void ScaleBy(double) override {}
    double GetDefaultNutrientValue(int, int, bool*, bool*) override { return -1; }
    void Dump(std::FILE*) const override {}
    // A label without items is not valid ("Label has no items. ").
    bool Validate() override;
    bool HasWeight() const override { return true; }
    bool IsFoodlist() const override { return false; }
    CFoodlist* GetFoodlist() override { return nullptr; }
    bool ContainsFoodlists() const override { return false; }
    bool HasCost() const override { return false; }
    double CalculateCostForYield(int) override { return 0; }
    double CalculateCost() override { return CalculateCostForYield(GetYieldKey()); }
    // The base food, the items and the keywords in one transaction: a failure
    // leaves the stored label as it was. Nothing is written for a label that
    // does not validate ("Invalid Label " and the reasons).
    int SaveToDB(_ConnectionPtr connection, std::string& error) override;
    bool GetUseStaticIngredientStatement() const override { return false; }
    void SetUseStaticIngredientStatement(bool) override {}
    void ClearIngredientStatement() override {}
    double GetGlycemicLoad() override { return -1; }

    // ---- the label face ----

    CBaseFoodInterface* GetFood() override { return this; }
    std::unique_ptr<CLabelInterface> CloneLabel() const override;
    // The options object the base food holds.
    CLabelOptionStore* GetLabelOption() const override;
    void SetLabelOption(CLabelOption* option) override { CBaseFood::SetLabelOption(option); }
    std::string GetName() const override { return GetNameOfKind(0); }
    void SetName(const std::string& name) override { CBaseFood::SetName(name); }
    // The nutrition-facts panel object (type 2) of the page layout list: 2.0
    // wide and 4.0 high when there is none, and setting changes nothing then.
    void SetPanelWidth(double inches) override;
    double GetPanelWidth() const override;
    void SetPanelHeight(double inches) override;
    double GetPanelHeight() const override;
    bool IsLabel() const override { return true; }
    bool IsProxy() const override { return false; }
    CLabelPageLayoutList* GetPageLayoutList() const override { return CBaseFood::GetPageLayoutList(); }
    CAuditHandler& GetAuditHandler() override { return CBaseFood::GetAuditHandler(); }
    void SetBarcodeData(const CBarcodeData& data) override { CBaseFood::SetBarcodeData(data); }
    CBarcodeData GetBarcodeData() const override { return CBaseFood::GetBarcodeData(); }

    // ---- the item rows (0 success, else 1 with the reason appended) ----

    // Replaces the items by those stored for the label.
    int LoadLabelItems(_ConnectionPtr connection, std::string& error);
    // Deletes the stored items of the label and their texts.
    int RemoveLabelItems(_ConnectionPtr connection, std::string& error);
    // Writes one row per item, in list order, with its texts. An item that
    // stands for a food held elsewhere is written as a stored item whose
    // texts and flags come from that food's options.
    int SaveLabelItems(_ConnectionPtr connection, std::string& error);
};
