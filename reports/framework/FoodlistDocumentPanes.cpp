#include "reports/framework/FoodlistDocumentPanes.h"

#include "app/UlvoDocument.h"
#include "foodmodel/BaseFoodInterface.h"
#include "reports/framework/FoodlistDocumentReportView.h"
#include "resources/StringTable.h"
#include "resources/resource.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

CBaseFoodDocument* OwnerDocument(CFoodlistDocumentReportView* owner)
{
    return owner != nullptr ? dynamic_cast<CBaseFoodDocument*>(owner->GetDocument()) : nullptr;
}

} // namespace

CFoodlistDocumentNotesFormView::CFoodlistDocumentNotesFormView(QWidget* parent)
    : QWidget(parent), m_edit(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("IDD_FOODLIST_NOTES"));
    m_edit->setObjectName(QStringLiteral("IDC_FOODLIST_NOTES"));
    auto* layout = new QVBoxLayout(this);
    // The field fills the pane less 10 pixels on every side.
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(m_edit);
    // Two lines of text at least.
    m_edit->setMinimumHeight(QFontMetrics(m_edit->font()).lineSpacing() * 2 + 8);
    QObject::connect(m_edit, &QPlainTextEdit::textChanged, this, [this] { OnNotesChanged(); });
}

void CFoodlistDocumentNotesFormView::OnInitialUpdate()
{
    RefreshNotes();
}

void CFoodlistDocumentNotesFormView::RefreshNotes()
{
    CBaseFoodDocument* document = OwnerDocument(m_owner);
    CBaseFoodInterface* item = document != nullptr ? document->GetBaseFood() : nullptr;
    if (item == nullptr)
        return;
    const QString notes = QString::fromStdString(item->GetNotes());
    if (notes == m_edit->toPlainText())
        return;
    m_reading = true;
    m_edit->setPlainText(notes);
    m_reading = false;
}

void CFoodlistDocumentNotesFormView::OnNotesChanged()
{
    if (m_reading)
        return;
    CBaseFoodDocument* document = OwnerDocument(m_owner);
    CBaseFoodInterface* item = document != nullptr ? document->GetBaseFood() : nullptr;
    if (item == nullptr)
        return;
    item->SetNotes(m_edit->toPlainText().toStdString());
    document->SetModifiedFlag(true);
}

CFoodlistDocumentFKeysFormView::CFoodlistDocumentFKeysFormView(QWidget* parent)
    : QWidget(parent), m_edit(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("IDD_FOODLIST_FKEYS"));
    m_edit->setObjectName(QStringLiteral("IDC_FOODLIST_FKEYS"));
    m_edit->setReadOnly(true);
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_edit->setPlainText(
        QString::fromStdString(LoadResourceString(IDS_FOODLIST_FKEYS_LEGEND)).remove(QLatin1Char('\r')));
    auto* layout = new QVBoxLayout(this);
    // 10 pixels from the left, top and right edges, down to the bottom.
    layout->setContentsMargins(10, 10, 10, 0);
    layout->addWidget(m_edit);
    // The two lines, whole, without scroll bars.
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QFontMetrics metrics(m_edit->font());
    m_edit->setFixedHeight(metrics.lineSpacing() * 2 + 2 * m_edit->frameWidth() +
                           2 * static_cast<int>(m_edit->document()->documentMargin()) + 4);
    m_edit->setMinimumWidth(
        metrics.horizontalAdvance(m_edit->toPlainText().section(QLatin1Char('\n'), 0, 0)) + 24);
}
