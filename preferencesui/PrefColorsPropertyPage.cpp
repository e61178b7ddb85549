/*
 * Lets the user recolour a fixed set of entries shown as tree rows in their own colours, using a
 * palette of sixteen custom colours and one last colour. OnInitDialog copies the preferences into
 * m_entries and m_palette, the buttons change these copies, and OnKillActive writes them back. The
 * entry number ties everything together: it is stored in the tree row, and number - 1 is the index
 * into both kColorKeys and m_entries. OnInitDialog must therefore build the entries before it
 * fills the tree. Button presses repaint the affected row through UpdateRow, while restoring the
 * defaults rebuilds the whole tree.
 */
#include "preferencesui/PrefColorsPropertyPage.h"

#include "app/UlvoApp.h"
#include "platform/mfc/Controls.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The colour settings of each entry (text, background); a chart entry has no
// text colour of its own.
struct ColorKeys
{
    // Counts from 1 without gaps, in table order. Lookups use number - 1 as an index, so a row
    // that is moved, removed or inserted without renumbering would pair an entry with another
    // entry's settings.
    int number;
    // Not unique: "Day" stands for both 6 and 8, so rows are found by number and not by label.
    const char* label;
    // Null for entries 10 to 18 and tested before each use; the background member is set in every
    // row and is used without a test.
    std::uint32_t CPreferences::*text;
    std::uint32_t CPreferences::*background;
    // Names under which GetDefaultColor looks up the defaults. textKey is null in the same rows as
    // the text member.
    const char* textKey;
    const char* backgroundKey;
};

const ColorKeys kColorKeys[] = {
    {1, "Ulvo Recipe", &CPreferences::UlvoRecipeTextColor, &CPreferences::UlvoRecipeBackgroundColor,
     "UlvoRecipeTextColor", "UlvoRecipeBackgroundColor"},
    {2, "User Recipe", &CPreferences::UserRecipeTextColor, &CPreferences::UserRecipeBackgroundColor,
     "UserRecipeTextColor", "UserRecipeBackgroundColor"},
    {3, "Yield Adjustment", &CPreferences::YieldAdjustmentTextColor,
     &CPreferences::YieldAdjustmentBackgroundColor, "YieldAdjustmentTextColor",
     "YieldAdjustmentBackgroundColor"},
    {4, "Ulvo Ingredient", &CPreferences::UlvoIngredientTextColor,
     &CPreferences::UlvoIngredientBackgroundColor, "UlvoIngredientTextColor",
     "UlvoIngredientBackgroundColor"},
    {5, "User Ingredient", &CPreferences::UserIngredientTextColor,
     &CPreferences::UserIngredientBackgroundColor, "UserIngredientTextColor",
     "UserIngredientBackgroundColor"},
    {6, "Day", &CPreferences::IntakeTextColor, &CPreferences::IntakeBackgroundColor, "IntakeTextColor",
     "IntakeBackgroundColor"},
    {7, "Meal", &CPreferences::MealTextColor, &CPreferences::MealBackgroundColor, "MealTextColor",
     "MealBackgroundColor"},
    {8, "Day", &CPreferences::ExerciseDayTextColor, &CPreferences::ExerciseDayBackgroundColor,
     "ExerciseDayTextColor", "ExerciseDayBackgroundColor"},
    {9, "Activity", &CPreferences::ActivityTextColor, &CPreferences::ActivityBackgroundColor,
     "ActivityTextColor", "ActivityBackgroundColor"},
    {10, "Protein", nullptr, &CPreferences::ProteinColor, nullptr, "ProteinColor"},
    {11, "Carbohydrates", nullptr, &CPreferences::CarbohydratesColor, nullptr, "CarbohydratesColor"},
    {12, "Fat - Total", nullptr, &CPreferences::FatTotalColor, nullptr, "FatTotalColor"},
    {13, "Alcohol", nullptr, &CPreferences::AlcoholColor, nullptr, "AlcoholColor"},
    {14, "Saturated Fat", nullptr, &CPreferences::SatFatColor, nullptr, "SatFatColor"},
    {15, "Mono Fat", nullptr, &CPreferences::MonoFatColor, nullptr, "MonoFatColor"},
    {16, "Poly Fat", nullptr, &CPreferences::PolyFatColor, nullptr, "PolyFatColor"},
    {17, "Trans Fat", nullptr, &CPreferences::TransFattyAcidsColor, nullptr, "TransFattyAcidsColor"},
    {18, "Other", nullptr, &CPreferences::OtherColor, nullptr, "OtherColor"},
    {19, "Nutrient Category", &CPreferences::MultiColCategoryHeadingTextColor,
     &CPreferences::MultiColCategoryHeadingBkgrndColor, "MultiColCategoryHeadingTextColor",
     "MultiColCategoryHeadingBkgrndColor"},
    {20, "Nutrient", &CPreferences::MultiColNutrientTextColor, &CPreferences::MultiColNutrientBkgrndColor,
     "MultiColNutrientTextColor", "MultiColNutrientBkgrndColor"},
    {21, "Per Svg", &CPreferences::MultiColPerSvgTextColor, &CPreferences::MultiColPerSvgBkgrndColor,
     "MultiColPerSvgTextColor", "MultiColPerSvgBkgrndColor"},
    {22, "Per 100g", &CPreferences::MultiColPer100gTextColor, &CPreferences::MultiColPer100gBkgrndColor,
     "MultiColPer100gTextColor", "MultiColPer100gBkgrndColor"},
    {23, "Rcmd", &CPreferences::MultiColRecommdValuesTextColor,
     &CPreferences::MultiColRecommdValuesBkgrndColor, "MultiColRecommdValuesTextColor",
     "MultiColRecommdValuesBkgrndColor"},
    {24, "% Rcmd", &CPreferences::MultiColRecommdPercentTextColor,
     &CPreferences::MultiColRecommdPercentBkgrndColor, "MultiColRecommdPercentTextColor",
     "MultiColRecommdPercentBkgrndColor"},
};

