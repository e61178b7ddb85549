/*
 * Defines the documents for ingredients, recipes, persons and labels, a summary view of them, and
 * the dialog that names a new item. Each document passes its loading to the matching application
 * loader; recipes and labels then also warn when a food they need has no data. A recipe carries a
 * label proxy built over its item, so that it can be handled as a label, and that proxy must never
 * outlive the item. The view rebuilds its heading and list from the document on each update, and
 * reports are taken from the list as it is shown.
 */
#include "app/ItemDocuments.h"

#include "app/MainMenus.h"

#include "app/UlvoApp.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foundation/types/Codes.h"
#include "foundation/types/NutrientFormatOption.h"
#include "labelgen/core/LabelProxy.h"
#include "labelmodel/label/Label.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/label/LabelItem.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "refdata/lookups/NutrientMap.h"
#include "resources/resource.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>

using mfc::CView;

// In the MFC scheme these let the framework create an object from its class information alone, so
// each class needs a constructor without arguments.
KORVANA_IMPLEMENT_DYNCREATE(CIngredientDoc, CBaseFoodDocument)
KORVANA_IMPLEMENT_DYNCREATE(CRecipeDoc, CBaseFoodDocument)
KORVANA_IMPLEMENT_DYNCREATE(CPersonDoc, CBaseFoodDocument)
KORVANA_IMPLEMENT_DYNCREATE(CLabelDoc, CBaseFoodDocument)
KORVANA_IMPLEMENT_DYNCREATE(CItemSummaryView, CView)

const char* const kMissingDataMessage =
    "Some ingredients or recipes (needed to do a complete analysis) were not found\nLook for items prefixed "
    "by \"NO DATA\".  See the documentation for ways to fix these items.";

