/*
 * Gives names to the numbers that join code to the program's texts, dialogs, controls, pictures
 * and commands. A string id is turned into text by LoadResourceString, while dialog, control and
 * command ids are matched by number against resource templates and window messages. Because the
 * link is the bare number, a changed value still compiles and simply stops matching. Control
 * numbers are reused freely between dialogs, so a control id has meaning only together with the
 * dialog that owns it. The Windows resource compiler reads only preprocessor directives from a
 * header, so a resource script cannot take its numbers from these constexpr lines and has to agree
 * with them by value.
 */
#pragma once
// Named ids of the program's resources: string-table entries, dialogs and
// controls. The numbers are the ones peers and stored settings refer to.

// String table.
constexpr int IDS_OPEN_DATABASE_FAILED = 135;

// Preference storage: file names, display columns and their default orders.
constexpr int IDS_COLUMN_COMMON_NAME = 118;
// This id and the ones around it name texts, not settings: the default column orders are strings
// in the table, so they can change without touching code. LoadResourceString answers an unknown id
// with the empty text, so a wrong number here shows up as an empty default and not as an error.
constexpr int IDS_DEFAULT_PRIMARY_COLS_INFO_STRING = 10053;
constexpr int IDS_DEFAULT_CLINICAL_COLS_INFO_STRING = 10054;
constexpr int IDS_INI_FILE_NAME = 45008;
constexpr int IDS_NUTRIENT_FILE_NAME = 45016;
constexpr int IDS_DEFAULT_DATABASE_NAME = 45017;
// The column captions from 58490 to 58497 form one run, but later captions sit wherever a number
// was free, such as 58540, 58544 and 58557. Code that needs every caption has to list the ids;
// stepping from the first to the last would pass through numbers with other uses, for example
// 58529, which is a clipboard error text.
constexpr int IDS_COLUMN_ULVO_CODE = 58490;
constexpr int IDS_COLUMN_USER_CODE = 58491;
constexpr int IDS_COLUMN_ITEM_NAME = 58492;
constexpr int IDS_COLUMN_QUANTITY = 58493;
constexpr int IDS_COLUMN_MEASURE = 58494;
constexpr int IDS_COLUMN_TOTAL_WEIGHT = 58495;
constexpr int IDS_COLUMN_PERCENT_WEIGHT = 58496;
constexpr int IDS_COLUMN_COMMENTS = 58497;
constexpr int IDS_COLUMN_ALTERNATE_NAME = 58500;
constexpr int IDS_COLUMN_GOV_CODE = 58501;
constexpr int IDS_COLUMN_CREATE_DATE = 58502;
constexpr int IDS_COLUMN_YIELD_WEIGHT = 58540;
constexpr int IDS_DEFAULT_COLS_INFO_STRING = 58542;
constexpr int IDS_COLUMN_COST = 58544;
constexpr int IDS_COLUMN_SUPPLIER = 58557;
constexpr int IDS_COLUMN_PRODUCT = 58558;
constexpr int IDS_COLUMN_MODIFY_DATE = 58597;
// A caption of its own beside IDS_COLUMN_TOTAL_WEIGHT, IDS_COLUMN_PERCENT_WEIGHT and
// IDS_COLUMN_YIELD_WEIGHT. The four ids are separate strings, so rewording one leaves the others
// as they are.
constexpr int IDS_COLUMN_WEIGHT = 58598;
constexpr int IDS_COLUMN_GLUCOSE_VENOUS = 58599;
constexpr int IDS_COLUMN_GLUCOSE_CAPILLARY = 58600;
constexpr int IDS_COLUMN_BP_SYSTOLIC = 58601;
constexpr int IDS_COLUMN_BP_DIASTOLIC = 58602;
constexpr int IDS_COLUMN_CHOLESTEROL_TOTAL = 58603;
constexpr int IDS_COLUMN_CHOLESTEROL_HDL = 58604;
constexpr int IDS_COLUMN_CHOLESTEROL_LDL = 58605;
constexpr int IDS_COLUMN_TRIGLYCERIDES = 58606;
constexpr int IDS_COLUMN_HGBA1C = 58607;
constexpr int IDS_COLUMN_NOTES = 58608;
constexpr int IDS_COLUMN_ALBUMIN = 58609;
constexpr int IDS_COLUMN_TRANSFERRIN = 58610;
constexpr int IDS_COLUMN_HEMOGLOBIN = 58611;
constexpr int IDS_COLUMN_HEMATOCRIT = 58612;
constexpr int IDS_COLUMN_IRON = 58613;
constexpr int IDS_COLUMN_FERRITIN = 58614;
constexpr int IDS_COLUMN_TIBC = 58615;
constexpr int IDS_COLUMN_MCV = 58616;
constexpr int IDS_COLUMN_SODIUM = 58617;
constexpr int IDS_COLUMN_POTASSIUM = 58618;
constexpr int IDS_COLUMN_ALKALINE_PHOSPHATASE = 58619;
constexpr int IDS_COLUMN_AST = 58620;
constexpr int IDS_COLUMN_ALT = 58621;
constexpr int IDS_COLUMN_BUN = 58622;
constexpr int IDS_COLUMN_CREATININE = 58623;
// The run that starts at 58597 ends at 58623; this id is 58625, so 58624 has no name here. Adding
// one to the previous caption's id would therefore not arrive at this one.
constexpr int IDS_COLUMN_MEDICATIONS = 58625;
constexpr int IDS_COLUMN_ALTERNATE_TEXT = 59407;
constexpr int IDS_COLUMN_FRENCH_TEXT = 59408;
constexpr int IDS_COLUMN_SPANISH_TEXT = 59409;
constexpr int IDS_COLUMN_FRENCH_NAME = 59410;
constexpr int IDS_COLUMN_SPANISH_NAME = 59411;

