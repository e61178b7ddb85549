#pragma once
// The "Colors" page of the preferences: the text and background colours with
// which reports mark recipes, ingredients, yield adjustments, diet and
// exercise rows, the slices of the calories charts and the cells of the
// multi-column report. A tree lists the colours; 16 custom colours and the
// last colour chosen in the colour dialog are applied to the selected entry.

#include "app/UlvoPropertyPages.h"

#include <QColor>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class CPreferences;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

struct CPrefColorEntry
{
    int number = 0;
    const char* label = "";
    std::uint32_t textColor = 0;
    std::uint32_t backgroundColor = 0;
};

class CPrefColorsPropertyPage : public CUlvoPropertyPageXTP
{
public:
    explicit CPrefColorsPropertyPage(CPreferences* preferences);
    ~CPrefColorsPropertyPage() override;

    // White for a colour whose red + green + blue is at most 384, else black.
    static std::uint32_t ContrastColor(std::uint32_t color);
    // Entries 10 to 18 are chart slices: only their background is stored.
    static bool IsChartEntry(int number) { return number >= 10 && number <= 18; }

    const std::vector<CPrefColorEntry>& GetEntries() const { return m_entries; }
    const std::array<std::uint32_t, 17>& GetPalette() const { return m_palette; }
    QTreeWidget* GetTree() const { return m_tree; }
    // The entry of the selected row; null for none or a group row.
    CPrefColorEntry* GetSelectedEntry();
    // The colour button k (0 to 15 custom, 16 the last colour).
    void OnColorButton(int k);
    void OnDefineColors();
    void OnUndoLast();
    void OnRestoreDefaults();

    // The colour dialog (initial colour, the 16 custom colours in and out);
    // false when cancelled. Returns the previous one.
    using ColorChooser =
        std::function<bool(QColor& color, std::array<std::uint32_t, 16>& custom, QWidget* parent)>;
    static ColorChooser SetColorChooser(ColorChooser chooser);

    bool OnInitDialog() override;
    bool OnKillActive() override;

protected:
    void CreateControls() override;

private:
    void BuildEntries();
    void FillTree();
    void PaintButton(int k);
    void OnSelectionChanged();
    void UpdateRow(const CPrefColorEntry& entry);
    bool TextChosen() const;

    CPreferences* m_preferences;
    std::vector<CPrefColorEntry> m_entries;
    std::array<std::uint32_t, 17> m_palette{};
    std::array<QPushButton*, 17> m_buttons{};
    QRadioButton* m_background = nullptr;
    QRadioButton* m_text = nullptr;
    QPushButton* m_undo = nullptr;
    QTreeWidget* m_tree = nullptr;
    int m_undoNumber = 0;
    std::uint32_t m_undoText = 0;
    std::uint32_t m_undoBackground = 0;
};
