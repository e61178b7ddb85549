#pragma once
// Owner-drawn list boxes: each row is drawn as the COwnerDrawListItem that the
// list's own GetItem makes of the row's item data (its key, Qt::UserRole), so
// a list can show records in colours of their own. The four lists of the
// Modify Database sheet draw the records a user created in dark blue.
//
// A row without its own format is drawn on a single line, vertically
// centred, ending with an ellipsis when too long; a row without its own font
// uses the list's font (so that it stays readable at every screen size).

#include "app/SmallControls.h"

#include <QListWidget>

#include <string>

class CUlvoColorListBox : public QListWidget
{
public:
    explicit CUlvoColorListBox(QWidget* parent = nullptr);

    // The row of an item's data.
    virtual COwnerDrawListItem GetItem(long itemData) const = 0;
    // Adds a row for the item data, its text from GetItem (so that sorting
    // and finding by text work).
    QListWidgetItem* AddItemData(long itemData);
    // The row of a list entry as it is drawn: GetItem's, with the single-line
    // format when it has none.
    COwnerDrawListItem GetDrawnItem(const QListWidgetItem& entry) const;

    // The dark blue of the records a user created.
    static constexpr long kUserItemColor = 0x00C60000; // RGB 0, 0, 198
    // Records the user created have keys from 2,000,000 on.
    static bool IsUserItem(long key) { return key > 1999999; }
};

// Yields by their name.
class CModifyYieldsListBox : public CUlvoColorListBox
{
public:
    using CUlvoColorListBox::CUlvoColorListBox;
    COwnerDrawListItem GetItem(long itemData) const override;
};

// Nutrients and nutrient categories (keys 60001-60014) by their name; the
// nutrients a user created in dark blue.
class CModifyNutrientsListBox : public CUlvoColorListBox
{
public:
    using CUlvoColorListBox::CUlvoColorListBox;
    COwnerDrawListItem GetItem(long itemData) const override;
};

// Suppliers by name, "<NONE>" for key 0; the user's in dark blue.
class CModifySuppliersListBox : public CUlvoColorListBox
{
public:
    using CUlvoColorListBox::CUlvoColorListBox;
    COwnerDrawListItem GetItem(long itemData) const override;
};

// Products by name, "<NONE>" for key 0; the user's in dark blue.
class CModifyProductsListBox : public CUlvoColorListBox
{
public:
    using CUlvoColorListBox::CUlvoColorListBox;
    COwnerDrawListItem GetItem(long itemData) const override;
};