// Application title (the string of the main menu's id).
constexpr int IDR_MAINFRAME = 128;
// An alias, not a second number: both names are 128, so moving IDR_MAINFRAME moves the title with
// it. Windows numbers each resource type separately, which is why a menu and a string can both be
// 128 without a clash.
constexpr int IDS_APPLICATION_TITLE = IDR_MAINFRAME;

// Commands shared by every dialog, page and view.
constexpr int ID_RETURN_KEY = 32802;
// Command ids and string ids are interleaved in this range: 33003 and 33005 are strings and 33004
// is this command. Before taking a number for either kind, look through both, since MFC also uses
// a command's number to find its prompt text in the string table.
constexpr int ID_HELP_CONTEXT = 33004;
// "Failed to load the %1 bitmap."
constexpr int IDS_BITMAP_LOAD_FAILED = 33005;

// Dialogs of the shell.
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDD_ERROR_MESSAGE = 218;
constexpr int IDD_BUSY_MESSAGE = 244;
// The two variants of this message are separate dialog templates, 353 and 445. Controls such as
// IDC_DONT_SHOW_AGAIN and IDC_STOPSHOW_ICON have one id each, so code handling either variant can
// use the same names if both templates carry them.
constexpr int IDD_STOPSHOW_OK = 353;
constexpr int IDD_STOPSHOW_YESNO = 445;
constexpr int IDD_PROGRESS = 470;
constexpr int IDD_SPLASH = 1596;

// Controls of the shell's dialogs.
constexpr int IDC_ERROR_MESSAGE = 1175;
// These numbers are unique only within their dialog. 1176 is also IDC_PERSON_GENDER, and 1178 to
// 1181 and 1183 come back as height and weight controls of the person pages. Look a control up
// through its own dialog window, never by number across windows.
constexpr int IDC_ERROR_DETAILS = 1176;
constexpr int IDC_ERROR_COLLAPSED_LINE = 1177;
constexpr int IDC_ERROR_EXPANDED_LINE = 1178;
constexpr int IDC_ERROR_ICON = 1179;
constexpr int IDC_ERROR_REASON = 1180;
constexpr int IDC_ERROR_DETAILS_BUTTON = 1181;
constexpr int IDC_ERROR_DETAILS_LABEL = 1182;
constexpr int IDC_ERROR_REASON_LABEL = 1183;
constexpr int IDC_MESSAGE_TEXT = 1259;
constexpr int IDC_ANIMATION = 1296;
constexpr int IDC_SPLASH_PICTURE = 1300;
constexpr int IDC_LEGAL_LINE = 1359;
constexpr int IDC_LEGAL_LINE2 = 1360;
constexpr int IDC_DONT_SHOW_AGAIN = 1488;
constexpr int IDC_STOPSHOW_ICON = 1489;
constexpr int IDC_VERSION_TEXT = 1928;
constexpr int IDC_PROGRESS_BAR = 2028;
constexpr int IDC_PROGRESS_TEXT = 2029;

// Bitmaps, icons and cursors.
constexpr int IDB_SPLASH = 299;
constexpr int IDB_ABOUT = 311;
constexpr int IDB_BUSY_ANIMATION = 277;
constexpr int IDB_SPLASH_ANIMATION = 325;
constexpr int IDB_FOLDERS = 347;
constexpr int IDB_CHKBOXS = 348;
constexpr int IDI_STOPSHOW = 354;
// The two drag cursors are separate resources with neighbouring numbers, 148 for one item and 149
// for many. Code choosing between them should use the names, since nothing but the current values
// makes the second follow the first.
constexpr int IDCUR_DRAG_ONE = 148;
constexpr int IDCUR_DRAG_MANY = 149;

// Report exports.
constexpr int IDS_COPY_TO_CLIPBOARD_FAILED = 58529;

