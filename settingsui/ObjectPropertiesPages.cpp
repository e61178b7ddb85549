/*
 * Builds one grid category per layout object of a label page and carries edits from the grid back
 * into the layout entries, from there into stored labels or the default layout. Each category has
 * the object type as its ID, and validating and saving use that ID to find the entry again.
 * FillGrid builds the rows, ValidatePageData tries them on copies, and SaveProperties writes them
 * into the real entries. The button rows create in-place buttons that call back into the page,
 * where ApplyToStoredLabels and MakeDefault ask, save the grid through OnKillActive, do their work
 * and end the sheet with OK. The preferences variant edits a list built from the default layout
 * and stores it back on OK.
 */
#include "settingsui/ObjectPropertiesPages.h"

#include "app/UlvoApp.h"
#include "app/UlvoBitmap.h"
#include "app/ValidationError.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/services/ProgressDisplay.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelpage/LabelPageLayout.h"
#include "labelpage/LabelPageLayoutList.h"
#include "platform/gdi/DC.h"
#include "platform/mfc/MessageBox.h"
#include "platform/toolkit/PropertyGrid.h"
#include "resources/resource.h"
#include "settings/BarcodeData.h"
#include "settings/Preferences.h"
#include "settingsui/ObjectPropertyRows.h"
#include "settingsui/PropertyGridItems.h"

#include <QFontMetrics>
#include <QPushButton>

#include <QTreeView>
#include <algorithm>

using namespace objectrows;
using toolkit::GridNotification;

namespace {

// Null when the services hold no preferences object or one that is not a CPreferences, as the
// pointer cast then fails.
CPreferences* ProgramPreferences()
{
    return dynamic_cast<CPreferences*>(GetApplicationServices().GetPreferences());
}

// Expands from the row outwards. A row that failed validation may lie two levels down, for example
// Width inside the size group inside the object's category, and would stay hidden if just its
// direct parent were opened.
void OpenParents(CXTPPropertyGridItem* row)
{
    for (CXTPPropertyGridItem* parent = row->GetParentItem(); parent != nullptr;
         parent = parent->GetParentItem())
        parent->Expand();
}

} // namespace

// ---- the page -----------------------------------------------------------------------

int CLabelSettingsObjectPropertiesXTP::GetTemplateId(bool preferencesVariant)
{
    return preferencesVariant ? IDD_LABEL_OBJECT_PROPERTIES_PREFERENCES : IDD_LABEL_OBJECT_PROPERTIES;
}

// GetTemplateId is static so that it can be called here, before the base class is constructed. The
// preferences pointer is borrowed, and the destructor does not delete it.
CLabelSettingsObjectPropertiesXTP::CLabelSettingsObjectPropertiesXTP(bool preferencesVariant,
                                                                     CPreferences* preferences)
    : CLabelGridPageXTP(GetTemplateId(preferencesVariant),
                        preferencesVariant ? "Label Object Properties" : "Object Properties",
                        IDC_LS_GRID_FRAME, IDC_LS_GRID, false),
      m_preferencesVariant(preferencesVariant), m_preferences(preferences)
{
}

CLabelSettingsObjectPropertiesXTP::~CLabelSettingsObjectPropertiesXTP() = default;