// Red is in the lowest byte, then green, then blue. For example 0x336699 gives red 0x99 = 153,
// green 0x66 = 102 and blue 0x33 = 51; the bits above these 24 are ignored.
QColor ToQColor(std::uint32_t color)
{
    return QColor(static_cast<int>(color & 0xff), static_cast<int>((color >> 8) & 0xff),
                  static_cast<int>((color >> 16) & 0xff));
}

// The alpha value of the QColor is dropped, as the stored colours are built from red, green and
// blue alone.
std::uint32_t FromQColor(const QColor& color)
{
    return MakeColor(color.red(), color.green(), color.blue());
}

// Holds the chooser shared by all instances of the page. The initial one wraps Qt's colour dialog,
// whose custom colours are global to the dialog class, so they are loaded from the caller's array
// before it opens and read back after it closes.
CPrefColorsPropertyPage::ColorChooser& Chooser()
{
    static CPrefColorsPropertyPage::ColorChooser chooser =
        [](QColor& color, std::array<std::uint32_t, 16>& custom, QWidget* parent) {
            for (int i = 0; i < 16; ++i)
                QColorDialog::setCustomColor(i, ToQColor(custom[static_cast<std::size_t>(i)]));
            const QColor chosen = QColorDialog::getColor(color, parent, QStringLiteral("Color"));
            for (int i = 0; i < 16; ++i)
                custom[static_cast<std::size_t>(i)] = FromQColor(QColorDialog::customColor(i));
            // getColor returns an invalid colour when the user cancels; color then keeps the value
            // the caller passed in.
            if (!chosen.isValid())
                return false;
            color = chosen;
            return true;
        };
    return chooser;
}

// Every row keeps showing its own text and background colours when it is
// selected (the colours are what the user is choosing); the selection is a
// frame in the style's highlight colour around the row's text.
class ColorRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Lets the style draw the row as if it were not selected, then adds the frame on top. The
    // order matters, because the item's background would otherwise cover the frame.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem row(option);
        initStyleOption(&row, index);
        const bool selected = (row.state & QStyle::State_Selected) != 0;
        // With these flags left on, the style could paint its selection colours and focus mark
        // over the very colours the row is there to show. The selected state is read beforehand
        // for that reason.
        row.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        const QWidget* widget = row.widget;
        QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &row, painter, widget);
        if (!selected)
            return;
        painter->save();
        // Taken from the active colour group, so the frame keeps its colour when the window is
        // inactive.
        QPen frame(option.palette.color(QPalette::Active, QPalette::Highlight));
        frame.setWidth(2);
        frame.setJoinStyle(Qt::MiterJoin);
        painter->setPen(frame);
        painter->setBrush(Qt::NoBrush);
        // A pen 2 wide reaches 1 to each side of its line, so the rectangle is drawn in by 1. In a
        // row 100 by 20 the line runs from 1 to 99 and from 1 to 19, and the stroke ends exactly
        // at the row's edges.
        painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
        painter->restore();
    }
};