// Document templates (their menus and accelerator tables carry the same ids).
constexpr int IDR_PERSON_TEMPLATE = 132;
// The template ids run 132, 133, 134 and then 136, because 135 is the string
// IDS_OPEN_DATABASE_FAILED. MFC looks up a document template's description string under the
// template's own id, so a template placed on 135 would pick up that error message.
constexpr int IDR_LABEL_TEMPLATE = 133;
constexpr int IDR_RECIPE_TEMPLATE = 134;
constexpr int IDR_INGREDIENT_TEMPLATE = 136;

// Commands of the framework and the application that accelerators reach.
constexpr int ID_FILE_NEW = 57600;
// The ID_FILE_ and ID_EDIT_COPY values from 57600 up equal those MFC defines for its standard
// commands, which is how the framework's built-in handlers recognise them. They must keep these
// values. Commands of the application, such as 32774 below, stay under 57344, where MFC's own
// range begins.
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_FILE_SAVE_AS = 57604;
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_NEW_ADVANCED_LABEL = 32774;
// Window messages carry a command id in 16 bits, so it has to be read as unsigned. This one,
// 32854, already exceeds the signed limit of 32767, and 57600 stored in a signed short would turn
// into -7936 and match nothing.
constexpr int ID_FILE_CLOSE_DOCUMENT = 32854;
constexpr int ID_EXPORT_ANALYSIS = 32985;
constexpr int ID_EXPORT_REPORT_TO_FILE = 56019;
constexpr int ID_EXPORT_REPORT_TO_CLIPBOARD = 56020;

// The form view that hosts an item's property sheet, and its controls.
constexpr int IDD_DOC_PROPERTY_SHEET_VIEW = 1563;
constexpr int IDC_SHEET_PLACEHOLDER = 1037;
constexpr int IDC_SHEET_SAVE = 1029;
constexpr int IDC_SHEET_SAVE_AS = 1011;
constexpr int IDC_SHEET_PRINT = 1042;
constexpr int IDC_SHEET_EXPORT = 1234;
constexpr int IDC_SHEET_CLOSE = 1043;

// The options panel of the analysis export dialog.
constexpr int IDD_EXPORT_OPTIONS = 356;
// The IDC_EXPORT_ prefix does not mark a single dialog. It covers this options panel, the
// statement export controls at 1346 and 1347, and the group controls of the exchange form at 2149
// and after. Check which template owns a control before using its id.
constexpr int IDC_EXPORT_FIELD_NAMES = 1499;
constexpr int IDC_EXPORT_OVERWRITE = 1525;
constexpr int IDC_EXPORT_APPEND = 1526;

// Messages of the view base.
// "Unable to find the bitmap header file specified: ..."
constexpr int IDS_HEADER_BITMAP_MISSING = 58538;
// "Export data to File"
constexpr int IDS_EXPORT_DATA_TITLE = 58687;

// The edit-text dialog of grid text items.
constexpr int IDD_EDIT_TEXT = 498;
constexpr int IDC_EDIT_TEXT = 1239;

// The application shell: start-up, connection and the main window.
constexpr int IDS_DATABASE_VERSION_HELP_URL = 122;
constexpr int IDS_SPLASH_BITMAP_FILE = 129;
constexpr int IDS_HELP_FILE_NAME = 45009;
constexpr int IDS_UPDATES_URL = 45018;
constexpr int IDS_PRODUCT_NAME = 45087;
constexpr int IDS_COMPANY_NAME = 45088;
constexpr int IDS_CONTINUE_WITHOUT_DATABASE = 10036;
constexpr int IDS_UDL_CONNECTION_FAILED = 36018;
constexpr int IDS_NO_DEFAULT_PRINTER = 56026;
// This is where a version text is stored, not a version: 58661 must never be compared with a
// database version itself. The text has to be loaded first and then turned into whatever form the
// comparison needs. The same holds for the maximum that follows.
constexpr int IDS_MINIMUM_DATABASE_VERSION = 58661;
constexpr int IDS_MAXIMUM_DATABASE_VERSION = 58662;
constexpr int IDS_INCORRECT_DATABASE_VERSION = 58663;
constexpr int IDD_INCORRECT_DATABASE_VERSION = 361;
constexpr int IDD_UDL_USER_PASSWORD = 425;
constexpr int IDC_VERSION_MESSAGE = 1524;
constexpr int IDC_VERSION_HELP_LINK = 2136;
constexpr int IDC_APPLICATION_VERSION = 2146;
constexpr int IDC_DATABASE_VERSION_CURRENT = 2147;
constexpr int IDC_DATABASE_VERSION_EXPECTED = 2148;
// The most reused control number in this header. 1239 is also the edit field of the edit-text
// dialog, the search legend, the import log and several person fields, among others. A handler for
// 1239 therefore belongs in the class of one dialog and not in a shared base.
constexpr int IDC_UDL_PASSWORD = 1239;
constexpr int IDC_UDL_USER_NAME = 1240;
constexpr int IDR_DOCUMENT_TOOLBAR = 318;
// Equal to the id MFC gives a frame's status bar, so the framework finds the bar among the frame's
// child windows by this number. The next number, 59394, is a string here and has no link to it.
constexpr int ID_STATUS_BAR = 59393;

