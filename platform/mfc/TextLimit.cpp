#include "platform/mfc/TextLimit.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QObject>
#include <QToolTip>
#include <QValidator>

namespace mfc {
namespace {

// Qt's own "no limit".
constexpr int kUnlimited = 32767;

int& Beeps()
{
    static int beeps = 0;
    return beeps;
}

class CTextLimitFilter : public QObject
{
public:
    explicit CTextLimitFilter(QObject* parent) : QObject(parent) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit == nullptr || edit->isReadOnly() ||
            (edit->maxLength() >= kUnlimited && edit->validator() == nullptr))
            return false;
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            QString added;
            if (key->matches(QKeySequence::Paste) && QApplication::clipboard() != nullptr)
                added = QApplication::clipboard()->text();
            else if (!key->text().isEmpty() && key->text().at(0).isPrint())
                added = key->text();
            const qsizetype kept = edit->text().size() - edit->selectedText().size();
            if (!added.isEmpty() && kept + added.size() > edit->maxLength()) {
                Beep();
            } else if (!added.isEmpty() && edit->validator() != nullptr) {
                // A character the field's rule drops ("." in a whole number)
                // is refused aloud, not silently ("0.01" became "001").
                QString result = edit->text();
                const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
                result.replace(start, edit->selectedText().size(), added);
                int position = start + static_cast<int>(added.size());
                if (edit->validator()->validate(result, position) == QValidator::Invalid)
                    Beep();
            }
        } else if (event->type() == QEvent::ToolTip) {
            const auto* help = static_cast<QHelpEvent*>(event);
            QToolTip::showText(help->globalPos(), TextLimitToolTip(edit), edit);
            return true;
        }
        return false;
    }
};

} // namespace

void InstallTextLimitSignals()
{
    static QObject* installed = nullptr;
    if (installed != nullptr || qApp == nullptr)
        return;
    installed = new CTextLimitFilter(qApp);
    qApp->installEventFilter(installed);
}

QString TextLimitToolTip(const QLineEdit* edit)
{
    if (edit == nullptr)
        return {};
    QString tip = edit->toolTip();
    if (edit->maxLength() < kUnlimited) {
        if (!tip.isEmpty())
            tip += QLatin1Char('\n');
        tip += QStringLiteral("At most %1 characters.").arg(edit->maxLength());
    }
    // What a field with a rule takes.
    QString takes;
    if (const auto* whole = qobject_cast<const QIntValidator*>(edit->validator()))
        takes = QStringLiteral("A whole number from %1 to %2.").arg(whole->bottom()).arg(whole->top());
    else if (const auto* number = qobject_cast<const QDoubleValidator*>(edit->validator()))
        takes = QStringLiteral("A number from %1 to %2, at most %3 decimals.")
                    .arg(number->bottom())
                    .arg(number->top())
                    .arg(number->decimals());
    if (!takes.isEmpty()) {
        if (!tip.isEmpty())
            tip += QLatin1Char('\n');
        tip += takes;
    }
    return tip;
}

void Beep()
{
    ++Beeps();
    QApplication::beep();
}

int BeepsSoFar()
{
    return Beeps();
}

} // namespace mfc
