/*
 * Turns a recipe into an XML element and an XML element back into a recipe. CreateObject and
 * AppendItemNode are the ways in: they settle which recipe is meant and hand it to ReadNode or
 * WriteNode, which let CXMLBaseFood handle the common part first and then go through the recipe's
 * own sections. Order matters when reading: stored nutrient values come before yield adjustments,
 * recipe items before the foods of the typed statements, and validation last. A claim, item or
 * HACCP point that cannot be used is passed over, while a refused yield adjustment or a failed
 * validation refuses the whole recipe.
 */
#include "exchange/XMLRecipe.h"

#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/Recipe.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/types/AllergenStatementInfo.h"
#include "foundation/types/LongVector.h"
#include "foundation/types/NutrientFormatOption.h"
#include "refdata/lookups/GroupTrees.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/HACCPInfo.h"
#include "refdata/records/NutrientInfo.h"
#include "refdata/records/PackedNutrientValue.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Moisture and fat are the two nutrients whose stored value cancels a yield adjustment;
// ReadYieldAdjustment looks them up under these keys.
constexpr int kMoistureKey = 23;
constexpr int kFatKey = 17;
constexpr int kGramsMeasure = 8;

// Holds the one question shared by all handlers of the process. As a function-local static it is
// built on first use, so it may be installed at any time, even while other static objects are
// still being set up.
CXMLRecipe::OverrideQuestion& Question()
{
    static CXMLRecipe::OverrideQuestion question;
    return question;
}

// Used on both sides of a comparison, so that names from a file match whatever their case.
std::string Lower(std::string text)
{
    // The cast to unsigned char is needed: std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold for bytes above 127.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The recipe's own stored value of the nutrient, or -1.
double StoredValue(CRecipe& recipe, int nutrientKey)
{
    // The amount asked for is 100 g, so what is written to a file and what a yield adjustment is
    // checked against are on the same base. Callers tell "no value" by a negative result; zero is
    // a stored value like any other.
    CNutrientFormatOption request(100.0, kGramsMeasure, 1, 2);
    return recipe.GetNutrientValue(nutrientKey, request);
}

// The HACCP types a recipe's points come from.
CLongVector RecipeHACCPTypes()
{
    // Writer and reader both load the tree with this list. If they used different ones, chains
    // written from one tree could fail to match in the other.
    CLongVector types;
    types.Add(1);
    types.Add(2);
    return types;
}

// One "HACCP" element and the chain below it, matched by name level by
// level against the records of the tree at that level (null when the level
// above had no match): the key of every matched entry that ends a chain
// goes to keys, the path of every one that has no match to missing.
void ReadHACCPChain(const CXMLDataNode& element, const std::vector<CHACCPInfo>* level,
                    const std::string& above, CLongVector& keys, std::vector<std::string>& missing)
{
    const std::string name = element.GetAttribute("HACCPString");
    // The path grows by one name per level and serves only the log: "Receiving" with "Temperature"
    // below it gives "Receiving > Temperature".
    const std::string path = above.empty() ? name : above + " > " + name;
    const CHACCPInfo* match = nullptr;
    // The search ends at the first entry whose name is equal without regard to case, so of two
    // such entries on one level the earlier wins. The pointer kept in match points into the
    // level's vector, which must not be reloaded while the chain is followed.
    for (std::size_t i = 0; level != nullptr && i < level->size() && match == nullptr; ++i)
        if (Lower((*level)[i].GetName()) == Lower(name))
            match = &(*level)[i];
    bool below = false;
    for (const auto& child : element.Children()) {
        if (child->GetName() != "HACCP")
            continue;
        // An entry with a "HACCP" child is only a step on the way, so it is not itself reported or
        // added; each of its children continues a chain of its own.
        below = true;
        // The descent goes on even without a match, with a null level. That way the log names the
        // full path down to the last entry, not just the name at which matching stopped.
        ReadHACCPChain(*child, match != nullptr ? &match->GetChildren() : nullptr, path, keys, missing);
    }
    if (below)
        return;
    // Only the end of a chain gets here. If "Receiving" is found but "Temperature" below it is
    // not, missing receives "Receiving > Temperature" and no key is added, not even that of
    // "Receiving".
    if (match == nullptr)
        missing.push_back(path);
    else
        keys.AddUnique(match->GetKey());
}

} // namespace

