/*
 * The fixture puts a complete label together in memory, so that page and view tests need neither a
 * database nor a real printer. SetUp pins the screen resolution and the printer source, which are
 * shared by the process, registers the nutrient units, then builds the label and its first recipe
 * through AddItem. A test may change the label or its recipes, then call Handler, which on its
 * first call wraps the label in a CLabelOwner and initialises the report handler from it. TearDown
 * takes the objects apart from the handler down to the label and puts the shared settings back.
 */
#pragma once
// A stored kind of label in memory for the label page tests: one or two
// recipes whose values per serving are set, with ingredient and allergen
// statements, the default page layout, a bar code, on a US Letter printer
// measured at 600 dots per inch, the screen pinned to 96.

#include "labelmodel/label/Label.h"
#include "labelmodel/label/LabelItem.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelpage/LabelPageLayoutList.h"
#include "labelpage/PrinterPageMetrics.h"
#include "labelview/LabelReportHandler.h"
#include "platform/gdi/DC.h"
#include "refdata/lookups/NutrientMap.h"
#include "tests/labelmodel/LabelFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace labelview_test {

// A recipe with its statements by language.
class CStatementRecipe : public label_test::CServingRecipe
{
public:
    using CServingRecipe::CServingRecipe;

    // The name goes in front only when the language has a statement, so a missing language gives
    // an empty text and not a lone name. Upper case is applied last and so covers the name too.
    void GetIngredientStatementText(std::string& text, int language, bool upperCase, bool, bool withName,
                                    bool) override
    {
        const auto found = ingredients.find(language);
        text = found != ingredients.end() ? found->second : std::string();
        if (withName && !text.empty())
            text = GetNameOfKind(0) + " " + text;
        if (upperCase)
            for (char& c : text)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // As a recipe gives them: the stored "contains|may contain" text, with
    // the name in front of each sentence when asked.
    CAllergenStatementParts GetAllergenStatementParts(int language, bool, bool withName) override
    {
        const auto found = allergens.find(language);
        CAllergenStatementParts parts =
            CAllergenStatementParts::FromStored(found != allergens.end() ? found->second : std::string());
        for (std::string* part : {&parts.contains, &parts.mayContain})
            if (withName && !part->empty())
                *part = GetNameOfKind(0) + " " + *part;
        return parts;
    }
    // The bar is written only when there is a "may contain" part. With names asked for, the
    // fixture's own text becomes "oat bar Contains: almonds|oat bar May contain: peanuts".
    void GetAllergenStatementText(std::string& text, int language, bool upperCase, bool withName) override
    {
        const CAllergenStatementParts parts = GetAllergenStatementParts(language, upperCase, withName);
        text = parts.contains + (parts.mayContain.empty() ? "" : "|" + parts.mayContain);
    }
    std::string GetNotes() const override { return notes; }
    // A value of the keys summedWithout is a sum that left out a food
    // without it, as a recipe's sum says so.
    double GetNutrientValue(int nutrientKey, CNutrientFormatOption& request) override
    {
        const double value = CServingRecipe::GetNutrientValue(nutrientKey, request);
        // The flag is written on every call, so a request used again keeps nothing from the
        // nutrient before. A negative value is not marked incomplete.
        request.Incomplete = value >= 0 && summedWithout.count(nutrientKey) != 0;
        return value;
    }
    std::unique_ptr<CBaseFoodInterface> Clone() const override
    {
        // The copy is filled field by field, so a field added to this class has to be copied here
        // too or clones lose it.
        auto copy = std::make_unique<CStatementRecipe>(GetKey());
        copy->CreateLists();
        copy->SetName(GetNameOfKind(0));
        copy->perServing = perServing;
        copy->servingGrams = servingGrams;
        copy->ingredients = ingredients;
        copy->allergens = allergens;
        copy->notes = notes;
        copy->summedWithout = summedWithout;
        return copy;
    }

    std::map<int, std::string> ingredients;
    std::map<int, std::string> allergens;
    std::string notes;
    std::set<int> summedWithout;
};

inline PrinterPageInfo LetterPrinter()
{
    // At 600 dots per inch the sheet is 8.5 x 600 = 5100 by 11 x 600 = 6600 dots. The quarter inch
    // of 150 dots on each side leaves 4800 by 6300 to print on.
    PrinterPageInfo info;
    info.dpiX = info.dpiY = 600;
    info.physicalSize = SIZE{5100, 6600};
    info.printingOffset = POINT{150, 150};
    info.horzRes = 4800;
    info.vertRes = 6300;
    return info;
}

// The label seen by the handler as a label document shows it.
class CLabelOwner : public ILabelDisplayObj
{
public:
    explicit CLabelOwner(CLabel& label) : m_label(label) {}
    mfc::CDocument* GetDisplayOwner() override { return nullptr; }
    CLabelInterface* GetLabelInterface() override { return &m_label; }
    CBaseFoodInterface* GetDisplayItem() override { return &m_label; }
    std::string GetDisplayItemName() override { return m_label.GetNameOfKind(0); }

private:
    // Held by reference, so the label has to outlive this owner.
    CLabel& m_label;
};

class LabelPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both setters return what was in force before, which TearDown needs to restore it for the
        // tests that follow in the same process.
        m_previousDpi = gdi::SetScreenDpi(96);
        m_previousSource = SetPrinterPageInfoSource(LetterPrinter);
        const struct
        {
            int key;
            const char* unit;
        } units[] = {{0, "kcal"}, {1004, "kcal"}, {17, "g"},  {18, "g"},  {21, "g"}, {22, "mg"},
                     {60, "mg"},  {58, "mg"},     {2, "g"},   {3, "g"},   {6, "g"},  {1, "g"},
                     {25, "IU"},  {37, "mg"},     {47, "mg"}, {53, "mg"}, {38, "IU"}};
        // These are the same keys that AddItem gives values for; a nutrient added there needs its
        // unit here.
        for (const auto& u : units) {
            CNutrientInfo info;
            info.SetNutrientKey(u.key);
            info.SetUnitOfMeasure(u.unit);
            vdk::AddNutrientInfo(info);
        }
        m_label = std::make_unique<CLabel>(2'000'500, 0, CLabel::kDataType);
        m_labelItem = m_label.get();
        m_label->CreateLists();
        m_label->SetName("Oat Bar");
        m_label->SetLabelOption(new CLabelOptionUSAdult);
        auto layout = std::make_unique<CLabelPageLayoutList>();
        layout->CreateDefaultLayout(0);
        m_label->SetPageLayoutList(layout.release());
        AddItem("oat bar", "Oats, honey, almonds", "Contains: almonds|May contain: peanuts");
        m_label->RebuildNutrientRows();
    }
    void TearDown() override
    {
        // The handler was given a pointer to the owner, and the owner refers to the label, so they
        // go in this order.
        m_handler.reset();
        m_owner.reset();
        m_label.reset();
        vdk::ClearNutrientInfoList();
        SetPrinterPageInfoSource(std::move(m_previousSource));
        gdi::SetScreenDpi(m_previousDpi);
    }

    // Returns the recipe itself, not a copy, so a test can change its values or statements after
    // it has joined the label. The statements are stored under language 1 only.
    CStatementRecipe& AddItem(const std::string& name, const std::string& ingredients,
                              const std::string& allergens, int key = 2'000'100)
    {
        auto recipe = std::make_unique<CStatementRecipe>(key);
        recipe->CreateLists();
        recipe->SetName(name);
        recipe->perServing = {{0, 250},  {1004, 110}, {17, 12},  {18, 3},   {21, 0}, {22, 30},
                              {60, 470}, {58, 200},   {2, 31},   {3, 0},    {6, 5},  {1, 5},
                              {25, 200}, {37, 2},     {47, 200}, {53, 1.8}, {38, 80}};
        recipe->servingGrams = 40;
        recipe->ingredients[1] = ingredients;
        recipe->allergens[1] = allergens;
        // Taken before the move below empties the pointer; the recipe stays at the same address
        // when its ownership passes to the item.
        CStatementRecipe& added = *recipe;
        auto item = std::make_unique<CLabelItem>(key, 0, 2, std::move(recipe));
        item->CreateLists();
        m_labelItem->AddLabelItem(std::move(item));
        return added;
    }

    // The handler of a label document's view, initialised on a screen
    // context.
    CLabelViewBaseReportHandler& Handler()
    {
        // Built once and then kept, so UpdatePanel and UpdateBarcode do not run again on later
        // calls. A test sets up its label before the first call or updates the handler itself.
        if (!m_handler) {
            m_owner = std::make_unique<CLabelOwner>(*m_label);
            m_handler = std::make_unique<CLabelReportHandler>();
            gdi::CDC dc;
            dc.CreateCompatibleDC(nullptr);
            m_handler->Initialize(dc, m_owner.get(), 1);
            m_handler->UpdatePanel(&dc);
            m_handler->UpdateBarcode(&dc);
        }
        return *m_handler;
    }

    // The type must be one the layout list holds, as the result of the search is dereferenced at
    // once.
    CLabelPageLayout& Entry(int type) { return *m_labelItem->GetPageLayoutList()->FindByType(type); }

    std::unique_ptr<CLabel> m_label;
    // The label, also once a document holds it.
    CLabel* m_labelItem = nullptr;
    std::unique_ptr<CLabelOwner> m_owner;
    std::unique_ptr<CLabelViewBaseReportHandler> m_handler;
    // As a member it is built before SetUp runs and destroyed after TearDown, so it is there for
    // the label's whole life.
    foodlist_test::FoodlistKindsScope m_kinds;
    PrinterPageInfoSource m_previousSource;
    int m_previousDpi = 0;
};

} // namespace labelview_test
