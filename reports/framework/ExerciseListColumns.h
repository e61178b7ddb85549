/*
 * Declares six column classes for exercise items, each paired with a cell class, all generated by
 * one macro. A column stores a rate and passes it to the cells it creates; the cell combines it
 * with the item when asked for its text. FillRecordItem works through the CreateItemProperties
 * interface, so it needs no knowledge of the concrete column.
 */
#pragma once
// Columns of a person's exercise log: one row per exercise list item (an
// activity, or an exercise day with its activities below it).

#include "reports/framework/ColumnProperties.h"

#include <string>

class CExerciseListItem;

// Compared with the data type in an item's key. Colours and the METs text depend on these two
// values, so they must match the stored types.
constexpr int kExerciseTypeActivity = 6;
constexpr int kExerciseTypeDay = 16;

// Keeps a reference to the item, which must therefore outlive the cell. Both colours are decided
// afresh at each call, so a changed preference shows at the next fill.
class CExerciseListColumnItemProperties : public CColumnItemProperties
{
public:
    explicit CExerciseListColumnItemProperties(CExerciseListItem& item) : m_item(item) {}
    CExerciseListItem& GetExerciseItem() const { return m_item; }
    ReportColor GetTextColor() const override;
    ReportColor GetBackColor() const override;

private:
    CExerciseListItem& m_item;
};

class IExerciseListColumnProperties
{
public:
    virtual ~IExerciseListColumnProperties() = default;
    // The caller takes ownership of the returned cell; a null result makes FillRecordItem return
    // without touching the record item or its data.
    virtual CExerciseListColumnItemProperties* CreateItemProperties(CExerciseListItem& item) = 0;
};

// Derives from both the general column interface and the exercise one. The report finds exercise
// columns by casting to this class, so a column outside it gets no exercise text.
class CExerciseListColumnProperties : public CColumnProperties, public IExerciseListColumnProperties
{
public:
    // The cell's text and colours; the item's own record key as item data.
    void FillRecordItem(CExerciseListItem& item, CXTPReportRecordItemText* recordItem, bool keepCaptions);
};

// Makes a cell class and a column class per use. The Mets line, for instance, yields
// CExerciseListItemMetsColumnProperties with width 75 and right alignment. GetText and GetCaption
// are only declared, so a new line here also needs both bodies in the source file. With Tree true
// the column remains a tree column even after SetTreeColumn(false); with false the base flag
// decides. The rate defaults to 0, which suits the name, METs and duration cells because their
// text does not use it; calorie columns must be given one.
#define KORVANA_EXERCISE_COLUMN(Name, Width, Alignment, Tree)                                                \
    class CExerciseListItem##Name##ColumnItemProperties : public CExerciseListColumnItemProperties           \
    {                                                                                                        \
    public:                                                                                                  \
        CExerciseListItem##Name##ColumnItemProperties(CExerciseListItem& item, double rate)                  \
            : CExerciseListColumnItemProperties(item), m_rate(rate)                                          \
        {                                                                                                    \
        }                                                                                                    \
        std::string GetText() const override;                                                                \
                                                                                                             \
    private:                                                                                                 \
        double m_rate;                                                                                       \
    };                                                                                                       \
    class CExerciseListItem##Name##ColumnProperties : public CExerciseListColumnProperties                   \
    {                                                                                                        \
    public:                                                                                                  \
        explicit CExerciseListItem##Name##ColumnProperties(double rate = 0) : m_rate(rate) {}                \
        std::string GetCaption() const override;                                                             \
        int GetWidth() const override { return Width; }                                                      \
        int GetAlignment() const override { return Alignment; }                                              \
        bool IsTreeColumn() const override { return Tree || CExerciseListColumnProperties::IsTreeColumn(); } \
        CExerciseListColumnItemProperties* CreateItemProperties(CExerciseListItem& item) override            \
        {                                                                                                    \
            return new CExerciseListItem##Name##ColumnItemProperties(item, m_rate);                          \
        }                                                                                                    \
                                                                                                             \
    private:                                                                                                 \
        double m_rate;                                                                                       \
    };

// The name draws the tree: exercise days show their activities below them.
KORVANA_EXERCISE_COLUMN(Name, 150, 0, true)
KORVANA_EXERCISE_COLUMN(Mets, 75, 2, false)
KORVANA_EXERCISE_COLUMN(Duration, 75, 2, false)
// The three calorie columns hold the person's resting-energy rate.
KORVANA_EXERCISE_COLUMN(REECalories, 90, 2, false)
KORVANA_EXERCISE_COLUMN(ActivityCalories, 110, 2, false)
KORVANA_EXERCISE_COLUMN(TotalCalories, 95, 2, false)

#undef KORVANA_EXERCISE_COLUMN
