#pragma once
// Search texts: the words of a name search and the test of a bar-code search.

#include <string>

// Blank, ",", "/", "\", "-" and the end-of-text character.
bool IsSearchSeparator(char ch);
// The text without separator characters at both ends.
std::string TrimSearchSeparators(std::string text);
// False for the empty text; true for exactly 12 characters that IsNumericText
// accepts and that hold no "."; otherwise true only when every character is a
// digit or "*" and at least one "*" occurs (a partial code with wild cards).
bool IsValidUPCSearchText(std::string text);

// A search text split into at most four lower-case words, which the search
// procedures take as their four criteria.
class CSearchTextTokens
{
public:
    static constexpr int kMaxTokens = 4;
    static constexpr int kMaxCharacters = 69;

    // Trims separators at both ends, keeps at most the first 69 characters in
    // lower case and cuts the words at runs of separators: "Chicken, breast - raw"
    // gives chicken, breast and raw ("." does not separate). Token 0 is present
    // even for an empty text; text behind the fourth word is ignored.
    void Tokenize(std::string text);
    // The token at index 0 to 3; null for an absent token or any other index.
    const char* GetToken(int index) const;

private:
    std::string m_buffer;
    int m_tokens[kMaxTokens] = {-1, -1, -1, -1};
};