// Handing back the earlier question lets a caller put it back when done. Installing an empty
// function takes the question away, and ReadYieldAdjustment then answers with kSkipAdjustment by
// itself.
CXMLRecipe::OverrideQuestion CXMLRecipe::InstallOverrideQuestion(OverrideQuestion question)
{
    // A moved-from std::function is left in an unspecified state, so the new question must be
    // assigned right after the move.
    OverrideQuestion previous = std::move(Question());
    Question() = std::move(question);
    return previous;
}

CRecipe* CXMLRecipe::ToRecipe(CBaseFoodInterface* food)
{
    // A null pointer passes through dynamic_cast as null, so callers need one test for both "no
    // food" and "not a recipe".
    return dynamic_cast<CRecipe*>(food);
}

// With an empty item a new recipe is made and handed over; with a filled one the element is read
// into it. The error text doubles as the log of ReadNode, so it can hold notes even when the call
// succeeds.
bool CXMLRecipe::CreateObject(std::unique_ptr<CBaseFoodInterface>& item, CXMLDataNode& element,
                              _ConnectionPtr connection, std::string& error)
{
    if (element.GetName() != GetElementName()) {
        error = "Not a recipe.";
        return false;
    }
    // The connection must be set before ReadNode runs, since that fetches it again through
    // GetConnection.
    SetConnection(std::move(connection));
    // Remembered because item is filled below, and the failure path must know whether the object
    // is its own to discard.
    const bool created = !item;
    if (created) {
        item = CBaseFoodInterfaceFactory().CreateNew(kDataType);
        if (!item || ToRecipe(item.get()) == nullptr) {
            item.reset();
            error = "Unable to create new Recipe object.";
            return false;
        }
        // The defaults go in before the element is read, so that what the file says can replace
        // them. A recipe passed in by the caller keeps its own settings.
        GiveNewItemLabelDefaults(*ToRecipe(item.get()));
    }
    CRecipe* recipe = ToRecipe(item.get());
    if (recipe != nullptr && ReadNode(element, *recipe, error))
        return true;
    // A new recipe that was read only in part is discarded. One the caller passed in stays with
    // the caller, including whatever was read before the failure.
    if (created)
        item.reset();
    return false;
}

bool CXMLRecipe::AppendItemNode(CBaseFoodInterface& item, CXMLDataNode& parent, std::string&)
{
    CRecipe* recipe = ToRecipe(&item);
    if (recipe == nullptr)
        return false;
    // The node is filled on its own and attached only once WriteNode has succeeded, so a failure
    // leaves parent without a half-written recipe.
    auto node = std::make_unique<CXMLDataNode>(GetElementName());
    if (!WriteNode(*node, *recipe))
        return false;
    parent.AddChild(std::move(node));
    return true;
}

// ---- writing ----

