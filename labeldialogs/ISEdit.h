#pragma once
// The ingredient statement editors.
// - CISEdit, "Edit Ingredient Statement": the alternative name and the text
//   of one stored statement, language by language; OK saves the statement
//   when the user changed anything, a failed save keeps the dialog open.
// - CISEditIngredient: the statement of one food; before saving, its key is
//   settled with the user (shared by other foods, similar to stored ones).
//   The caller reads the saved statement (with its key) after OK.
// - CISEditRecipe: a recipe's statement, either built from its items
//   ("&Program generated ingredient statement") or stored and typed by the
//   user starting from the built text. It changes the recipe (the caller's
//   working copy) only at OK.

#include "app/UlvoDialog.h"

#include "foundation/types/IngredientStatementInfo.h"
#include "labeldialogs/StatementServices.h"
#include <QSize>

#include <array>

class CBaseFoodInterface;
class IStatementKeyChooser;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;

// Saves the statement (a new key when it has none); false when that failed,
// the user told why (no connection, or the database's reason).
bool SaveIngredientStatement(CIngredientStatementInfo& statement, _ConnectionPtr connection, QWidget* parent);

// The placement the user left a resizable dialog in, kept in the
// application's profile under the dialog's name.
void RestoreDialogPlacement(QWidget* dialog, const char* name);
void SaveDialogPlacement(const QWidget* dialog, const char* name);
// Opens a resizable dialog at its template's size (at least its layout's).
void OpenAtTemplateSize(QWidget* dialog, QSize templateSize);

// The language tabs and the two edits the three editors share.
class CStatementLanguagePanel
{
public:
    // Builds the tabs, labels and edits into the dialog's layout; the text
    // edit gets a length limit when maxText is above 0.
    void Create(QWidget* dialog, class QBoxLayout* layout, const char* nameLabel, const char* textLabel,
                int maxText);
    // English, then French and Spanish as the settings show them.
    void FillTabs(const CStatementServices& services);
    // The language of the selected tab.
    long SelectedLanguage() const;
    // The edits' texts go to the statement under the current language; a
    // language whose texts the user changed becomes the user's.
    void Store(CIngredientStatementInfo& statement) const;
    // The texts shown from now on are the program's until the user changes them.
    void ForgetEdits() { m_edited = {}; }
    // The current language becomes the selected tab's, and its texts are shown
    // (without counting as a change).
    void Show(const CIngredientStatementInfo& statement);
    long CurrentLanguage() const { return m_language; }

    QTabBar* tabs = nullptr;
    QLineEdit* name = nullptr;
    QPlainTextEdit* text = nullptr;

private:
    long m_language = 1;
    // By language (1 to 3): the user changed a text of it.
    std::array<bool, 4> m_edited{};
};

class CISEdit : public CUlvoResizeDialog
{
public:
    CISEdit(const CIngredientStatementInfo& statement, int firstTab, const CStatementServices& services,
            QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;
    const CIngredientStatementInfo& GetStatement() const { return m_statement; }
    bool IsChanged() const { return m_changed; }

protected:
    void CreateControls() override;
    void hideEvent(QHideEvent* event) override;
    void OpenAtTemplateSize() { ::OpenAtTemplateSize(this, m_templateSize); }
    QSize m_templateSize;
    // Saves the statement; false (the user told) when it failed.
    bool SaveStatement();

    CIngredientStatementInfo m_statement;
    const CStatementServices& m_services;
    CStatementLanguagePanel m_panel;
    int m_firstTab;
    bool m_changed = false;
};

class CISEditIngredient : public CISEdit
{
public:
    // The chooser answers the key questions; null: the shared and duplicate dialogs.
    CISEditIngredient(const CIngredientStatementInfo& statement, long foodKey, int firstTab,
                      const CStatementServices& services, QWidget* parent = nullptr,
                      IStatementKeyChooser* chooser = nullptr);
    void OnOK() override;

private:
    long m_foodKey;
    IStatementKeyChooser* m_chooser;
};

class CISEditRecipe : public CUlvoResizeDialog
{
public:
    CISEditRecipe(CBaseFoodInterface& recipe, const CStatementServices& services, QWidget* parent = nullptr,
                  IStatementKeyChooser* chooser = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;
    const CIngredientStatementInfo& GetStatement() const { return m_statement; }

protected:
    void CreateControls() override;
    void hideEvent(QHideEvent* event) override;
    void OpenAtTemplateSize() { ::OpenAtTemplateSize(this, m_templateSize); }
    QSize m_templateSize;

private:
    void EnableEdits();
    void GenerateTexts();
    void OnReset();
    // Each language the user never typed shows what the recipe's foods build
    // today, not the text stored when the statement was last edited.
    void RefreshBuiltTexts();
    // Ticked, the greyed texts preview what the program generates today;
    // unticked again, the texts the box hid come back.
    void OnGeneratedClicked();
    // The greyed program's statement marked as the label would mark it.
    void UpdatePreviewMark();

    CBaseFoodInterface& m_recipe;
    const CStatementServices& m_services;
    IStatementKeyChooser* m_chooser;
    CIngredientStatementInfo m_statement;
    // The texts the "Program generated" tick hid, while it is ticked.
    CIngredientStatementInfo m_hidden;
    bool m_hasHidden = false;
    CStatementLanguagePanel m_panel;
    QCheckBox* m_generated = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_reset = nullptr;
    class QLabel* m_mark = nullptr;
};
