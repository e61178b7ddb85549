/*
 * Holds the program's fixed texts in a constant table and finds them by resource id.
 * LoadResourceString runs a binary search over the table, which works only if the ids ascend;
 * IsSortedById and the static_assert check that when compiling. Texts are returned exactly as
 * stored: placeholders such as %1 are not filled in, and the number after the comma in many column
 * captions is not split off, so both are left to the caller. The table needs no set-up before the
 * first lookup.
 */
#include "resources/StringTable.h"

#include "resources/resource.h"

#include <algorithm>
#include <iterator>

namespace {

// Plain data with a constexpr-friendly layout, so that the whole table can be built and checked by
// the compiler.
struct StringEntry
{
    // The search key, one of the constants from resource.h. Its numeric value, not its name,
    // decides where the entry belongs in the table.
    int id;
    // Points to a string literal, which lasts for the whole run. It must not be null, because
    // LoadResourceString builds a std::string from it.
    const char* text;
};

// Kept in ascending id order (checked when compiling).
constexpr StringEntry kStrings[] = {
    {IDS_COLUMN_COMMON_NAME, "Common Name, 70"},
    {IDS_DATABASE_VERSION_HELP_URL, "https://www.ulvoresearch.com/support/database-version"},
    {IDS_APPLICATION_TITLE, "Korvana Pro"},
    {IDS_SPLASH_BITMAP_FILE, "KorvanaSplash.bmp"},
    {IDS_OPEN_DATABASE_FAILED, "Failed to open the database connection."},
    {IDS_CONTINUE_WITHOUT_DATABASE,
     "Sorry, the program could not make a connection to the database.\nYou will not be able to open any "
     "records. \nDo you wish to open the program anyway?"},
    {IDS_DEFAULT_PRIMARY_COLS_INFO_STRING, "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21: T, T, "
                                           "T, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F"},
    {IDS_DEFAULT_CLINICAL_COLS_INFO_STRING,
     "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27: T, F, F, T, T, T, T, T, F, "
     "F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F"},
    {IDS_CONFIRM_DELETE_ITEMS, "This will permanently remove the items from the database.\nAre you sure you "
                               "want to delete these items?"},
    {IDS_BITMAP_LOAD_FAILED, "Failed to load the %1 bitmap."},
    {IDS_UDL_CONNECTION_FAILED,
     "Unable to initialize the database using the UDL file\n specified.  Please check that the "
     "information in the UDL file is valid,\n and that the database is accessible from this computer."},
    {IDS_INI_FILE_NAME, "KorvanaSQL.ini"},
    {IDS_HELP_FILE_NAME, "KorvanaSQL.chm"},
    {IDS_NUTRIENT_FILE_NAME, "KorvanaSQL.nut"},
    {IDS_DEFAULT_DATABASE_NAME, "kordata"},
    {IDS_UPDATES_URL, "https://www.ulvoresearch.com/korvana/updates"},
    {IDS_PRODUCT_NAME, "Korvana Pro"},
    {IDS_COMPANY_NAME, "Ulvo Research"},
    {IDS_NO_DEFAULT_PRINTER,
     "You do not currently have a default printer installed.  In order to accurately size the label "
     "for printing, you must first install a printer and select it as your default.  Otherwise, the "
     "program can only estimate the correct proportions for the label."},
    {IDS_READ_ONLY_NO_ACCESS,
     "This item was opened read-only, and cannot be changed as you do not have "
     "sufficient access permissions.\nYou can save the record to a different name by "
     "using Save As."},
    {IDS_RECIPE_REPORT_TITLE, "Recipe: %1"},
    {IDS_COLUMN_ULVO_CODE, "Ulvo Code, 90"},
    {IDS_COLUMN_USER_CODE, "User Code, 70"},
    {IDS_COLUMN_ITEM_NAME, "Item Name, 192"},
    {IDS_COLUMN_QUANTITY, "Quantity, 70"},
    {IDS_COLUMN_MEASURE, "Measure, 70"},
    {IDS_COLUMN_TOTAL_WEIGHT, "Total Weight (g), 70"},
    {IDS_COLUMN_PERCENT_WEIGHT, "% Weight, 70"},
    {IDS_COLUMN_COMMENTS, "Comments, 140"},
    {IDS_COLUMN_ALTERNATE_NAME, "Alternate Name, 140"},
    {IDS_COLUMN_GOV_CODE, "Gov. Code, 70"},
    {IDS_COLUMN_CREATE_DATE, "Create Date, 70"},
    {IDS_COPY_TO_CLIPBOARD_FAILED, "Failed to copy data to clipboard."},
    {IDS_HEADER_BITMAP_MISSING,
     "Unable to find the bitmap header file specified:\n%1.\n \nCheck the file name and "
     "path in the Printing preferences, and make sure the file exists."},
    {IDS_COLUMN_YIELD_WEIGHT, "Yield Weight (g), 70"},
    {IDS_DEFAULT_COLS_INFO_STRING,
     "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21: T, T, T, F, T, F, F, F, F, F, F, F, F, F, F, "
     "F,F,F,F,F,F,F;0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27: T, F, F, T, "
     "T, T, T, T, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F;"},
    {IDS_COLUMN_RECOMMENDATION, "Rcmd"},
    {IDS_COLUMN_COST, "Cost, 70"},
    {IDS_COLUMN_SUPPLIER, "Supplier, 150"},
    {IDS_COLUMN_PRODUCT, "Product, 150"},
    {IDS_FOODLIST_OPEN_PARENT,
     "Items from %1 cannot be edited from this view. Do you want to open %1 so you can edit this item?"},
    {IDS_COLUMN_NUTRIENTS, "Nutrients"},
    {IDS_COLUMN_NUTRIENT_VALUE, "Value"},
    {IDS_COLUMN_PERCENT_RECOMMENDATION, "% Rcmd"},
    {IDS_COLUMN_DURATION, "Duration"},
    {IDS_COLUMN_METS, "METs"},
    {IDS_FOODLIST_RECIPE_IN_ITSELF, "You are attempting to add a recipe to itself which is not allowed."},
    {IDS_FOODLIST_DELETE_ITEMS, "Are you sure you want to delete the selected item(s)?"},
    {IDS_COLUMN_TOTAL_CALORIES, "Total Calories"},
    {IDS_FOODLIST_APPEND_PROMPT, "Enter quantity and measure to scale recipe. "},
    {IDS_FOODLIST_APPEND_DAY_MEAL, "Enter day and meal in which to append recipe items."},
    {IDS_COLUMN_REE_CALORIES, "REE Calories"},
    {IDS_COLUMN_ACTIVITY_CALORIES, "Activity Calories"},
    {IDS_COLUMN_MODIFY_DATE, "Modify Date, 100"},
    {IDS_COLUMN_WEIGHT, "Weight, 80"},
    {IDS_COLUMN_GLUCOSE_VENOUS, "Glucose - Venous (mg/dl), 170"},
    {IDS_COLUMN_GLUCOSE_CAPILLARY, "Glucose - Capillary (mg/dl), 180"},
    {IDS_COLUMN_BP_SYSTOLIC, "BP - Systolic (mmHg), 140"},
    {IDS_COLUMN_BP_DIASTOLIC, "BP - Diastolic (mmHg), 145"},
    {IDS_COLUMN_CHOLESTEROL_TOTAL, "Cholesterol - Total (mg/dl), 140"},
    {IDS_COLUMN_CHOLESTEROL_HDL, "Cholesterol - HDL (mg/dl), 135"},
    {IDS_COLUMN_CHOLESTEROL_LDL, "Cholesterol - LDL(mg/dl), 135"},
    {IDS_COLUMN_TRIGLYCERIDES, "Triglycerides(mg/dl), 110"},
    {IDS_COLUMN_HGBA1C, "HgbA1c (%), 70"},
    {IDS_COLUMN_NOTES, "Notes, 150"},
    {IDS_COLUMN_ALBUMIN, "Albumin (g/dl), 85"},
    {IDS_COLUMN_TRANSFERRIN, "Transferrin (mg/dl), 105"},
    {IDS_COLUMN_HEMOGLOBIN, "Hemoglobin (g/dl), 105"},
    {IDS_COLUMN_HEMATOCRIT, "Hematocrit (%), 80"},
    {IDS_COLUMN_IRON, "Iron (mcg/dl), 80"},
    {IDS_COLUMN_FERRITIN, "Ferritin (ng/ml), 85"},
    {IDS_COLUMN_TIBC, "TIBC (mcg/dl), 80"},
    {IDS_COLUMN_MCV, "MCV (mcg/dl), 85"},
    {IDS_COLUMN_SODIUM, "Sodium (mEq/l), 90"},
    {IDS_COLUMN_POTASSIUM, "Potassium (mEq/l), 100"},
    {IDS_COLUMN_ALKALINE_PHOSPHATASE, "Alkaline Phosphatase (u/l), 145"},
    {IDS_COLUMN_AST, "AST (u/l), 65"},
    {IDS_COLUMN_ALT, "ALT (u/l), 65"},
    {IDS_COLUMN_BUN, "BUN (mg/dl), 75"},
    {IDS_COLUMN_CREATININE, "Creatinine (mg/dl), 100"},
    {IDS_COLUMN_MEDICATIONS, "Medications, 150"},
    {IDS_READ_ONLY_IN_USE, "This record is in use by %1, and cannot be saved.\nYou can save the "
                           "record to a different name by using Save As."},
    {IDS_FOODLIST_FKEYS_LEGEND,
     "F1 - Help             F2 - Preview           F3 - More Search    F4 - Name Only        "
     "F5 - Nutrient Search\r\nF6 - User Code    F7 - Recipe Only    F8 - Name/Code     "
     "F11 - Gov. Code    F12 - Open Ingredient"},
    {IDS_MINIMUM_DATABASE_VERSION, "9.4.0"},
    {IDS_MAXIMUM_DATABASE_VERSION, "9.5.0"},
    {IDS_INCORRECT_DATABASE_VERSION,
     "This application version (%1) is not compatible with the current database structure "
     "version (%2). Continuing to open the application may cause errors."},
    {IDS_EXPORT_DATA_TITLE, "Export data to File"},
    {IDS_COLUMN_ALTERNATE_TEXT, "Alternate Text, 140"},
    {IDS_COLUMN_FRENCH_TEXT, "French Text, 140"},
    {IDS_COLUMN_SPANISH_TEXT, "Spanish Text, 140"},
    {IDS_COLUMN_FRENCH_NAME, "French Name, 140"},
    {IDS_COLUMN_SPANISH_NAME, "Spanish Name, 140"},
};

// Comparing neighbours is enough: if no entry is out of step with the one before it, the whole
// table ascends. Being constexpr, the function can be evaluated by the static_assert below and
// costs nothing at run time.
constexpr bool IsSortedById()
{
    // Starts at 1 because each step looks back at entry i - 1; a table with a single entry passes
    // without a comparison.
    for (std::size_t i = 1; i < std::size(kStrings); ++i) {
        // Equality fails as well, so that an id cannot appear twice. For ids 5, 9, 9 the step i =
        // 2 compares 9 with 9 and returns false; with a duplicate let through, the search would
        // only ever find the first of the two texts.
        if (kStrings[i - 1].id >= kStrings[i].id) {
            return false;
        }
    }
    return true;
}
// Stops the build when an entry is added in the wrong place. Without it, the binary search could
// pass over an existing entry and return an empty text at run time. A new text therefore goes
// where its id's value in resource.h puts it, not simply at the end.
static_assert(IsSortedById(), "string table entries must be in ascending, unique id order");

} // namespace

// Returns a copy of the text that the caller may change freely, or an empty string for an unknown
// id. No entry in the table has an empty text, so an empty result means that the id is missing;
// callers get no other sign of it.
std::string LoadResourceString(int id)
{
    // Finds the first entry whose id is not below the wanted one. The comparison takes an entry
    // and a plain int, so no dummy StringEntry has to be made for the search.
    const auto* it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                      [](const StringEntry& entry, int key) { return entry.id < key; });
    // lower_bound gives a position even when the id is absent, so the hit must be confirmed. With
    // ids 10, 20, 30, asking for 25 stops at 30 and fails the id test, while asking for 40 gives
    // the end. The end test has to come first, as there is no entry there to read.
    if (it == std::end(kStrings) || it->id != id) {
        return {};
    }
    // The literal is converted to a std::string here, so the caller holds no pointer into the
    // table.
    return it->text;
}