// dbadmin: the Users and Roles dialog and its name and password dialog.
constexpr int IDD_DATABASE_SECURITY = 3900;
constexpr int IDD_SECURITY_NAME = 3901;
// The controls of both security dialogs take one unbroken run, 3910 to 3926, clear of the dialog
// ids 3900 and 3901. The last three, from 3924, are the name and password fields. No control
// number is shared between the two dialogs, so a new control should continue after 3926.
constexpr int IDC_SECURITY_TABS = 3910;
constexpr int IDC_SECURITY_USERS = 3911;
constexpr int IDC_SECURITY_USER_ROLES = 3912;
constexpr int IDC_SECURITY_NEW_USER = 3913;
constexpr int IDC_SECURITY_PASSWORD = 3914;
constexpr int IDC_SECURITY_REMOVE_USER = 3915;
constexpr int IDC_SECURITY_ROLES = 3916;
constexpr int IDC_SECURITY_NEW_ROLE = 3917;
constexpr int IDC_SECURITY_DELETE_ROLE = 3918;
constexpr int IDC_SECURITY_GROUPS = 3919;
constexpr int IDC_SECURITY_PERMISSION = 3920;
constexpr int IDC_SECURITY_SET_PERMISSION = 3921;
constexpr int IDC_SECURITY_ENABLED = 3922;
constexpr int IDC_SECURITY_DEFAULT_LEVEL = 3923;
constexpr int IDC_SECURITY_NAME = 3924;
constexpr int IDC_SECURITY_NEW_PASSWORD = 3925;
constexpr int IDC_SECURITY_CONFIRM_PASSWORD = 3926;
// labeldialogs/: the statement dialogs.
constexpr int IDD_IS_EDIT = 430;
constexpr int IDD_IS_EDIT_RECIPE = 431;
constexpr int IDD_IS_SELECT = 432;
constexpr int IDD_IS_DUPLICATE = 433;
constexpr int IDD_IS_SHARED = 434;
constexpr int IDD_AS_EDIT_RECIPE = 451;
// Dialog templates with small numbers such as 15, 24 and 5 do not collide with control or command
// ids of the same size, because a template is looked up by type and number together. Only another
// dialog template with the same number would be a conflict.
constexpr int IDD_EXPORT_INGREDIENT_STMT = 15;
constexpr int IDD_EXPORT_ALLERGEN_STMT = 24;
constexpr int IDC_IS_ALT_NAME = 1239;
constexpr int IDC_IS_TEXT = 1240;
constexpr int IDC_AS_ADDITIONAL_TEXT = 1242;
constexpr int IDC_IS_LANGUAGE_TABS = 1929;
constexpr int IDC_AS_ADDITIONAL_TABS = 1930;
constexpr int IDC_IS_UNUSED_LABEL = 1940;
constexpr int IDC_IS_PROGRAM_GENERATED = 1937;
constexpr int IDC_AS_ADDITIONAL_GENERATED = 1938;
constexpr int IDC_IS_RESET = 1936;
constexpr int IDC_AS_RESET = 1922;
constexpr int IDC_IS_LIST = 1156;
constexpr int IDC_IS_EDIT = 1197;
constexpr int IDC_IS_REMOVE = 1196;
constexpr int IDC_IS_UPDATE_ALL = 1934;
constexpr int IDC_IS_UPDATE_ONE = 1339;
constexpr int IDC_IS_USE_SELECTED = 1931;
constexpr int IDC_IS_CREATE_NEW = 1932;
constexpr int IDC_EXPORT_TO_FILE = 1346;
constexpr int IDC_EXPORT_TO_CLIPBOARD = 1347;
// Dialog results of the three-way choices.
constexpr int IDR_IS_FIRST_CHOICE = 1000;
// These two are return values of a dialog, although other IDR_ names are resources. Starting at
// 1000 keeps them away from the small standard results such as IDOK (1) and IDCANCEL (2), so a
// caller can tell both choices from a plain cancel.
constexpr int IDR_IS_SECOND_CHOICE = 1001;
// The recipe commands of the statement dialogs.
constexpr int ID_INGREDIENT_STATEMENT = 32777;
constexpr int ID_ALLERGEN_STATEMENT = 45098;
constexpr int IDD_INGREDIENT_STATEMENT = 5;
// The label numbers do not follow the order of the parts: items is 1337, weights 1335 and text
// 1336. The matching check boxes do run in order, 1345 to 1347. An offset worked out from one
// group therefore gives the wrong control in the other.
constexpr int IDC_ISD_ITEMS_LABEL = 1337;
constexpr int IDC_ISD_WEIGHTS_LABEL = 1335;
constexpr int IDC_ISD_TEXT_LABEL = 1336;
constexpr int IDC_ISD_INCLUDE_ITEMS = 1345;
// 1346 and 1347 are also IDC_EXPORT_TO_FILE and IDC_EXPORT_TO_CLIPBOARD. The names belong to
// different dialogs, so each use is unambiguous as long as the number is looked up in the right
// window.
constexpr int IDC_ISD_INCLUDE_WEIGHTS = 1346;
constexpr int IDC_ISD_INCLUDE_TEXT = 1347;
constexpr int IDC_ISD_ITEMS = 1452;
constexpr int IDC_ISD_WEIGHTS = 1461;
constexpr int IDC_ISD_TEXT = 1329;
constexpr int IDC_ISD_EDIT = 1338;
constexpr int IDC_ISD_SELECT = 1513;
constexpr int IDC_ISD_PRINT = 1042;
constexpr int IDC_ISD_EXPORT = 1234;
constexpr int IDD_ALLERGEN_STATEMENT = 49;
constexpr int IDC_AD_TREE_FRAME = 1458;
constexpr int IDC_AD_TREE = 1455;
constexpr int IDC_AD_SET_DEFAULT = 1457;
constexpr int IDC_AD_CLEAR_ALL = 1456;
constexpr int IDC_AD_REPORT = 1452;
constexpr int IDC_AD_TABS = 1460;
constexpr int IDC_AD_TEXT = 1414;
constexpr int IDC_AD_EDIT = 1411;
constexpr int IDC_AD_PRINT = 1413;
constexpr int IDC_AD_EXPORT = 1412;
// reports/framework: captions of the nutrient-list and exercise-list columns.
constexpr int IDS_COLUMN_RECOMMENDATION = 58543;
constexpr int IDS_COLUMN_NUTRIENTS = 58567;
constexpr int IDS_COLUMN_NUTRIENT_VALUE = 58568;
constexpr int IDS_COLUMN_PERCENT_RECOMMENDATION = 58569;
constexpr int IDS_COLUMN_DURATION = 58570;
constexpr int IDS_COLUMN_METS = 58571;
constexpr int IDS_COLUMN_TOTAL_CALORIES = 58574;
constexpr int IDS_COLUMN_REE_CALORIES = 58579;
constexpr int IDS_COLUMN_ACTIVITY_CALORIES = 58580;
// search/ui: the item-selection dialogs, the refinement dialogs and the
// nutrient selection dialogs.
constexpr int IDD_SELECT_BASE_FOOD = 227;
constexpr int IDC_SELECT_TOTAL = 1220;
constexpr int IDC_SELECT_LEGEND = 1239;
constexpr int IDC_SELECT_SEARCH_TEXT = 1235;
constexpr int IDC_SELECT_PRINT_LIST = 1216;
constexpr int IDC_SELECT_EXPORT_LIST = 1234;
constexpr int IDC_SELECT_NEW = 1514;
constexpr int IDC_SELECT_SEARCH = 1009;
constexpr int IDC_SELECT_MORE = 1238;
constexpr int IDC_SELECT_PREVIEW = 1510;
constexpr int IDC_SELECT_TREE = 2131;
// The _KEY and search commands from here to ID_SELECT_GOV_CODE are command ids and not controls,
// so they must stay distinct across the whole application, unlike the IDC_ numbers above, which
// need to differ only within one dialog.
constexpr int ID_SELECT_PREVIEW_KEY = 32852;
constexpr int ID_SELECT_MORE_SEARCH_KEY = 32942;
constexpr int ID_SELECT_NAME_ONLY = 32943;
constexpr int ID_SELECT_NUTRIENT_SEARCH = 32944;
constexpr int ID_SELECT_USER_CODE = 32945;
constexpr int ID_SELECT_RECIPE_ONLY = 32946;
constexpr int ID_SELECT_NAME_OR_CODE = 32947;
constexpr int ID_SELECT_GOV_CODE = 32948;
constexpr int IDR_BASE_FOOD_TREE_MENU = 314;
constexpr int ID_TREE_USER_CODE = 51980;
constexpr int ID_TREE_ULVO_CODE = 51981;
constexpr int ID_TREE_GOV_CODE = 51982;
constexpr int ID_TREE_PRODUCT = 51983;
constexpr int ID_TREE_SUPPLIER = 51984;
// The five sort commands before this one are consecutive, 51980 to 51984, but clearing the sort is
// 33240. A handler registered for the range of the five does not receive it and needs a separate
// entry.
constexpr int ID_TREE_CLEAR_SORT = 33240;
constexpr int IDS_NUTRIENT_SEARCH_LIMIT_REACHED = 121;
constexpr int IDS_CONFIRM_DELETE_ITEMS = 33003;
constexpr int IDS_RECORD_IN_USE_BY_USER = 32799;
constexpr int IDS_RECORD_IN_USE_IN_WINDOW = 32800;
constexpr int IDS_ITEM_USED_BY_RECORDS = 32801;
constexpr int IDS_LEGEND_ALL_KEYS = 58649;
constexpr int IDS_LEGEND_NO_RECIPE_KEY = 58648;
constexpr int IDS_LEGEND_PERSON = 58651;
constexpr int IDS_SEARCH_LIMIT_REACHED = 58654;
constexpr int IDS_SEARCH_FOUND_MORE = 58660;
constexpr int IDD_MORE_SEARCH = 246;
constexpr int IDC_MORE_NAME = 1094;
constexpr int IDC_MORE_USDA_CODE = 1095;
constexpr int IDC_MORE_ULVO_CODE = 1096;
constexpr int IDC_MORE_USER_CODE = 1097;
constexpr int IDC_MORE_SEARCH_TEXT = 1299;
constexpr int IDC_MORE_SELECT_GROUPS = 1510;
// 3 is also the standard Windows id IDABORT. A dialog holding this button cannot have a separate
// Abort button, and a handler that looks only at the number cannot tell the two apart.
// IDC_EXPORT_CLEAR_GROUPS uses the same value.
constexpr int IDC_MORE_CLEAR_GROUPS = 3;
constexpr int IDC_MORE_GROUP_NAMES = 1239;
// The and/or pair is consecutive, 2025 and 2026, so calls that take a first and a last id, such as
// CheckRadioButton, can treat it as one group. The nutrient search and the export form use the
// same pair of numbers for their own two buttons.
constexpr int IDC_MORE_AND = 2025;
constexpr int IDC_MORE_OR = 2026;
constexpr int IDC_MORE_ITEM_SEARCH = 1918;
constexpr int IDD_NUTRIENT_SEARCH = 533;
constexpr int IDC_NUTSEARCH_GRID = 2136;
constexpr int IDC_NUTSEARCH_SELECT_NUTRIENTS = 2080;
constexpr int IDC_NUTSEARCH_CLEAR_NUTRIENTS = 2081;
constexpr int IDC_NUTSEARCH_SEARCH_TEXT = 1239;
constexpr int IDC_NUTSEARCH_LIMIT = 2144;
constexpr int IDC_NUTSEARCH_SELECT_GROUPS = 2079;
constexpr int IDC_NUTSEARCH_CLEAR_GROUPS = 1348;
constexpr int IDC_NUTSEARCH_GROUP_NAMES = 1403;
constexpr int IDC_NUTSEARCH_AND = 2025;
constexpr int IDC_NUTSEARCH_OR = 2026;
constexpr int IDD_NUTRIENT_SELECTION = 261;
constexpr int IDC_NUTSEL_AVAILABLE = 1236;
constexpr int IDC_NUTSEL_SELECTED = 1000;
constexpr int IDC_NUTSEL_SHOW_CATEGORIES = 2032;
constexpr int IDC_NUTSEL_SORT_ASCENDING = 2031;
constexpr int IDC_NUTSEL_ADD = 1511;
constexpr int IDC_NUTSEL_REMOVE = 1028;
constexpr int IDC_NUTSEL_REMOVE_ALL = 1470;
constexpr int IDC_NUTSEL_UP = 2101;
constexpr int IDC_NUTSEL_DOWN = 2102;
// The OK buttons here and in the nutrients-to-view dialog are 1106 and not the standard IDOK. A
// dialog's default handling closes on IDOK only, so pressing this button does nothing until the
// dialog handles 1106 itself.
constexpr int IDC_NUTSEL_OK = 1106;
constexpr int IDD_SELECT_GROUPS = 1618;
constexpr int IDC_SELECT_GROUPS_TREE = 1619;
constexpr int IDD_NUTRIENTS_TO_VIEW = 142;
constexpr int IDC_NTV_CURRENT_FILE = 1288;
constexpr int IDC_NTV_LIST = 1000;
constexpr int IDC_NTV_SHOW_CATEGORIES = 2032;
constexpr int IDC_NTV_EDIT = 1197;
constexpr int IDC_NTV_NEW = 1514;
constexpr int IDC_NTV_SELECT = 1513;
constexpr int IDC_NTV_SAVE = 1029;
constexpr int IDC_NTV_SAVE_AS = 1510;
constexpr int IDC_NTV_OK = 1106;
constexpr int IDC_OPTIONS_PLACEHOLDER = 1436;
constexpr int IDC_OPTIONS_GRID = 116;
// app/ item documents: the name a new item asks for until the editing sheets
// are in place.
constexpr int IDD_NEW_ITEM_NAME = 3990;
constexpr int IDC_NEW_ITEM_NAME = 3991;