bool CXMLRecipe::WriteNode(CXMLDataNode& node, CBaseFood& item)
{
    if (!CXMLBaseFood::WriteNode(node, item))
        return false;
    CRecipe* recipe = ToRecipe(&item);
    if (recipe == nullptr)
        return false;
    // The statements as stored: the receiving program's settings decide how
    // they are printed there.
    // A sentence the program built and the user left carries what the
    // recipe's allergens give now, as the label prints it.
    const CAllergenStatementInfo statements = recipe->AllergenStatementInfoAsPrinted();
    // Each of the three languages gets an element, even when its text is empty.
    for (int language = 1; language <= 3; ++language) {
        std::string text = statements.GetAllergenStatement(language, false);
        const CASData* entry = statements.GetEntry(language);
        auto element = std::make_unique<CXMLDataNode>("AllergenStmt");
        element->SetAttribute("languageEnum", language);
        // A recipe with no sentence stored in the language (none ever
        // edited, or an empty row) prints the ones its allergens build: the
        // file says them as the program's, so that the reader prints them
        // and follows the allergens as this label does, not an empty text
        // of no known origin.
        bool built = false;
        if (text.empty() && !recipe->PrintsStoredContainsSentence(language) &&
            !recipe->PrintsStoredMayContainSentence(language)) {
            const std::string contains = recipe->GetContainsStatementText(language, false);
            const std::string mayContain = recipe->GetMayContainStatementText(language, false);
            // A bar separates the two sentences: "Contains: Milk." and "May contain: Nuts." become
            // "Contains: Milk.|May contain: Nuts.". With only the second, the text begins with the
            // bar, which still tells it from a "contains" sentence.
            text = contains + (mayContain.empty() ? std::string() : "|" + mayContain);
            built = !text.empty();
        }
        element->SetAttribute("AllergenStmtText", text);
        // Whose each sentence is, where it is known, so that the reader
        // keeps a typed sentence as typed and follows the allergens with the
        // program's; an older row that says nothing says nothing here too.
        if (built) {
            element->SetAttribute("userAdded", false);
            element->SetAttribute("additionalUserAdded", false);
        } else if (entry != nullptr && !text.empty()) {
            // An origin that is not known is expressed by leaving the attribute out, not by false,
            // because false means the program's text. ReadNode turns the absent attribute back
            // into kOriginUnknown.
            if (entry->GetContainsOrigin() != CASData::kOriginUnknown)
                element->SetAttribute("userAdded", entry->GetContainsOrigin() == CASData::kTypedText);
            if (entry->GetMayContainOrigin() != CASData::kOriginUnknown)
                element->SetAttribute("additionalUserAdded",
                                      entry->GetMayContainOrigin() == CASData::kTypedText);
        }
        node.AddChild(std::move(element));
    }
    // The results of the section writers do not stop the export. If the HACCP list cannot be
    // loaded, for example, the recipe is still written, just without "HACCPData", and a reader
    // then leaves the points of its recipe untouched.
    WriteNutrientData(node, *recipe);
    WriteYieldAdjustments(node, *recipe);
    WriteHACCPData(node, *recipe);
    WriteClaims(node, *recipe);
    node.SetAttribute("useStaticIngrStmt", recipe->GetUseStaticIngredientStatement());
    // The foods each typed statement was confirmed for go with it, so that
    // the reader's label marks it as this one's does once they change; a
    // reader that does not know the attribute passes it by.
    if (const std::string foods = recipe->GetStatementFoodsText(); !foods.empty())
        node.SetAttribute("ingrStmtFoods", foods);
    node.SetAttribute("useStaticAllergenStmt", recipe->GetUseStaticAllergenStatement());
    node.SetAttribute("useStaticAdditionalAllergenStmt", recipe->GetUseStaticAdditionalAllergenStatement());
    node.SetAttribute("HasSpecialProcessing", recipe->GetHasSpecialProcessing());
    node.SetAttribute("ReferenceAmtRecipeKey", recipe->GetReferenceAmtRecipeKey());
    node.SetAttribute("HACCPHeadingLevel", recipe->GetHACCPHeadingLevel());
    node.SetAttribute("PreparationTime", recipe->GetPreparationTime());
    node.SetAttribute("CookTime", recipe->GetCookTime());
    node.SetAttribute("CookTemperature", recipe->GetCookTemperature());
    node.SetAttribute("CookMethod", recipe->GetCookMethod());
    node.SetAttribute("PanSize", recipe->GetPanSize());
    if (!recipe->GetPreparationInstructions().empty()) {
        auto instructions = std::make_unique<CXMLDataNode>("PreparationInstructions");
        instructions->SetText(recipe->GetPreparationInstructions());
        // CDATA lets characters such as < and & stand in the instructions as typed.
        instructions->m_bCDATA = true;
        node.AddChild(std::move(instructions));
    }
    WriteRecipeItems(node, *recipe);
    return true;
}

bool CXMLRecipe::WriteNutrientData(CXMLDataNode& node, CBaseFood& item)
{
    CRecipe* recipe = ToRecipe(&item);
    if (recipe == nullptr)
        return false;
    // Asked once for the whole item, so that the values of one recipe follow one rule.
    const bool packed = UsesPackedValues(item);
    for (int i = 0; i < vdk::GetNutrientInfoCount(); ++i) {
        const CNutrientInfo info = vdk::GetNutrientInfoAt(i);
        const int key = info.GetNutrientKey();
        // Calculated nutrients are left out whether or not a value could be had for them.
        if (info.IsCalculated())
            continue;
        const double value = StoredValue(*recipe, key);
        // A nutrient without a stored value gets no element, so the file holds just what the
        // recipe keeps itself. A stored zero passes this test and is written.
        if (value < 0)
            continue;
        auto element = std::make_unique<CXMLDataNode>("nutrientData");
        element->SetAttribute("nutrientId", key);
        // Packing applies only to keys below kLastReferenceNutrientKey; a nutrient at or above it
        // is written as a plain number even in a packed item.
        element->SetAttribute("value", packed && key < kLastReferenceNutrientKey
                                           ? static_cast<double>(PackNutrientValue(value))
                                           : value);
        node.AddChild(std::move(element));
        // Called for each key that was written, after its element is in place, packed or not.
        NoteUserNutrient(key);
    }
    return true;
}