// The returned flag tells whether the type is known, not whether a category was added: a barcode
// in the preferences variant gives true and adds nothing. The caller's layout entry is read here
// to fill the rows and is written later by SaveProperties.
bool CLabelSettingsObjectPropertiesXTP::AddObjectCategory(CLabelPageLayout& entry)
{
    const int type = entry.GetObjectType();
    // The text, bitmap, barcode and label types are taken as one unbroken range, so a new object
    // type must lie between these two constants to be shown. SaveProperties tests the same range
    // and has to be changed together with this one.
    if (type < kLabelObjectTitle || type > kLabelObjectAdditionalAllergenStatement)
        return false;
    if (type == kLabelObjectBarcode && m_preferencesVariant)
        return true;
    CXTPPropertyGridItem* category =
        GetGrid()->AddCategory(QString::fromStdString(entry.GetObjectTypeName()));
    // This ID is the one link from the category back to its entry. SaveProperties and
    // ValidatePageData pass it to FindByType, and SelectObjectCategory compares it with the type
    // asked for.
    category->SetID(type);
    CLabelInterface* label = GetLabelInterface();
    // The label itself, the bitmaps and the barcode have row sets of their own, and the remaining
    // types share the text rows. Without a label the barcode rows start from a default
    // CBarcodeData.
    if (type == kLabelObjectLabel)
        AddNutritionFactsRows(*category, label, entry);
    else if (type == kLabelObjectBitmap1 || type == kLabelObjectBitmap2)
        AddBitmapObjectRows(*category, entry, m_preferencesVariant, ProgramPreferences());
    else if (type == kLabelObjectBarcode)
        AddBarcodeRows(*category, entry, label != nullptr ? label->GetBarcodeData() : CBarcodeData());
    else
        AddTextObjectRows(*category, label, entry, m_preferencesVariant, ProgramPreferences());
    // Both button rows carry the object's display name, not its type. The page's actions later
    // compare that name with GetObjectTypeName, so both sides must keep using the same text.
    if (!m_preferencesVariant) {
        const std::string name = entry.GetObjectTypeName();
        auto* apply = new CCustomItemGridApplyOnePrefLabelPrefs(
            QString::fromStdString("Apply settings for " + name), QStringLiteral("Apply"),
            GetPageLayoutList(), this, name);
        category->AddChildItem(apply);
        apply->SetID(kRowApplyOne);
        auto* makeDefault = new CCustomItemGridMakeOneDefaultLabelPrefs(
            QString::fromStdString("Make " + name + " settings the Default"), QStringLiteral("Set Default"),
            GetPageLayoutList(), this, name);
        category->AddChildItem(makeDefault);
        makeDefault->SetID(kRowMakeDefault);
    }
    return true;
}

// Runs once a layout list is there, as CanFillGrid demands; the list is used here without a null
// check. Categories come in list order, and they are collapsed in a second pass after their rows
// have been added.
void CLabelSettingsObjectPropertiesXTP::FillGrid()
{
    CXTPPropertyGrid& grid = *GetGrid();
    grid.ShowInplaceButtonsAlways(true);
    // The captions are long ("Make Nutrient Content Claim settings the
    // Default"); the values short.
    grid.SetViewDivider(0.62);
    CLabelPageLayoutList* list = GetPageLayoutList();
    for (int i = 0; i < list->GetCount(); ++i)
        AddObjectCategory(*list->GetAt(i));
    // The page opens with every object closed (or only the one asked for).
    for (int i = 0; i < grid.GetCategories()->GetCount(); ++i)
        grid.GetCategories()->GetAt(i)->Collapse();
}

// Does nothing without a grid or when no category has this ID. It opens the match but collapses no
// other category itself; when the label page calls it from FillGrid, the others have just been
// closed there.
void CLabelSettingsObjectPropertiesXTP::SelectObjectCategory(int objectType)
{
    CXTPPropertyGridItems* categories = GetGrid() != nullptr ? GetGrid()->GetCategories() : nullptr;
    if (categories == nullptr)
        return;
    for (int i = 0; i < categories->GetCount(); ++i) {
        CXTPPropertyGridItem* category = categories->GetAt(i);
        if (category->GetID() == objectType) {
            category->Expand();
            GetGrid()->Refresh();
            category->Select();
        }
    }
}

// The shared handler goes first, so that the refresh also shows rows it may have changed. Just
// value changes and opening or closing of items cause the redraw.
long CLabelSettingsObjectPropertiesXTP::OnGridNotify(GridNotification code, CXTPPropertyGridItem* item)
{
    HandleObjectGridNotify(code, item);
    if (GetGrid() != nullptr &&
        (code == GridNotification::ValueChanged || code == GridNotification::ItemExpandChanged))
        GetGrid()->Refresh();
    return 0;
}