// exchange/ui: the import instructions and their export form, the replace
// question, the import summary and the replace, merge or add question.
constexpr int IDD_XML_IMPORT_INSTRUCTIONS = 313;
constexpr int IDD_XML_IMPORT_SUMMARY = 324;
constexpr int IDD_XML_REPLACE_ITEM = 331;
constexpr int IDD_REPLACE_MERGE_ADD = 463;
constexpr int IDC_IMPORT_WHICH_PROMPT = 1496;
// Which items to import is chosen by 13063 and 13050, and the policy by 13064 to 13067. The two
// groups touch, so a radio group given as a range has to stop at 13063, or checking an item choice
// would also clear the policy.
constexpr int IDC_IMPORT_ALL_ITEMS = 13063;
constexpr int IDC_IMPORT_BY_TYPE = 13050;
constexpr int IDC_IMPORT_RECIPES = 1478;
constexpr int IDC_IMPORT_INGREDIENTS = 1090;
constexpr int IDC_IMPORT_LABELS = 1091;
constexpr int IDC_IMPORT_PERSONS = 1089;
constexpr int IDC_IMPORT_FIRST_LINE_HEADINGS = 1501;
constexpr int IDC_IMPORT_POLICY_PROMPT = 1495;
constexpr int IDC_IMPORT_POLICY_REPLACE = 13064;
constexpr int IDC_IMPORT_POLICY_LEAVE = 13065;
constexpr int IDC_IMPORT_POLICY_RECENT = 13066;
constexpr int IDC_IMPORT_POLICY_ASK = 13067;
constexpr int IDC_EXPORT_GROUPS_BOX = 2149;
constexpr int IDC_EXPORT_SELECT_GROUPS = 1510;
constexpr int IDC_EXPORT_CLEAR_GROUPS = 3;
constexpr int IDC_EXPORT_GROUPS_TEXT = 1239;
constexpr int IDC_EXPORT_ALL_GROUPS = 2025;
constexpr int IDC_EXPORT_ANY_GROUP = 2026;
constexpr int IDC_REPLACE_DATABASE_ITEM = 1480;
constexpr int IDC_REPLACE_IMPORTED_ITEM = 1481;
// 8 and 9 are the numbers Windows gives IDCLOSE and IDHELP. In this dialog they mean yes to all
// and no to all, so they have to be handled before any general code that acts on the standard ids.
constexpr int IDC_REPLACE_YES_TO_ALL = 8;
constexpr int IDC_REPLACE_NO_TO_ALL = 9;
constexpr int IDC_IMPORT_SUMMARY_TEXT = 1477;
constexpr int IDC_IMPORT_LOG = 1239;
constexpr int IDC_IMPORT_SAVE_LOG = 1910;
constexpr int IDC_REPLACE_MERGE_ADD_TEXT = 1259;
constexpr int IDC_REPLACE_DAY = 1111;
constexpr int IDC_MERGE_DAY = 2019;
constexpr int IDC_ADD_DAY = 1002;