bool CXMLRecipe::WriteYieldAdjustments(CXMLDataNode& node, CRecipe& recipe)
{
    // A recipe that does not validate writes no adjustments at all.
    if (!recipe.Validate())
        return false;
    struct SKind
    {
        int type;
        const char* name;
    };
    // The names must stay those that ReadYieldAdjustment compares with. It lowers the file's text
    // first, so a name with a capital letter here would still be read, but one with another
    // spelling would not.
    constexpr SKind kKinds[] = {
        {CYield::kFat, "fat"}, {CYield::kMoisture, "moisture"}, {CYield::kProcessing, "processing"}};
    for (const SKind& kind : kKinds) {
        const CYield* yield = recipe.GetYieldAdjustments().GetYield(kind.type);
        // An adjustment that is absent or switched off leaves no element, so the file lists the
        // ones in force.
        if (yield == nullptr || !yield->IsActive())
            continue;
        // The class travels as a word. A fat adjustment of class kAmountLost and value 5 gives
        // yieldType "fat", yieldAmount 5 and yieldOperation "loss", with the measure in yieldUnit.
        const char* operation = nullptr;
        if (yield->AdjustmentClass == CYield::kAmountLost)
            operation = "loss";
        else if (yield->AdjustmentClass == CYield::kTargetPercent)
            operation = "target";
        else
            return false;
        auto element = std::make_unique<CXMLDataNode>("YieldAdjustment");
        element->SetAttribute("yieldType", kind.name);
        element->SetAttribute("yieldAmount", yield->AdjustmentValue);
        element->SetAttribute("yieldUnit", yield->AdjustmentMeasure);
        element->SetAttribute("yieldOperation", operation);
        node.AddChild(std::move(element));
    }
    return true;
}

bool CXMLRecipe::WriteHACCPData(CXMLDataNode& node, CRecipe& recipe)
{
    _ConnectionPtr connection;
    std::string error;
    // The names come from the database's tree, so without a connection or a loaded tree nothing
    // can be written. No "HACCPData" is added then; an empty one would tell the reader that the
    // recipe has no points.
    if (!GetConnection(connection) ||
        !vdk::LoadPrimaryRecipeHACCPs(connection, RecipeHACCPTypes(), error, nullptr))
        return false;
    const std::vector<CHACCPInfo>& tree = vdk::GetHACCPTree();
    auto data = std::make_unique<CXMLDataNode>("HACCPData");
    const CSelectedHACCPsList& selected = recipe.GetSelectedHACCPsList();
    for (int i = 0; i < selected.GetCount(); ++i) {
        // From the selected entry up to its top-most ancestor; a key missing
        // at any level drops the chain.
        std::unique_ptr<CXMLDataNode> chain;
        int key = selected.GetAt(i);
        bool complete = false;
        // The bound ends the climb even if parent keys lead round in a circle. A chain may hold 64
        // entries; if the top is not reached by then, complete stays false and the chain is
        // dropped.
        for (int depth = 0; depth < 64; ++depth) {
            CHACCPInfo info;
            if (!vdk::FindHACCPInfo(key, tree, info))
                break;
            auto element = std::make_unique<CXMLDataNode>("HACCP");
            // The chain is built from the bottom up, each ancestor wrapped round what exists so
            // far. For entry 7 with parent 3, where 3 is at the top, the element for 7 is made
            // first and then placed inside the one for 3.
            element->SetAttribute("HACCPString", info.GetName());
            element->AddChild(std::move(chain));
            chain = std::move(element);
            // A parent key of -1 marks a top entry. Only there is the chain complete, since the
            // reader starts matching at the top level of its tree.
            if (info.GetParentKey() == -1) {
                complete = true;
                break;
            }
            key = info.GetParentKey();
        }
        if (complete)
            data->AddChild(std::move(chain));
    }
    // Added even when it is empty, because ReadHACCPData takes an empty element as "no points" and
    // clears the list.
    node.AddChild(std::move(data));
    return true;
}

