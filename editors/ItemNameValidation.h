#pragma once
// The checks of an item's name shared by the recipe and ingredient info
// pages, in their order: not empty once trimmed, no tab, and no other item
// of that name (letter case aside) with the same supplier and product.

#include "app/ValidationError.h"

#include <string>

class QWidget;

class CBaseFoodInterface;

// Trims the name in place; on failure fills the error (on control 1003) and
// answers false. The database is asked only when the name differs from the
// item's current name other than in letter case; a failed query is told as
// such, never as a duplicate.
bool ValidateItemName(std::string& name, CBaseFoodInterface& item, CValidationError& error);

// Product and supplier pickers of the info pages: on OK the item takes the
// chosen key (-1 for none) and the answer is true.
bool ChooseProduct(CBaseFoodInterface& item, QWidget* parent);
bool ChooseSupplier(CBaseFoodInterface& item, QWidget* parent);

// Both sides trimmed of white space.
std::string TrimText(const std::string& text);
// The number of characters (not bytes).
int CharacterCount(const std::string& text);
