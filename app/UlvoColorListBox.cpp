/*
 * Fills and paints lists whose entries store only a record key and a text. Painting goes from the
 * delegate to GetDrawnItem, which reads the key back and has the derived list's GetItem look the
 * record up again, so text and colour come from the lookup at each paint. The four derived lists
 * differ only in which lookup they use and how they decide that a record is the user's.
 */
#include "app/UlvoColorListBox.h"

#include "refdata/lookups/LookupLists.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/NutrientListOrder.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Text-drawing flags of a row without its own: vertically centred, single
// line, ending with an ellipsis.
constexpr unsigned kSingleLineFormat = 0x8924;

class CColorListDelegate : public QStyledItemDelegate
{
public:
    explicit CColorListDelegate(CUlvoColorListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The delegate reads the key from the widget's own entry rather than from the index.
        const QListWidgetItem* entry = m_list->item(index.row());
        if (entry == nullptr)
            return;
        const COwnerDrawListItem row = m_list->GetDrawnItem(*entry);
        painter->save();
        painter->setFont(option.font);
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        const bool focused = (option.state & QStyle::State_HasFocus) != 0;
        row.Draw(painter, option.rect, selected, focused, option.palette);
        painter->restore();
    }

private:
    CUlvoColorListBox* m_list;
};

COwnerDrawListItem Row(const std::string& text, bool user)
{
    COwnerDrawListItem row(text, 0);
    if (user)
        row.m_textColor = CUlvoColorListBox::kUserItemColor;
    return row;
}

} // namespace

CUlvoColorListBox::CUlvoColorListBox(QWidget* parent) : QListWidget(parent)
{
    // Qt does not take ownership of an item delegate through this call; the list, passed as its
    // parent, deletes it.
    setItemDelegate(new CColorListDelegate(this));
}

QListWidgetItem* CUlvoColorListBox::AddItemData(long itemData)
{
    auto* entry = new QListWidgetItem(QString::fromStdString(GetItem(itemData).GetText()));
    // The key is set before the entry joins the list, so it is there whenever the entry is first
    // painted.
    entry->setData(Qt::UserRole, static_cast<qlonglong>(itemData));
    addItem(entry);
    return entry;
}

COwnerDrawListItem CUlvoColorListBox::GetDrawnItem(const QListWidgetItem& entry) const
{
    // An entry without stored data reads as key 0.
    COwnerDrawListItem row = GetItem(static_cast<long>(entry.data(Qt::UserRole).toLongLong()));
    if (row.GetFormat() == 0)
        row.SetFormat(kSingleLineFormat);
    return row;
}

COwnerDrawListItem CModifyYieldsListBox::GetItem(long itemData) const
{
    return Row(vdk::GetYieldInfo(static_cast<int>(itemData)).GetName(), false);
}

COwnerDrawListItem CModifyNutrientsListBox::GetItem(long itemData) const
{
    const int key = static_cast<int>(itemData);
    // Categories share this list with nutrients, so the key decides which lookup applies before
    // either is made.
    if (IsNutrientCategoryKey(key))
        return Row(vdk::GetNutrientCategoryInfo(key).GetName(), false);
    const CNutrientInfo nutrient = vdk::GetNutrientInfo(key);
    // The record itself says whether a user created it; the key range of IsUserItem plays no part
    // here.
    return Row(nutrient.GetName(), nutrient.IsUserCreated());
}

COwnerDrawListItem CModifySuppliersListBox::GetItem(long itemData) const
{
    const CSupplierInfo supplier = vdk::GetSupplierInfo(static_cast<int>(itemData));
    // The test is on the key of the record found, not on the one asked for, so a lookup that
    // answers a record with key 0 also shows as none.
    if (supplier.GetKey() == 0)
        return Row("<NONE>", false);
    return Row(supplier.GetName(), !supplier.GetName().empty() && IsUserItem(supplier.GetKey()));
}

COwnerDrawListItem CModifyProductsListBox::GetItem(long itemData) const
{
    const CProductInfo product = vdk::GetProductInfo(static_cast<int>(itemData));
    if (product.GetKey() == 0)
        return Row("<NONE>", false);
    // Key 2000000 with a name is drawn in the user's colour, 1999999 is not; a record without a
    // name keeps the normal colour.
    return Row(product.GetName(), !product.GetName().empty() && IsUserItem(product.GetKey()));
}
