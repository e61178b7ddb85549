/*
 * Lets the user tick which foods of the label's recipes are blends, and writes the choice into the
 * label's options. The handler first gathers one candidate per food key from the displayed
 * recipes, then FillReport draws the rows from those candidates. A click travels from the report's
 * notification through OnItemChecked to ToggleCandidate, which changes the handler's candidates
 * and the ticks but not the label. The label's options change only in ApplyBlendSelection, which
 * compares the candidates with the blends already stored.
 */
#include "editors/BlendDialog.h"

#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelmodel/supplement/SupplementNutrientArray.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/toolkit/ReportControl.h"
#include "resources/resource.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// These are also the positions of the cells in each record, since MakeRecord adds the check cell
// first and the name second. The mark of recipe i follows at kNameColumn + 1 + i, so recipe 0 is
// in column 2.
constexpr int kCheckColumn = 0;
constexpr int kNameColumn = 1;
// Item data types of the rows the dialog shows.
constexpr int kIngredientType = 1;
constexpr int kRecipeType = 2;

// The mark of the belongs-to columns: a red tick drawn here rather than
// taken from a picture file.
QIcon MakeCheckMark()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(200, 0, 0), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    return QIcon(picture);
}

// The array belongs to the label's options, so changes made through the pointer reach the label.
// Null means the label has no options; IsBlend then finds no blend and ApplyBlendSelection does
// nothing.
CSupplementElementArray* Blends(CLabelInterface& label)
{
    CLabelOptionStore* options = label.GetLabelOption();
    return options != nullptr ? &options->GetSupplementElementArray() : nullptr;
}

} // namespace

// ---- CBlendsReportHandler -----------------------------------------------------------------------

CBlendsReportHandler::CBlendsReportHandler(CLabelInterface& label) : m_label(label)
{
    // Must be set before BuildCandidates, which sizes each belongsTo list by it. It is not read
    // again, so the candidates and the report's columns agree on the number of recipes.
    m_displayCount = m_label.GetDisplayItemCount();
    BuildCandidates();
}

// Three recipes give 5 columns: check, name and three marks. One recipe, or none, gives 2, because
// a mark column would tell nothing then.
int CBlendsReportHandler::GetColumnCount() const
{
    return m_displayCount < 2 ? 2 : m_displayCount + 2;
}

// Null covers both a missing label item and one whose food is not a recipe; the loops over the
// recipes skip either.
CFoodlist* CBlendsReportHandler::GetItemRecipe(int index) const
{
    CLabelItemInterface* item = m_label.GetLabelItem(index);
    return item != nullptr ? dynamic_cast<CFoodlist*>(item->GetFood()) : nullptr;
}

int CBlendsReportHandler::FindCandidate(int foodKey) const
{
    for (std::size_t i = 0; i < m_candidates.size(); ++i) {
        if (m_candidates[i].foodKey == foodKey)
            return static_cast<int>(i);
    }
    return -1;
}

// The array can hold elements that are not blends; the cast yields null for those and they are
// passed over. With no array the loop ends before its first step and the answer is false.
bool CBlendsReportHandler::IsBlend(int foodKey) const
{
    const CSupplementElementArray* items = Blends(m_label);
    for (int i = 0; items != nullptr && i < items->GetCount(); ++i) {
        const auto* blend = dynamic_cast<const CSupplementBlend*>(items->GetAt(i));
        if (blend != nullptr && blend->GetBlendFoodKey() == foodKey)
            return true;
    }
    return false;
}

// Walks the direct items of each displayed recipe and merges them by food key. If recipe 0 uses
// foods 10 and 20 and recipe 1 uses only 20, the result is 10 with flags {1, 0} and 20 with {1,
// 1}. A food listed twice in one recipe sets the same flag twice. Items are not filtered by data
// type here as they are in FillReport, so a candidate may have no row; its isBlend then stays as
// the label had it.
void CBlendsReportHandler::BuildCandidates()
{
    m_candidates.clear();
    for (int i = 0; i < m_displayCount; ++i) {
        CFoodlist* recipe = GetItemRecipe(i);
        for (int j = 0; recipe != nullptr && j < recipe->GetFoodlistItemCount(); ++j) {
            const CFoodlistItem* item = recipe->GetFoodlistItem(j);
            if (item == nullptr || item->GetFood() == nullptr)
                continue;
            const int key = item->GetFood()->GetKey();
            int at = FindCandidate(key);
            if (at < 0) {
                SBlendCandidate candidate;
                candidate.foodKey = key;
                candidate.isBlend = IsBlend(key) ? 1 : 0;
                candidate.belongsTo.assign(static_cast<std::size_t>(m_displayCount), 0);
                m_candidates.push_back(candidate);
                // An index is kept, not a reference, because push_back may move the candidates in
                // memory.
                at = static_cast<int>(m_candidates.size()) - 1;
            }
            m_candidates[static_cast<std::size_t>(at)].belongsTo[static_cast<std::size_t>(i)] = 1;
        }
    }
}