namespace {

// The application's loaders report through the headline the command set.
CUlvoApp& App()
{
    // The application object must exist before a document loads an item.
    return *GetUlvoApp();
}

// Whether an item, or a food a list of it uses, has no data.
bool IsDataMissing(CBaseFoodInterface& item, int depth)
{
    // The item itself is tested first, then a label's entries, then a food list with all it
    // contains. Empty slots are skipped; an entry without a food counts as missing. A label's
    // entries are checked one level deep only, while food lists are followed into their
    // sub-recipes.
    if (!item.HasData())
        return true;
    if (auto* label = dynamic_cast<CLabelInterface*>(&item)) {
        for (int i = 0; i < label->GetLabelItemCount(); ++i) {
            const CFoodlistItem* entry = label->GetLabelItem(i);
            if (entry != nullptr && entry->GetFood() == nullptr)
                return true;
        }
    }
    CFoodlist* list = item.IsFoodlist() ? item.GetFoodlist() : nullptr;
    // The opened item has depth 0 and the foods in its list depth 1. From depth 33 on, a food is
    // still asked for its own data but its list is no longer walked, so a recipe that contains
    // itself can't recurse forever.
    if (list == nullptr || depth > 32)
        return false;
    for (int i = 0; i < list->GetFoodlistItemCount(); ++i) {
        CFoodlistItem* entry = list->GetFoodlistItem(i);
        if (entry != nullptr && (entry->GetFood() == nullptr || IsDataMissing(*entry->GetFood(), depth + 1)))
            return true;
    }
    return false;
}

bool WarnWhenDataIsMissing(CBaseFoodDocument& document)
{
    // The result is true in either case, so that callers can chain this after a successful open.
    // Missing data leads to a message, never to a failed open.
    if (document.GetBaseFood() != nullptr && IsDataMissing(*document.GetBaseFood(), 0))
        mfc::AfxMessageBox(kMissingDataMessage);
    return true;
}

// Measure key of the gram.
constexpr int kGramMeasureKey = 8;

std::string FormatNumber(double value)
{
    char text[32];
    // Four significant digits without trailing zeros: 12.3456 gives 12.35, 5.0 gives 5, and 12346
    // gives 1.235e+04.
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

} // namespace

std::unique_ptr<CBaseFoodInterface> CIngredientDoc::LoadItemFromDB(_ConnectionPtr connection,
                                                                   const CItemKey& key, bool newItem,
                                                                   bool applySecurity, int& status)
{
    std::unique_ptr<CBaseFoodInterface> item;
    // The loader fills the item and returns the status, which goes back through the reference
    // parameter. If the loader sets no item, the result is null. The other documents differ only
    // in the loader they call.
    status = App().LoadIngredient(connection, key, newItem, applySecurity, item);
    return item;
}

std::unique_ptr<CBaseFoodInterface> CRecipeDoc::LoadItemFromDB(_ConnectionPtr connection, const CItemKey& key,
                                                               bool newItem, bool applySecurity, int& status)
{
    std::unique_ptr<CBaseFoodInterface> item;
    status = App().LoadRecipe(connection, key, newItem, applySecurity, item);
    return item;
}

bool CRecipeDoc::OnOpenDocument(const std::string& path)
{
    // The && keeps the warning from appearing when the open itself failed.
    return CBaseFoodDocument::OnOpenDocument(path) && WarnWhenDataIsMissing(*this);
}

void CRecipeDoc::SetBaseFood(std::unique_ptr<CBaseFoodInterface> item)
{
    // The proxy holds a plain pointer to the recipe, so it goes before the base class replaces the
    // item. It is rebuilt from GetBaseFood() because the parameter has been moved from by then.
    // With a null item there is no proxy, and GetLabelInterface returns null.
    m_labelProxy.reset();
    CBaseFoodDocument::SetBaseFood(std::move(item));
    if (CBaseFoodInterface* recipe = GetBaseFood()) {
        const CItemKey key = recipe->GetItemKey();
        m_labelProxy =
            std::make_unique<CLabelProxy>(key.GetKey(), key.GetYieldKey(), key.GetDataType(), recipe);
    }
}

void CRecipeDoc::DeleteContents()
{
    // Same order as in SetBaseFood: the proxy first, then the item it points to.
    m_labelProxy.reset();
    CBaseFoodDocument::DeleteContents();
}

std::unique_ptr<CBaseFoodInterface> CPersonDoc::LoadItemFromDB(_ConnectionPtr connection, const CItemKey& key,
                                                               bool newItem, bool applySecurity, int& status)
{
    std::unique_ptr<CBaseFoodInterface> item;
    status = App().LoadPerson(connection, key, newItem, applySecurity, item);
    return item;
}

std::unique_ptr<CBaseFoodInterface> CLabelDoc::LoadItemFromDB(_ConnectionPtr connection, const CItemKey& key,
                                                              bool newItem, bool applySecurity, int& status)
{
    std::unique_ptr<CBaseFoodInterface> item;
    status = App().LoadLabel(connection, key, newItem, applySecurity, item);
    return item;
}

bool CLabelDoc::OnOpenDocument(const std::string& path)
{
    return CBaseFoodDocument::OnOpenDocument(path) && WarnWhenDataIsMissing(*this);
}

CLabelInterface* CRecipeDoc::GetLabelInterface()
{
    // The document keeps ownership. The pointer is valid only until the next SetBaseFood or
    // DeleteContents.
    return m_labelProxy.get();
}

CLabelInterface* CLabelDoc::GetLabelInterface()
{
    // A label document needs no proxy, since its item is the label. The result is null when there
    // is no item or it is not a CLabel.
    return dynamic_cast<CLabel*>(GetBaseFood());
}

// ---- the summary view ---------------------------------------------------------------------

CItemSummaryView::CItemSummaryView()
    : CUlvoView(0, true), m_heading(new QLabel(this)), m_tree(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("ItemSummaryView"));
    m_heading->setObjectName(QStringLiteral("ItemSummaryHeading"));
    m_heading->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_heading->setWordWrap(true);
    m_tree->setObjectName(QStringLiteral("ItemSummaryList"));
    m_tree->setRootIsDecorated(false);
    m_tree->setAlternatingRowColors(true);
    // Otherwise the last column would stretch to the window's edge, whatever width UpdateView
    // gives it.
    m_tree->header()->setStretchLastSection(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_tree, 1);
    // Export Report's drop-down: this view's text to a file or the clipboard.
    BeginMessageMap();
    OnCommand(shell::ID_EXPORT_REPORT_TO_FILE_MENU, [this] {
        // The document is looked up when the command runs, not when the view is built. Types 1, 2
        // and 3 are passed on; any other type, or no such document, becomes 0.
        const auto* document = dynamic_cast<const CUlvoDocument*>(GetDocument());
        const int type = document != nullptr ? document->GetDocumentType() : 0;
        ExportReportToFile(type == 1 || type == 2 || type == 3 ? type : 0);
    });
    OnCommand(shell::ID_EXPORT_REPORT_TO_CLIPBOARD_MENU, [this] { ExportReportToClipboard(); });
}

