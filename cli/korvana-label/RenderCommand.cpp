// korvana-label render: the nutrition-facts panel of a label, built by the
// label model and the generator the factory chooses, written as a PNG picture,
// a PDF page, its texts line by line or its nutrient rows.
//
// The label comes from a fixture (a JSON description, see kRenderUsage) or
// from a database (a stored label, or a recipe shown through the label proxy).
// The label model always works over a database: a fixture without --database
// gets a private one holding the shipped reference data (display rules,
// nutrients, measures), made in a temporary folder and gone afterwards.

#include "cli/korvana-label/LabelFixture.h"
#include "cli/korvana-label/LabelToolCommand.h"
#include "cli/korvana-label/PageOutput.h"
#include "cli/korvana-label/ToolOutput.h"
#include "database/DatabaseBuilder.h"
#include "database/ToolDatabase.h"
#include "database/ToolEndSignals.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/Ingredient.h"
#include "foodmodel/Recipe.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/persist/DuplicateChecks.h"
#include "foundation/text/DisplayText.h"
#include "foundation/text/StringHelpers.h"
#include "foundation/types/Codes.h"
#include "labelgen/core/LabelGeneratorChoice.h"
#include "labelgen/core/LabelGeneratorFactory.h"
#include "labelgen/core/LabelProxy.h"
#include "labelgen/core/NutritionFactsPanel.h"
#include "labelgen/core/PanelCaptions.h"
#include "labelgen/core/PanelTexts.h"
#include "labelgen/core/PanelValues.h"
#include "labelmodel/label/Label.h"
#include "labelmodel/options/DisplayRuleLoading.h"
#include "labelmodel/options/DisplayRules.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelmodel/statements/AllergenStatementCheck.h"
#include "labelmodel/statements/IngredientStatement.h"
#include "platform/ado/ConnectionString.h"
#include "platform/gdi/GdiObject.h"
#include "platform/win/TextConversion.h"
#include "refdata/lookups/MeasureMap.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/lookups/SharedLists.h"
#include "refdata/lookups/StartupTables.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace korvana::label {

// The limits named in this text are enforced elsewhere and must be changed together with it: 72 to
// 2400 dots per inch in RunRenderCommand, the title size and panel width in CheckPanelSizeOption
// and CheckStoredPanelSizeOptions, and the 40 inches in kMaxPanelInches.
const char kRenderUsage[] =
    "Usage: korvana-label render FIXTURE.json [--database DB] [OUTPUT...]\n"
    "       korvana-label render --database DB (--label KEY | --recipe KEY) [OUTPUT...]\n"
    "  Builds a label's nutrition-facts panel through the label model and the panel generator of\n"
    "  its kind, and writes it. OUTPUT is one or more of:\n"
    "  --png OUT    a PNG picture of the panel at --dpi dots per inch (default 300, 72 to 2400)\n"
    "  --pdf OUT    a PDF file of one page the size of the panel, its texts kept as text\n"
    "  --text       the panel's texts as drawn, one line per visual line; texts that share a line\n"
    "               are joined left to right by a tab\n"
    "  --rows       one line per nutrient line the panel prints, for the first item, five columns\n"
    "               joined by tabs: nutrient key, name as shown, amount per serving before rounding,\n"
    "               the amount as the panel prints it (with its unit), %DV as shown (empty when\n"
    "               none); where the panel prints a line's %DV alone (a US or Canadian vitamin or\n"
    "               mineral), the amount column holds the amount the %DV is worked out from, not\n"
    "               rounded: the panel does not print it\n"
    "  --statements the first item's ingredient statement and allergen statement as the label\n"
    "               shows them, for each label language: the ingredient statement on one line,\n"
    "               then the allergen statement on the next (left out when the item declares no\n"
    "               allergen)\n"
    "  --check      checks what the panel says and where it says it, each fault written to the\n"
    "               error output under its kind, and the exit code is 1:\n"
    "               layout: at --dpi no two texts overlap, no rule runs through a text, every text\n"
    "                 lies inside the frame at the panel's width with its padding, every rule is\n"
    "                 at least one pixel\n"
    "               text: no serving caption is printed without its value\n"
    "               value: no line is printed without a value (the no-data text) or as the sum of\n"
    "                 the other foods while a food lacks the value, no %DV is printed as the\n"
    "                 no-data text for want of what works it out (protein's quality score), and\n"
    "                 the panel declares at least one nutrient; the foods are named; no lines\n"
    "                 contradict each other (an amount of 0 beside a %DV above 0, a supplement\n"
    "                 amount that works out to another %DV than the one beside it, a part such\n"
    "                 as calories from fat, saturated fat or sugars above its whole)\n"
    "               statement: each language's ingredient statement is the user's text of that\n"
    "                 language, or names only foods that give their own name in it; each\n"
    "                 allergen statement, whoever wrote it, is in its own language and names\n"
    "                 every allergen the recipe declares, and none is a shipped food's that\n"
    "                 nobody decided (its make-up unstated, it keeps all thirteen)\n"
    "               With --png or --pdf, a panel that fails the check is not written (an existing\n"
    "               file is left as it was).\n"
    "  --page       the whole label page instead of the panel, as the label view prints it on US\n"
    "               Letter (title, date, panel, statements, notes, pictures, bar code at the\n"
    "               label's page layout, its kind's default layout when it has none): --png the\n"
    "               page as the view shows it, --pdf the printed page, --text each object's kind\n"
    "               in brackets and its text, top to bottom; --check (page:) fails objects that\n"
    "               overlap, text outside its frame, objects off the printable page (a panel wider\n"
    "               than the page, such as a bilingual tabular one, runs past its edge) and the\n"
    "               panel's own faults (its check at the 720 dots per inch of its picture), and\n"
    "               makes the value and statement checks above; unlike the panel, a page that\n"
    "               fails its check is still written with --png or --pdf, so that its picture\n"
    "               shows the faults\n"
    "  The panel has a margin of 1/16 inch round its frame in the picture and on the page.\n"
    "  A panel larger than 40 by 40 inches, or one whose width cannot hold its format's\n"
    "  columns and margins, is refused.\n"
    "\n"
    "  --database DB  the database to read: an SQLite file, a connection string\n"
    "               (\"Provider=...;...\"), or with --provider postgresql the name of a database on\n"
    "               a PostgreSQL server ([--server HOST[:PORT]] [--port PORT] [--user USER]; a\n"
    "               password comes from PGPASSWORD or ~/.pgpass), as tools/korvana-db names them\n"
    "  --label KEY    the stored label of the key\n"
    "  --recipe KEY   the stored recipe of the key, shown as a label (with its own label options)\n"
    "\n"
    "FIXTURE.json describes a label (codes as the label model numbers them):\n"
    "  {\"country\": 0, \"labelType\": 1, \"elementType\": 0, \"styleFormat\": 0, \"languages\": [1, 3],\n"
    "   \"options\": {\"500\": \"1\", \"1002/17\": \"1\"}, \"items\": [ITEM, ...]}\n"
    "  country      0 United States, 1 Canada, 3 Mexico (default 0)\n"
    "  labelType    1 standard adult, 2 children 1 to 4 years, 3 infants, 4 children combined,\n"
    "               5 aggregate, 6 dual, 7 supplement facts, 8 supplement dual recommendation,\n"
    "               9 supplement aggregate, 10 supplement split, 11 supplement linear (default 1)\n"
    "  elementType  0 standard, 1 tabular, 2 linear (default 0)\n"
    "  styleFormat  0 full, 1 simplified (default 0)\n"
    "  languages    the primary and, for a bilingual label, the secondary language: 1 English,\n"
    "               2 French, 3 Spanish, as the label settings offer them (the United States 1\n"
    "               and 3, Canada 1 and 2, Mexico 3 and 1; alone or both in either order;\n"
    "               default: the country's primary language alone)\n"
    "  options      option key -> value text as stored (\"1\"/\"0\" for a flag, a number, a text);\n"
    "               an option that concerns a nutrient may be written \"KEY/NUTRIENT\". Options are\n"
    "               set after the fields above, over the display defaults of a new label.\n"
    "  items        the foods the label shows, in order; an ITEM is either a food given by its\n"
    "               values:\n"
    "    {\"name\": \"oat bar\", \"nutrientsPer100g\": {\"0\": 410, \"17\": 14},\n"
    "     \"serving\": {\"grams\": 40, \"text\": \"1 bar\"}, \"servingsPerContainer\": \"6\"}\n"
    "               (nutrient keys as the program numbers them, 0 calories; amounts in the units\n"
    "               of the nutrient table, per 100 g; a nutrient left out is missing; the serving\n"
    "               text and the servings per container are printed in every language of the\n"
    "               label, or are given per language code, {\"1\": \"1 bar\", \"2\": \"1 barre\"},\n"
    "               for exactly the label's languages), or, with --database, a recipe of the\n"
    "               database's foods:\n"
    "    {\"name\": \"apple crumble\", \"recipe\": {\"items\": [{\"food\": 1001, \"grams\": 50},\n"
    "     {\"food\": 9003, \"amount\": 1, \"measure\": \"cup slices\"}], \"servings\": 4,\n"
    "     \"yieldAdjustments\": [{\"type\": 2, \"class\": 0, \"value\": 10, \"measure\": -2}]},\n"
    "     \"serving\": {\"text\": \"1 cup\"}, \"servingsPerContainer\": \"4\"}\n"
    "               where food is the food's maker code, measure one of the food's measures by\n"
    "               name, servings the number of servings the recipe makes, and each yield\n"
    "               adjustment (optional) is given as the recipe stores it: type 0 moisture,\n"
    "               1 fat, 2 processing; class 0 an amount lost, 1 the target percentage of the\n"
    "               finished recipe; the value; measure -2 for a percentage, else the key of the\n"
    "               measure the amount is in; the serving text and the servings per container\n"
    "               (optional) as for a food, the serving's weight being the recipe's.\n"
    "  supplement   (supplement labels only) the supplement elements in panel order, each\n"
    "               {\"kind\": 1, \"nutrient\": 37}: kind 1 a nutrient with a daily value, 2 another\n"
    "               dietary ingredient, 256 an other ingredient of the older layout (default kind 1);\n"
    "               their amounts are the items' values of the nutrient\n"
    "  declared     the voluntary nutrients the label declares, as the label settings choose\n"
    "               them: a list of nutrient keys (e.g. [30, 31, 61], thiamin, riboflavin and\n"
    "               zinc); a key the label's table has no voluntary row for is refused\n"
    "  A label has at most 500 items, and no more than its kind shows (a dual 2, an aggregate\n"
    "  500, every other kind 1); a text at most 500 characters, without control characters and\n"
    "  with only characters the label font can draw; a member may not be given twice in one\n"
    "  object. Option 3036 (title size) takes 6 to 72 points, 506 \"0\" or \"1\", 507 (panel\n"
    "  width) 1 to 24 inches.\n"
    "\n"
    "Exit status:\n"
    "  0  done\n"
    "  1  --check found a fault in the panel or the page (each is named on the error output)\n"
    "  2  the command line is wrong\n"
    "  3  the label was refused: the input describes what a label cannot print (a kind a country\n"
    "     does not have, more items than the kind shows, a value out of range, a stored item\n"
    "     without data, a key no item holds or one of another kind); the message names the field\n"
    "  4  a file, the database or the label fonts could not be read or written\n";

