#pragma once
// Field providers: the text of an export field key for one analysed item,
// and the analysis values of one nutrient. A key names a nutrient (or one of
// its variants: label value, percent daily value, comparison value, percent
// of it) or a field of the item. Every answer is a text, formatted by the
// export options record the caller supplies; the providers own nothing.

#include "printing/export/ExportOptions.h"
#include "refdata/records/EPFieldInfo.h"
#include "refdata/records/NutrientInfo.h"

#include <string>

struct CAllergenStatementParts;
class CBaseFoodInterface;
class CFoodlistItem;
class CRecipe;

// The analysis values of one nutrient, all as texts.
class CAnalysisValueRecord
{
public:
    explicit CAnalysisValueRecord(const CNutrientInfo& nutrient) : Nutrient(nutrient) {}

    int Type = 1; // 2 for a nutrient the label shows, else 1
    CNutrientInfo Nutrient;
    std::string DisplayValue;
    std::string Per100gValue;
    std::string LabelValue;
    std::string LabelPercent;
    std::string Recommendation; // recipe: the comparison value
    std::string PercentRecommendation;
};

// What the recipe provider asks of the recipe's label; the application
// adapts its label object to it. A provider without one leaves the label
// texts empty.
class CExportLabel
{
public:
    virtual ~CExportLabel() = default;
    // A mandatory or voluntary nutrient of the label.
    virtual bool IsLabelNutrient(int nutrientKey) const = 0;
    // The amount in one serving and its percent of the daily value as the
    // label prints them (empty where it prints none); false when the label
    // does not give the nutrient.
    virtual bool GetLabelTexts(int nutrientKey, std::string& value, std::string& percent) const = 0;
    // 0 United States, 1 Canada, 3 Mexico.
    virtual int GetCountry() const = 0;
    virtual std::string GetServingWeightText() const = 0;
    // Language 1 English, 2 French, 3 Spanish.
    virtual std::string GetServingSizeText(int language) const = 0;
    virtual std::string GetServingsPerContainerText(int language) const = 0;
    virtual std::string GetFoodUserCode() const = 0;
    virtual int GetFoodKey() const = 0;
};

class CExportInterface
{
public:
    virtual ~CExportInterface() = default;
    // True when the key is a field of this provider (also with an empty
    // value); the text is empty when false.
    virtual bool GetFieldValue(long key, std::string& text, CEPFieldInfo& info) = 0;
    virtual void GetAnalysisValues(CAnalysisValueRecord& record) = 0;
    virtual CBaseFoodInterface* GetItem() = 0;
    virtual CExportOptions& GetOptions() = 0;
};

// The plain fields of any base food.
class CExportBaseFood : public CExportInterface
{
public:
    CExportBaseFood(CBaseFoodInterface& item, CExportOptions& options) : m_item(&item), m_options(&options) {}

    bool GetFieldValue(long key, std::string& text, CEPFieldInfo& info) override;
    CBaseFoodInterface* GetItem() override { return m_item; }
    CExportOptions& GetOptions() override { return *m_options; }
    // Statement fields need the statement feature.
    virtual bool IsFieldApplicable(long key) const;

protected:
    std::string Number(double value) const;

    CBaseFoodInterface* m_item;
    CExportOptions* m_options;
};

class CExportBaseFoodAnalysis : public CExportBaseFood
{
public:
    using CExportBaseFood::CExportBaseFood;
    // The calorie level of the item.
    virtual double GetItemNumber() = 0;
    virtual void GetItemText(std::string& text) = 0;
    // The name kind: 0 description, 1 common name (description when empty).
    virtual int GetAnalysisArgument() = 0;
};

// The analysed recipe of a document.
class CExportRecipeAnalysis : public CExportBaseFoodAnalysis
{
public:
    // The label may be null.
    CExportRecipeAnalysis(CRecipe& recipe, CExportOptions& options, const CExportLabel* label, int nameKind);

    bool GetFieldValue(long key, std::string& text, CEPFieldInfo& info) override;
    void GetAnalysisValues(CAnalysisValueRecord& record) override;
    double GetItemNumber() override;
    void GetItemText(std::string& text) override;
    int GetAnalysisArgument() override { return m_nameKind; }

    CRecipe& GetRecipe() const { return *m_recipe; }
    // The recipe's allergen sentences in a language (1 English, 2 French,
    // 3 Spanish) as the allergen fields give them, apart.
    CAllergenStatementParts GetAllergenStatementParts(int language) const;
    // The export file's name: folder and "\" when asked, the recipe's name
    // with the characters a file name cannot hold replaced, the label's user
    // code or key by the file-name mode, and the file ending.
    std::string GetExportFileName(bool withFolder) const;

private:
    void FillLabelType(CAnalysisValueRecord& record) const;
    void FillDisplayValue(CAnalysisValueRecord& record);
    void FillPer100gValue(CAnalysisValueRecord& record);
    void FillLabelValues(CAnalysisValueRecord& record) const;
    void FillCompareValues(CAnalysisValueRecord& record);

    CRecipe* m_recipe;
    const CExportLabel* m_label;
    int m_nameKind;
};

// The same, with text fields enclosed in the text qualifier.
class CExportRecipeAnalysisToASCII : public CExportRecipeAnalysis
{
public:
    using CExportRecipeAnalysis::CExportRecipeAnalysis;
    bool GetFieldValue(long key, std::string& text, CEPFieldInfo& info) override;
};

// One item of a recipe or other foodlist, for the detail rows.
class CExportFoodlistItem
{
public:
    CExportFoodlistItem(CFoodlistItem& item, CExportOptions& options) : m_item(&item), m_options(&options) {}
    virtual ~CExportFoodlistItem() = default;

    void SetItem(CFoodlistItem& item) { m_item = &item; }
    bool GetFieldValue(long key, std::string& text, CEPFieldInfo& info);

private:
    CFoodlistItem* m_item;
    CExportOptions* m_options;
};

// A recipe item: the foodlist item's fields, text fields qualified.
class CExportRecipeItem
{
public:
    CExportRecipeItem(CExportOptions& options, CFoodlistItem& item) : m_options(&options), m_item(&item) {}
    virtual ~CExportRecipeItem() = default;
    virtual bool GetFieldValue(long key, std::string& text, CEPFieldInfo& info);

private:
    CExportOptions* m_options;
    CFoodlistItem* m_item;
};

// A field's data type 1 or 2 marks a text field.
bool IsTextField(const CEPFieldInfo& info);