// Builds one row; level is 0 for a label recipe, 1 for its items and 2 for a sub-recipe's items.
// Only level 1 looks up a candidate, so the other levels get no check box and no marks even when
// their food is a candidate elsewhere. The cells must be added in column order.
CXTPReportRecord* CBlendsReportHandler::MakeRecord(const CFoodlistItem& item, int level, int foodKey)
{
    auto* record = new CXTPReportRecord();
    CXTPReportRecordItem* check = record->AddItem(new CXTPReportRecordItemText());
    check->SetAlignment(toolkit::kAlignCenter);
    CXTPReportRecordItem* name =
        record->AddItem(new CXTPReportRecordItemText(QString::fromStdString(item.GetName())));
    // The food key travels with the name cell; OnItemChecked and ToggleCandidate read it back to
    // get from a row to its candidate.
    name->SetItemData(foodKey);
    const int candidate = level == 1 ? FindCandidate(foodKey) : -1;
    if (candidate >= 0) {
        check->HasCheckbox(true);
        check->SetChecked(m_candidates[static_cast<std::size_t>(candidate)].isBlend != 0);
        m_candidateRows.push_back(record);
    }
    // With several recipes every row gets these cells, also rows without a candidate, so that the
    // cells match the columns. Flags {0, 1} leave column 2 empty and put the tick in column 3.
    // Icon 0 is the one picture OnInitDialog hands to the report.
    for (int i = 0; m_displayCount > 1 && i < m_displayCount; ++i) {
        CXTPReportRecordItem* mark = record->AddItem(new CXTPReportRecordItemText());
        mark->SetAlignment(toolkit::kAlignCenter);
        if (candidate >= 0 &&
            m_candidates[static_cast<std::size_t>(candidate)].belongsTo[static_cast<std::size_t>(i)] != 0)
            mark->SetIconIndex(0);
    }
    for (CXTPReportRecordItem* cell : {check, name})
        cell->SetEditable(false);
    return record;
}

void CBlendsReportHandler::FillReport(CXTPReportControl& report)
{
    // Emptied together with the report, so that ToggleCandidate only follows rows made by this
    // fill.
    m_candidateRows.clear();
    report.ResetContent(false);
    auto* check = report.AddColumn(new CXTPReportColumn(kCheckColumn, QString(), 18, false));
    check->SetAlignment(toolkit::kAlignCenter);
    check->SetSortable(false);
    auto* name = report.AddColumn(
        new CXTPReportColumn(kNameColumn, QStringLiteral("Name"), m_displayCount == 1 ? 560 : 187, false));
    name->SetSortable(false);
    report.SetTreeColumn(name);
    for (int i = 0; m_displayCount > 1 && i < m_displayCount; ++i) {
        CLabelItemInterface* item = m_label.GetLabelItem(i);
        auto* column = report.AddColumn(new CXTPReportColumn(
            kNameColumn + 1 + i, item != nullptr ? QString::fromStdString(item->GetName()) : QString(), 187,
            false));
        column->SetAlignment(toolkit::kAlignCenter);
        column->SetSortable(false);
    }
    for (int k = 0; k < m_displayCount; ++k) {
        CFoodlist* recipe = GetItemRecipe(k);
        CLabelItemInterface* labelItem = m_label.GetLabelItem(k);
        if (recipe == nullptr || labelItem == nullptr)
            continue;
        // GetFood cannot be null here: GetItemRecipe got its non-null recipe from this same label
        // item's food.
        CXTPReportRecord* top = MakeRecord(*labelItem, 0, labelItem->GetFood()->GetKey());
        top->SetExpanded(true);
        for (int j = 0; j < recipe->GetFoodlistItemCount(); ++j) {
            const CFoodlistItem* item = recipe->GetFoodlistItem(j);
            if (item == nullptr || item->GetFood() == nullptr)
                continue;
            const int type = item->GetItemDataType();
            if (type != kIngredientType && type != kRecipeType)
                continue;
            CXTPReportRecord* row = top->GetChilds()->Add(MakeRecord(*item, 1, item->GetFood()->GetKey()));
            // A sub-recipe's own items show what the blend is made of.
            const auto* sub = dynamic_cast<const CFoodlist*>(item->GetFood());
            // Goes one level down and no further: a recipe inside the sub-recipe is a plain row
            // and is not opened.
            for (int s = 0; sub != nullptr && s < sub->GetFoodlistItemCount(); ++s) {
                const CFoodlistItem* subItem = sub->GetFoodlistItem(s);
                if (subItem == nullptr || subItem->GetFood() == nullptr)
                    continue;
                const int subType = subItem->GetItemDataType();
                if (subType == kIngredientType || subType == kRecipeType)
                    row->GetChilds()->Add(MakeRecord(*subItem, 2, subItem->GetFood()->GetKey()));
            }
        }
        report.AddRecord(top);
    }
    report.Populate();
}

