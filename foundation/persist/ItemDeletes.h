#pragma once
// Deleting an item and every row that belongs to it: ingredients, recipes,
// labels and persons (base foods with tables of their own), ingredient
// statements and fat blends.
//
// Each framed delete runs in a transaction of its own (a savepoint inside
// the caller's): it removes everything or, on failure, nothing. A base
// food's nutrient values (and glycemic index) are filed under its nutrient
// reference number, which other foods may share: they go only when no other
// food refers to them. Deleting no row is not a failure; no routine checks
// that the item exists.

#include "platform/ado/Ado.h"

#include <string>

namespace CPersist {

// Framed: 0 done, 1 failure (the error text is appended to, never emptied).
int DeleteBaseFood(_ConnectionPtr connection, long key, std::string& error);
int DeleteIngredient(_ConnectionPtr connection, long key, std::string& error);
int DeleteRecipe(_ConnectionPtr connection, long key, std::string& error);
int DeleteLabel(_ConnectionPtr connection, long key, std::string& error);
// The language rows whose own key is the key and the items of the label with
// that key (the label itself stays); the error text is emptied first.
int DeleteLabelItem(_ConnectionPtr connection, long key, std::string& error);
// The person with its diet logs, exercise logs, tracking and recommendations.
int DeletePerson(_ConnectionPtr connection, long key, std::string& error);
int DeleteIngredientStatement(_ConnectionPtr connection, long ingredientStatementKey, std::string& error);
int DeleteFatFormulatorBlend(_ConnectionPtr connection, long fatBlendKey, std::string& error);

// The rows of table whose column equals value. On failure the text is the
// failure's own, a blank and the table's name, then the database errors.
int DeleteRows(_ConnectionPtr connection, long value, const std::wstring& column, const std::wstring& table,
               std::string& error);

// Not framed: data-access failures leave as daxLayer::CAPIException; each
// runs in a transaction of its own.

// The label-option rows of an item; 0, or the first failing DeleteRows'
// result with its text in error.
int DeleteLabelOptions(_ConnectionPtr connection, long key, std::string& error);
// Every supplement label of an item with all its items and their
// description links.
void DeleteSupplementLabels(_ConnectionPtr connection, long key);
// The parts of a person; the error text is not written.
void DeleteMeal(_ConnectionPtr connection, long mealKey, std::string& error);
void DeleteIntake(_ConnectionPtr connection, long intakeKey, std::string& error);
void DeleteDietLog(_ConnectionPtr connection, long personKey, std::string& error);
void DeleteExerciseDay(_ConnectionPtr connection, long exerciseDayKey, std::string& error);
void DeleteExerciseLog(_ConnectionPtr connection, long personKey, std::string& error);
void DeletePersonTracking(_ConnectionPtr connection, long personKey, std::string& error);

} // namespace CPersist
