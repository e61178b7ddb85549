/*
 * Encloses one field's text for a delimited file, so that a reader can tell where the field ends
 * even when the text holds the qualifier itself.
 */
#include "printing/export/ExportOptions.h"

std::string CExportOptions::QualifyText(const std::string& text) const
{
    if (TextQualifier.empty())
        return text;
    std::string result = TextQualifier;
    if (text.find(TextQualifier) == std::string::npos) {
        result += text;
    } else {
        // With the qualifier ' the text it's becomes 'it''s'; a longer qualifier is matched and
        // doubled as a unit.
        for (std::size_t at = 0; at < text.size();) {
            if (text.compare(at, TextQualifier.size(), TextQualifier) == 0) {
                result += TextQualifier + TextQualifier;
                at += TextQualifier.size();
            } else {
                result += text[at++];
            }
        }
    }
    result += TextQualifier;
    if (ReplaceLineBreaks) {
        for (char& c : result) {
            if (c == '\r' || c == '\n')
                c = ' ';
        }
    }
    return result;
}