// Flips the candidate first, then sets every row of that food from it. If food 20 stands under two
// recipes, one click ticks both rows, the clicked one included, so no row can disagree with the
// candidate.
bool CBlendsReportHandler::ToggleCandidate(int foodKey)
{
    const int at = FindCandidate(foodKey);
    if (at < 0)
        return false;
    SBlendCandidate& candidate = m_candidates[static_cast<std::size_t>(at)];
    candidate.isBlend = candidate.isBlend != 0 ? 0 : 1;
    for (CXTPReportRecord* record : m_candidateRows) {
        if (record->GetItem(kNameColumn)->GetItemData() == foodKey)
            record->GetItem(kCheckColumn)->SetChecked(candidate.isBlend != 0);
    }
    return true;
}

// ---- CBlendDialog -------------------------------------------------------------------------------

CBlendDialog::CBlendDialog(CLabelInterface& label, QWidget* parent)
    : mfc::CDialog(IDD_BLEND_DIALOG, parent), m_handler(label)
{
}

void CBlendDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Blend Items"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("Check Items to Include as Blends:"), this));
    m_report = new CXTPReportControl(this);
    KORVANA_SET_ID(m_report, IDC_BLEND_REPORT);
    m_report->setMinimumSize(mfc::MapDialogRect(this, 0, 0, 390, 200).size());
    column->addWidget(m_report, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    mfc::SetDlgCtrlID(ok, mfc::IDOK, "IDOK");
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setAutoDefault(false);
    mfc::SetDlgCtrlID(cancel, mfc::IDCANCEL, "IDCANCEL");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
}

bool CBlendDialog::OnInitDialog()
{
    mfc::CDialog::OnInitDialog();
    // The picture list is set before the fill because the marks refer to it by index. The handler
    // is installed after the fill, so nothing that happens while the rows are built can flip a
    // candidate.
    m_report->SetImageList({MakeCheckMark()});
    m_handler.FillReport(*m_report);
    m_report->SetNotifyHandler([this](XTP_NM_REPORT& nm) -> long {
        if (nm.code == toolkit::ReportNotification::Checked && nm.item != nullptr)
            OnItemChecked(nm.item->GetRecord());
        return 0;
    });
    return true;
}

void CBlendDialog::OnItemChecked(CXTPReportRecord* record)
{
    if (record == nullptr || record->GetItem(kNameColumn) == nullptr)
        return;
    m_handler.ToggleCandidate(static_cast<int>(record->GetItem(kNameColumn)->GetItemData()));
    // The whole view is repainted, since a click can change rows other than the one clicked.
    m_report->viewport()->update();
}

// ---- applying the choice ------------------------------------------------------------------------

void ApplyBlendSelection(CLabelInterface& label, const std::vector<SBlendCandidate>& candidates)
{
    CSupplementElementArray* items = Blends(label);
    if (items == nullptr)
        return;
    // New blends are collected first and added after the loop, so they end up behind the existing
    // elements in candidate order. With elements [vitamin, blend 10], 10 unticked and 20 newly
    // ticked, blend 10 is removed and blend 20 appended: [vitamin, blend 20].
    std::vector<int> added;
    for (const SBlendCandidate& candidate : candidates) {
        // The position is searched afresh for each candidate, because an earlier RemoveAt may have
        // shifted the elements.
        int at = -1;
        for (int i = 0; i < items->GetCount(); ++i) {
            const auto* blend = dynamic_cast<const CSupplementBlend*>(items->GetAt(i));
            if (blend != nullptr && blend->GetBlendFoodKey() == candidate.foodKey) {
                at = i;
                break;
            }
        }
        // Only a difference leads to an action. A ticked food that has its blend and an unticked
        // one without a blend match neither branch, which preserves an existing blend's own
        // settings.
        if (at >= 0 && candidate.isBlend == 0)
            items->RemoveAt(at);
        else if (at < 0 && candidate.isBlend != 0)
            added.push_back(candidate.foodKey);
    }
    for (int key : added) {
        auto blend = std::make_unique<CSupplementBlend>(key);
        // Stays null unless the lookup supplies a recipe; the blend is then added without items.
        CFoodlist* recipe = nullptr;
        label.FindIngredientByKey(key, &recipe);
        if (recipe != nullptr)
            blend->AddMissingBlendItems(*recipe);
        items->Add(std::move(blend));
    }
}
