#pragma once
// What a cost calculated from a list's items is made of.

#include <string>
#include <vector>

class CFoodlist;

// The included items a cost calculated from the list's items leaves out,
// having no cost of their own, by name, in the list's order. A sub-recipe
// whose cost is calculated in turn names what it leaves out after its own
// name and ": " ("Crust: Lard"); one without any cost is named alone. Empty
// when the list's cost is a price of its own.
std::vector<std::string> GetItemsWithoutCost(CFoodlist& list);
