#pragma once
// The base of the food editor pages: the page edits the item its sheet
// hands it (borrowed) and knows whether it only previews it.

#include "app/UlvoPropertyPages.h"

#include <functional>

class CBaseFoodInterface;
class QGridLayout;
class QPushButton;

class CBaseFoodPageXTP : public CUlvoPropertyPageXTP
{
public:
    CBaseFoodPageXTP(int templateId, int captionId, bool preview);

    // The sheet gives every page its item before the page is shown.
    void SetBaseFood(CBaseFoodInterface* food) { m_food = food; }
    CBaseFoodInterface* GetBaseFood() const { return m_food; }
    bool IsPreview() const { return m_preview; }

    // Called by the pages after every change they made to the item.
    std::function<void()> m_onModified;
    void OnPageModified() override;

protected:
    // The Product and Supplier lines of the information pages: the name (read
    // only) with its Select... button each, from the grid's row on; row moves
    // past them.
    void AddProductAndSupplierRows(QGridLayout* grid, int& row, QPushButton*& selectProduct,
                                   QPushButton*& selectSupplier);

private:
    CBaseFoodInterface* m_food = nullptr;
    bool m_preview;
};
