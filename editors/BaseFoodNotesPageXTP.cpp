/*
 * Keeps an edit box and the item's notes in step, in both directions. OnInitDialog copies the
 * item's notes into the edit once; after that each change of the edit goes through OnNotesChanged,
 * which limits the length, stores the text in the item and then calls OnPageModified. The item is
 * looked up through the parent sheet each time, never kept here.
 */
#include "editors/BaseFoodNotesPageXTP.h"

#include "app/UlvoPropertySheetXTP.h"
#include "editors/FoodEditorSheets.h"
#include "foodmodel/BaseFoodInterface.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "resources/resource.h"

#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

CBaseFoodNotesPageXTP::CBaseFoodNotesPageXTP(bool preview, bool /*newItem*/)
    : CUlvoPropertyPageXTP(IDD_FOOD_NOTES_PAGE, 0), m_preview(preview)
{
    SetCaption("Notes");
}

// Returns null for a parent sheet of another class as well as for no sheet, so both callers test
// the result before they use it.
CBaseFoodInterface* CBaseFoodNotesPageXTP::GetBaseFood() const
{
    auto* sheet = dynamic_cast<CBaseFoodPropertySheetXTP*>(GetParentSheet());
    return sheet != nullptr ? sheet->GetItem() : nullptr;
}

void CBaseFoodNotesPageXTP::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    m_edit = new QPlainTextEdit(this);
    KORVANA_SET_ID(m_edit, IDC_FOOD_NOTES_TEXT);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_edit->setTabChangesFocus(true);
    layout->addWidget(m_edit, 1);
    const QRect size = mfc::MapDialogRect(this, 0, 0, 230, 195);
    setMinimumSize(size.width() / 2, size.height() / 2);
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] { OnNotesChanged(); });
}

bool CBaseFoodNotesPageXTP::OnInitDialog()
{
    CUlvoPropertyPageXTP::OnInitDialog();
    // The text put in below fires textChanged. With this flag set OnNotesChanged returns at once,
    // so opening the page neither rewrites the item nor marks it modified.
    m_filling = true;
    if (m_preview)
        m_edit->setEnabled(false);
    if (CBaseFoodInterface* item = GetBaseFood())
        m_edit->setPlainText(QString::fromStdString(item->GetNotes()).left(kMaxNotesLength));
    // Typing goes on after the text.
    m_edit->moveCursor(QTextCursor::End);
    m_filling = false;
    return true;
}

void CBaseFoodNotesPageXTP::OnNotesChanged()
{
    if (m_filling)
        return;
    QString text = m_edit->toPlainText();
    if (text.size() > kMaxNotesLength) {
        // What went past the limit is taken back, the caret kept where it can be.
        const QSignalBlocker blocker(m_edit);
        // Read before setPlainText, which sends the caret back to the start. With 8005 characters
        // and the caret at 8003 this gives 8000, the end of the shortened text; a caret at 120
        // stays at 120. The blocker keeps setPlainText from calling this method again.
        const int position = std::min(m_edit->textCursor().position(), kMaxNotesLength);
        text.truncate(kMaxNotesLength);
        m_edit->setPlainText(text);
        QTextCursor cursor = m_edit->textCursor();
        cursor.setPosition(position);
        m_edit->setTextCursor(cursor);
    }
    if (CBaseFoodInterface* item = GetBaseFood())
        item->SetNotes(text.toStdString());
    // Comes after SetNotes, so whoever is told of the change already finds the new text in the
    // item.
    OnPageModified();
}

void CIngredientNotesPageXTP::OnPageModified()
{
    if (auto* sheet = dynamic_cast<CIngredientFormPropertySheet*>(GetParentSheet()))
        sheet->NotifyItemModified();
}
