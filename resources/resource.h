#pragma once
// Named ids of the program's resources: string-table entries, dialogs and
// controls. The numbers are the ones peers and stored settings refer to.

// String table.
constexpr int IDS_OPEN_DATABASE_FAILED = 135;

// Preference storage: file names, display columns and their default orders.
constexpr int IDS_COLUMN_COMMON_NAME = 118;
constexpr int IDS_DEFAULT_PRIMARY_COLS_INFO_STRING = 10053;
constexpr int IDS_DEFAULT_CLINICAL_COLS_INFO_STRING = 10054;
constexpr int IDS_INI_FILE_NAME = 45008;
constexpr int IDS_NUTRIENT_FILE_NAME = 45016;
constexpr int IDS_DEFAULT_DATABASE_NAME = 45017;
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
constexpr int IDS_COLUMN_MEDICATIONS = 58625;
constexpr int IDS_COLUMN_ALTERNATE_TEXT = 59407;
constexpr int IDS_COLUMN_FRENCH_TEXT = 59408;
constexpr int IDS_COLUMN_SPANISH_TEXT = 59409;
constexpr int IDS_COLUMN_FRENCH_NAME = 59410;
constexpr int IDS_COLUMN_SPANISH_NAME = 59411;

// Application title (the string of the main menu's id).
constexpr int IDR_MAINFRAME = 128;
constexpr int IDS_APPLICATION_TITLE = IDR_MAINFRAME;

// Commands shared by every dialog, page and view.
constexpr int ID_RETURN_KEY = 32802;
constexpr int ID_HELP_CONTEXT = 33004;
// "Failed to load the %1 bitmap."
constexpr int IDS_BITMAP_LOAD_FAILED = 33005;

// Dialogs of the shell.
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDD_ERROR_MESSAGE = 218;
constexpr int IDD_BUSY_MESSAGE = 244;
constexpr int IDD_STOPSHOW_OK = 353;
constexpr int IDD_STOPSHOW_YESNO = 445;
constexpr int IDD_PROGRESS = 470;
constexpr int IDD_SPLASH = 1596;

// Controls of the shell's dialogs.
constexpr int IDC_ERROR_MESSAGE = 1175;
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
constexpr int IDCUR_DRAG_ONE = 148;
constexpr int IDCUR_DRAG_MANY = 149;

// Report exports.
constexpr int IDS_COPY_TO_CLIPBOARD_FAILED = 58529;

// Document templates (their menus and accelerator tables carry the same ids).
constexpr int IDR_PERSON_TEMPLATE = 132;
constexpr int IDR_LABEL_TEMPLATE = 133;
constexpr int IDR_RECIPE_TEMPLATE = 134;
constexpr int IDR_INGREDIENT_TEMPLATE = 136;

// Commands of the framework and the application that accelerators reach.
constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_FILE_SAVE_AS = 57604;
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_NEW_ADVANCED_LABEL = 32774;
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
constexpr int IDC_UDL_PASSWORD = 1239;
constexpr int IDC_UDL_USER_NAME = 1240;
constexpr int IDR_DOCUMENT_TOOLBAR = 318;
constexpr int ID_STATUS_BAR = 59393;

// dbadmin: the Users and Roles dialog and its name and password dialog.
constexpr int IDD_DATABASE_SECURITY = 3900;
constexpr int IDD_SECURITY_NAME = 3901;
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

// printing: the additional-report view and its bar.
constexpr int IDD_ADDITIONAL_REPORT_BAR = 458;
constexpr int IDC_ADDITIONAL_REPORT_CONTAINER = 815;
constexpr int IDC_ADDITIONAL_REPORT_VIEWER = 100;
constexpr int IDC_ADDITIONAL_REPORT_MANUAL_UPDATE = 2013;
constexpr int IDC_ADDITIONAL_REPORT_CURRENT = 2014;
constexpr int IDC_ADDITIONAL_REPORT_MODIFIED = 2015;
constexpr int IDC_ADDITIONAL_REPORT_UPDATE = 1936;
constexpr int ID_FILE_PRINT_DIRECT = 57608;
constexpr int IDS_ADDITIONAL_REPORTS_TITLE = 59394;
