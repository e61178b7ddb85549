#pragma once
// A label line with the place where a generator may break it: the text and
// the break position, which the bilingual texts set just before the " / "
// that leads into the secondary language (-1 when there is none).

#include <cstdint>
#include <string>

class CLabelTextBuilder
{
public:
    CLabelTextBuilder() = default;

    const std::string& GetText() const { return m_text; }
    // The break position stays.
    void SetText(const std::string& text) { m_text = text; }
    std::int32_t GetBreakPosition() const { return m_breakPosition; }
    // The break position becomes the text's current length.
    void MarkBreak() { m_breakPosition = static_cast<std::int32_t>(m_text.size()); }
    void Append(const std::string& text) { m_text += text; }
    bool HasBreak() const { return m_breakPosition >= 0; }

private:
    std::string m_text;
    std::int32_t m_breakPosition = -1;
};