// Without a grid or a list there is nothing to write, which counts as success. The loop condition
// stops at the first category that fails, so later ones are left unwritten.
bool CLabelSettingsObjectPropertiesXTP::SaveProperties()
{
    CLabelPageLayoutList* list = GetPageLayoutList();
    if (GetGrid() == nullptr || list == nullptr)
        return true;
    CLabelInterface* label = GetLabelInterface();
    CXTPPropertyGridItems* categories = GetGrid()->GetCategories();
    bool result = true;
    for (int i = 0; i < categories->GetCount() && result; ++i) {
        CXTPPropertyGridItem& category = *categories->GetAt(i);
        const int type = category.GetID();
        CLabelPageLayout* entry = list->FindByType(type);
        // The "Apply All Settings" category holds a button and no layout entry. It must be passed
        // over before the null test below, which would otherwise end the save with false.
        if (type == kApplyAllCategoryId)
            continue;
        if (entry == nullptr) {
            result = false;
        } else if (type == kLabelObjectBarcode) {
            // The barcode data is fetched as a copy, changed by the rows and then set back on the
            // label. With no label this category is skipped and the result stays true.
            if (label != nullptr) {
                CBarcodeData barcode = label->GetBarcodeData();
                result = ApplyBarcodeCategory(category, *entry, barcode);
                label->SetBarcodeData(barcode);
            }
        } else if (type >= kLabelObjectTitle && type <= kLabelObjectAdditionalAllergenStatement) {
            // Text, bitmap and label objects get the real label and preferences here, so their
            // rows may write to those as well as to the entry. The dry run in ValidatePageData
            // passes null for both.
            result = ApplyObjectCategory(category, *entry, label, m_preferences);
        } else {
            result = false;
        }
    }
    return result;
}

// Stops at the first failing row, opens its way in the grid, selects it and fills the error with
// its caption and object name. Categories without an entry in the list are passed over, so the
// button category at the end raises no error.
bool CLabelSettingsObjectPropertiesXTP::ValidatePageData(CValidationError& error)
{
    CLabelPageLayoutList* list = GetPageLayoutList();
    if (GetGrid() == nullptr || list == nullptr)
        return true;
    // A dry run on copies: nothing of the label, its food or the settings
    // changes.
    CXTPPropertyGridItems* categories = GetGrid()->GetCategories();
    for (int i = 0; i < categories->GetCount(); ++i) {
        CXTPPropertyGridItem& category = *categories->GetAt(i);
        const CLabelPageLayout* entry = list->FindByType(category.GetID());
        if (entry == nullptr)
            continue;
        // The clone lives for one pass of the loop and takes the trial values. The barcode branch
        // likewise works on a blank CBarcodeData of its own, so the label's barcode is not
        // touched.
        const std::unique_ptr<CLabelPageLayout> copy = entry->Clone();
        CXTPPropertyGridItem* failed = nullptr;
        if (category.GetID() == kLabelObjectBarcode) {
            CBarcodeData barcode;
            ApplyBarcodeCategory(category, *copy, barcode, &failed);
        } else {
            ApplyObjectCategory(category, *copy, nullptr, nullptr, &failed);
        }
        // The failed row decides, not the return value of the apply call. A category that names no
        // row passes this check.
        if (failed == nullptr)
            continue;
        // The parents are opened and the grid redrawn before the row is selected, so that the
        // selection lands on a visible row. The focus then goes to the grid view so the user can
        // type the correction.
        OpenParents(failed);
        GetGrid()->Refresh();
        failed->Select();
        GetGrid()->GetView()->setFocus();
        error.Set(IDC_LS_GRID,
                  "Enter a value of 0 or more for " + failed->GetCaption().toStdString() + " of the " +
                      entry->GetObjectTypeName() + " object.",
                  mfc::MB_ICONWARNING);
        return false;
    }
    return true;
}

// Validation has to come before the save: SaveProperties writes straight into the entries and
// keeps what it wrote before a failure. Returning false keeps the page active. A page that was not
// initialized has no rows to save and goes directly to the base class.
bool CLabelSettingsObjectPropertiesXTP::OnKillActive()
{
    if (IsInitialized()) {
        CValidationError error;
        if (!ValidatePageData(error)) {
            ShowValidationError(this, error);
            return false;
        }
        SaveProperties();
    }
    return CLabelGridPageXTP::OnKillActive();
}