// Goes through the fixed list of nutrients that can carry a claim and writes those where one is
// chosen, so an absent entry means no claim.
void CXMLRecipe::WriteClaims(CXMLDataNode& node, CRecipe& recipe)
{
    auto data = std::make_unique<CXMLDataNode>("NCCData");
    for (int i = 0; i < kClaimNutrientCount; ++i) {
        const int key = GetClaimNutrientKey(i);
        CNutrientContentClaimItem claim;
        recipe.GetClaimItem(key, claim);
        if (claim.GetContentClaimId() == 0)
            continue;
        // An amount equal to that of the reference recipe is written as -1, meaning that it is not
        // overridden. With a reference value of 50, a claim amount of 50 gives -1 and one of 55
        // gives 55. ReadClaim passes the -1 on unchanged.
        double value = claim.GetReferenceAmount();
        if (value == recipe.GetClaimReferenceValue(key))
            value = -1;
        auto entry = std::make_unique<CXMLDataNode>("NCCEntry");
        entry->SetAttribute("nutrientId", key);
        entry->SetAttribute("claimId", claim.GetContentClaimId());
        entry->SetAttribute("selected", claim.GetShowClaim());
        entry->SetAttribute("override", value);
        data->AddChild(std::move(entry));
    }
    node.AddChild(std::move(data));
}

void CXMLRecipe::WriteRecipeItems(CXMLDataNode& node, CRecipe& recipe)
{
    for (int i = 0; i < recipe.GetFoodlistItemCount(); ++i) {
        CFoodlistItem& item = *recipe.GetFoodlistItem(i);
        auto element = std::make_unique<CXMLDataNode>("RecipeItem");
        // The food is found by its key; the name is there so that the reader can say which item it
        // dropped.
        element->SetAttribute("ItemName", item.GetNameOfKind(0));
        element->SetAttribute("itemKey", item.GetKey());
        element->SetAttribute("itemYieldKey", item.GetYieldKey());
        const CMeasuredQuantity amount = item.GetAmount();
        element->SetAttribute("itemQuantity", amount.GetQuantity().GetValue());
        element->SetAttribute("itemMeasureKey", amount.GetMeasureKey());
        // The text of the quantity goes in only when there is one, beside the number, which is
        // written in either case.
        if (amount.GetQuantity().HasText() && !amount.GetQuantityText().empty())
            element->SetAttribute("itemQuantityText", amount.GetQuantityText());
        element->SetAttribute("itemUlvoCode", item.GetUlvoCode());
        element->SetAttribute("itemDataType", item.GetItemDataType());
        element->SetAttribute("itemDisplayOrder", item.GetDisplayOrder());
        element->SetAttribute("itemIngrStmtStyle", item.GetIngredientStatementStyle());
        element->SetAttribute("itemMemo", item.GetNote());
        node.AddChild(std::move(element));
    }
}

// ---- reading ----

