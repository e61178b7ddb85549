#include "platform/toolkit/MenuMnemonics.h"

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QString>

#include <vector>

void toolkit::GiveFreeMnemonics(QMenu* menu)
{
    if (menu == nullptr)
        return;
    QString taken;
    QList<QAction*> without;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible() || action->text().isEmpty())
            continue;
        const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
        if (mnemonic.isEmpty())
            without << action;
        else
            taken += QKeySequence(mnemonic[0].key()).toString(QKeySequence::PortableText).toUpper();
    }
    for (QAction* action : without) {
        const QString text = action->text();
        // Where each shown character stands in the text: "&&" shows one "&";
        // the shortcut after the tab is not the entry's name.
        std::vector<qsizetype> shown;
        for (qsizetype i = 0; i < text.size() && text.at(i) != QLatin1Char('\t'); ++i) {
            shown.push_back(i);
            if (text.at(i) == QLatin1Char('&'))
                ++i;
        }
        const auto free = [&](qsizetype at) {
            const QChar c = text.at(at);
            return !c.isSpace() && c != QLatin1Char('&') && !taken.contains(c.toUpper());
        };
        qsizetype chosen = -1;
        for (int pass = 0; pass < 3 && chosen < 0; ++pass) {
            for (std::size_t k = 0; k < shown.size() && chosen < 0; ++k) {
                const qsizetype at = shown[k];
                const QChar c = text.at(at);
                const bool wordStart = k == 0 || !text.at(shown[k - 1]).isLetterOrNumber();
                if (free(at) && (pass == 2 || (c.isLetterOrNumber() && (pass == 1 || wordStart))))
                    chosen = at;
            }
        }
        if (chosen < 0)
            continue;
        taken += text.at(chosen).toUpper();
        action->setText(text.left(chosen) + QLatin1Char('&') + text.mid(chosen));
    }
}
