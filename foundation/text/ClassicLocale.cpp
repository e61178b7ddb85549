#include "foundation/text/ClassicLocale.h"

#include <stdlib.h>

locale_t ClassicLocale()
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return cLocale;
}

CClassicLocaleScope::CClassicLocaleScope() : m_previous(static_cast<locale_t>(nullptr))
{
    const locale_t cLocale = ClassicLocale();
    if (cLocale != static_cast<locale_t>(nullptr)) {
        m_previous = uselocale(cLocale);
    }
}

CClassicLocaleScope::~CClassicLocaleScope()
{
    if (m_previous != static_cast<locale_t>(nullptr)) {
        uselocale(m_previous);
    }
}

double ClassicStrtod(const char* text, char** end)
{
    const locale_t cLocale = ClassicLocale();
    if (cLocale == static_cast<locale_t>(nullptr)) {
        return strtod(text, end);
    }
    return strtod_l(text, end, cLocale);
}