bool CXMLRecipe::ReadNode(CXMLDataNode& node, CBaseFood& item, std::string& log)
{
    CRecipe* recipe = ToRecipe(&item);
    // The common part is read first, and its failure ends the read before any of the recipe's own
    // data is touched.
    if (recipe == nullptr || !CXMLBaseFood::ReadNode(node, item, log))
        return false;
    _ConnectionPtr connection;
    const bool connected = GetConnection(connection);
    if (connected) {
        // Starts empty and replaces the recipe's statements as a whole, so texts from before the
        // import do not linger in a language the file leaves out. Without a connection this block
        // is skipped and the statements stay as they are.
        CAllergenStatementInfo statements;
        // FindNextChild is given only a name, so the place in the search is kept by the node
        // itself. Do not start another search on the same node inside such a loop.
        for (CXMLDataNode* child = node.FindFirstChild("AllergenStmt"); child != nullptr;
             child = node.FindNextChild("AllergenStmt")) {
            int language = -1;
            std::string text;
            child->GetAttribute("languageEnum", language);
            child->GetAttribute("AllergenStmtText", text);
            statements.SetAllergenStatement(text, language);
            // A file that says whose each sentence is is taken at its word;
            // one that does not leaves them not known, judged by their text.
            const auto origin = [child](const char* attribute) {
                // The result of GetAttribute matters as much as the value: a missing attribute
                // must not be mistaken for a false one, which would declare the sentence the
                // program's.
                bool typed = false;
                if (!child->GetAttribute(attribute, typed))
                    return CASData::kOriginUnknown;
                return typed ? CASData::kTypedText : CASData::kProgramsText;
            };
            statements.SetOrigins(language, origin("userAdded"), origin("additionalUserAdded"));
        }
        recipe->SetAllergenStatementInfo(statements);
    }
    // Must run before the yield adjustments are read, because ReadYieldAdjustment checks whether
    // the recipe has a stored value of moisture or fat.
    for (CXMLDataNode* value = node.FindFirstChild("nutrientData"); value != nullptr;
         value = node.FindNextChild("nutrientData"))
        ReadNutrientData(*value, *recipe);

    // One variable serves several attributes in turn. Each setter runs only if its attribute was
    // found, so a value read earlier cannot slip into another setting, and an absent attribute
    // leaves the recipe's setting alone.
    bool flag = false;
    if (node.GetAttribute("useStaticIngrStmt", flag))
        recipe->SetUseStaticIngredientStatement(flag);
    std::string statementFoods;
    const bool foodsGiven = node.GetAttribute("ingrStmtFoods", statementFoods);
    // Set even when the attribute is absent, so that foods noted in an existing recipe are not
    // carried over to the statements just read. Whether it was present is kept in foodsGiven for
    // the step after the items.
    recipe->SetStatementFoodsText(statementFoods);
    if (node.GetAttribute("useStaticAllergenStmt", flag))
        recipe->SetUseStaticAllergenStatement(flag);
    if (node.GetAttribute("useStaticAdditionalAllergenStmt", flag))
        recipe->SetUseStaticAdditionalAllergenStatement(flag);
    if (node.GetAttribute("HasSpecialProcessing", flag))
        recipe->SetHasSpecialProcessing(flag);

    int number = 0;
    if (node.GetAttribute("ReferenceAmtRecipeKey", number)) {
        recipe->SetReferenceAmtRecipeKey(number);
        std::string error;
        // A reference recipe that cannot be loaded does not stop the import. The user is told, the
        // key goes back to -1, and the second load brings the claims in line with that key.
        if (!recipe->GetNutrientContentClaims().LoadReferenceRecipe(connection, error, nullptr)) {
            // The fixed text takes 42 characters and the longest 32-bit number 11, so with the
            // closing zero 54 of the 64 are used at most.
            char text[64];
            std::snprintf(text, sizeof text, "Failed to load reference recipe with key: %d", number);
            GetApplicationServices().ShowMessage(text);
            recipe->SetReferenceAmtRecipeKey(-1);
            recipe->GetNutrientContentClaims().LoadReferenceRecipe(connection, error, nullptr);
        }
    }
    if (node.GetAttribute("HACCPHeadingLevel", number))
        recipe->SetHACCPHeadingLevel(number);
    // A null connection tells ReadHACCPData that the tree cannot be had, which matters only if the
    // element holds points.
    if (CXMLDataNode* points = node.FindFirstChild("HACCPData"))
        ReadHACCPData(*points, *recipe, connected ? connection : nullptr, log);
    std::string text;
    if (node.GetAttribute("PreparationTime", text))
        recipe->SetPreparationTime(text);
    if (node.GetAttribute("CookTime", text))
        recipe->SetCookTime(text);
    if (node.GetAttribute("CookTemperature", text))
        recipe->SetCookTemperature(text);
    if (node.GetAttribute("CookMethod", text))
        recipe->SetCookMethod(text);
    if (node.GetAttribute("PanSize", text))
        recipe->SetPanSize(text);
    if (CXMLDataNode* instructions = node.FindFirstChild("PreparationInstructions"))
        recipe->SetPreparationInstructions(instructions->GetText());

    for (CXMLDataNode* adjustment = node.FindFirstChild("YieldAdjustment"); adjustment != nullptr;
         adjustment = node.FindNextChild("YieldAdjustment")) {
        // Any code but 0 ends the read, be it a malformed adjustment or the user's choice to keep
        // the override. CreateObject then discards a recipe it had made.
        if (ReadYieldAdjustment(*adjustment, *recipe, log) != 0) {
            log += "Bad yield adjustment data";
            return false;
        }
    }
    if (CXMLDataNode* claims = node.FindFirstChild("NCCData")) {
        for (CXMLDataNode* entry = claims->FindFirstChild("NCCEntry"); entry != nullptr;
             entry = claims->FindNextChild("NCCEntry"))
            ReadClaim(*entry, *recipe);
    }
    // An item that cannot be used is noted in the log by ReadRecipeItem, and the loop goes on with
    // the next.
    for (CXMLDataNode* element = node.FindFirstChild("RecipeItem"); element != nullptr;
         element = node.FindNextChild("RecipeItem"))
        ReadRecipeItem(*element, *recipe, log);
    // A file that does not say which foods its typed statements were written
    // for (one of an older version) gives them for the foods it gives: the
    // label marks them once those change here.
    if (!foodsGiven && recipe->GetUseStaticIngredientStatement()) {
        // Has to come after the loop over the recipe items: the current foods are those of the
        // items just added, and taken earlier the list would lack them.
        const std::vector<std::string> foods = recipe->GetCurrentStatementFoods();
        for (int language = 1; language <= 3; ++language)
            if (recipe->IsUsersIngredientStatement(language))
                recipe->SetStatementFoods(language, foods);
    }

    // Checked last, when all sections are in, since it judges the recipe as a whole.
    if (recipe->Validate())
        return true;
    log += recipe->GetErrorText();
    return false;
}

