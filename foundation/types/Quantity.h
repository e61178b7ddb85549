#pragma once
// An amount as the user typed it: a number (-1 = not set) and, when the entry was
// a fraction, the typed text ("1 1/2" beside 1.5), so the same text is shown again.

#include <string>

class CQuantity
{
public:
    // Not set.
    CQuantity() = default;
    explicit CQuantity(double value);
    explicit CQuantity(const std::string& text);

    // Value set, text dropped.
    void SetValue(double value);
    // Not set: -1, no text.
    void SetEmpty();
    // Value times the factor, text dropped; a quantity that is not set stays so.
    void Multiply(double factor);

    double GetValue() const { return m_value; }
    // The typed text when there is one, else the number written with precision
    // code -2 (the empty text when not set); answers the value.
    double GetText(std::string& text) const;
    std::string GetText() const;
    // Reads a typed entry: the empty text gives "not set"; a text that parses
    // (trimmed) sets the value and, when it is a fraction, keeps the trimmed text;
    // a text that does not parse is held as typed and the value stays, so that
    // IsValid answers false (how editing dialogs find a bad entry).
    void SetText(const std::string& text);
    bool HasText() const { return !m_text.empty(); }

    // The largest amount taken: beyond it sums and scalings of amounts would
    // leave the finite numbers.
    static constexpr double kMaxValue = 1e9;

    // A negative value means "not set".
    bool IsSet() const { return m_value >= 0; }
    // A finite number from 0 to kMaxValue and, when a text is held, the text
    // reads as exactly the value.
    bool IsValid() const;

private:
    double m_value = -1;
    std::string m_text;
};
