#pragma once
// Small helpers shared by the dialogs: combo boxes keyed by item data, the
// measure and language combo boxes, numbers typed into edit fields, default
// buttons, validation messages that focus the offending field, information
// messages the user can silence, and property sheets (tab widgets) hosted
// inside a dialog.

#include "foundation/util/DialogValues.h"

#include <functional>
#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRect;
class QTabWidget;
class QWidget;

// ---- Combo boxes (item data is an int per entry) -----------------------------

// Item data of the "Percent" entry of measure combo boxes.
constexpr int kPercentMeasureData = -2;

// Index of the first entry with that data; -1 when none.
int FindComboIndexByData(const QComboBox* combo, int data);
// Data of the selected entry; -1 when nothing is selected.
int GetSelectedComboData(const QComboBox* combo);
// Selects the first entry whose data is the key, else the last whose data is
// the fallback; entries with data -1 are never chosen; with neither the
// selection is cleared. Answers the selected index or -1.
int SelectComboByData(QComboBox* combo, int key, int fallbackKey);
// "English" (1), then by country: 0 "Spanish" (3), 1 "French" (2), 3 "English" (1).
void FillLanguageCombo(QComboBox* combo, int country);
// The measures of the type bits (1 weight, 2 volume, 4 other) sorted by key,
// after a first, selected "Percent" entry (data -2) with bit 8; selects the
// entry of keyToSelect and answers the index of keyToFind (-1 when absent).
int FillMeasureComboBox(QComboBox* combo, int typeBits, int keyToSelect, int keyToFind);

// ---- Edit fields -------------------------------------------------------------

// For a field that must hold a number: value is the field's last accepted text.
// Takes the edit's text into value; when that text is not empty and not
// numeric, the last accepted text goes back into value and into the edit.
void RevertNonNumericEdit(std::string& value, QLineEdit* edit);
// Reads the edit (at most 50 characters; a leading "." read as "0."); valid
// when it holds a quantity within [minimum, maximum]. When invalid: with
// message set shows "Please enter a number between min and max." as a warning;
// with restore 1 puts the text back, selects and focuses it and sets value to -1.
bool ValidateRangeEdit(QLineEdit* edit, double minimum, double maximum, bool message, double& value,
                       int restore);

// ---- Buttons -----------------------------------------------------------------

void SetDefaultButton(QPushButton* button, bool on);
bool IsDefaultButton(const QPushButton* button);

// ---- Messages ----------------------------------------------------------------

// Shows the message's text (or its string-table entry) with its style; then,
// when it names a control of the parent that is an edit field, focuses it and
// selects its text.
void ShowValidationMessage(QWidget* parent, const CValidationMessage& message);

// The dialog of a message with a "Don't show this again." check box: shows the
// text (yesNo: with Yes and No, else OK), sets dontShowAgain from the check box
// and answers the button id (IDOK, IDYES or IDNO).
using StopShowDialogFunction = std::function<int(const std::string& text, bool yesNo, bool& dontShowAgain)>;
// Installs the dialog (an empty function restores the plain message box with
// a check box).
void SetStopShowDialog(StopShowDialogFunction dialog);

// Shows the information unless its first line is in the stopped-message list;
// a ticked check box adds the first line to the list.
void ShowStopShowInfoMessage(const std::string& text);
// The same for a Yes/No question: a stopped question answers IDYES unshown;
// otherwise the answer is IDYES or IDNO.
int ShowStopShowYesNoMessage(const std::string& text);

// ---- Hosted property sheets and window sizes --------------------------------

// Makes the sheet a child of the parent that takes part in tabbing; false when
// either is missing.
bool CreateEmbeddedSheet(QWidget* parent, QTabWidget* sheet);
// Moves the sheet over the rectangle (5 pixels further left) and brings every
// page into existence once, leaving the current page as it was.
void PlaceEmbeddedSheet(QWidget* parent, QTabWidget* sheet, const QRect& rectangle);
// PlaceEmbeddedSheet over the parent's control of that id, when it has one.
void PlaceEmbeddedSheetAtControl(QWidget* parent, QTabWidget* sheet, int controlId);

// Resizes the window, keeping its position, so that its client area has the size.
void SetClientSize(QWidget* window, int width, int height);
