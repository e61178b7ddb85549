/*
 * Builds the notes pane and the function key pane shown with a foodlist document. The notes pane
 * copies text both ways between its edit field and the document's food, with m_reading telling a
 * refresh from typing. The function key pane holds a read-only legend that rearranges its entries
 * into columns when the stored lines are too wide. The legend recomputes its text and minimum
 * height whenever its text or size changes or it is shown.
 */
#include "reports/framework/FoodlistDocumentPanes.h"

#include "app/UlvoDocument.h"
#include "foodmodel/BaseFoodInterface.h"
#include "reports/framework/FoodlistDocumentReportView.h"
#include "resources/StringTable.h"
#include "resources/resource.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSizePolicy>
#include <QStringList>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Gives null for a missing owner, and through dynamic_cast also for a document of another kind.
// Both notes methods rely on this and then do nothing.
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
    // Connected last, so building the pane triggers no write. Any later change of the text arrives
    // here, including one made by RefreshNotes.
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
    // Setting the same text again would reset the cursor and the undo history, so an unchanged
    // text is left alone.
    if (notes == m_edit->toPlainText())
        return;
    // setPlainText emits textChanged before it returns. Without the flag, OnNotesChanged would
    // write the text straight back and mark the document modified just for being displayed.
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
    : QWidget(parent), m_edit(new CFunctionKeyLegend(this))
{
    setObjectName(QStringLiteral("IDD_FOODLIST_FKEYS"));
    m_edit->setObjectName(QStringLiteral("IDC_FOODLIST_FKEYS"));
    m_edit->SetLegend(QString::fromStdString(LoadResourceString(IDS_FOODLIST_FKEYS_LEGEND)));
    auto* layout = new QVBoxLayout(this);
    // 10 pixels from the left, top and right edges, down to the bottom.
    layout->setContentsMargins(10, 10, 10, 0);
    layout->addWidget(m_edit);
}

// ---------------------------------------------------------------- legend

namespace {

// The blanks between two entries of a legend line.
const QRegularExpression& EntryGap()
{
    // One blank belongs to an entry, two or more separate entries: "F2 Edit   F3 Find" gives "F2
    // Edit" and "F3 Find". The expression is static, so it is built once.
    static const QRegularExpression gap(QStringLiteral("\\s{2,}"));
    return gap;
}

} // namespace

CFunctionKeyLegend::CFunctionKeyLegend(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    // The field takes the lines it needs: nothing to scroll to.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void CFunctionKeyLegend::SetLegend(const QString& text)
{
    m_legend = text;
    // The text is split at line feeds, and toPlainText returns line feeds alone; a leftover
    // carriage return would make the comparison in Relayout fail every time.
    m_legend.remove(QLatin1Char('\r'));
    Relayout();
}

QStringList CFunctionKeyLegend::GetEntries() const
{
    QStringList entries;
    for (const QString& line : m_legend.split(QLatin1Char('\n'))) {
        for (const QString& entry : line.trimmed().split(EntryGap(), Qt::SkipEmptyParts))
            entries.push_back(entry);
    }
    return entries;
}

QSize CFunctionKeyLegend::sizeHint() const
{
    // The height is the one Relayout last set as minimum, so the layout is offered exactly the
    // lines in use.
    return QSize(QPlainTextEdit::sizeHint().width(), minimumHeight());
}

void CFunctionKeyLegend::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    Relayout();
}

void CFunctionKeyLegend::showEvent(QShowEvent* event)
{
    QPlainTextEdit::showEvent(event);
    // Relayout leaves the stored lines as they are while the field is hidden, so the columns have
    // to be worked out once it appears.
    Relayout();
}

void CFunctionKeyLegend::Relayout()
{
    const QFontMetrics metrics(font());
    const int margin = static_cast<int>(document()->documentMargin());
    // The text width left inside the document margins, less 2 spare pixels: a viewport of 300 with
    // a margin of 4 leaves 290.
    const int room = viewport()->width() - 2 * margin - 2;
    const QStringList stored = m_legend.split(QLatin1Char('\n'));
    int widest = 0;
    for (const QString& line : stored)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    QString shown = m_legend;
    int lines = static_cast<int>(stored.size());
    // Until the field is on screen its width is not yet the pane's.
    if (widest > room && isVisible()) {
        // Even columns, as many as fit, the entries in reading order.
        const QStringList entries = GetEntries();
        const int gap = metrics.horizontalAdvance(QStringLiteral("    "));
        // Starting at 1 keeps the division below valid when there are no entries.
        int column = 1;
        for (const QString& entry : entries)
            column = std::max(column, metrics.horizontalAdvance(entry) + gap);
        // The last column needs no gap after it, hence room + gap. With a gap of 20, a widest
        // entry of 90 and a room of 320, column is 110 and 340 / 110 gives 3 columns. The minimum
        // of 1 keeps the loop advancing in a very narrow pane.
        const int columns = std::max(1, (room + gap) / column);
        // The entries of a row are joined with tabs, so the tab distance must equal the column
        // width for them to line up.
        setTabStopDistance(column);
        QStringList rows;
        for (int first = 0; first < entries.size(); first += columns)
            rows.push_back(entries.mid(first, columns).join(QLatin1Char('\t')));
        shown = rows.join(QLatin1Char('\n'));
        lines = std::max(1, static_cast<int>(rows.size()));
    }
    if (shown != toPlainText())
        setPlainText(shown);
    // Three lines of 16 pixels, a frame of 1 and a margin of 4 make 48 + 2 + 8 + 2 = 60.
    const int height = lines * metrics.lineSpacing() + 2 * frameWidth() + 2 * margin + 2;
    // A new minimum height can cause another resize and so another call of this method; setting it
    // just when it differs lets that come to rest.
    if (minimumHeight() != height)
        setMinimumHeight(height);
}