bool SupportsPersons()
{
    CUlvoApp* app = GetUlvoApp();
    return app != nullptr && app->SupportsPersonDocuments();
}

// Without an application this answers true, the reverse of SupportsPersons: the tree then shows
// "Yield Adjustment" but neither "Diet" nor "Exercise".
bool SupportsLabels()
{
    CUlvoApp* app = GetUlvoApp();
    return app == nullptr || app->SupportsLabelDocuments();
}

} // namespace

CPrefColorsPropertyPage::CPrefColorsPropertyPage(CPreferences* preferences)
    : CUlvoPropertyPageXTP(IDD_PREF_COLORS, 0), m_preferences(preferences)
{
    SetCaption("Colors");
}

CPrefColorsPropertyPage::~CPrefColorsPropertyPage()
{
    // Taking the page out of its sheet moves the focus; the tree must not
    // call back into the page being destroyed.
    if (m_tree != nullptr)
        m_tree->disconnect(this);
}

// Hands back the chooser that was in use, so a caller can put it in place again later. The change
// reaches every page, not just one instance.
CPrefColorsPropertyPage::ColorChooser CPrefColorsPropertyPage::SetColorChooser(ColorChooser chooser)
{
    ColorChooser previous = Chooser();
    Chooser() = std::move(chooser);
    return previous;
}

// Picks white or black by the sum of the three channels, with 384 still counting as dark. Grey
// 128, 128, 128 sums to 384 and gets white, while 129, 128, 128 sums to 385 and gets black; pure
// red (255) gets white and yellow (510) gets black.
std::uint32_t CPrefColorsPropertyPage::ContrastColor(std::uint32_t color)
{
    const int sum = static_cast<int>(color & 0xff) + static_cast<int>((color >> 8) & 0xff) +
                    static_cast<int>((color >> 16) & 0xff);
    return sum <= 384 ? MakeColor(255, 255, 255) : MakeColor(0, 0, 0);
}

