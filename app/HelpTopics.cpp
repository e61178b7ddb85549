/*
 * Supplies the help texts and connects help requests to the help window. One static table holds a
 * title and a text for each dialog template id, with id 0 for the general contents. InstallHelp
 * registers that table, then sets two callbacks: F1 in a dialog reaches the request callback,
 * which makes a short-lived dialog handler for the id, and the handler's display callback opens
 * the help window at that topic. RemoveHelp empties both callbacks before it closes a window still
 * open. The callbacks are shared by the whole program, so a test that installs help must also
 * remove it.
 */
#include "app/HelpTopics.h"

#include "app/UlvoApp.h"
#include "app/UlvoDialogHandler.h"
#include "platform/help/Help.h"
#include "platform/mfc/DialogHelp.h"
#include "resources/resource.h"

namespace {

// Returns a reference to the one table, not a copy. The table lives until the program's static
// objects are destroyed, so the reference may be kept for the whole run. It is const because the
// same object is handed out on each call and a change would show up for every holder.
const std::vector<help::Topic>& ProgramTopics()
{
    // The table is built on the first call and reused afterwards. Each entry is id, title and
    // text. Neighbouring string literals are joined with nothing between them, so a piece that
    // ends in the middle of a sentence must carry its own blank at the end. Two newlines start a
    // new paragraph. A new window needs an entry under its own template id, and an id should
    // appear only once. The texts are plain literals: when a shortcut key, a menu name or a limit
    // such as the 400 characters of an audit entry changes in the program, the wording here has to
    // be changed by hand.
    static const std::vector<help::Topic> topics = {
        {0, "Contents",
         "Korvana keeps a database of foods and recipes and makes nutrition-facts labels from them.\n\n"
         "The main window holds the menus, the Standard and Document toolbars, the task panel on the left "
         "and the windows of the open items. Open an item with File > Open or the task panel's Open group; "
         "a changed item is saved with File > Save.\n\n"
         "Choose a topic on the left, or press F1 in any window to read about that window; in the main "
         "window Shift+F1 shows the topic of the window under the pointer.\n\n"
         "Exchange files (*.qvx, *.xml) dragged from the desktop onto the main window open as items."},
        {IDD_ABOUTBOX, "About Korvana",
         "The About window shows the program's name, version and copyright. Close it with OK."},
        {IDD_ERROR_MESSAGE, "Error message",
         "The error window says what the program tried to do, why it failed and, under Details, the "
         "technical text to give to your database administrator."},
        {IDD_BUSY_MESSAGE, "Please wait", "Shown while the program finishes a long task."},
        {IDD_STOPSHOW_OK, "Information",
         "A message you may choose not to see again: tick the box to stop it from showing."},
        {IDD_STOPSHOW_YESNO, "Question",
         "A question you may choose not to be asked again: tick the box and your answer is taken as Yes "
         "from then on."},
        {IDD_PROGRESS, "Progress", "Shows how far a long task has come; Cancel stops it."},
        {IDD_SPLASH, "Starting", "Shown while the program connects to its database and loads its tables."},
        {IDD_NEW_ITEM_NAME, "Name of a new item or Save As",
         "Type the name of the new item, or the name under which Save As stores a copy of the item. A name "
         "another item of the same supplier and product already has is refused."},
        {IDD_SAVE_AS_NAME, "Save As",
         "Type the name under which a copy of the item is stored; the item under its old name stays as it "
         "was."},
        {IDD_PERSON_SAVE_AS, "Save a person as",
         "Type the name under which a copy of the person is stored; the person under the old name stays as "
         "it "
         "was."},
        {IDD_AUDIT_TRAIL, "New Audit Entry",
         "Shown when you save an item while the audit trail is on (Preferences). Say what you changed, in "
         "at most 400 characters; the entry is stored with the item, with your name and the time. Cancel "
         "saves nothing."},
        {IDD_LABEL_AUDIT_TRAIL, "Advanced Label Audits",
         "Lists the audit entries of a label: when it was saved, by whom, and the comment given."},
        {IDD_SELECT_TASK_PANEL_ITEMS, "Configure the task panel's reports",
         "Tick the reports the task panel shows for this kind of item; the others stay under More...."},
        {IDD_DOC_PROPERTY_SHEET_VIEW, "Item window",
         "Shows the item's pages with Save, Save As, Print, Export and Close buttons below them."},
        {IDD_EXPORT_OPTIONS, "Export options",
         "Chooses how a report is written to a file: the separator and the parts of the report to include."},
        {IDD_EDIT_TEXT, "Edit text", "Edits a longer text, such as notes or a method."},
        {IDD_INCORRECT_DATABASE_VERSION, "Database version",
         "The database was made for another version of the program. Ask your administrator to update it."},
        {IDD_UDL_USER_PASSWORD, "Database login",
         "Asks for the login and password of the database named by the connection file."},
        {IDD_DATABASE_SECURITY, "Users and Roles",
         "Database administrators manage the database's users, their roles and the roles' rights on groups "
         "here."},
        {IDD_IS_EDIT, "Edit ingredient statement", "Edits an ingredient's ingredient statement."},
        {IDD_IS_EDIT_RECIPE, "Recipe ingredient statement",
         "Builds and edits the ingredient statement of a recipe from its ingredients."},
        {IDD_IS_SELECT, "Select ingredient statement", "Chooses a stored ingredient statement to use."},
        {IDD_IS_DUPLICATE, "Similar ingredient statement",
         "Another stored statement reads like the new one: use it, or keep a new statement of your own."},
        {IDD_IS_SHARED, "Shared ingredient statement",
         "Other items use this statement: change it for all of them, or give this item its own copy."},
        {IDD_ALLERGEN_STATEMENT, "Allergen statement", "Edits the allergens an item declares."},
        {IDD_INGREDIENT_STATEMENT, "Ingredient Statement of a recipe",
         "Shows the recipe's items with the ingredient statement each brings, the ingredients by percent "
         "weight, and the statement the recipe's label prints.\n\n"
         "Select an item and choose Edit... to change its statement, or Select... to use a stored one; a "
         "sub-recipe's statement may be printed as its own statement or as its ingredients. Print and "
         "Export write the statement; OK keeps the changes in the recipe, which Save then stores."},
        {IDD_RECIPE_REPORT_FORM, "Recipe window",
         "The recipe's window: at the top the recipe's name, servings, weight and yield adjustments with "
         "Search For: and Edit Recipe..., below them the recipe's items with the nutrients to view, then "
         "the notes.\n\n"
         "Type a name in Search For: and press Enter to add a food. In the items, Enter modifies the "
         "selected item, Insert inserts one, Delete deletes it, F2 previews it and F12 opens it; F9 "
         "appends a recipe; F3 to F8 and F11 search and add (F4 names, F5 nutrients, F6 user codes, F7 "
         "recipes, F8 names or codes, F11 USDA codes). Ctrl+S saves the recipe, Ctrl+P prints its "
         "report.\n\n"
         "The recipe's label is one of its reports: choose Label Display in the task panel or in the "
         "Reports menu."},
        {IDD_LABEL_VIEW, "Label view",
         "Shows a label, or a recipe as its label: the page with its title, nutrition-facts panel, "
         "statements, notes, date, pictures and bar code.\n\n"
         "Click an object to select it, drag it to move it or its handles to size it (with Ctrl held "
         "its proportions are free), and move it with the arrow keys. The Label menu sets the zoom and opens "
         "the "
         "label's Settings...; File > Print, Print Preview and Print to PDF print the page."},
        {IDD_SELECT_BASE_FOOD, "Open",
         "Finds recipes, ingredients or labels by name, code or group to open."},
        {IDD_MORE_SEARCH, "More search", "Narrows a search by groups, codes, suppliers and dates."},
        {IDD_NUTRIENT_SEARCH, "Nutrient search", "Finds foods by the amounts of nutrients they contain."},
        {IDD_NUTRIENT_SELECTION, "Nutrient selection", "Chooses nutrients and their order."},
        {IDD_SELECT_GROUPS, "Select groups", "Ticks the groups to search in or to give an item."},
        {IDD_NUTRIENTS_TO_VIEW, "Nutrients to View",
         "Chooses the nutrients the reports and analyses show, in their order."},
        {IDD_XML_IMPORT_INSTRUCTIONS, "Import and export instructions",
         "Imports recipes, ingredients and labels from an exchange file, or exports them to one, with the "
         "choices of what is read or written."},
        {IDD_XML_IMPORT_SUMMARY, "Import summary",
         "Lists what the import added, updated, skipped or failed."},
        {IDD_XML_REPLACE_ITEM, "Replace item",
         "An imported item matches a stored one: replace it or keep it."},
        {IDD_ADDITIONAL_REPORT_BAR, "Additional report",
         "Shows an additional report of the item; Update writes the report again after changes."},
        {IDD_MODIFY_FOODLIST_ITEM, "Modify Foodlist Item",
         "Changes one line of a recipe: the food it uses, its quantity and measure, and a comment.\n\n"
         "To use another food, type its name or code and press Enter or Search... (F4 searches names only, "
         "F6 user codes, F7 recipes only, F8 names and codes, F11 USDA codes).\n\n"
         "The quantity may be a fraction such as 1 1/2. Type the measure's name, its abbreviation or its "
         "number; the list beside the field shows the measures the food can be given in, and Up and Down "
         "move through it. A measure the food does not have stays as typed, marked in red, and is refused "
         "until you type or pick one the list holds."},
        {IDD_RECIPE_INFO_PAGE, "Recipe",
         "The recipe's name and its serving: the number of servings the whole recipe makes, or the weight "
         "of one serving. User code, common name, product and supplier are optional."},
        {IDD_INGREDIENT_INFO_PAGE, "Ingredient",
         "The ingredient's name, codes, product and supplier, and the serving its label states."},
        {IDD_RECIPE_ITEMS_PAGE, "Items", "The recipe's ingredients with their amounts, as stored."},
        {IDD_NUTRIENTS_PAGE, "Nutrients",
         "The item's nutrient values. A recipe's values are calculated from its ingredients unless you "
         "enter values of your own."},
        {IDD_YIELDS_PAGE, "Yields and measures",
         "The item's yields (cooked or raw, with the refuse removed) and the household measures it can be "
         "given in, with their gram weights."},
        {IDD_EDIT_MEASURES_AND_YIELDS, "Edit Measures and Yields",
         "One yield of the item: its % Cooked Yield and % Refuse, from which the % Total Yield follows, "
         "and the household measures it can be given in. Add... and Edit... open Edit Measure; Remove takes "
         "the chosen measure away. OK keeps the changes in the item, which Save then stores."},
        {IDD_EDIT_MEASURE, "Edit Measure",
         "A household measure of the yield: the quantity and measure (1 cup, 2 tbsp) and what it weighs, in "
         "the weight unit chosen."},
        {IDD_COST_PAGE, "Cost",
         "What the item costs, as a price for an amount of a measure. A recipe's cost is calculated from its "
         "ingredients unless you give a price."},
        {IDD_ITEM_GROUPS_PAGE, "Groups", "The groups the item belongs to; searches can be narrowed to them."},
        {IDD_COMPARE_TO_PAGE, "Compare To",
         "The profile the recipe is compared with in its analysis and graphs."},
        {IDD_LABEL_SERVING_INFO_PAGE, "Label serving information",
         "The serving size and the servings per container the recipe's label states."},
        {IDD_RECIPE_METHOD_PAGE, "Preparation method", "How the recipe is made, step by step."},
        {IDD_FOOD_NOTES_PAGE, "Notes", "Notes about the item, kept with it."},
        {IDD_RECIPE_HACCP_PAGE, "HACCP", "The hazard analysis and critical control points of the recipe."},
        {IDD_DOC_AUDITS_PAGE, "Audits",
         "The item's audit trail: when it was saved, by whom, and the comment given."},
        {IDD_INGREDIENT_STATEMENT_PAGE, "Ingredient statement",
         "The ingredient's statement as its labels print it."},
        {IDD_ALLERGENS_PAGE, "Allergens", "The allergens the ingredient contains."},
    };
    // Calling this again is cheap, since the static is filled only once; a second InstallHelp
    // therefore registers the very same table and not a rebuilt one.
    return topics;
}

} // namespace