// A failed save is reported, and the base class handler runs in either case.
void CLabelSettingsObjectPropertiesXTP::OnOK()
{
    if (IsInitialized() && !SaveProperties())
        mfc::AfxMessageBox("An error unknown occurred in CLabelSettingsObjectPropertiesXTP save", mfc::MB_OK,
                           this);
    CLabelGridPageXTP::OnOK();
}

bool CLabelSettingsObjectPropertiesXTP::OnWizardFinish()
{
    if (IsInitialized())
        SaveProperties();
    return CLabelGridPageXTP::OnWizardFinish();
}

// Pressing the sheet's OK lets the sheet run its own OK handling. Where the parent is no label
// settings sheet, the page's own virtual OnOK is called, so a derived page's override takes part
// too.
void CLabelSettingsObjectPropertiesXTP::CloseSheetWithOK()
{
    if (auto* sheet = dynamic_cast<CLabelSettingsSheetXTP*>(GetParentSheet()))
        sheet->PressButton(mfc::PSBTN_OK);
    else
        OnOK();
}

// Goes through question, grid save, choice of entries, connection and the update of the stored
// labels, with false at the first step that does not succeed. The grid values are already in the
// label once OnKillActive has passed, and they stay there even if a later step fails.
bool CLabelSettingsObjectPropertiesXTP::ApplyToStoredLabels(const std::string& objectName)
{
    const std::string question =
        objectName.empty() ? "This will apply the current Object Properties settings to all existing labels."
                             "\n\nProceed with applying the changes?"
                           : "This will apply the current " + objectName +
                                 " settings to all existing labels.\n\nProceed with applying the changes?";
    const int answer = objectName.empty()
                           ? mfc::MessageBox(this, question, "Apply Changes", mfc::MB_YESNO)
                           : mfc::AfxMessageBox(question, mfc::MB_YESNO | mfc::MB_ICONWARNING, this);
    if (answer != mfc::IDYES)
        return false;
    // The grid into the label first; a row that cannot be saved stops here.
    if (!OnKillActive())
        return false;
    // The list is fetched after the save, and the vector borrows its entries, so the list must
    // outlive the call below. An empty name takes each entry; otherwise those with exactly this
    // display name are taken.
    CLabelPageLayoutList* list = GetPageLayoutList();
    std::vector<const CLabelPageLayout*> entries;
    for (int i = 0; list != nullptr && i < list->GetCount(); ++i) {
        const CLabelPageLayout* entry = list->GetAt(i);
        if (objectName.empty() || entry->GetObjectTypeName() == objectName)
            entries.push_back(entry);
    }
    // Each host function may be empty and is tested before use. Without a connection the method
    // returns false with no message, while an empty scope function gives a default scope.
    const CStoredLabelHost& host = GetStoredLabelHost();
    _ConnectionPtr connection = host.connection ? host.connection() : nullptr;
    if (connection == nullptr)
        return false;
    CStoredLabelScope scope = host.scope ? host.scope(connection) : CStoredLabelScope();
    // The host knows the user and the rights but not the label being edited, so the panel font
    // size is added here. Without a label the scope keeps the value it had.
    if (CLabelInterface* label = GetLabelInterface())
        scope.panelFontSize = label->GetIntegerOption(kPanelFontSizeOption);
    CIProgressDisplay* progress = host.beginProgress ? host.beginProgress() : nullptr;
    CStoredLabelApplyResult result;
    // Status 0 means the settings were applied, 2 ends with a plain notice, and other values are
    // shown as an error with the text from the result.
    const int status = ApplyLayoutToStoredLabels(connection, entries, scope, progress, result);
    // The progress window is ended before any message box appears, on success and on failure
    // alike, so this must stay ahead of the status tests.
    if (host.endProgress)
        host.endProgress();
    if (status == 2) {
        mfc::AfxMessageBox("The settings were not applied: no stored label was changed.",
                           mfc::MB_OK | mfc::MB_ICONINFORMATION, this);
        return false;
    }
    if (status != 0) {
        mfc::AfxMessageBox("The settings could not be applied: no stored label was changed.\n\n" +
                               result.error,
                           mfc::MB_OK | mfc::MB_ICONERROR, this);
        return false;
    }
    // Singular and plural are chosen separately for the two counts. With 1 changed and 2 skipped
    // the text reads "1 label was changed. 2 labels were left as stored", followed by the reason;
    // with 0 skipped the second sentence is dropped.
    std::string done = "Settings have been applied.";
    done += "\n\n" + std::to_string(result.changed) + (result.changed == 1 ? " label was" : " labels were") +
            " changed.";
    if (result.skipped > 0)
        done += " " + std::to_string(result.skipped) + (result.skipped == 1 ? " label was" : " labels were") +
                " left as stored: you may not change them or another user has them open.";
    mfc::AfxMessageBox(done, mfc::MB_OK | mfc::MB_ICONINFORMATION, this);
    CloseSheetWithOK();
    return true;
}

