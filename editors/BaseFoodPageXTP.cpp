/*
 * Shared behaviour of the food editor pages: passing a change on to whoever set m_onModified, and
 * building the two name lines that the information pages have in common.
 */
#include "editors/BaseFoodPageXTP.h"

#include "platform/mfc/Controls.h"
#include "resources/resource.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CBaseFoodPageXTP::CBaseFoodPageXTP(int templateId, int captionId, bool preview)
    : CUlvoPropertyPageXTP(templateId, captionId), m_preview(preview)
{
}

// An unset callback is allowed and makes this a no-op; calling an empty std::function would throw.
void CBaseFoodPageXTP::OnPageModified()
{
    if (m_onModified)
        m_onModified();
}

// The caller's two pointers receive the new buttons, so it can connect them afterwards. Starting
// with row 3, the product goes to row 3, the supplier to row 4, and row comes back as 5.
void CBaseFoodPageXTP::AddProductAndSupplierRows(QGridLayout* grid, int& row, QPushButton*& selectProduct,
                                                 QPushButton*& selectSupplier)
{
    struct Line
    {
        const char* caption;
        int nameId;
        const char* name;
        int buttonId;
        const char* buttonName;
        // A reference to the caller's pointer, so assigning line.button in the loop fills
        // selectProduct or selectSupplier even though the table is const.
        QPushButton*& button;
    };
    const Line lines[] = {
        {"Product:", IDC_INFO_PRODUCT, "IDC_INFO_PRODUCT", IDC_INFO_SELECT_PRODUCT, "IDC_INFO_SELECT_PRODUCT",
         selectProduct},
        {"Supplier:", IDC_INFO_SUPPLIER, "IDC_INFO_SUPPLIER", IDC_INFO_SELECT_SUPPLIER,
         "IDC_INFO_SELECT_SUPPLIER", selectSupplier},
    };
    for (const Line& line : lines) {
        auto* shown = new QLineEdit(this);
        mfc::SetDlgCtrlID(shown, line.nameId, line.name);
        shown->setReadOnly(true);
        line.button = new QPushButton(QStringLiteral("Select..."), this);
        mfc::SetDlgCtrlID(line.button, line.buttonId, line.buttonName);
        auto* caption = new QLabel(QString::fromUtf8(line.caption), this);
        caption->setBuddy(shown);
        grid->addWidget(caption, row, 0);
        grid->addWidget(shown, row, 1);
        grid->addWidget(line.button, row++, 2);
    }
}
