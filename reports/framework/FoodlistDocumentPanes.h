#pragma once
// The two small panes a foodlist document's frame shows beside its item
// list: the notes of the document's item, written back at every change
// (the document is marked modified at once), and the legend of the item
// list's function keys.

#include <QWidget>

class CFoodlistDocumentReportView;
class QPlainTextEdit;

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
    QPlainTextEdit* GetEdit() const { return m_edit; }

private:
    CFoodlistDocumentReportView* m_owner = nullptr;
    QPlainTextEdit* m_edit;
};