// Just marks the matching entries; the copying is left to the save that OK starts. The grid is
// saved first, so the marked entries hold the values on screen, and a row that fails validation
// ends the action with nothing marked.
bool CLabelSettingsObjectPropertiesXTP::MakeDefault(const std::string& objectName)
{
    if (mfc::AfxMessageBox(
            "This will make the current " + objectName +
                " settings the defaults for all newly created labels.\n\nMake these settings the "
                "defaults?",
            mfc::MB_YESNO | mfc::MB_ICONWARNING, this) != mfc::IDYES)
        return false;
    if (!OnKillActive())
        return false;
    CLabelPageLayoutList* list = GetPageLayoutList();
    for (int i = 0; list != nullptr && i < list->GetCount(); ++i)
        if (list->GetAt(i)->GetObjectTypeName() == objectName)
            list->GetAt(i)->SetMakeDefault(true);
    mfc::AfxMessageBox("Settings have been set as default.", mfc::MB_OK | mfc::MB_ICONINFORMATION, this);
    // The save of OK copies the marked entries into the default layout.
    CloseSheetWithOK();
    return true;
}

// ---- the two variants ----------------------------------------------------------------

CLabelSettingsObjectPropertiesLabelXTP::CLabelSettingsObjectPropertiesLabelXTP(CPreferences* preferences)
    : CLabelSettingsObjectPropertiesXTP(false, preferences != nullptr ? preferences : ProgramPreferences())
{
}

// Asks the label each time instead of keeping a pointer. Null without a label, and then
// CanFillGrid is false and saving has nothing to do.
CLabelPageLayoutList* CLabelSettingsObjectPropertiesLabelXTP::GetPageLayoutList() const
{
    CLabelInterface* label = GetLabelInterface();
    return label != nullptr ? label->GetPageLayoutList() : nullptr;
}

CLabelInterface* CLabelSettingsObjectPropertiesLabelXTP::GetLabelInterface() const
{
    return GetLabel();
}

// The base class must run first: it adds the object categories and collapses them, and selecting
// one before that would be undone. The "Apply All Settings" category comes last and is closed
// separately, since it did not exist during the base class's pass.
void CLabelSettingsObjectPropertiesLabelXTP::FillGrid()
{
    GetExpandButton()->hide();
    CLabelSettingsObjectPropertiesXTP::FillGrid();
    CXTPPropertyGridItem* all = GetGrid()->AddCategory(QStringLiteral("Apply All Settings"));
    all->SetID(kApplyAllCategoryId);
    all->AddChildItem(
        new CCustomItemGridApplySelectedLabelPrefs(QStringLiteral("Apply all settings to existing Labels"),
                                                   QStringLiteral("Apply All"), GetPageLayoutList(), this));
    all->Collapse();
    // The sheet can ask for one object to be shown. It is opened as the last step, after each
    // collapse.
    if (auto* sheet = dynamic_cast<CLabelSettingsSheetXTP*>(GetParentSheet()))
        SelectObjectCategory(sheet->GetObjectTypeToShow());
}