void CPrefColorsPropertyPage::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_background = new QRadioButton(QStringLiteral("Background"), this);
    KORVANA_SET_ID(m_background, IDC_PREF_COLOR_BACKGROUND);
    m_text = new QRadioButton(QStringLiteral("Text"), this);
    KORVANA_SET_ID(m_text, IDC_PREF_COLOR_TEXT);
    m_background->setChecked(true);
    m_undo = new QPushButton(QStringLiteral("Undo Last"), this);
    KORVANA_SET_ID(m_undo, IDC_PREF_UNDO_LAST);
    auto* restore = new QPushButton(QStringLiteral("Restore Defaults"), this);
    KORVANA_SET_ID(restore, IDC_PREF_RESTORE_DEFAULTS);
    top->addWidget(m_background);
    top->addWidget(m_text);
    top->addWidget(m_undo);
    top->addWidget(restore);
    top->addStretch(1);
    column->addLayout(top);
    column->addWidget(new QLabel(QStringLiteral("Custom Colors:"), this));

    auto* palette = new QGridLayout;
    palette->setHorizontalSpacing(4);
    palette->setVerticalSpacing(4);
    const QFontMetrics metrics(font());
    // Sized from the font so the swatches grow with it, in integer arithmetic: an average
    // character width of 6 gives 6 * 13 / 4 + 4 = 23, and a height of 16 gives 16 * 11 / 8 = 22.
    const QSize swatch(metrics.averageCharWidth() * 13 / 4 + 4, metrics.height() * 11 / 8);
    // Buttons 0 to 15 are the custom colours and 16 is the last colour; the same index is used in
    // m_buttons, m_palette and OnColorButton.
    for (int k = 0; k < 17; ++k) {
        auto* button = new QPushButton(this);
        button->setFixedSize(swatch);
        mfc::SetDlgCtrlID(button, k < 16 ? IDC_PREF_CUSTOM_COLOR_FIRST + k : IDC_PREF_LAST_COLOR,
                          k < 16 ? "IDC_PREF_CUSTOM_COLOR" : "IDC_PREF_LAST_COLOR");
        button->setObjectName(QStringLiteral("IDC_PREF_COLOR_%1")
                                  .arg(k < 16 ? IDC_PREF_CUSTOM_COLOR_FIRST + k : IDC_PREF_LAST_COLOR));
        // k is captured by value, since the loop variable is gone by the time a button is pressed.
        connect(button, &QPushButton::clicked, this, [this, k] { OnColorButton(k); });
        m_buttons[static_cast<std::size_t>(k)] = button;
        // Two rows of eight: k = 11 lands in row 1, column 3. Button 16 is placed after the loop,
        // beyond the gap made by column 8.
        if (k < 16)
            palette->addWidget(button, k / 8, k % 8);
    }
    auto* define = new QPushButton(QStringLiteral("Define Colors..."), this);
    KORVANA_SET_ID(define, IDC_PREF_DEFINE_COLORS);
    palette->addWidget(define, 0, 9, 1, 2);
    palette->addWidget(m_buttons[16], 1, 10);
    palette->setColumnMinimumWidth(8, metrics.averageCharWidth() * 3);
    // The empty column 11 takes up the spare width, which keeps the swatches close together when
    // the page is widened.
    palette->setColumnStretch(11, 1);
    column->addLayout(palette);
    column->addWidget(new QLabel(QStringLiteral("Color List:"), this));
    m_tree = new QTreeWidget(this);
    KORVANA_SET_ID(m_tree, IDC_PREF_COLOR_TREE);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setItemDelegate(new ColorRowDelegate(m_tree));
    column->addWidget(m_tree, 1);

    // Connected once the controls exist, because the handlers use the tree, the radio buttons and
    // the palette buttons without creating them.
    connect(restore, &QPushButton::clicked, this, [this] { OnRestoreDefaults(); });
    connect(m_undo, &QPushButton::clicked, this, [this] { OnUndoLast(); });
    connect(define, &QPushButton::clicked, this, [this] { OnDefineColors(); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { OnSelectionChanged(); });
}

// Makes the working copies in table order, so that entry n sits at index n - 1. An entry without a
// text setting gets black or white, whichever ContrastColor picks for its background.
void CPrefColorsPropertyPage::BuildEntries()
{
    m_entries.clear();
    for (const ColorKeys& keys : kColorKeys) {
        CPrefColorEntry entry;
        entry.number = keys.number;
        entry.label = keys.label;
        entry.backgroundColor = m_preferences->*keys.background;
        entry.textColor =
            keys.text != nullptr ? m_preferences->*keys.text : ContrastColor(entry.backgroundColor);
        m_entries.push_back(entry);
    }
}

bool CPrefColorsPropertyPage::OnInitDialog()
{
    CUlvoPropertyPageXTP::OnInitDialog();
    m_undo->setEnabled(false);
    BuildEntries();
    // The palette is the application's.
    CUlvoApp* app = GetUlvoApp();
    // The entries are read from m_preferences, but the palette comes from the application's
    // preferences when there are any, and from m_preferences otherwise.
    const CPreferences* current =
        app != nullptr && app->GetPreferences() != nullptr ? app->GetPreferences() : m_preferences;
    const auto custom = current->GetCustomColors();
    std::copy(custom.begin(), custom.end(), m_palette.begin());
    m_palette[16] = current->LastColor;
    // The colour buttons start disabled, as do the radio buttons below; OnSelectionChanged enables
    // them once an entry's row is current.
    for (int k = 0; k < 17; ++k) {
        PaintButton(k);
        m_buttons[static_cast<std::size_t>(k)]->setEnabled(false);
    }
    m_background->setEnabled(false);
    m_text->setEnabled(false);
    FillTree();
    m_tree->setFocus();
    return true;
}

