#pragma once
// The recipe document of the main window's active child window, for the
// report commands that act on the recipe in front; null when no window is
// open, the program has no main window or the document is not a recipe.

class CRecipeDoc;

CRecipeDoc* ActiveRecipeDocument();