CLabelSettingsObjectPropertiesPreferenceXTP::CLabelSettingsObjectPropertiesPreferenceXTP(
    CLabelInterface* label, CLabelPageLayoutList* list, CPreferences* preferences)
    : CLabelSettingsObjectPropertiesXTP(true, preferences), m_list(list), m_label(label)
{
}

// The member order in the class matters: m_ownList is declared before m_list and so is built
// before its pointer is taken. Null preferences give a null list, and the grid is then not filled.
CLabelSettingsObjectPropertiesPreferenceXTP::CLabelSettingsObjectPropertiesPreferenceXTP(
    CPreferences* preferences, CLabelInterface* label)
    : CLabelSettingsObjectPropertiesXTP(true, preferences),
      m_ownList(preferences != nullptr ? BuildDefaultPageLayoutList(*preferences) : nullptr),
      m_list(m_ownList.get()), m_label(label)
{
}

CLabelSettingsObjectPropertiesPreferenceXTP::~CLabelSettingsObjectPropertiesPreferenceXTP() = default;

// The base class comes first because it writes the grid into the list, which is then stored in the
// preferences. With a borrowed list m_ownList is null and nothing is stored here, so the list's
// owner has to do it. A page that was not initialized leaves the preferences as they were.
void CLabelSettingsObjectPropertiesPreferenceXTP::OnOK()
{
    CLabelSettingsObjectPropertiesXTP::OnOK();
    if (m_ownList != nullptr && GetPreferences() != nullptr && IsInitialized())
        StoreDefaultPageLayoutList(*m_ownList, *GetPreferences());
}

// When a picture file is chosen, its size in inches is put into the Width and Height rows of the
// same object. The notification then goes on to the base class, whether or not the file could be
// loaded.
long CLabelSettingsObjectPropertiesPreferenceXTP::OnGridNotify(GridNotification code,
                                                               CXTPPropertyGridItem* item)
{
    if (code == GridNotification::ValueChanged && item != nullptr && item->GetID() == kRowBitmapFile) {
        const std::string path = item->GetValue().toStdString();
        CUlvoBitmap bitmap;
        gdi::CDC dc;
        // The tests run from left to right, so an empty path loads nothing and the device context
        // is created after the picture has loaded. If either fails for a path that is not empty,
        // the message below is shown and the path is cleared.
        if (!path.empty() && bitmap.LoadFromFile(path) && dc.CreateCompatibleDC(nullptr)) {
            double width = 0;
            double height = 0;
            bitmap.GetSizeInInches(dc, width, height);
            CXTPPropertyGridItem* category = item->GetParentItem();
            // The file row is a direct child of the object's category, and the size rows lie one
            // level deeper. The search therefore goes from the category to its size group and then
            // through that group's children, matching by ID.
            for (int i = 0; category != nullptr && i < category->GetChilds()->GetCount(); ++i) {
                CXTPPropertyGridItem* size = category->GetChilds()->GetAt(i);
                if (size->GetID() != kCategorySize)
                    continue;
                for (int j = 0; j < size->GetChilds()->GetCount(); ++j) {
                    auto* row = dynamic_cast<CXTPPropertyGridItemDouble*>(size->GetChilds()->GetAt(j));
                    if (row != nullptr && row->GetID() == kRowWidth)
                        row->SetDouble(width);
                    if (row != nullptr && row->GetID() == kRowHeight)
                        row->SetDouble(height);
                }
            }
        } else if (!path.empty()) {
            mfc::AfxMessageBox("File not found or an unexpected error occurred", mfc::MB_OK, this);
            // Clearing the value is harmless if it raises this notification again: the path is
            // then empty and neither branch runs.
            item->SetValue(QString());
        }
    }
    return CLabelSettingsObjectPropertiesXTP::OnGridNotify(code, item);
}