namespace {

// In the panel's layout units. The panel's rectangle starts at this offset both ways, and WritePng
// and WritePdf add it once more on the right and at the bottom, which makes the margin equal all
// round.
constexpr int kMargin = kUnitsPerInch / 16;
// The largest panel a package could carry, each way.
constexpr int kMaxPanelInches = 40;

// The command line once RunRenderCommand has read it. An empty string or optional means "not
// given"; that works because an option that takes a value refuses an empty one. When parsing is
// over, exactly one of the fixture path, the label key and the recipe key is set.
struct RenderRequest
{
    std::string fixturePath;
    std::string database;
    std::string provider;
    std::string server;
    std::string port;
    std::string user;
    std::optional<int> labelKey;
    std::optional<int> recipeKey;
    std::string png;
    std::string pdf;
    // The resolution of the PNG, and for the panel alone also the one its layout is checked at.
    // The PDF takes no notice of it.
    int dpi = 300;
    bool check = false;
    bool text = false;
    bool rows = false;
    bool statements = false;
    bool page = false;
};

// The connection string of --database and its companions, as korvana-db
// reads them; empty with the reason in error when they do not fit together,
// or (unreadable set) when the database file is not there.
std::string ConnectionStringOf(const RenderRequest& request, std::string& error, bool& unreadable)
{
    // Cleared first, so that the caller can trust it on every path: it is set only where the
    // SQLite file is missing.
    unreadable = false;
    const std::string& target = request.database;
    if (db::IsConnectionString(target)) {
        // The companions are refused rather than merged, since they could contradict what the
        // string already says.
        if (!request.provider.empty() || !request.server.empty() || !request.port.empty() ||
            !request.user.empty()) {
            error = "a connection string already says everything; leave out --provider, --server, --port "
                    "and --user";
            return {};
        }
        // Read here just to find out whether it can be understood. The string goes back to the
        // caller as it was typed.
        if (const db::WrittenConnection written = db::ReadWrittenConnectionString(target);
            !written.problem.empty()) {
            error = written.problem;
            return {};
        }
        return target;
    }
    if (request.provider == "postgresql" || request.provider == "postgres") {
        // Parts that were not given are left out altogether instead of being passed on empty. With
        // --server db1 and --port 5432 for a database named foods, the parts are Provider, Server,
        // Port and Database, without a User ID.
        std::vector<std::pair<std::wstring, std::wstring>> parts{{L"Provider", L"PostgreSQL"}};
        if (!request.server.empty())
            parts.emplace_back(L"Server", win::Utf8ToWide(request.server));
        if (!request.port.empty())
            parts.emplace_back(L"Port", win::Utf8ToWide(request.port));
        if (!request.user.empty())
            parts.emplace_back(L"User ID", win::Utf8ToWide(request.user));
        parts.emplace_back(L"Database", win::Utf8ToWide(target));
        std::string composed = win::WideToUtf8(ado::ConnectionString::Compose(parts));
        // The composed string goes through the same reader as a typed one, so a value it cannot
        // take, such as a bad port, is reported before anything is opened.
        if (const db::WrittenConnection written = db::ReadWrittenConnectionString(composed);
            !written.problem.empty()) {
            error = written.problem;
            return {};
        }
        return composed;
    }
    // No provider at all counts as sqlite, so from here on the target is a file name.
    if (!request.provider.empty() && request.provider != "sqlite") {
        error = "unknown provider \"" + request.provider + "\" (sqlite or postgresql)";
        return {};
    }
    if (!request.server.empty() || !request.port.empty() || !request.user.empty()) {
        error = "--server, --port and --user belong to --provider postgresql";
        return {};
    }
    // Tested here to name the missing file plainly. The unreadable flag makes the caller answer
    // with the exit code of a failure instead of that of a wrong command line.
    if (!QFileInfo::exists(QString::fromStdString(target))) {
        error = "cannot open the database " + target + ": the file does not exist";
        unreadable = true;
        return {};
    }
    return win::WideToUtf8(ado::ConnectionString::Compose(
        {{L"Provider", L"SQLite"}, {L"Data Source", win::Utf8ToWide(target)}}));
}

// A private database of the shipped reference data, for fixtures that name
// no database.
_ConnectionPtr MakeReferenceDatabase(const QTemporaryDir& folder, std::string& error)
{
    // Failures of any step end in one of the handlers below, which give the reason in error; the
    // caller sees a null connection.
    try {
        const std::filesystem::path data = db::DataDirectory();
        const std::string script = db::ReadTextFile(data / "schema.sql");
        // The catalogue comes from the same script that makes the tables, so the loader's idea of
        // the columns cannot drift from the database it fills.
        const db::SchemaCatalogue schema = db::SchemaCatalogue::FromScript(script);
        _ConnectionPtr connection = ado::Connection::Create();
        connection->Open(
            ado::ConnectionString::Compose({{L"Provider", L"SQLite"},
                                            {L"Data Source", folder.filePath("reference.db").toStdWString()},
                                            {L"Mode", L"Create"}}));
        // Tables and data go in as one transaction. Without it SQLite would commit after every
        // statement, which is far slower for a load of many rows.
        connection->BeginTrans();
        connection->ExecuteScript(win::Utf8ToWide(script));
        db::LoadReferenceData(connection, schema, data / "refdata", {});
        connection->CommitTrans();
        return connection;
    } catch (const ado::ComError& e) {
        error = "cannot make the reference database: " + std::string(e.what());
    } catch (const std::exception& e) {
        error = std::string("cannot make the reference database: ") + e.what();
    }
    return nullptr;
}

// What the program reads at start-up and the label model needs: the
// database procedures, the application texts and display rules, nutrients
// and measures, and the model's kinds of labels, items and option classes.
bool LoadLabelModel(const _ConnectionPtr& connection, std::string& error)
{
    // Tables come first, then the services and kinds that work on them. RunRenderCommand makes or
    // loads a label only after this has answered true. On failure the loader's own reason is kept
    // behind a sentence that says which table was being read.
    CPersist::RegisterDatabaseProcedures();
    if (!vdk::LoadApplicationTexts(connection, error) || !vdk::LoadDisplayRules(connection, error)) {
        error = "cannot read the label display rules: " + error;
        return false;
    }
    if (!vdk::LoadNutrientInfoList(connection, error, nullptr)) {
        error = "cannot read the nutrients: " + error;
        return false;
    }
    if (!vdk::LoadMeasureInfoList(connection, error)) {
        error = "cannot read the measures: " + error;
        return false;
    }
    // The allergen groups, which the allergen statements list.
    if (!vdk::LoadStartupAllergenTree(connection, nullptr)) {
        // This loader hands back no reason, so the message is all there is to say.
        error = "cannot read the allergen groups";
        return false;
    }
    vdk::InstallMeasureServices();
    InstallLabelOptionMaker();
    InstallIngredientStatementBuilder();
    CLabelItemInterface::RegisterKinds();
    CLabel::RegisterKind();
    CLabelProxy::RegisterKind();
    return true;
}

// Sets one option of the fixture on the label's options: the key must be an
// option of the store, the nutrient (when given) the one the option concerns,
// the text a value of the option's type.
bool SetFixtureOption(CLabelOptionStore& options, const FixtureOption& option, std::string& error)
{
    // An option that has a fixture member of its own is refused here; otherwise the same setting
    // could be given twice with different values.
    if (const char* field = FixtureFieldOfOption(option.optionKey)) {
        error = option.field + ": " + std::to_string(option.optionKey) + " is set by \"" + field + "\"";
        return false;
    }
    // Type 0 means that the store does not know the key. Turning it down here also keeps 0 away
    // from the table of type names below.
    const int dataType = GetStoreOptionDataType(option.optionKey);
    if (dataType == 0) {
        error = option.field + ": " + std::to_string(option.optionKey) +
                " is not an option key of the label model";
        return false;
    }
    // An option may have no display rule. It then counts as concerning the whole label (-1) and
    // has no list of choices.
    const CLabelDisplayOption* display = GetAllDisplayRules().FindDisplayOption(option.optionKey);
    const int nutrientKey = display != nullptr ? display->GetNutrientKey() : -1;
    // Compared only when the fixture wrote a nutrient. "1002/17" passes if the rule of 1002 names
    // nutrient 17; plain "1002" passes too and gets its nutrient from the rule.
    if (option.nutrientGiven && option.nutrientKey != nutrientKey) {
        error = option.field + ": option " + std::to_string(option.optionKey) +
                (nutrientKey < 0 ? " concerns the label as a whole; write it without a nutrient"
                                 : " concerns nutrient " + std::to_string(nutrientKey) + ", not " +
                                       std::to_string(option.nutrientKey));
        return false;
    }
    std::string problems;
    const std::unique_ptr<CLOInterface> value =
        CreateLabelOptionValue(option.optionKey, dataType, nutrientKey, option.text, &problems);
    // A value may come back together with complaints about its text, so both are looked at.
    if (!value || !problems.empty()) {
        // Indexed by the data type, so the order must follow the type codes, and a new type needs
        // its words here.
        static const char* const kTypes[] = {"",
                                             "an enumeration value (a whole number)",
                                             "a rounding choice (a whole number)",
                                             "a number",
                                             "a flag (\"0\" or \"1\")",
                                             "a whole number",
                                             "a text"};
        error = option.field + ": \"" + option.text + "\" is not " + kTypes[dataType];
        return false;
    }
    // The choices the rule offers, gathered for the check below. The list stays empty for an
    // option without a rule or without choices.
    std::vector<int> choices;
    for (int i = 0; display != nullptr && i < display->GetEnumCount(); ++i)
        if (const CLabelDisplayEnum* choice = display->GetEnumAt(i))
            choices.push_back(choice->GetEnumKey());
    if (!CheckFixtureOptionValue(option, choices, error))
        return false;
    // The variant is given the alternative of the option's type before GetValueBytes fills it. The
    // default branch serves the types kept as whole numbers: enumeration values, rounding choices
    // and plain whole numbers.
    CLOTypedValue typed;
    switch (dataType) {
    case kLODataTypeDouble:
        typed = 0.0;
        break;
    case kLODataTypeBoolean:
        typed = false;
        break;
    case kLODataTypeString:
        typed = std::string();
        break;
    default:
        typed = std::int32_t{0};
        break;
    }
    value->GetValueBytes(typed);
    options.SetOptionValue(GetRuleKeyOfOption(option.optionKey), option.optionKey, dataType, typed);
    return true;
}

// Declared ahead because MakeRecipeItem loads the foods of its lines through it.
std::unique_ptr<CBaseFoodInterface> LoadStored(const _ConnectionPtr& connection, int key, int dataType,
                                               const char* what, std::string& error);
// Why the stored item of the key is not what --label or --recipe asks for
// (none there, or one of another kind); empty when it is.
std::string DescribeOtherKind(const _ConnectionPtr& connection, int key, int dataType, const char* what);
std::string FormatUnrounded(double value);

// A food of the fixture given by its values: an ingredient whose nutrient list
// stands for 100 g, in a label item of its serving.
std::unique_ptr<CLabelItemInterface> MakeFoodItem(const FixtureItem& item, const std::vector<int>& languages,
                                                  std::string& error)
{
    // The caller must have seen that the item has a food; nothing is tested here.
    const FixtureFood& values = *item.food;
    std::unique_ptr<CBaseFoodInterface> food = CBaseFoodInterfaceFactory().CreateNew(CIngredient::kDataType);
    // This weight makes the amounts below mean "per 100 g". An oat bar with 410 calories per 100 g
    // and a serving of 40 g comes to 410 * 40 / 100 = 164 calories per serving.
    if (!food || !food->SetNutrientListWeight(100)) {
        error = item.field + ": cannot make the food";
        return nullptr;
    }
    food->SetName(item.name);
    for (const auto& [key, amount] : values.nutrientsPer100g) {
        // A key outside the nutrient table is refused by name instead of being stored where no
        // panel line would show it.
        if (!vdk::IsNutrientKey(key)) {
            error = item.field + ".nutrientsPer100g.\"" + std::to_string(key) +
                    "\": not a nutrient key of the "
                    "nutrient table";
            return nullptr;
        }
        food->SetNutrientValue(key, amount);
    }
    // Read before the food is moved into the label item: afterwards this pointer is empty.
    const CItemKey key = food->GetItemKey();
    auto labelItem =
        std::make_unique<CLabelItem>(key.GetKey(), key.GetYieldKey(), key.GetDataType(), std::move(food));
    labelItem->CreateLists();
    // The serving is the item's own: a food has no recipe settings to follow.
    labelItem->SetOverrideRecipeSettings(true);
    labelItem->SetAmount(CMeasuredQuantity(values.servingGrams, CLabelItemInterface::kGramMeasure));
    // Every language the label prints has its own texts, as the item's
    // properties give them a tab each.
    for (const int language : languages) {
        labelItem->SetServingSize(values.servingText.For(language), language);
        labelItem->SetServingsPerContainer(values.servingsPerContainer.For(language), language);
    }
    return labelItem;
}

// The key and data type of the database's food of a maker code; false when
// there is none.
bool FindMakerFood(const _ConnectionPtr& connection, int makerCode, int& key, int& dataType)
{
    // Where several foods carry the same maker code, the one with the lowest key is taken. The
    // code is bound as a parameter. A database error leaves as an exception, which MakeRecipeItem
    // catches.
    _RecordsetPtr rs = daxLayer::GetRecordsetPtr(connection,
                                                 L"SELECT PrimaryKey, Type FROM BaseFoodName WHERE UlvoCode "
                                                 L"= ? AND Type IN (1, 2) ORDER BY PrimaryKey",
                                                 ado::adLockReadOnly, {ado::Variant::FromI4(makerCode)});
    if (rs->GetEndOfFile())
        return false;
    // Both start at -1, and the last test accepts nothing but a key above 0, so a row without a
    // usable key counts as not found.
    long primaryKey = -1;
    long type = -1;
    daxLayer::GetField(rs, L"PrimaryKey", primaryKey, -1L);
    daxLayer::GetField(rs, L"Type", type, -1L);
    key = static_cast<int>(primaryKey);
    dataType = static_cast<int>(type);
    return key > 0;
}

// A measure of the measure table by its name or abbreviation; 0 when none.
int FindMeasureKey(const std::string& name)
{
    // The first match in table order wins, and upper and lower case do not matter. As 0 stands for
    // "none", the caller must not take it for a key.
    for (int i = 0; i < vdk::GetMeasureInfoCount(); ++i) {
        const CMeasureInfo measure = vdk::GetMeasureInfoAt(i);
        if (EqualsIgnoringCase(measure.GetName(), name) ||
            EqualsIgnoringCase(measure.GetAbbreviatedName(), name))
            return measure.GetKey();
    }
    return 0;
}

// A recipe of the fixture: the database's foods by maker code in grams or in
// one of their measures, so many counted servings, and the yield adjustments
// as the recipe stores them; shown in a label item of one serving.
std::unique_ptr<CLabelItemInterface> MakeRecipeItem(const FixtureItem& item, const LabelFixture& label,
                                                    const _ConnectionPtr& connection, std::string& error)
{
    const FixtureRecipe& fixture = *item.recipe;
    std::unique_ptr<CBaseFoodInterface> made = CBaseFoodInterfaceFactory().CreateNew(CRecipe::kDataType);
    std::unique_ptr<CRecipe> recipe(dynamic_cast<CRecipe*>(made.get()));
    if (!recipe || recipe->GetPropertyByYieldKey(1) == nullptr) {
        error = item.field + ".recipe: cannot make the recipe";
        return nullptr;
    }
    made.release();
    recipe->SetName(item.name);
    // As a new recipe of the program: none of the major allergens of its
    // own (it declares those of its foods), and label options of its
    // country, which its allergen statement follows.
    for (int allergen = 401; allergen <= 408; ++allergen)
        recipe->SetGroupFlag(allergen, false);
    // The recipe takes the options over. If none can be made for this country and label type, the
    // recipe simply goes on without them.
    if (std::unique_ptr<CLabelOptionStore> options = CreateLabelOption(label.country, label.labelType))
        recipe->SetLabelOption(options.release());
    for (const FixtureRecipeLine& line : fixture.lines) {
        int key = -1;
        int dataType = -1;
        // The lookup reports a database error by throwing, whereas LoadStored reports through its
        // text, so the two are handled apart. Either way the message starts with the field of the
        // line at fault.
        try {
            if (!FindMakerFood(connection, line.food, key, dataType)) {
                error = line.field + ".food: the database has no food of the maker code " +
                        std::to_string(line.food);
                return nullptr;
            }
        } catch (const ado::ComError& e) {
            error = line.field + ".food: cannot look the food up: " + e.what();
            return nullptr;
        }
        std::string loadError;
        std::unique_ptr<CBaseFoodInterface> food = LoadStored(connection, key, dataType, "food", loadError);
        if (!food) {
            error = line.field + ".food: " + loadError;
            return nullptr;
        }
        // A weight below 0 marks a line given by amount and measure. {"food": 1001, "grams": 50}
        // stays at 50 g, while {"food": 9003, "amount": 1, "measure": "cup slices"} goes into the
        // branch below and becomes 1 of that measure.
        CMeasuredQuantity amount(line.grams, CLabelItemInterface::kGramMeasure);
        if (line.grams < 0) {
            const int measureKey = FindMeasureKey(line.measure);
            if (measureKey == 0) {
                error =
                    line.field + ".measure: \"" + line.measure + "\" is not a measure of the measure table";
                return nullptr;
            }
            amount = CMeasuredQuantity(line.amount, measureKey);
            // Being in the measure table is not enough: the food itself must be able to convert
            // the measure. If it cannot, the message lists the measures it does have, so that the
            // fixture can be put right.
            if (!food->CanConvertAmount(amount)) {
                std::string known;
                if (const CBaseFoodProperty* own = food->GetCurrentProperty())
                    for (int m = 0; m < own->GetMeasureCount(); ++m)
                        known += std::string(known.empty() ? "" : ", ") + "\"" +
                                 vdk::GetMeasureInfo(own->GetMeasureAt(m).GetMeasureKey()).GetName() + "\"";
                error = line.field + ".measure: the food " + std::to_string(line.food) + " (" +
                        food->GetName() + ") has no measure \"" + line.measure + "\"" +
                        (known.empty() ? std::string(" (it has weights only)") : " (it has " + known + ")");
                return nullptr;
            }
        }
        // The food is moved into the item here, so every message that needs its name has to come
        // earlier.
        std::unique_ptr<CFoodlistItem> recipeItem = recipe->CreateFoodlistItem(std::move(food));
        if (!recipeItem) {
            error = line.field + ": cannot make the recipe's item";
            return nullptr;
        }
        recipeItem->SetAmount(amount);
        // Appending keeps the order of the fixture's lines.
        if (!recipe->AddFoodlistItem(recipeItem, CFoodlist::kAppend, -1)) {
            error = line.field + ": cannot add the food to the recipe";
            return nullptr;
        }
    }
    // Counted servings: the whole recipe divided among them.
    CBaseFoodProperty& yield = *recipe->GetPropertyByYieldKey(1);
    CBaseFoodMeasure serving;
    // A serving measure that is already there is taken out first, so that the fixture's number is
    // the one that counts.
    if (yield.FindMeasure(CRecipe::kServingMeasure, serving))
        yield.RemoveMeasure(serving);
    // The number of servings goes in as the amount: with 4, one serving is a quarter of the
    // finished recipe.
    if (!yield.AddMeasure(fixture.servings, CRecipe::kServingMeasure, -1, false, false)) {
        error = item.field + ".recipe.servings: cannot be set";
        return nullptr;
    }
    // Each adjustment is tried as it is set, and a code other than 0 means the recipe would not
    // store it. The message repeats the values so that the entry can be recognised.
    for (const FixtureYieldAdjustment& adjustment : fixture.yieldAdjustments) {
        const int code = recipe->SetYieldAdjustment(adjustment.type, adjustment.adjustmentClass,
                                                    adjustment.value, adjustment.measure, false);
        if (code != 0) {
            error = adjustment.field + ": not a yield adjustment the recipe can store (class " +
                    std::to_string(adjustment.adjustmentClass) + ", value " +
                    FormatUnrounded(adjustment.value) + ", measure " + std::to_string(adjustment.measure) +
                    ")";
            return nullptr;
        }
    }
    // Asked once they are all in place: adjustments that can be stored one by one may still ask
    // for something the recipe cannot reach together.
    if (!recipe->AreYieldAdjustmentsValid()) {
        error = item.field + ".recipe.yieldAdjustments: the recipe cannot meet them";
        return nullptr;
    }
    // Worked out after the last adjustment and before the recipe is handed to the label item, so
    // that the item starts from the finished yield.
    recipe->CalculateYieldLosses();
    const CItemKey key = recipe->GetItemKey();
    auto labelItem =
        std::make_unique<CLabelItem>(key.GetKey(), key.GetYieldKey(), key.GetDataType(), std::move(recipe));
    // Unlike MakeFoodItem, this sets no amount and does not override the recipe's settings: the
    // weight of a serving follows from the recipe.
    labelItem->CreateLists();
    // The item's own texts in every language the label prints, as for a food.
    for (const int language : LanguagesOfFixture(label)) {
        labelItem->SetServingSize(fixture.servingText.For(language), language);
        labelItem->SetServingsPerContainer(fixture.servingsPerContainer.For(language), language);
    }
    return labelItem;
}

// Refuses a value of an option that sizes the panel beyond what a package
// could carry or the layout could hold: the title size (3036), whether the
// program sizes the panel (506) and the panel's width (507).
bool CheckPanelSizeOption(const FixtureOption& option, std::string& error)
{
    // Accepts a text only if all of it is one finite number. "12pt" stops the conversion before
    // the end of the text, and "inf" or "nan" converts but is not finite, so these give no value,
    // as does an empty text.
    const auto number = [&option]() -> std::optional<double> {
        char* end = nullptr;
        const double value = std::strtod(option.text.c_str(), &end);
        if (option.text.empty() || end != option.text.c_str() + option.text.size() || !std::isfinite(value))
            return std::nullopt;
        return value;
    };
    switch (option.optionKey) {
    case 3036: {
        const std::optional<double> size = number();
        // Whole points only: 12 passes, 12.5 differs from its floor and is refused.
        if (size && *size >= 6 && *size <= 72 && *size == std::floor(*size))
            return true;
        error = option.field + ": \"" + option.text + "\" is not a title size (6 to 72 points)";
        return false;
    }
    case 506:
        if (option.text == "0" || option.text == "1")
            return true;
        error = option.field + ": \"" + option.text + "\" is not \"0\" or \"1\"";
        return false;
    case 507: {
        const std::optional<double> inches = number();
        // Fractions are allowed here and both ends belong to the range, so 1, 7.5 and 24 pass and
        // 0.5 does not.
        if (inches && *inches >= 1 && *inches <= 24)
            return true;
        error = option.field + ": \"" + option.text + "\" is not a panel width (1 to 24 inches)";
        return false;
    }
    // Other options have no size limit here; SetFixtureOption judges them afterwards.
    default:
        return true;
    }
}

const char* CountryName(int country)
{
    switch (country) {
    case ulvo::kCountryUnitedStates:
        return "the United States";
    case ulvo::kCountryCanada:
        return "Canada";
    case ulvo::kCountryMexico:
        return "Mexico";
    default:
        return "an unknown country";
    }
}

// Refuses a fixture whose country, label type or languages the label model
// does not have: it would make a label of another kind (a Canadian
// supplement label is a United States one, a Canadian children's label an
// adult one), and the panel drawn would not be the one asked for.
bool CheckLabelKind(const LabelFixture& fixture, CLabelInterface& label, std::string& error)
{
    // Compares what was asked for with what the finished label reports about itself, because the
    // model changes a combination it lacks without an error. The message gives both.
    if (label.GetCountry() != fixture.country || label.GetLabelType() != fixture.labelType) {
        error = "labelType: " + std::string(CountryName(fixture.country)) + " has no label of type " +
                std::to_string(fixture.labelType) + " (the label model would make a label of type " +
                std::to_string(label.GetLabelType()) + " for " + CountryName(label.GetCountry()) + ")";
        return false;
    }
    // The type may exist in the model and still have no generator, in which case there would be
    // nothing to draw.
    if (CLabelGeneratorFactory::ChooseGenerator(label) == ELabelGeneratorKind::None) {
        error = "labelType: " + std::string(CountryName(fixture.country)) + " has no panel for label type " +
                std::to_string(fixture.labelType);
        return false;
    }
    // A panel shows as many items as its kind has columns for (a dual two,
    // as packaged and as prepared; an aggregate all; every other kind one):
    // an item beyond them would be left off without a word.
    const int shown = label.GetDisplayItemCount();
    // The index in the message is that of the first item left off. A dual label shows two, so with
    // three items given it names items[2].
    if (static_cast<int>(fixture.items.size()) > shown) {
        error = "items[" + std::to_string(shown) + "]: a label of type " + std::to_string(fixture.labelType) +
                " for " + CountryName(fixture.country) + " shows " +
                (shown == 1 ? std::string("one item") : std::to_string(shown) + " items") +
                (fixture.labelType == ulvo::kLabelDual ? " (as packaged and as prepared)" : "") + "; " +
                std::to_string(fixture.items.size()) + " are given, and the items from items[" +
                std::to_string(shown) + "] on would not be printed";
        return false;
    }
    // A fixture without languages asked for nothing in particular and gets the default, so there
    // is nothing to compare.
    if (!fixture.languages.empty()) {
        const bool bilingual = fixture.languages.size() > 1;
        // The order counts as well: for [1, 3] the label must have 1 as its primary and 3 as its
        // secondary language. A single language also requires that the label is not bilingual.
        const bool kept = label.GetPrimaryLanguage() == fixture.languages[0] &&
                          label.IsBilingual() == bilingual &&
                          (!bilingual || label.GetSecondaryLanguage() == fixture.languages[1]);
        if (!kept) {
            std::string asked;
            for (const int language : fixture.languages)
                asked += (asked.empty() ? "" : ", ") + std::to_string(language);
            error = "languages: a label of type " + std::to_string(fixture.labelType) + " for " +
                    CountryName(fixture.country) + " cannot be printed in [" + asked + "]";
            return false;
        }
    }
    return true;
}

// Builds the label in the order its parts depend on one another: option store, element type and
// style, languages, single options, supplement elements, declared nutrients, items, and at last
// the rows. Any step that fails returns null with the reason in error, and what was built so far
// is freed with its owners.
std::unique_ptr<CLabel> BuildFixtureLabel(const LabelFixture& fixture, const _ConnectionPtr& connection,
                                          bool withDatabase, std::string& error)
{
    std::unique_ptr<CBaseFoodInterface> made = CBaseFoodInterfaceFactory().CreateNew(CLabel::kDataType);
    std::unique_ptr<CLabel> label(dynamic_cast<CLabel*>(made.get()));
    if (!label) {
        error = "cannot make a label";
        return nullptr;
    }
    // The label pointer already owns the object through the cast, so the first owner gives it up;
    // otherwise it would be deleted twice.
    made.release();
    // The label has no name of its own in the fixture and takes that of the first item, so the
    // list of items must not be empty.
    label->SetName(fixture.items.front().name);
    std::unique_ptr<CLabelOptionStore> options = CreateLabelOption(fixture.country, fixture.labelType);
    if (!options) {
        error = "cannot make the label's options";
        return nullptr;
    }
    // The label takes the store over. It is fetched again from the label below, and the changes
    // that follow go into that one.
    label->SetLabelOption(options.release());
    // Comes before the fixture's options, so that an option given there has the last word.
    label->SetElementTypeAndStyleFormat(fixture.elementType, fixture.styleFormat);
    CLabelOptionStore& store = *label->GetLabelOption();
    if (!fixture.languages.empty()) {
        // The second argument tells the place: 1 for the primary and 2 for the secondary language.
        // The bilingual flag is set in both cases, so one language alone also switches off a
        // bilingual default.
        store.SetLanguage(fixture.languages[0], 1, fixture.country);
        if (fixture.languages.size() > 1)
            store.SetLanguage(fixture.languages[1], 2, fixture.country);
        store.SetBilingual(fixture.languages.size() > 1);
    }
    // The size limits are tested before the option is set, so a panel width of 500 is refused with
    // its range and does not reach the store.
    for (const FixtureOption& option : fixture.options)
        if (!CheckPanelSizeOption(option, error) || !SetFixtureOption(store, option, error))
            return nullptr;

    // The supplement elements, in the fixture's order.
    for (const FixtureSupplementElement& element : fixture.supplement) {
        std::unique_ptr<CSupplementElement> made =
            CreateSupplementElement(element.kind, element.nutrient, element.nutrient);
        if (!made) {
            error = element.field + ": cannot make the supplement element";
            return nullptr;
        }
        store.AddSupplementElement(std::move(made));
    }

    for (std::size_t i = 0; i < fixture.declared.size(); ++i) {
        const int key = fixture.declared[i];
        // Asked of the store as it now stands, with country, type and options in place, since the
        // same nutrient need not be voluntary on every label.
        if (!store.IsVoluntaryRow(key)) {
            error = "declared[" + std::to_string(i) + "]: nutrient " + std::to_string(key) +
                    " has no voluntary row on this label";
            return nullptr;
        }
        store.SetVoluntaryNutrient(key, true);
    }

    // Taken from the label and not from the fixture, so that the default languages count too. The
    // second is added only if it differs, which spares the items setting the same texts twice.
    std::vector<int> languages{label->GetPrimaryLanguage()};
    if (label->IsBilingual() && label->GetSecondaryLanguage() != languages.front())
        languages.push_back(label->GetSecondaryLanguage());
    for (const FixtureItem& item : fixture.items) {
        std::unique_ptr<CLabelItemInterface> labelItem;
        if (item.food) {
            labelItem = MakeFoodItem(item, languages, error);
        } else if (!withDatabase) {
            error = item.field + ".recipe: a recipe of the database's foods needs --database DB";
            return nullptr;
        } else {
            labelItem = MakeRecipeItem(item, fixture, connection, error);
        }
        // When the item could not be made, its maker has already given the reason, and that is
        // kept. The general words serve only where adding the item failed without one.
        if (!labelItem || !label->AddLabelItem(std::move(labelItem))) {
            if (error.empty())
                error = item.field + ": cannot add the item to the label";
            return nullptr;
        }
    }
    // The rows depend on the options, the declared nutrients and the items, so they are rebuilt
    // when the last of these is in.
    label->RebuildNutrientRows();
    // Comes last because it compares the fixture with what the complete label says of itself.
    if (!CheckLabelKind(fixture, *label, error))
        return nullptr;
    return label;
}

std::string DescribeOtherKind(const _ConnectionPtr& connection, int key, int dataType, const char* what)
{
    CDuplicateItemInfo found;
    std::string message;
    // The duplicate check serves as a lookup here: 0 means the key is free, and 2 that an item
    // holds it, which is then described in found. Any other status gives an empty answer, and
    // LoadStored meets the trouble itself and reports it.
    const int status = CPersist::CheckDuplicateKey(connection, key, message, &found);
    // A key no item holds is the user's slip, not a failure of the database.
    if (status == 0)
        return "the database has no item " + std::to_string(key) + " (--" + what + " needs the key of a " +
               what + ")";
    // A check that failed leaves the saying to the load.
    if (status != 2 || found.DataType == dataType)
        return {};
    // Worded for the person who typed the key. Asking for label 12 where 12 is a recipe gives "the
    // item 12 is a recipe, not a label (--label needs the key of a label)".
    const char* kind = found.DataType == CRecipe::kDataType       ? "a recipe"
                       : found.DataType == CIngredient::kDataType ? "an ingredient"
                       : found.DataType == CLabel::kDataType      ? "a label"
                                                                  : "an item of another kind";
    return "the item " + std::to_string(key) + " is " + kind + ", not a " + what + " (--" + what +
           " needs the key of a " + what + ")";
}

std::unique_ptr<CBaseFoodInterface> LoadStored(const _ConnectionPtr& connection, int key, int dataType,
                                               const char* what, std::string& error)
{
    // Loads the item in its first yield (key 1) and answers null with the reason in error. The
    // word in what goes into the messages, so callers pass "label", "recipe" or "food".
    CBaseFoodInterfaceFactory factory;
    int status = -1;
    std::unique_ptr<CBaseFoodInterface> food =
        factory.AllocAndLoadFromDB(CItemKey(key, 1, dataType), false, connection, status, nullptr);
    if (status != 0 || !food) {
        // Without a text from the factory the item was simply not there. With one, something went
        // wrong on the way, and the connection is handed along to help describe it.
        const std::string why = factory.GetErrorText();
        error = why.empty()
                    ? std::string("cannot load the ") + what + " " + std::to_string(key) +
                          ": the database has no item of this key"
                    : korvana::db::DescribeToolFailure(connection,
                                                       std::string("The ") + what + " " +
                                                           std::to_string(key) + " could not be loaded",
                                                       why);
        return nullptr;
    }
    // What the load noted (an item kept without its data) goes to the user.
    std::string warnings = factory.GetWarningText();
    // Blanks at the end are cut off, so warnings made up of nothing but blanks print no line.
    while (!warnings.empty() && warnings.back() == ' ')
        warnings.pop_back();
    // The load has succeeded by now, so this is a note and not a failure. It goes to the error
    // output to keep the text and the rows on the standard output free of it.
    if (!warnings.empty())
        std::fprintf(stderr, "korvana-label: the %s %d: %s\n", what, key, warnings.c_str());
    return food;
}

int WritePng(CNutritionFactsPanel& panel, const RECT& panelRect, int dpi, const std::string& path)
{
    // The rectangle's right and bottom edges already include the first margin, so one more gives
    // the full size of the picture.
    return WritePicture(panelRect.right + kMargin, panelRect.bottom + kMargin, dpi, path,
                        [&panel, &panelRect](gdi::CDC& dc) {
                            // Direct drawing is switched on round this one call and off again,
                            // because the same panel may be drawn once more for the PDF.
                            panel.SetDirectDraw(1);
                            panel.DrawPanel(dc, panelRect, true);
                            panel.SetDirectDraw(0);
                        });
}

int WritePdf(CNutritionFactsPanel& panel, const RECT& panelRect, const std::string& title,
             const std::string& path)
{
    // No resolution is passed: the page takes its size from the panel and its margins, in the same
    // units as the rectangle.
    return WritePdfPage(panelRect.right + kMargin, panelRect.bottom + kMargin, title, path,
                        [&panel, &panelRect](gdi::CDC& dc) {
                            panel.SetDirectDraw(1);
                            panel.DrawPanel(dc, panelRect, true);
                            panel.SetDirectDraw(0);
                        });
}

std::string FormatUnrounded(double value)
{
    // A value below 0 gives an empty text, so in the rows the column for the unrounded amount
    // stays empty instead of showing a negative number.
    if (value < 0)
        return {};
    char buffer[32];
    // Up to ten significant digits and no trailing zeros: 164 prints as "164", 7.5 as "7.5" and a
    // third as "0.3333333333".
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

// The nutrient lines the panel prints, for the first item: key, name,
// unrounded amount, amount and %DV as the lines print them (a line printed
// as its %DV alone has no rounding rule for its amount: it is given as held).
void PrintRows(CLabelInterface& label, const CNutritionFactsPanel& panel)
{
    // A label without items has no first item to read values from, and prints nothing.
    if (label.GetLabelItemCount() == 0)
        return;
    const bool bilingual = label.IsBilingual();
    // Decides between "12 g" for Canada and "12g" for the other countries.
    const bool blankBeforeUnit = label.GetCountry() == ulvo::kCountryCanada;
    // The label itself keeps the place reached in its rows. It is reset before the loop so that no
    // row is missed, and again after it so that the next reader starts at the top.
    label.ResetNutrientRowCursor();
    CLabelNutrientRow row;
    while (label.GetNextRow(row, CLabelInterface::kShownRow, 0)) {
        std::string amount;
        std::string percentDV;
        label.FormatNutrient(row.nutrientKey, 0, amount, percentDV, label.GetUseAbbreviations());
        // A supplement panel writes its vitamins' and minerals' amounts again.
        if (ulvo::IsSupplementLabelType(label.GetLabelType()))
            label.ApplySupplementDecimals(row.nutrientKey, 0, amount);
        // Lines of the calorie group show the bare number, so no unit is added to them.
        const bool calorieLine = (row.rowFlags & kRowFlagCalorieGroup) != 0;
        // The no-data text stands alone, as the panel prints it.
        if (!amount.empty() && !calorieLine && amount != GetNoDataText())
            amount += (blankBeforeUnit ? " " : "") + row.unitText;
        // The %DV the panel prints for the line (Canada's saturated and trans
        // fat share one).
        std::string declaredAmount;
        // Just the %DV is wanted from this call, and it replaces the one from FormatNutrient. The
        // amount goes into a string of its own so that the text with its unit, put together above,
        // is not lost.
        label.GetDeclaredNutrientTexts(row.nutrientKey, 0, declaredAmount, percentDV);
        // The sign belongs to a number: an empty %DV stays empty and the no-data text stands
        // without it.
        if (!percentDV.empty() && percentDV != GetNoDataText())
            percentDV += "%";
        // A %DV the panel could not work out though it has the amount (a
        // child's protein without its quality score) prints as the no-data
        // text there: so here.
        const std::vector<std::pair<int, int>>& noData = panel.GetNoDataPercentDVs();
        // The panel keeps the pairs of nutrient and item whose %DV it could not work out. The 0 is
        // the first item, the one these rows are about.
        if (percentDV.empty() &&
            std::find(noData.begin(), noData.end(), std::make_pair(row.nutrientKey, 0)) != noData.end())
            percentDV = GetNoDataText();
        // The columns must keep the order the usage text promises. The third is the value as held,
        // the fourth the text as printed: the same nutrient may show 164 in one and a rounded 160
        // in the other.
        std::printf("%d\t%s\t%s\t%s\t%s\n", row.nutrientKey, row.GetDisplayName(bilingual).c_str(),
                    FormatUnrounded(label.GetNutrientValue(row.nutrientKey, 0)).c_str(), amount.c_str(),
                    percentDV.c_str());
    }
    label.ResetNutrientRowCursor();
}

// The first item's ingredient statement and allergen statement as the label
// shows them (the allergen statement's sentences joined by a blank), in each
// of the label's languages.
void PrintStatements(CLabelInterface& label)
{
    // Both no items and an empty first place end here without output.
    CLabelItemInterface* item = label.GetLabelItemCount() > 0 ? label.GetLabelItem(0) : nullptr;
    if (item == nullptr)
        return;
    // Primary language first. A secondary one that equals it is left out, so that no statement is
    // printed twice.
    std::vector<int> languages{label.GetPrimaryLanguage()};
    if (label.IsBilingual() && label.GetSecondaryLanguage() != languages.front())
        languages.push_back(label.GetSecondaryLanguage());
    for (const int language : languages) {
        std::string ingredients;
        item->GetIngredientStatementText(ingredients, language, false, false, false, true);
        std::string allergens;
        item->GetAllergenStatementText(allergens, language, false, false);
        // "Contains ...|May also contain ...": a blank between the two
        // sentences, none where one of them is empty.
        if (const std::size_t bar = allergens.find('|'); bar != std::string::npos) {
            // "|May contain nuts." has nothing before the bar, so the result is "May contain
            // nuts." without a blank in front.
            const std::string contains = allergens.substr(0, bar);
            const std::string mayContain = allergens.substr(bar + 1);
            allergens =
                contains.empty() || mayContain.empty() ? contains + mayContain : contains + " " + mayContain;
        }
        // This line is printed even when it is empty, while the allergen line is dropped when it
        // is. A reader of the output can therefore count on an ingredient line for each language.
        std::printf("%s\n", ingredients.c_str());
        if (!allergens.empty())
            std::printf("%s\n", allergens.c_str());
    }
}

// The same limits as CheckPanelSizeOption for a label read from a database;
// empty when they hold.
std::string CheckStoredPanelSizeOptions(const CLabelInterface& label)
{
    const int title = label.GetIntegerOption(3036);
    // A stored size of 0 or less is let through, unlike in a fixture: 5 and 73 are refused, 0 is
    // not.
    if (title > 72 || (title > 0 && title < 6))
        return "the label's option 3036 (title size) is " + std::to_string(title) +
               " points; 6 to 72 fit a panel";
    // The stored width matters only where the label is not sized by the program, so an odd value
    // that goes unused does not stop the render.
    if (!label.GetProgramCalculatesLabelSize()) {
        const double inches = label.GetSpacingWidth();
        if (inches < 1 || inches > 24)
            return "the label's option 507 (panel width) is " + FormatUnrounded(inches) +
                   " inches; a panel is 1 to 24 inches wide";
    }
    return {};
}

// Refuses a panel larger than a package could carry, before a picture of it
// is made; empty when it is not.
std::string CheckPanelSize(const CNutritionFactsPanel& panel)
{
    // The limit is on the panel without its margins, and exactly 40 inches still passes. At 2400
    // dots per inch that already means 96000 pixels each way, which is why the size is tested
    // before a picture is made.
    const int most = kMaxPanelInches * kUnitsPerInch;
    if (panel.GetExtentWidth() <= most && panel.GetExtentHeight() <= most)
        return {};
    char size[64];
    std::snprintf(size, sizeof size, "%.1f by %.1f inches",
                  static_cast<double>(panel.GetExtentWidth()) / kUnitsPerInch,
                  static_cast<double>(panel.GetExtentHeight()) / kUnitsPerInch);
    return std::string("the panel would be ") + size + "; a label panel may be at most " +
           std::to_string(kMaxPanelInches) + " inches each way (fewer items, shorter texts)";
}

// Answers the whole content. Success must be judged by error being empty and not by the result,
// because an empty file also gives an empty string.
std::string ReadFile(const std::string& path, std::string& error)
{
    // Said in plain words, naming the file: the system's own ("No such file
    // or directory") say less to whoever typed the name.
    const QFileInfo info(QString::fromStdString(path));
    if (!info.exists()) {
        error = "cannot find the label file " + path +
                ": there is no file of that name (check the name and "
                "the folder)";
        return {};
    }
    // Told apart before opening, since the reason the system gives for a folder would hardly
    // explain the slip.
    if (info.isDir()) {
        error = "cannot read the label file " + path + ": it is a folder, not a file";
        return {};
    }
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        error = "cannot read the label file " + path +
                (file.error() == QFileDevice::PermissionsError
                     ? std::string(": this login may not read it (its permissions)")
                     : ": " + file.errorString().toStdString());
        return {};
    }
    return file.readAll().toStdString();
}

} // namespace