QSize CItemSummaryView::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // Room for about 72 average characters by 24 lines; a font of 7 by 16 pixels gives 504 by 384.
    return {metrics.averageCharWidth() * 72, metrics.height() * 24};
}

void CItemSummaryView::OnInitialUpdate()
{
    SetParentFrame(GetParentFrame());
    // The window carries the icon of its kind, as the task panel shows it.
    if (auto* document = dynamic_cast<CBaseFoodDocument*>(GetDocument())) {
        const int type = document->GetDocumentType();
        // These are icon theme names. Recipes, and any type not listed, get the last one.
        const char* icon = type == ulvo::kDataIngredient ? "package-x-generic"
                           : type == ulvo::kDataLabel    ? "tag"
                           : type == ulvo::kDataPerson   ? "user-identity"
                                                         : "text-x-generic";
        if (mfc::CFrameWnd* frame = GetParentFrame())
            frame->GetFrameWidget()->setWindowIcon(QIcon::fromTheme(QString::fromLatin1(icon)));
    }
    mfc::CView::OnInitialUpdate();
}

void CItemSummaryView::OnUpdate(mfc::CView*, long hint, mfc::CObject*)
{
    // Only this bit is tested: hints 8 and 12 leave the view alone, while 0 and 4 rebuild it.
    if ((hint & 8) != 0)
        return;
    UpdateView();
}

void CItemSummaryView::OnActivateView(bool activate, mfc::CView* activateView, mfc::CView* deactiveView)
{
    mfc::CView::OnActivateView(activate, activateView, deactiveView);
    if (activate)
        ActivateViewMenu();
}

void CItemSummaryView::UpdateFrameTitle(mfc::CView* view)
{
    auto* document = dynamic_cast<CBaseFoodDocument*>(GetDocument());
    mfc::CFrameWnd* frame = GetParentFrame();
    // Without a food document or a frame, the base class decides the title.
    if (document == nullptr || frame == nullptr) {
        CUlvoView::UpdateFrameTitle(view);
        return;
    }
    frame->SetWindowText(document->GetFrameWindowText());
}