// Starts from the presets for the label type and lays the stored entries over them, so each type
// of the preset list is present in the result even when the preferences hold nothing for it. The
// caller owns the list.
std::unique_ptr<CLabelPageLayoutList> BuildDefaultPageLayoutList(const CPreferences& preferences)
{
    auto list = std::make_unique<CLabelPageLayoutList>();
    list->CreateDefaultLayout(const_cast<CPreferences&>(preferences).GetLabelType());
    for (const auto& [type, texts] : preferences.GetDefaultLabelLayout()) {
        auto entry = std::make_unique<CLabelPageLayout>(type);
        entry->FromText(texts.Layout);
        // Size and font are kept as texts of their own beside the layout text. They are set after
        // FromText, so they replace any rectangle or font the entry had by then.
        CLabelObjectRect rect;
        rect.FromText(texts.Size);
        entry->SetRect(rect);
        entry->SetFont(texts.Font);
        // The preset stays unless three things hold: the parsed entry still has the type it was
        // stored under, it is valid, and the preset list has that type. A damaged stored text thus
        // costs one object's settings, not the whole list.
        if (entry->GetObjectType() == type && entry->IsValid() && list->FindByType(type) != nullptr) {
            // In place, so the list keeps the order of the object types.
            list->FindByType(type)->CopyFrom(*entry);
        }
    }
    return list;
}

// Writes the same three texts that BuildDefaultPageLayoutList reads. An invalid entry is skipped,
// so what the preferences hold for that type remains.
void StoreDefaultPageLayoutList(const CLabelPageLayoutList& list, CPreferences& preferences)
{
    for (int i = 0; i < list.GetCount(); ++i) {
        const CLabelPageLayout* entry = list.GetAt(i);
        if (entry->IsValid())
            preferences.SetDefaultLabelLayout(entry->GetObjectType(),
                                              {entry->ToText(), entry->GetRect().ToText(), entry->GetFont()});
    }
}

// The host is built at the first call and lives until the program ends. The reference is not
// const, so callers may replace single functions. The four lambdas are matched to the struct's
// fields by position, so both orders must be changed together.
CStoredLabelHost& GetStoredLabelHost()
{
    static CStoredLabelHost host{[] {
                                     CUlvoApp* app = GetUlvoApp();
                                     return app != nullptr ? app->OpenDatabaseConnection(0) : nullptr;
                                 },
                                 [](_ConnectionPtr connection) {
                                     CStoredLabelScope scope;
                                     CUlvoApp* app = GetUlvoApp();
                                     if (app == nullptr)
                                         return scope;
                                     scope.userName = app->GetLogonUserName();
                                     scope.session = app->GetLockSession();
                                     // The permission function is set just when security is on;
                                     // otherwise it stays empty. It holds its own copy of the
                                     // connection pointer, so it can still be called after this
                                     // lambda has returned.
                                     if (app->IsSecurityEnabled(connection))
                                         scope.permission = [app, connection](long key) {
                                             return app->GetItemPermission(connection, key, std::string());
                                         };
                                     return scope;
                                 },
                                 []() -> CIProgressDisplay* {
                                     CUlvoApp* app = GetUlvoApp();
                                     return app != nullptr ? app->BeginProgress("Apply Changes") : nullptr;
                                 },
                                 [] {
                                     if (CUlvoApp* app = GetUlvoApp())
                                         app->EndProgress();
                                 }};
    return host;
}

// ---- the button rows ----------------------------------------------------------------------

void CInplaceApplySelectedPrefsButton::SetTarget(CLabelPageLayoutList* list,
                                                 CLabelSettingsObjectPropertiesXTP* page)
{
    m_list = list;
    m_page = page;
}

// The button is reset before the action because the action can end the whole sheet, and nothing of
// the button is touched afterwards. The empty name stands for all objects.
void CInplaceApplySelectedPrefsButton::OnClicked()
{
    setChecked(false);
    if (m_page != nullptr)
        m_page->ApplyToStoredLabels(std::string());
}

CInplaceApplyOnePrefButton::CInplaceApplyOnePrefButton(const std::string& objectName, QWidget* parent)
    : CInplaceApplySelectedPrefsButton(parent), m_objectName(objectName)
{
}

// An empty object name would turn this into the action for all objects, so the row must be created
// with a real one.
void CInplaceApplyOnePrefButton::OnClicked()
{
    setChecked(false);
    if (m_page != nullptr)
        m_page->ApplyToStoredLabels(m_objectName);
}