// Runs in stages that can each end the command with an exit code of their own: command line,
// fonts, fixture, database, label model, label, and then the page or the panel. The PNG and the
// PDF are written only in the last stage, so a failure before it leaves existing files alone.
// Options must be complete before the fixture is read, and the model must be loaded before a label
// is built.
int RunRenderCommand(const std::vector<std::string>& args)
{
    RenderRequest request;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as it stands, even one that begins with a dash, and moves the
        // loop on past it. False means that there was none or that it was empty.
        const auto value = [&](std::string& out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return !out.empty();
        };
        std::string text;
        if (arg == "--png") {
            if (!value(request.png))
                return ReportMisuse("--png needs a file name", kRenderUsage);
        } else if (arg == "--pdf") {
            if (!value(request.pdf))
                return ReportMisuse("--pdf needs a file name", kRenderUsage);
        } else if (arg == "--dpi") {
            // A missing value and one that is no whole number both end up without a number, so one
            // test and one message cover them and the range.
            const std::optional<int> number = value(text) ? ParseInteger(text) : std::nullopt;
            if (!number || *number < 72 || *number > 2400)
                return ReportMisuse("--dpi needs a whole number of dots per inch from 72 to 2400",
                                    kRenderUsage);
            request.dpi = *number;
        } else if (arg == "--text") {
            request.text = true;
        } else if (arg == "--check") {
            request.check = true;
        } else if (arg == "--rows") {
            request.rows = true;
        } else if (arg == "--statements") {
            request.statements = true;
        } else if (arg == "--page") {
            request.page = true;
        } else if (arg == "--database") {
            if (!value(request.database))
                return ReportMisuse("--database needs a database", kRenderUsage);
        } else if (arg == "--provider") {
            if (!value(request.provider))
                return ReportMisuse("--provider needs sqlite or postgresql", kRenderUsage);
        } else if (arg == "--server") {
            if (!value(request.server))
                return ReportMisuse("--server needs a host name", kRenderUsage);
        } else if (arg == "--port") {
            if (!value(request.port))
                return ReportMisuse("--port needs a number", kRenderUsage);
        } else if (arg == "--user") {
            if (!value(request.user))
                return ReportMisuse("--user needs a name", kRenderUsage);
        } else if (arg == "--label" || arg == "--recipe") {
            // Stored keys start at 1. Cutting off the two dashes turns "--recipe" into the word
            // the message needs.
            const std::optional<int> number = value(text) ? ParseInteger(text) : std::nullopt;
            if (!number || *number < 1)
                return ReportMisuse(arg + " needs the key of a stored " + arg.substr(2), kRenderUsage);
            (arg == "--label" ? request.labelKey : request.recipeKey) = *number;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A dash alone is too short for this branch and is taken as the name of a fixture.
            return ReportMisuse("unknown option \"" + arg + "\"", kRenderUsage);
        } else if (request.fixturePath.empty()) {
            request.fixturePath = arg;
        } else {
            return ReportMisuse("more than one fixture given (\"" + request.fixturePath + "\", \"" + arg +
                                    "\")",
                                kRenderUsage);
        }
    }
    // Counted instead of tested in pairs, so that none and too many each get their own message.
    // These checks on how the options fit together come before a font, a file or a database is
    // touched.
    const int sources =
        (request.fixturePath.empty() ? 0 : 1) + (request.labelKey ? 1 : 0) + (request.recipeKey ? 1 : 0);
    if (sources == 0)
        return ReportMisuse("no label given: a fixture, --label KEY or --recipe KEY", kRenderUsage);
    if (sources > 1)
        return ReportMisuse("give one of a fixture, --label KEY and --recipe KEY", kRenderUsage);
    if ((request.labelKey || request.recipeKey) && request.database.empty())
        return ReportMisuse(std::string(request.labelKey ? "--label" : "--recipe") + " needs --database DB",
                            kRenderUsage);
    if (request.database.empty() && (!request.provider.empty() || !request.server.empty() ||
                                     !request.port.empty() || !request.user.empty()))
        return ReportMisuse("--provider, --server, --port and --user belong to --database", kRenderUsage);
    // A page has no rows or statements output of its own, so the combination is refused instead of
    // being ignored.
    if (request.page && (request.rows || request.statements))
        return ReportMisuse("--page writes --png, --pdf, --text or --check", kRenderUsage);
    if (request.png.empty() && request.pdf.empty() && !request.text && !request.rows && !request.statements &&
        !request.check)
        return ReportMisuse("nothing to write: give --png, --pdf, --text, --rows, --statements or --check",
                            kRenderUsage);

    // A label measured in another face would print differently from
    // machine to machine.
    if (std::string missing; !gdi::LabelFontsInstalled(missing))
        return ReportFailure("the label fonts are not installed: " + missing +
                             " (Debian package fonts-liberation2)");

    // Read before a database is opened, so that a mistake in the fixture shows at once. A file
    // that cannot be read is a failure (4), one whose content does not fit is a refusal (3).
    LabelFixture fixture;
    if (!request.fixturePath.empty()) {
        std::string error;
        const std::string json = ReadFile(request.fixturePath, error);
        if (!error.empty())
            return ReportFailure(error);
        if (!ReadLabelFixture(json, fixture, error))
            return ReportRefusal(request.fixturePath + ": " + error);
    }

    // What a request to end leaves unwritten: the files asked for (each is
    // written whole or not at all); the reference data's folder goes with
    // the tool.
    std::string files;
    for (const std::string* path : {&request.png, &request.pdf})
        if (!path->empty())
            files += (files.empty() ? "\"" : " and \"") + *path + "\"";
    // The words are kept beyond this statement, so the list of files is captured by value. With
    // both outputs it reads "a.png" and "a.pdf", each in its quotes.
    korvana::db::SetToolEndWords([files](bool atOnce, int status) -> std::string {
        // The work counts as done only if the tool was not stopped at once and its status is 0;
        // anything else gets the sentence about what was not written.
        if (!atOnce && status == 0)
            return "the render was done when it came" +
                   (files.empty() ? std::string(".") : ": " + files + " written whole.");
        return "the render stopped before it was done: " +
               (files.empty() ? std::string("nothing was written")
                              : files + " not written (a file of the name is as it was)") +
               ".";
    });
    // The database: the one named, or the reference data alone.
    QTemporaryDir folder;
    // The path is copied because the cleanup may run where the destructor of folder does not.
    // Removing with an error code does not throw, and a folder that is already gone is no error,
    // so the two do not get in each other's way.
    if (folder.isValid())
        korvana::db::SetToolEndCleanup([path = folder.path().toStdString()] {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        });
    // Declared after folder and so released before it: this hold on the database file is gone when
    // the folder is deleted.
    _ConnectionPtr connection;
    std::string error;
    if (!request.database.empty()) {
        bool unreadable = false;
        const std::string connectionString = ConnectionStringOf(request, error, unreadable);
        // An empty string is the sign of failure. A file that is not there gives exit code 4,
        // options that do not fit together give 2 with the usage text.
        if (connectionString.empty())
            return unreadable ? ReportFailure(error) : ReportMisuse(error, kRenderUsage);
        // Checked as the program checks it, and read only: render writes
        // nothing to the database.
        korvana::db::OpenedDatabase opened = korvana::db::OpenToolDatabase(
            connectionString, korvana::db::DatabaseUse::Reading, "korvana-label render");
        if (!opened.connection)
            return ReportFailure(opened.problem);
        if (!opened.note.empty())
            std::fprintf(stderr, "korvana-label: %s\n", opened.note.c_str());
        connection = opened.connection;
    } else {
        // The folder is needed only here. With a database named, a machine that cannot make one
        // still renders.
        if (!folder.isValid())
            return ReportFailure("cannot make a temporary folder: " + folder.errorString().toStdString());
        connection = MakeReferenceDatabase(folder, error);
        if (!connection)
            return ReportFailure(error);
    }
    // Panels are laid out as on a screen of 96 dots per inch, whatever the
    // machine's, so that the same label always gives the same panel.
    gdi::SetScreenDpi(96);
    if (!LoadLabelModel(connection, error))
        return ReportFailure(
            korvana::db::DescribeToolFailure(connection, "The database's tables could not be read", error));

    // The label, and what it stands on (a recipe shown as a label).
    std::unique_ptr<CLabel> fixtureLabel;
    // The proxy borrows the stored recipe, so the recipe is declared first and outlives it. The
    // plain label pointer owns nothing and points into whichever of the three objects was made.
    std::unique_ptr<CBaseFoodInterface> stored;
    std::unique_ptr<CLabelProxy> proxy;
    CLabelInterface* label = nullptr;
    std::string title;
    if (!request.fixturePath.empty()) {
        // The third argument tells whether the user named a database, as the connection alone no
        // longer shows it.
        fixtureLabel = BuildFixtureLabel(fixture, connection, !request.database.empty(), error);
        if (!fixtureLabel)
            return ReportRefusal(request.fixturePath + ": " + error);
        label = fixtureLabel.get();
    } else if (const std::string kind =
                   DescribeOtherKind(connection, request.labelKey ? *request.labelKey : *request.recipeKey,
                                     request.labelKey ? CLabel::kDataType : CRecipe::kDataType,
                                     request.labelKey ? "label" : "recipe");
               !kind.empty()) {
        // A wrong or unused key is the user's mistake and a refusal (3). Only a key of the right
        // kind, or a lookup that could not tell, goes on to the load.
        return ReportRefusal(kind);
    } else if (request.labelKey) {
        stored = LoadStored(connection, *request.labelKey, CLabel::kDataType, "label", error);
        label = dynamic_cast<CLabel*>(stored.get());
        // Null has two causes: the load failed and left its reason, or it succeeded with an object
        // that is not a label. The first is a failure, the second a refusal.
        if (label == nullptr)
            return error.empty()
                       ? ReportRefusal("the item " + std::to_string(*request.labelKey) + " is not a label")
                       : ReportFailure(error);
    } else {
        stored = LoadStored(connection, *request.recipeKey, CRecipe::kDataType, "recipe", error);
        if (!stored)
            return ReportFailure(error);
        // The proxy shows the recipe with the recipe's own label options, so without them there is
        // no country or label type to build a panel for.
        if (stored->GetLabelOption() == nullptr)
            return ReportRefusal("the recipe " + std::to_string(*request.recipeKey) +
                                 " has no label options");
        proxy = std::make_unique<CLabelProxy>(stored->GetKey(), 1, CLabelProxy::kDataType, stored.get());
        label = proxy.get();
    }
    title = label->GetName();
    if (request.fixturePath.empty())
        if (const std::string problem = CheckStoredPanelSizeOptions(*label); !problem.empty())
            return ReportRefusal(problem);

    // The page draws its own panels through the label view, so this branch returns before the
    // single panel below is built.
    if (request.page) {
        PageRequest page;
        page.title = title;
        page.png = request.png;
        page.pdf = request.pdf;
        page.dpi = request.dpi;
        page.text = request.text;
        page.check = request.check;
        // For a fixture the label is itself the item that may be given a default layout; otherwise
        // it is the stored label or recipe.
        CBaseFoodInterface* item =
            fixtureLabel ? static_cast<CBaseFoodInterface*>(fixtureLabel.get()) : stored.get();
        // A proxy exists only for a recipe, which makes it the test for view kind 2.
        const int status = RenderLabelPage(*label, item, proxy ? 2 : 1, page);
        // The status goes to the words set above, which tell a finished render from an interrupted
        // one by it.
        korvana::db::NoteToolWorkDone(status);
        return status;
    }

    // Every output draws the element tree itself: the panel's own picture is
    // not needed.
    CNutritionFactsPanel panel;
    // A false answer does not stop the run: the panel may still have a root, a placeholder, which
    // is drawn like any other and refused at the end.
    const bool built = panel.Build(nullptr, *label, 1.0, false);
    if (panel.GetRoot() == nullptr)
        return ReportFailure("cannot build the panel");
    if (panel.GetProblem() == CNutritionFactsPanel::EProblem::LayoutInvalid)
        return ReportRefusal("the panel's width of " + FormatUnrounded(label->GetSpacingWidth()) +
                             " inches cannot hold its columns and margins (options 507 to 510)");
    // Comes before any output, so an oversized panel gives neither text nor files.
    if (const std::string size = CheckPanelSize(panel); !size.empty())
        return ReportRefusal(size);
    const RECT panelRect{kMargin, kMargin, kMargin + panel.GetExtentWidth(),
                         kMargin + panel.GetExtentHeight()};

    int result = 0;
    // A placeholder is not checked, as its faults would say nothing about the label; the refusal
    // at the end covers it.
    if (request.check && built) {
        // The lists are kept until the end, so that one run names the faults of every kind. A
        // single entry in one of them sets the exit code to 1.
        const std::vector<std::string> faults = panel.CheckLayout(request.dpi);
        for (const std::string& fault : faults)
            std::fprintf(stderr, "korvana-label: layout: %s\n", fault.c_str());
        // What the panel says, besides where it says it.
        const std::vector<std::string> captions = CheckServingCaptions(*label, *panel.GetRoot());
        for (const std::string& fault : captions)
            std::fprintf(stderr, "korvana-label: text: %s\n", fault.c_str());
        // And what it prints that its foods' data does not hold.
        const std::vector<std::string> values = CheckPanelValues(*label, panel);
        for (const std::string& fault : values)
            std::fprintf(stderr, "korvana-label: value: %s\n", fault.c_str());
        // And the statements' names no food gives in their language.
        std::vector<std::string> names = CheckIngredientStatementNames(*label);
        for (std::string& fault : CheckAllergenStatementTexts(*label, true, true))
            names.push_back(std::move(fault));
        for (std::string& fault : CheckUndecidedAllergens(*label))
            names.push_back(std::move(fault));
        for (const std::string& fault : names)
            std::fprintf(stderr, "korvana-label: statement: %s\n", fault.c_str());
        if (!faults.empty() || !captions.empty() || !values.empty() || !names.empty())
            result = kExitPanelFault;
    }
    // Printed whatever the check found: a fault holds back the files but not the text, the rows or
    // the statements.
    if (request.text) {
        gdi::CDC dc;
        dc.CreateCompatibleDC(nullptr);
        for (const std::string& line : GetPanelTextLines(dc, *panel.GetRoot()))
            std::printf("%s\n", line.c_str());
    }
    if (request.rows)
        PrintRows(*label, panel);
    if (request.statements)
        PrintStatements(*label);
    // What was printed so far goes out before the files are written, so it is not held in the
    // buffer meanwhile.
    std::fflush(stdout);
    // Written only while nothing has gone wrong. A fault from the check skips both files, and a
    // PNG that could not be written also skips the PDF.
    if (result == 0 && !request.png.empty())
        result = WritePng(panel, panelRect, request.dpi, request.png);
    if (result == 0 && !request.pdf.empty())
        result = WritePdf(panel, panelRect, title, request.pdf);
    // An item without its food draws a panel of "--": not a label to print.
    for (int i = 0; result == 0 && i < label->GetLabelItemCount(); ++i) {
        // The files have been written by now, so this changes the exit code and not the output.
        // The loop ends at the first such item, which the message counts from 1.
        CLabelItemInterface* item = label->GetLabelItem(i);
        if (item != nullptr && item->GetFood() == nullptr)
            result = ReportRefusal("the label's item " + std::to_string(i + 1) + " (food key " +
                                   std::to_string(item->GetKey()) + ") has no data; its panel shows none");
    }
    // Tested last because the placeholder is written on purpose. The refusal tells by country,
    // type, element type and style which combination has no panel.
    if (result == 0 && !built)
        result =
            ReportRefusal("no panel for this label kind (country " + std::to_string(label->GetCountry()) +
                          ", label type " + std::to_string(label->GetLabelType()) + ", element type " +
                          std::to_string(label->GetLabelElementType()) + ", style format " +
                          std::to_string(label->GetStyleFormat()) + "); the placeholder was written");
    // Noted after the last change to the result, so that the closing words match the exit code.
    korvana::db::NoteToolWorkDone(result);
    return result;
}

} // namespace korvana::label