void CPrefColorsPropertyPage::PaintButton(int k)
{
    const QColor color = ToQColor(m_palette[static_cast<std::size_t>(k)]);
    m_buttons[static_cast<std::size_t>(k)]->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; border: 1px solid palette(dark); }")
            .arg(color.name()));
}

// Rebuilds all rows from m_entries. Rows whose documents the application does not support are left
// out, but their entries stay in m_entries and are still written back by OnKillActive.
void CPrefColorsPropertyPage::FillTree()
{
    m_tree->clear();
    const auto group = [this](QTreeWidgetItem* parent, const char* caption) {
        auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, QString::fromLatin1(caption));
        // The number 0 marks a heading; GetSelectedEntry returns null for it, so headings cannot
        // be recoloured.
        item->setData(0, Qt::UserRole, 0);
        item->setForeground(0, Qt::black);
        item->setBackground(0, Qt::white);
        return item;
    };
    const auto add = [this](QTreeWidgetItem* parent, int number) {
        const CPrefColorEntry& entry = m_entries[static_cast<std::size_t>(number - 1)];
        auto* item = new QTreeWidgetItem(parent);
        item->setText(0, QString::fromLatin1(entry.label));
        item->setData(0, Qt::UserRole, number);
        item->setForeground(0, ToQColor(entry.textColor));
        item->setBackground(0, ToQColor(entry.backgroundColor));
    };
    QTreeWidgetItem* recipe = group(nullptr, "Recipe");
    add(recipe, 1);
    add(recipe, 2);
    if (SupportsLabels())
        add(recipe, 3);
    recipe->setExpanded(true);
    QTreeWidgetItem* ingredient = group(nullptr, "Ingredient");
    add(ingredient, 4);
    add(ingredient, 5);
    ingredient->setExpanded(true);
    if (SupportsPersons()) {
        QTreeWidgetItem* diet = group(nullptr, "Diet");
        add(diet, 6);
        add(diet, 7);
        QTreeWidgetItem* exercise = group(nullptr, "Exercise");
        add(exercise, 8);
        add(exercise, 9);
    }
    QTreeWidgetItem* calories = group(nullptr, "Calories and Fats");
    QTreeWidgetItem* total = group(calories, "Source of Total Calories");
    for (int n = 10; n <= 13; ++n)
        add(total, n);
    QTreeWidgetItem* fat = group(calories, "Source of Calories from Fat");
    for (int n = 14; n <= 18; ++n)
        add(fat, n);
    QTreeWidgetItem* multi = group(nullptr, "Multi-Column");
    for (int n = 19; n <= 24; ++n)
        add(multi, n);
}

// Returns null when there is no current row or it is a heading. The pointer leads into m_entries
// and is valid only until BuildEntries fills the vector anew.
CPrefColorEntry* CPrefColorsPropertyPage::GetSelectedEntry()
{
    QTreeWidgetItem* item = m_tree != nullptr ? m_tree->currentItem() : nullptr;
    const int number = item != nullptr ? item->data(0, Qt::UserRole).toInt() : 0;
    if (number < 1 || number > static_cast<int>(m_entries.size()))
        return nullptr;
    return &m_entries[static_cast<std::size_t>(number - 1)];
}

void CPrefColorsPropertyPage::OnSelectionChanged()
{
    if (m_tree->currentItem() == nullptr)
        return;
    const bool entry = GetSelectedEntry() != nullptr;
    m_background->setEnabled(entry);
    m_text->setEnabled(entry);
    for (QPushButton* button : m_buttons)
        button->setEnabled(entry);
    // Undo reaches back one colour change on the current row, so moving to another row ends it.
    m_undo->setEnabled(false);
}

// Background is the answer until the controls exist.
bool CPrefColorsPropertyPage::TextChosen() const
{
    return m_text != nullptr && m_text->isChecked();
}

void CPrefColorsPropertyPage::UpdateRow(const CPrefColorEntry& entry)
{
    QTreeWidgetItemIterator it(m_tree);
    for (; *it != nullptr; ++it) {
        if ((*it)->data(0, Qt::UserRole).toInt() == entry.number) {
            (*it)->setForeground(0, ToQColor(entry.textColor));
            (*it)->setBackground(0, ToQColor(entry.backgroundColor));
        }
    }
}