void CXMLRecipe::ReadHACCPData(const CXMLDataNode& data, CRecipe& recipe, const _ConnectionPtr& connection,
                               std::string& log)
{
    // An empty list needs no tree: the file's recipe has no points.
    CLongVector keys;
    const bool anyPoint = std::any_of(data.Children().begin(), data.Children().end(),
                                      [](const auto& child) { return child->GetName() == "HACCP"; });
    if (!anyPoint) {
        // Replaces the list with an empty one, which also removes points an existing recipe had.
        recipe.GetSelectedHACCPsList().SetKeys(keys);
        return;
    }
    std::string error;
    // Here the recipe's own list is left as it is and the import continues; only the log tells of
    // the points.
    if (connection == nullptr ||
        !vdk::LoadPrimaryRecipeHACCPs(connection, RecipeHACCPTypes(), error, nullptr)) {
        log += "The recipe's HACCP points were not imported: the database's HACCP list cannot be read. ";
        return;
    }
    std::vector<std::string> missing;
    for (const auto& child : data.Children())
        if (child->GetName() == "HACCP")
            ReadHACCPChain(*child, &vdk::GetHACCPTree(), std::string(), keys, missing);
    // The matched points are taken even if others were not found, and they replace the earlier
    // list instead of adding to it.
    recipe.GetSelectedHACCPsList().SetKeys(keys);
    for (const std::string& path : missing)
        log += "The HACCP point \"" + path +
               "\" is not in this database; it was not imported (HACCP points are added in Database › "
               "Modify › HACCP). ";
}