// persons/ui: the person pages and dialogs.
constexpr int IDD_PERSON_INFO_PAGE = 167;
constexpr int IDC_PERSON_FIRST_NAME = 1389;
constexpr int IDC_PERSON_LAST_NAME = 1391;
constexpr int IDC_PERSON_AGE = 1174;
constexpr int IDC_PERSON_GENDER = 1176;
constexpr int IDC_PERSON_ACTIVITY_LEVEL = 1191;
constexpr int IDC_PERSON_HEIGHT_FEET = 1178;
constexpr int IDC_PERSON_HEIGHT_INCHES = 1180;
constexpr int IDC_PERSON_CURRENT_WEIGHT = 1183;
constexpr int IDC_PERSON_USER_CODE = 1120;
constexpr int IDC_PERSON_CREATED = 1193;
constexpr int IDC_PERSON_MODIFIED = 1122;
constexpr int IDC_PERSON_HEIGHT_UNIT_FIRST = 1179;
constexpr int IDC_PERSON_HEIGHT_UNIT_SECOND = 1181;
constexpr int IDC_PERSON_WEIGHT_UNIT = 1184;
constexpr int IDC_PERSON_UNITS_ENGLISH = 1485;
constexpr int IDC_PERSON_UNITS_METRIC = 1486;
constexpr int IDD_PERSON_CLIENT_PAGE = 1604;
constexpr int IDD_PERSON_MEDICAL_PAGE = 1605;
constexpr int IDD_PERSON_WEIGHT_PAGE = 1577;
constexpr int IDC_PERSON_ADDRESS_LINE1 = 1365;
constexpr int IDC_PERSON_ADDRESS_LINE2 = 1366;
constexpr int IDC_PERSON_CITY = 1376;
constexpr int IDC_PERSON_STATE = 1377;
constexpr int IDC_PERSON_ZIP_CODE = 1378;
constexpr int IDC_PERSON_COUNTRY = 1379;
constexpr int IDC_PERSON_PHONE = 1380;
constexpr int IDC_PERSON_FAX = 1381;
constexpr int IDC_PERSON_EMAIL = 1382;
constexpr int IDC_PERSON_BIRTH_MONTH = 1471;
constexpr int IDC_PERSON_BIRTH_DAY = 1291;
// 1239 serves as birth year, allergies and desired weight. That works only while the three fields
// sit on different pages, since a lookup by id returns a single child of the window it is asked
// of. Two of them on one page would leave one unreachable.
constexpr int IDC_PERSON_BIRTH_YEAR = 1239;
constexpr int IDC_PERSON_PHYSICIAN_NAMES = 1384;
constexpr int IDC_PERSON_ALLERGIES = 1239;
constexpr int IDC_PERSON_DIETARY_RESTRICTIONS = 1385;
constexpr int IDC_PERSON_DESIRED_WEIGHT = 1239;
constexpr int IDC_PERSON_WEIGHT_PER_WEEK = 1256;
constexpr int IDC_PERSON_DESIRED_WEIGHT_UNIT = 1257;
constexpr int IDC_PERSON_PER_WEEK_UNIT = 1258;
constexpr int IDD_MODIFY_DAY = 1607;
constexpr int IDD_MODIFY_MEAL = 1616;
constexpr int IDC_MODIFY_DAY_DATE = 1413;
constexpr int IDC_MODIFY_DAY_NAME = 1414;
constexpr int IDC_MODIFY_MEAL_PROMPT = 1303;
constexpr int IDC_MODIFY_MEAL_DAY_LABEL = 1292;
constexpr int IDC_MODIFY_MEAL_DAY = 1291;
constexpr int IDC_MODIFY_MEAL_KEY = 1297;