// Sets up the chain from a help request to the help window. An example for the About window: F1
// passes IDD_ABOUTBOX to the request callback, which builds a handler for that id and calls its
// ShowHelp; the display callback then receives IDD_ABOUTBOX and opens the topic titled "About
// Korvana". Calling this twice simply sets the same callbacks again.
void InstallHelp()
{
    // The topics are registered before either callback is set, so a request that comes through the
    // callbacks always finds the table in place. RemoveHelp does not undo this step; it only takes
    // away the callbacks and the window.
    help::RegisterTopics(ProgramTopics());
    // The callback captures nothing, so it holds no pointer that could outlive its object, and it
    // may stay installed for as long as the program likes. It receives just the context id, the
    // same number that keys the topics table.
    CUlvoDialogHandler::SetHelpDisplay([](int contextId) {
        // The application is looked up on each request instead of being stored when help is
        // installed. Help can thus be installed before the application object exists, and a
        // request always sees the current main window.
        CUlvoApp* app = GetUlvoApp();
        // The main widget is passed along for the help window to relate to. Without an application
        // object, as in a small test, the argument is null and the request is still passed on.
        help::ShowHelp(contextId, app != nullptr ? app->GetMainWidget() : nullptr);
    });
    // Every dialog answers F1, those without a key table of their own too:
    // with its own topic, or the contents when it has none.
    mfc::SetHelpRequest([](int contextId) { CUlvoDialogHandler(contextId, -1).ShowHelp(); });
}

// Undoes the callbacks of InstallHelp and closes the window. It can be called when help was never
// installed or no window was opened: emptying an empty callback changes nothing, and the window is
// closed only if there is one.
void RemoveHelp()
{
    // Both callbacks are emptied before the window is closed. In the other order, a help request
    // that arrived while the window was closing could still reach the display callback and open
    // help again during shutdown.
    CUlvoDialogHandler::SetHelpDisplay({});
    mfc::SetHelpRequest({});
    // The pointer is fetched at this point and lives only inside the if. Don't use it after
    // close(): a Qt window may be set to delete itself when it closes, and the pointer would then
    // refer to a destroyed object.
    if (help::CHelpWindow* window = help::GetHelpWindow())
        window->close();
}