void CItemSummaryView::UpdateView()
{
    auto* document = dynamic_cast<CBaseFoodDocument*>(GetDocument());
    CBaseFoodInterface* item = document != nullptr ? document->GetBaseFood() : nullptr;
    // Cleared before the item is checked, so a document that has lost its item does not keep
    // showing old rows.
    m_tree->clear();
    UpdateFrameTitle(this);
    if (item == nullptr) {
        m_heading->setText(QString());
        return;
    }
    // The heading is rich text, so the name is escaped to appear as typed. Both values go into one
    // arg() call, which replaces the markers in a single pass; a name containing %2 is therefore
    // not filled in by mistake. The later parts are formatted on their own before they are
    // appended, for the same reason.
    QString heading = QStringLiteral("<b>%1</b><br>%2")
                          .arg(QString::fromStdString(item->GetName()).toHtmlEscaped(),
                               QString::fromStdString(document->GetTypeName()));
    if (document->IsNewItem())
        heading += QStringLiteral(", not stored yet");
    else
        heading += QStringLiteral(", key %1").arg(item->GetKey());
    if (document->IsReadOnly())
        heading += document->IsLockedByOtherUser()
                       ? QStringLiteral(" (read-only: in use by %1)")
                             .arg(QString::fromStdString(document->GetLockHolder()).toHtmlEscaped())
                       : QStringLiteral(" (read-only)");
    m_heading->setText(heading);
    // The label test comes before the food list test, so an item that is both is listed by its
    // label entries. Items that are neither get their nutrients.
    if (auto* label = dynamic_cast<CLabelInterface*>(item)) {
        m_tree->setHeaderLabels(
            {QStringLiteral("Item"), QStringLiteral("Amount"), QStringLiteral("Measure")});
        for (int i = 0; i < label->GetLabelItemCount(); ++i) {
            CFoodlistItem* entry = label->GetLabelItem(i);
            if (entry == nullptr)
                continue;
            // Creating the row with the tree as parent appends it and gives the tree ownership;
            // clear() deletes it on the next update.
            auto* row = new QTreeWidgetItem(m_tree);
            row->setText(0, QString::fromStdString(entry->GetName()));
            row->setText(1, QString::fromStdString(entry->GetAmountQuantity().GetText()));
            row->setText(2, QString::fromStdString(entry->GetAmountMeasure().GetName()));
        }
    } else if (CFoodlist* list = item->IsFoodlist() ? item->GetFoodlist() : nullptr) {
        m_tree->setHeaderLabels(
            {QStringLiteral("Item"), QStringLiteral("Amount"), QStringLiteral("Measure")});
        for (int i = 0; i < list->GetFoodlistItemCount(); ++i) {
            CFoodlistItem* entry = list->GetFoodlistItem(i);
            if (entry == nullptr)
                continue;
            auto* row = new QTreeWidgetItem(m_tree);
            row->setText(0, QString::fromStdString(entry->GetName()));
            row->setText(1, QString::fromStdString(entry->GetAmountQuantity().GetText()));
            row->setText(2, QString::fromStdString(entry->GetAmountMeasure().GetName()));
        }
    } else {
        m_tree->setHeaderLabels(
            {QStringLiteral("Nutrient"), QStringLiteral("Per 100 g"), QStringLiteral("Unit")});
        for (int i = 0; i < vdk::GetNutrientInfoCount(); ++i) {
            const CNutrientInfo info = vdk::GetNutrientInfoAt(i);
            CNutrientFormatOption request(100.0, kGramMeasureKey, CNutrientFormatOption::kPlain,
                                          CNutrientFormatOption::kStoredOnly);
            const double value = item->GetNutrientValueForWeight(info.GetNutrientKey(), 100.0, request);
            // A negative value is treated as none and gets no row, whereas a true 0 is listed as
            // 0.
            if (value < 0)
                continue;
            auto* row = new QTreeWidgetItem(m_tree);
            row->setText(0, QString::fromStdString(info.GetName()));
            row->setText(1, QString::fromStdString(FormatNumber(value)));
            row->setText(2, QString::fromStdString(info.GetUnitOfMeasure()));
            row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    // Done after the rows are added, as the widths come from their contents. Each branch above
    // sets three columns.
    for (int column = 0; column < 3; ++column)
        m_tree->resizeColumnToContents(column);
}

std::string CItemSummaryView::GetReportText(char separator)
{
    std::string text;
    // Reads the shown rows, not the item, so the text matches the last UpdateView. Heading and
    // column titles are left out. The last argument of FormatCell is true only for column 2, the
    // end of a row.
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_tree->topLevelItem(i);
        for (int column = 0; column < 3; ++column)
            text += FormatCell(row->text(column).toStdString(), separator, column == 2);
    }
    return text;
}

// ---- the name of a new item ---------------------------------------------------------------

CNewItemNameDialog::CNewItemNameDialog(const std::string& kind, QWidget* parent)
    : CUlvoDialog(IDD_NEW_ITEM_NAME, parent), m_kind(kind)
{
}

void CNewItemNameDialog::CreateControls()
{
    setWindowTitle(QString::fromStdString("New " + m_kind));
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(QString::fromStdString("&Name of the new " + m_kind + ":"), this);
    m_edit = new QLineEdit(this);
    mfc::SetDlgCtrlID(m_edit, IDC_NEW_ITEM_NAME, "IDC_NEW_ITEM_NAME");
    m_edit->setMaxLength(100);
    m_edit->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    // The & in the prompt makes Alt+N a shortcut, and the buddy sends it to the edit field, which
    // therefore has to exist first.
    prompt->setBuddy(m_edit);
    layout->addWidget(prompt);
    layout->addWidget(m_edit);
    layout->addLayout(mfc::MakeOkCancelRow(this));
}

bool CNewItemNameDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    m_edit->setText(m_name);
    m_edit->setFocus();
    // By MFC's convention, false says the dialog has set the focus itself, so the framework leaves
    // it in the name field.
    return false;
}

void CNewItemNameDialog::OnOK()
{
    // Blanks at both ends are dropped, so "  Rye bread " is kept as "Rye bread" and a name of
    // blanks alone counts as empty. In that case the base OnOK is not reached: the dialog stays
    // open and m_name keeps its earlier value.
    const QString name = m_edit->text().trimmed();
    if (name.isEmpty()) {
        mfc::AfxMessageBox("Please enter a name.", mfc::MB_ICONWARNING, this);
        m_edit->setFocus();
        return;
    }
    m_name = name;
    CUlvoDialog::OnOK();
}