// The result goes straight to ReadNode, where 0 means carry on and any other value refuses the
// whole recipe.
int CXMLRecipe::ReadYieldAdjustment(CXMLDataNode& element, CRecipe& recipe, std::string& log)
{
    std::string name;
    double amount = 0;
    int unit = 0;
    std::string operation;
    // All four attributes are required; there is no default to fall back on for any of them.
    if (!element.GetAttribute("yieldType", name) || !element.GetAttribute("yieldAmount", amount) ||
        !element.GetAttribute("yieldUnit", unit) || !element.GetAttribute("yieldOperation", operation))
        return CYield::kStatusInvalid;
    name = Lower(name);
    // An unknown word becomes kNone and is not refused here; SetAdjustment is given it and its
    // answer decides. The same holds for the operation below.
    const int kind = name == "moisture"     ? CYield::kMoisture
                     : name == "fat"        ? CYield::kFat
                     : name == "processing" ? CYield::kProcessing
                                            : CYield::kNone;
    // A unit of 0 is read as percent.
    if (unit == 0)
        unit = CYield::kPercentMeasure;
    operation = Lower(operation);
    const int adjustmentClass = operation == "loss"     ? CYield::kAmountLost
                                : operation == "target" ? CYield::kTargetPercent
                                                        : CYield::kNone;

    // An adjustment of moisture or fat does nothing while the recipe keeps its
    // own value of that nutrient.
    const int overridden = kind == CYield::kMoisture ? kMoistureKey : kind == CYield::kFat ? kFatKey : -1;
    // A stored zero counts as an override too, hence >= 0. For processing, or an unknown kind,
    // overridden is -1 and the question does not arise.
    if (overridden != -1 && StoredValue(recipe, overridden) >= 0) {
        const std::string nutrient = vdk::GetNutrientInfo(overridden).GetName();
        std::string question =
            "The value for \"" + nutrient +
            "\" has also been overridden, the yield adjustment will not have any effect.\n\n"
            "Choose Ok to clear the override value and proceed.\nTo edit the override value "
            "choose Cancel and go to Recipe->Edit Recipe->Nutrients. ";
        // With no question installed the answer is kSkipAdjustment, so an import without anyone to
        // ask keeps the recipe's own value and does not stop.
        const int answer = Question() ? Question()(question) : kSkipAdjustment;
        if (answer == kSkipAdjustment) {
            log += "The " + name + " yield adjustment was not imported: the recipe keeps its own value of " +
                   nutrient + ". ";
            // Skipping counts as success, so the remaining adjustments and the rest of the recipe
            // are still read.
            return 0;
        }
        if (answer == kKeepOverride)
            return 3;
        // Reached for kClearOverride and for any answer other than the two tested above. The
        // stored value has to go, or the adjustment set next would have no effect.
        recipe.RemoveNutrientValue(overridden);
    }
    return recipe.GetYieldAdjustments().SetAdjustment(kind, adjustmentClass, amount, unit);
}

void CXMLRecipe::ReadClaim(CXMLDataNode& element, CRecipe& recipe)
{
    int key = 0;
    int claim = 0;
    bool selected = false;
    double value = 0;
    // An entry that lacks one of its four attributes is passed over without a note, before
    // anything in the claims has been changed.
    if (!element.GetAttribute("nutrientId", key) || !element.GetAttribute("claimId", claim) ||
        !element.GetAttribute("selected", selected) || !element.GetAttribute("override", value))
        return;
    CNutrientContentClaims& claims = recipe.GetNutrientContentClaims();
    claims.SetContentClaimId(key, claim);
    claims.SetShowClaim(key, selected);
    claims.SetReferenceAmount(key, value);
}

void CXMLRecipe::ReadRecipeItem(CXMLDataNode& element, CRecipe& recipe, std::string& log)
{
    // The item stays outside the recipe until it has passed Validate, so a rejected one leaves no
    // trace there.
    std::unique_ptr<CFoodlistItem> item = recipe.CreateNewFoodlistItem();
    if (!item) {
        NoteDropped(log, "a recipe item that could not be made");
        return;
    }
    int number = 0;
    std::string text;
    if (element.GetAttribute("itemKey", number))
        item->SetKey(number);
    if (element.GetAttribute("itemYieldKey", number))
        item->SetYieldKey(number);
    if (element.GetAttribute("ItemName", text))
        item->SetName(text);
    // Unlike the other values, the amount is set even if its attributes are absent; quantity and
    // measure are then both -1.
    double quantity = -1;
    int measureKey = -1;
    element.GetAttribute("itemQuantity", quantity);
    element.GetAttribute("itemMeasureKey", measureKey);
    item->SetAmount(CMeasuredQuantity(quantity, measureKey));
    // The text belongs to the amount and so is set after it.
    if (element.GetAttribute("itemQuantityText", text))
        item->SetAmountQuantityText(text);
    if (element.GetAttribute("itemUlvoCode", number))
        item->SetUlvoCode(number);
    if (element.GetAttribute("itemDataType", number))
        item->SetItemDataType(number);
    if (element.GetAttribute("itemDisplayOrder", number))
        item->SetDisplayOrder(number);
    if (element.GetAttribute("itemIngrStmtStyle", number))
        item->SetIngredientStatementStyle(number);
    if (element.GetAttribute("itemMemo", text))
        item->SetNote(text);
    if (!item->Validate()) {
        // The name is taken from the element and not from the item, so the log shows what the file
        // says.
        NoteDropped(log, "recipe item \"" + element.GetAttribute("ItemName") + "\" (food " +
                             std::to_string(item->GetKey()) + ")");
        return;
    }
    recipe.AddFoodlistItem(item, CFoodlist::kAppend, -1);
}
