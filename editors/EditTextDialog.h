#pragma once
// The edit-text dialog: a grid item's text in a multi-line edit box, with
// the item's caption as the title; OK gives the edited text back.

#include "platform/mfc/Dialog.h"

#include <QString>

class CXTPPropertyGridItem;
class QPlainTextEdit;

class CEditTextDialog : public mfc::CDialog
{
public:
    CEditTextDialog(QWidget* parent, CXTPPropertyGridItem* item);

    // The longest text in characters; not applied unless above 0.
    void SetMaxLength(int length) { m_maxLength = length; }
    // The text of the edit box (after OK, the edited text).
    QString GetText() const { return m_text; }

    bool OnInitDialog() override;
    void OnOK() override;

protected:
    void CreateControls() override;

private:
    void LimitText();

    CXTPPropertyGridItem* m_item;
    int m_maxLength = 0;
    QString m_text;
    QPlainTextEdit* m_edit = nullptr;
};
