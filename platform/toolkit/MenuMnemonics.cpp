#include "platform/toolkit/MenuMnemonics.h"

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QMenu>
#include <QSet>
#include <QString>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The characters an entry may answer to, as places in its text, in the
// order they are preferred: the first letter of each word, then the other
// letters and digits. Never a sign: no user looks for "." or "%" as the key
// of an entry. "&&" shows one "&"; the shortcut after the tab is not the name.
std::vector<qsizetype> Candidates(const QString& text)
{
    std::vector<qsizetype> shown;
    for (qsizetype i = 0; i < text.size() && text.at(i) != QLatin1Char('\t'); ++i) {
        shown.push_back(i);
        if (text.at(i) == QLatin1Char('&'))
            ++i;
    }
    std::vector<qsizetype> first;
    std::vector<qsizetype> rest;
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const QChar c = text.at(shown[k]);
        if (!c.isLetterOrNumber())
            continue;
        const bool wordStart = k == 0 || !text.at(shown[k - 1]).isLetterOrNumber();
        (wordStart ? first : rest).push_back(shown[k]);
    }
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

} // namespace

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
    // Each entry a character of its own where one can be found for every
    // entry: an entry whose letters the entries before it took moves one of
    // them on to another of theirs (augmenting paths), so that a later
    // "Configure..." is not left with its "." while a letter could be freed.
    const qsizetype count = without.size();
    std::vector<std::vector<qsizetype>> candidates(static_cast<std::size_t>(count));
    for (qsizetype e = 0; e < count; ++e)
        candidates[static_cast<std::size_t>(e)] = Candidates(without.at(e)->text());
    std::vector<qsizetype> chosenAt(static_cast<std::size_t>(count), -1); // place in the entry's text
    QMap<QChar, qsizetype> holder;                                        // letter -> entry
    const auto letterOf = [&](qsizetype e, qsizetype at) { return without.at(e)->text().at(at).toUpper(); };
    std::function<bool(qsizetype, QSet<QChar>&)> assign = [&](qsizetype e, QSet<QChar>& visited) {
        for (const qsizetype at : candidates[static_cast<std::size_t>(e)]) {
            const QChar letter = letterOf(e, at);
            if (taken.contains(letter) || visited.contains(letter))
                continue;
            visited.insert(letter);
            const auto held = holder.constFind(letter);
            if (held == holder.cend() || assign(*held, visited)) {
                holder[letter] = e;
                chosenAt[static_cast<std::size_t>(e)] = at;
                return true;
            }
        }
        return false;
    };
    // An entry matched stays matched while later ones are placed, so the
    // entries with the fewest letters go first: a short fixed command
    // ("Configure...") before the long names that have letters to spare.
    std::vector<qsizetype> order(static_cast<std::size_t>(count));
    for (qsizetype e = 0; e < count; ++e)
        order[static_cast<std::size_t>(e)] = e;
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return candidates[static_cast<std::size_t>(a)].size() <
               candidates[static_cast<std::size_t>(b)].size();
    });
    for (const qsizetype e : order) {
        QSet<QChar> visited;
        assign(e, visited);
    }
    for (qsizetype e = 0; e < count; ++e) {
        const qsizetype at = chosenAt[static_cast<std::size_t>(e)];
        if (at < 0)
            continue; // every letter and digit of it is another entry's
        QAction* action = without.at(e);
        const QString text = action->text();
        action->setText(text.left(at) + QLatin1Char('&') + text.mid(at));
    }
}
