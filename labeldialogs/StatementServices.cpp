/*
 * Turns the user's language settings into the language numbers the statement dialogs work with (1
 * English, 2 French, 3 Spanish), and tab captions back into them.
 */
#include "labeldialogs/StatementServices.h"

#include "settings/Preferences.h"

#include <QString>

bool CStatementServices::ShowFrench() const
{
    // Without preferences both optional languages count as hidden, so StatementLanguages gives
    // just 1.
    return preferences != nullptr && preferences->ShowFrench != 0;
}

bool CStatementServices::ShowSpanish() const
{
    return preferences != nullptr && preferences->ShowSpanish != 0;
}

std::vector<long> StatementLanguages(const CStatementServices& services)
{
    std::vector<long> languages{1};
    if (services.ShowFrench())
        languages.push_back(2);
    if (services.ShowSpanish())
        languages.push_back(3);
    return languages;
}

long LanguageOfTabText(const std::string& text)
{
    const QString tab = QString::fromStdString(text);
    if (tab.compare(QStringLiteral("French"), Qt::CaseInsensitive) == 0)
        return 2;
    if (tab.compare(QStringLiteral("Spanish"), Qt::CaseInsensitive) == 0)
        return 3;
    return 1;
}
