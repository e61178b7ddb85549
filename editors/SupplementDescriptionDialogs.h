#pragma once
// The shared descriptions of supplement items. "Supplement Description
// Dialog" edits one text; "Select Description" lists the texts of one item
// and language, adds, renames and deletes them in the database at once and
// hands back the one chosen ("<NONE>" gives an empty description).

#include "labelmodel/supplement/SupplementDescription.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Dialog.h"

#include <functional>
#include <string>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

class CSupplementDescriptionDialog : public mfc::CDialog
{
public:
    CSupplementDescriptionDialog(CSupplementDescription& description, QWidget* parent);

    bool OnInitDialog() override;
    void OnTextChanged();

protected:
    void CreateControls() override;

private:
    CSupplementDescription& m_description;
    QString m_text;
    QPlainTextEdit* m_edit = nullptr;
    QPushButton* m_ok = nullptr;
};

class CSupplementDescriptionListDialog : public mfc::CDialog
{
public:
    CSupplementDescriptionListDialog(_ConnectionPtr connection, int language,
                                     const CSupplementItemKey& itemKey, int selectKey,
                                     CSupplementDescriptionArray& list, QWidget* parent);

    bool OnInitDialog() override;
    void OnOK() override;

    void FillList(int key);
    void UpdateButtons();
    void OnListClick();
    void OnListDoubleClick(int row);
    void OnNew();
    void OnEdit();
    void OnDelete();

    CSupplementDescription GetSelectedDescription() const { return m_chosen; }
    bool IsListChanged() const { return m_listChanged != 0; }
    QListWidget* GetList() const { return m_listControl; }

    // What runs the text dialog (the tests answer it); the default shows it.
    using TextEditor = std::function<bool(CSupplementDescription&, QWidget*)>;
    void SetTextEditor(TextEditor editor) { m_editor = std::move(editor); }

protected:
    void CreateControls() override;

private:
    bool RunTextDialog(CSupplementDescription& description);
    int SelectedRow() const;
    // The empty description that "<NONE>" stands for.
    CSupplementDescription EmptyDescription() const;

    _ConnectionPtr m_connection;
    int m_language;
    CSupplementItemKey m_itemKey;
    int m_selectKey;
    CSupplementDescriptionArray& m_list;
    CSupplementDescription m_chosen;
    int m_listChanged = 0;
    TextEditor m_editor;
    QListWidget* m_listControl = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
};
