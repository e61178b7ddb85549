#pragma once
// The two small panes a foodlist document's frame shows beside its item
// list: the notes of the document's item, written back at every change
// (the document is marked modified at once), and the legend of the item
// list's function keys.

#include <QPlainTextEdit>
#include <QSize>
#include <QString>
#include <QWidget>

class CFoodlistDocumentReportView;
class QResizeEvent;
class QShowEvent;

// The read-only field of a function-key legend. The legend's text lays its
// entries ("F2 - Preview") out in columns with blanks; the field shows it as
// stored while its lines fit the field's width, and otherwise sets the
// entries in as many even columns as fit, on more lines. Either way the
// field asks for the height of all its lines, so the pane shows them whole.
class CFunctionKeyLegend : public QPlainTextEdit
{
public:
    explicit CFunctionKeyLegend(QWidget* parent = nullptr);
    // Line breaks "\r\n" or "\n".
    void SetLegend(const QString& text);
    QString GetLegend() const { return m_legend; }
    // The entries in reading order, without their blanks.
    QStringList GetEntries() const;
    // The height of its lines, so that the pane gives it no more.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Relayout();

    QString m_legend;
};

class CFoodlistDocumentNotesFormView : public QWidget
{
public:
    explicit CFoodlistDocumentNotesFormView(QWidget* parent = nullptr);
    void SetOwnerView(CFoodlistDocumentReportView* view) { m_owner = view; }
    // Reads the notes of the owner's document into the field.
    void OnInitialUpdate();
    void RefreshNotes();
    QPlainTextEdit* GetEdit() const { return m_edit; }

private:
    void OnNotesChanged();

    CFoodlistDocumentReportView* m_owner = nullptr;
    QPlainTextEdit* m_edit;
    bool m_reading = false;
};

class CFoodlistDocumentFKeysFormView : public QWidget
{
public:
    explicit CFoodlistDocumentFKeysFormView(QWidget* parent = nullptr);
    void SetOwnerView(CFoodlistDocumentReportView* view) { m_owner = view; }
    CFunctionKeyLegend* GetEdit() const { return m_edit; }

private:
    CFoodlistDocumentReportView* m_owner = nullptr;
    CFunctionKeyLegend* m_edit;
};