CInplaceMakeOneDefaultButton::CInplaceMakeOneDefaultButton(const std::string& objectName, QWidget* parent)
    : CInplaceApplySelectedPrefsButton(parent), m_objectName(objectName)
{
}

void CInplaceMakeOneDefaultButton::OnClicked()
{
    setChecked(false);
    if (m_page != nullptr)
        m_page->MakeDefault(m_objectName);
}

CCustomItemGridApplySelectedLabelPrefs::CCustomItemGridApplySelectedLabelPrefs(
    const QString& caption, const QString& buttonText, CLabelPageLayoutList* list,
    CLabelSettingsObjectPropertiesXTP* page)
    : CCustomItemGridButton(caption, buttonText, buttonText, false), m_list(list), m_page(page),
      m_buttonText(buttonText)
{
}

// For a left edge of 100 and a width of 200, the half width is 25 without text, giving 175 to 225.
// A text width of 80 raises it to 40, giving 160 to 240. A text width of 300 is held to 100; the
// right edge would then be 300, one past the area, and is cut to 299.
QRect CCustomItemGridApplySelectedLabelPrefs::ButtonRect(const QRect& valueRect, int textWidth)
{
    const int x = valueRect.left();
    const int w = valueRect.width();
    // The middle quarter, widened (within the value area) where the text
    // would not fit.
    const int half = std::max(w / 8, std::min(textWidth / 2, w / 2));
    QRect rect = valueRect;
    rect.setLeft(x + w / 2 - half);
    rect.setRight(std::min(x + w / 2 + half, valueRect.right()));
    return rect;
}

// A hidden row gets an empty rectangle, so its button takes no space in the grid. For a visible
// row the text is measured in the button's own font with 16 pixels added, and ButtonRect widens
// the button where that is needed.
void CCustomItemGridApplySelectedLabelPrefs::ShowButton()
{
    if (!IsRowVisible()) {
        PlaceButton(QRect());
        return;
    }
    SetButtonText(m_buttonText);
    const int textWidth = QFontMetrics(GetButtonFont()).horizontalAdvance(m_buttonText) + 16;
    PlaceButton(ButtonRect(GetValueRect(), textWidth));
}

// Derived rows override this to create another button class, while the placing in ShowButton is
// shared. SetTarget must be called on each new button, because a button without a page ignores
// clicks.
CInplaceButton* CCustomItemGridApplySelectedLabelPrefs::CreateButtonWindow(QWidget* parent)
{
    auto* button = new CInplaceApplySelectedPrefsButton(parent);
    button->SetTarget(m_list, m_page);
    return button;
}

CCustomItemGridApplyOnePrefLabelPrefs::CCustomItemGridApplyOnePrefLabelPrefs(
    const QString& caption, const QString& buttonText, CLabelPageLayoutList* list,
    CLabelSettingsObjectPropertiesXTP* page, const std::string& objectName)
    : CCustomItemGridApplySelectedLabelPrefs(caption, buttonText, list, page), m_objectName(objectName)
{
}

// Passes the row's object name on to the button, which keeps its own copy and hands it to
// ApplyToStoredLabels.
CInplaceButton* CCustomItemGridApplyOnePrefLabelPrefs::CreateButtonWindow(QWidget* parent)
{
    auto* button = new CInplaceApplyOnePrefButton(m_objectName, parent);
    button->SetTarget(m_list, m_page);
    return button;
}

CCustomItemGridMakeOneDefaultLabelPrefs::CCustomItemGridMakeOneDefaultLabelPrefs(
    const QString& caption, const QString& buttonText, CLabelPageLayoutList* list,
    CLabelSettingsObjectPropertiesXTP* page, const std::string& objectName)
    : CCustomItemGridApplySelectedLabelPrefs(caption, buttonText, list, page), m_objectName(objectName)
{
}

// Differs from the apply row just in the button class, whose click leads to MakeDefault.
CInplaceButton* CCustomItemGridMakeOneDefaultLabelPrefs::CreateButtonWindow(QWidget* parent)
{
    auto* button = new CInplaceMakeOneDefaultButton(m_objectName, parent);
    button->SetTarget(m_list, m_page);
    return button;
}
