#include "foundation/errors/FailureText.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace {

QString Tidied(QString text)
{
    // The layers' own words: a function's name, with its class or namespace
    // ("vdk::LoadPrimaryAllergenGroup", "CPersist::SavePreference"), glued to
    // what follows it or not; "dax NAME : " prefixes; the catch-alls.
    static const QRegularExpression dax(QStringLiteral("dax \\w+ :"));
    static const QRegularExpression qualified(QStringLiteral("\\b[A-Za-z_]\\w*::\\w+"));
    // A loader's name on its own ("LoadClaimNutrientsList; no such table"),
    // never one the database quotes as a name of the user's.
    static const QRegularExpression loader(QStringLiteral(
        "(?<![\"'\\w])(Load|Save|Get|Read|Write|Select|Delete|Clear)[A-Z][a-z]\\w*(?![\"'\\w])"));
    static const QRegularExpression catchAll(
        QStringLiteral("Unknown error( in \\w+)?\\.?|The operation failed for an unspecified reason\\.?|"
                       "A failure of an unknown kind\\.?|Error in TraceADOErrors\\(\\):?"));
    // An empty pair of brackets, or one around an SQL state alone ("(57P01)"),
    // and a result number as the connection's error list prints it
    // ("-2147467259").
    static const QRegularExpression bare(
        QStringLiteral("\\(\\s*([0-9A-Z]{5})?\\s*\\)|(?<![\\w.])-\\d{10}\\b"));
    text.replace(dax, QString());
    text.replace(catchAll, QString());
    text.replace(qualified, QString());
    text.replace(loader, QString());
    // A model's own line about one of its classes ("Error loading FoodlistItem").
    static const QRegularExpression classLine(
        QStringLiteral("\\bError (loading|saving|reading|writing) C?[A-Z][a-z]+[A-Z]\\w*\\.?"));
    text.replace(classLine, QString());
    text.replace(bare, QString());
    text = text.simplified();
    text.replace(QStringLiteral(" )"), QStringLiteral(")"));
    while (!text.isEmpty() &&
           (text.front() == u':' || text.front() == u';' || text.front() == u'.' || text.front() == u' '))
        text.remove(0, 1);
    while (!text.isEmpty() && (text.back() == u':' || text.back() == u';' || text.back() == u' '))
        text.chop(1);
    return text;
}

} // namespace

std::string DatabaseWordsIn(const std::string& failure)
{
    QString text = QString::fromStdString(failure);
    // libpq's lines: a line after a tab that goes on with the sentence before
    // it ("...abnormally\n\tbefore or while...") joins it; another line is a
    // sentence of its own.
    static const QRegularExpression continued(QStringLiteral("\\r?\\n\\t(?=[a-z])"));
    static const QRegularExpression sentence(QStringLiteral("(?<=[a-z])\\r?\\n\\t?(?=[A-Za-z])"));
    text.replace(continued, QStringLiteral(" "));
    text.replace(sentence, QStringLiteral("; "));
    QStringList parts;
    // The connection's error list: "ADO Errors: n", then a line per error,
    // its description and its number after a tab. What stands before the
    // list is the layers' (or the database's words once more). A failure
    // that gathered several steps' texts holds a list for each.
    static const QRegularExpression list(QStringLiteral("ADO Errors: \\d+"));
    const QStringList lists = text.split(list);
    parts << Tidied(lists.front());
    for (qsizetype i = 1; i < lists.size(); ++i)
        for (const QString& line : lists[i].split(QRegularExpression(QStringLiteral("[\\r\\n]+"))))
            parts << Tidied(line.section(u'\t', 0, -2, QString::SectionSkipEmpty).isEmpty()
                                ? line
                                : line.section(u'\t', 0, -2, QString::SectionSkipEmpty));
    QStringList kept;
    for (const QString& part : parts) {
        if (part.isEmpty())
            continue;
        // Said once: a sentence another one holds already goes.
        bool held = false;
        for (QString& other : kept) {
            if (other.contains(part, Qt::CaseInsensitive)) {
                held = true;
                break;
            }
            if (part.contains(other, Qt::CaseInsensitive)) {
                other = part;
                held = true;
                break;
            }
        }
        if (!held)
            kept << part;
    }
    return kept.join(QStringLiteral("; ")).toStdString();
}

HeldBy WhoHeldTheWrite(const std::string& text)
{
    const QString lowered = QString::fromStdString(text).toLower();
    const auto has = [&lowered](const char* words) { return lowered.contains(QLatin1String(words)); };
    if (has("while locking tuple") || has("while deleting tuple") || has("while updating tuple") ||
        has("could not obtain lock") || has("lock timeout") || has("(55p03)") ||
        (has("statement timeout") && has("lock")))
        return HeldBy::Session;
    if (has("database is locked") || has("database table is locked"))
        return HeldBy::Program;
    return HeldBy::Nobody;
}