// Gives the selected entry the palette colour k. The button works on the copy in m_entries, so the
// preferences change only when the page is left.
void CPrefColorsPropertyPage::OnColorButton(int k)
{
    CPrefColorEntry* entry = GetSelectedEntry();
    if (entry == nullptr || k < 0 || k > 16)
        return;
    // Both colours are saved before either changes. There is one saved state, overwritten by each
    // press, so two presses in a row leave only the second to undo.
    m_undoNumber = entry->number;
    m_undoText = entry->textColor;
    m_undoBackground = entry->backgroundColor;
    m_undo->setEnabled(true);
    const std::uint32_t color = m_palette[static_cast<std::size_t>(k)];
    // A chart entry ignores the Background/Text choice: the colour becomes its background and the
    // text follows from it, so choosing yellow gives black text.
    if (IsChartEntry(entry->number)) {
        entry->backgroundColor = color;
        entry->textColor = ContrastColor(color);
    } else if (TextChosen()) {
        entry->textColor = color;
    } else {
        entry->backgroundColor = color;
    }
    UpdateRow(*entry);
}

// Changes the palette and not the entry: the chosen colour goes into slot 16, and the user applies
// it by pressing the last-colour button. The dialog opens on the entry's text or background
// colour, depending on the radio choice.
void CPrefColorsPropertyPage::OnDefineColors()
{
    CPrefColorEntry* entry = GetSelectedEntry();
    if (entry == nullptr)
        return;
    QColor color = ToQColor(TextChosen() ? entry->textColor : entry->backgroundColor);
    // The chooser edits a copy, so m_palette is left as it was when it returns false.
    std::array<std::uint32_t, 16> custom{};
    std::copy(m_palette.begin(), m_palette.begin() + 16, custom.begin());
    if (!Chooser()(color, custom, this))
        return;
    std::copy(custom.begin(), custom.end(), m_palette.begin());
    m_palette[16] = FromQColor(color);
    for (int k = 0; k < 17; ++k)
        PaintButton(k);
}

// Puts back both colours, whichever one was changed, and only on the entry they were saved from.
// The button is then disabled, so an undo cannot itself be undone.
void CPrefColorsPropertyPage::OnUndoLast()
{
    CPrefColorEntry* entry = GetSelectedEntry();
    if (entry == nullptr || entry->number != m_undoNumber)
        return;
    entry->textColor = m_undoText;
    entry->backgroundColor = m_undoBackground;
    UpdateRow(*entry);
    m_undo->setEnabled(false);
}

// Resets every entry, including those without a row in the tree, but leaves the palette as it is.
// Chart entries have no default text colour, so theirs is worked out after the default background
// is set.
void CPrefColorsPropertyPage::OnRestoreDefaults()
{
    for (CPrefColorEntry& entry : m_entries) {
        const ColorKeys& keys = kColorKeys[entry.number - 1];
        entry.backgroundColor = CPreferences::GetDefaultColor(keys.backgroundKey);
        entry.textColor = keys.textKey != nullptr ? CPreferences::GetDefaultColor(keys.textKey)
                                                  : ContrastColor(entry.backgroundColor);
    }
    FillTree();
}

bool CPrefColorsPropertyPage::OnKillActive()
{
    // Before OnInitDialog has run, the palette and entries have not been read from the
    // preferences; storing them then would replace the user's colours with unread values.
    if (IsInitialized()) {
        std::array<std::uint32_t, 16> custom{};
        std::copy(m_palette.begin(), m_palette.begin() + 16, custom.begin());
        m_preferences->SetCustomColors(custom);
        m_preferences->LastColor = m_palette[16];
        for (const CPrefColorEntry& entry : m_entries) {
            const ColorKeys& keys = kColorKeys[entry.number - 1];
            m_preferences->*keys.background = entry.backgroundColor;
            // The text colour of a chart entry has no setting to go to and is not lost:
            // BuildEntries works it out from the background the next time.
            if (keys.text != nullptr)
                m_preferences->*keys.text = entry.textColor;
        }
    }
    return CUlvoPropertyPageXTP::OnKillActive();
}