// printing: the additional-report view and its bar.
constexpr int IDD_ADDITIONAL_REPORT_BAR = 458;
constexpr int IDC_ADDITIONAL_REPORT_CONTAINER = 815;
// 100 is also IDD_ABOUTBOX. One is a child control and the other a dialog template, so Windows
// never looks for them in the same place and both may keep the number.
constexpr int IDC_ADDITIONAL_REPORT_VIEWER = 100;
constexpr int IDC_ADDITIONAL_REPORT_MANUAL_UPDATE = 2013;
constexpr int IDC_ADDITIONAL_REPORT_CURRENT = 2014;
constexpr int IDC_ADDITIONAL_REPORT_MODIFIED = 2015;
constexpr int IDC_ADDITIONAL_REPORT_UPDATE = 1936;
constexpr int ID_FILE_PRINT_DIRECT = 57608;
constexpr int IDS_ADDITIONAL_REPORTS_TITLE = 59394;

// app: saving and the audit trail, application commands, the task panel's
// report groups, the Information window.
constexpr int IDD_AUDIT_TRAIL = 474;
constexpr int IDC_AUDIT_TRAIL_HEADING = 2037;
constexpr int IDC_AUDIT_TRAIL_COMMENT = 1004;
constexpr int IDD_LABEL_AUDIT_TRAIL = 119;
constexpr int IDC_LABEL_AUDIT_TRAIL_NAME = 2139;
constexpr int IDC_LABEL_AUDIT_TRAIL_LIST = 2138;
constexpr int ID_FILE_SAVE_TO_FILE = 56017;
constexpr int ID_ADVANCED_LABELS_MODE = 45005;
constexpr int ID_EDIT_RECIPE = 32815;
constexpr int IDD_SELECT_TASK_PANEL_ITEMS = 476;
constexpr int IDC_SELECT_TASK_PANEL_ITEMS_LIST = 2170;
constexpr int IDD_INFORMATION = 363;
constexpr int IDC_INFORMATION_TEXT = 1164;
constexpr int IDC_INFORMATION_PROGRAM_VERSION = 1560;
constexpr int IDC_INFORMATION_DATABASE_NAME = 1561;
constexpr int IDC_INFORMATION_SERVER_NAME = 1555;
constexpr int IDC_INFORMATION_STRUCTURE_VERSION = 1556;
constexpr int IDC_INFORMATION_CONTENT_VERSION = 1563;
constexpr int IDC_INFORMATION_CONTENT_DATE = 1562;
constexpr int IDC_INFORMATION_OPERATING_SYSTEM = 1557;
constexpr int IDC_INFORMATION_TOTAL_MEMORY = 1558;
constexpr int IDC_INFORMATION_AVAILABLE_MEMORY = 1559;
constexpr int ID_AUDIT_TRAIL = 45039;
