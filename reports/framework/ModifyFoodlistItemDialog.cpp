/*
 * Lets the user find a food, type a quantity and choose a measure for one foodlist item, and
 * writes the result back on OK. The dialog works on a copy of the caller's item, which stays
 * untouched until OnOK. A popup list holds the food's measures, and its selection, not the text of
 * the measure field, is what OK takes: typing moves the selection, and a choice in the list
 * rewrites the field. The flag m_settingMeasure marks changes the code makes itself, so that the
 * two do not answer each other. The amount last entered is remembered apart from the item and
 * carries over to the next food found.
 */
#include "reports/framework/ModifyFoodlistItemDialog.h"

#include "app/ShellAccelerators.h"
#include "app/UlvoApp.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foodmodel/Recipe.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/text/NumberText.h"
#include "foundation/types/RandomKey.h"
#include "foundation/types/SearchText.h"
#include "foundation/util/DialogValues.h"
#include "platform/mfc/Accelerators.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "refdata/lookups/MeasureMap.h"
#include "resources/resource.h"
#include "searchui/SelectDocumentDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

namespace {

// The measure edit's property that says its text names no measure of the food.
constexpr char kMeasureNotFound[] = "measureNotFound";

std::string Lower(std::string text)
{
    // tolower is undefined for negative values other than EOF, so each byte is read as unsigned
    // first. Bytes are lowered singly, so UTF-8 letters outside ASCII are not folded as letters.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // An empty prefix matches nothing; otherwise it would pick the first measure of any list.
    // Position 0 makes rfind test the start alone: "tab" fits "Tablespoon", "spoon" does not fit
    // "Teaspoon".
    return !prefix.empty() && Lower(text).rfind(Lower(prefix), 0) == 0;
}

bool AllDigits(const QString& text)
{
    // An empty text is not a number. QChar also counts digits of other scripts, which toInt and
    // KeyOfTypedDigit do not read, so callers still have to handle a failed conversion.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// The index is the meal type. FillMeals adds the names in this order and OnOK stores the combo's
// index as the type, so reordering would change what is saved.
const char* const kMealNames[] = {"None",   "Breakfast",    "Morning Snack", "Lunch", "Afternoon Snack",
                                  "Dinner", "Evening Snack"};

// The program's selection dialog for recipes and ingredients.
bool RunSelection(const std::string& text, const CSelectionCriteria& criteria, CItemKey& chosen)
{
    CSelectRecipeOrIngredientDialog dialog("Select Recipe or Ingredient", text, criteria, 0, 0);
    // OK with nothing selected counts as a cancel, and chosen is then left as it came.
    if (dialog.DoModal() != mfc::IDOK || dialog.GetSelectedCount() < 1)
        return false;
    chosen = dialog.GetSelectedItemKey(0);
    return true;
}

} // namespace

// Weights are offered for any food with a current yield, volumes when the yield has a volume
// measure, and the remaining types one by one from the yield's own measures. A null food or one
// without a yield gives an empty list, which ShowList does not show.
CMeasureList GetItemMeasures(CBaseFoodInterface* food)
{
    CMeasureList list;
    const CBaseFoodProperty* yield = food != nullptr ? food->GetCurrentProperty() : nullptr;
    if (yield == nullptr)
        return list;
    AddMeasuresOfType(CMeasureInfo::kWeight, list);
    // One volume measure in the yield is enough to offer the volume type as a whole; which one it
    // is does not matter here.
    CBaseFoodMeasure volume;
    if (yield->FindVolumeMeasure(volume))
        AddMeasuresOfType(CMeasureInfo::kVolume, list);
    for (int i = 0; i < yield->GetMeasureCount(); ++i) {
        const CBaseFoodMeasure measure = yield->GetMeasureAt(i);
        const int type = measure.GetMeasureType();
        // Weights and volumes were added by type above, so the yield's own entries of those types
        // are passed over.
        if (type != CMeasureInfo::kWeight && type != CMeasureInfo::kVolume)
            AddMeasureToList(list, GetApplicationServices().GetMeasureInfo(measure.GetMeasureKey()));
    }
    // Key order decides more than the display: KeyOfStart takes the first match from the top, so
    // of two measures whose names begin alike the one with the lower key wins.
    std::stable_sort(list.begin(), list.end(),
                     [](const CMeasureInfo& a, const CMeasureInfo& b) { return a.GetKey() < b.GetKey(); });
    return list;
}

// Tells an unreachable database apart from any other load failure. Pass the connection the load
// ran on, as the answer is read from it.
std::string FoodlistItemLoadFailureText(const _ConnectionPtr& connection)
{
    if (daxLayer::IsDatabaseUnavailable(connection))
        return "The item could not be loaded. " + daxLayer::DescribeDatabaseUnavailable();
    return "Error loading foodlist item.";
}

// Collects up to two facts, the yield's serving measure and the weight of one serving, and leaves
// the wording to GetServingSizeText. Either may be missing; the result is empty when no text can
// be made.
std::string GetItemServingText(CBaseFoodInterface& food)
{
    CServingSizeValues serving;
    if (const CBaseFoodProperty* yield = food.GetCurrentProperty()) {
        CBaseFoodMeasure measure;
        if (yield->GetServingMeasure(measure)) {
            serving.hasServingMeasure = true;
            serving.quantityText = FormatNumberText(measure.GetQuantity(), -2, true);
            serving.measureName = GetMeasureName(measure.GetMeasureKey());
        }
    }
    CBaseFoodMeasure one;
    if (food.GetMeasureByKey(CRecipe::kServingMeasure, one)) {
        serving.hasOneServingMeasure = true;
        // A food with a foodlist of its own takes the weight from that list. Otherwise it is the
        // measure's weight per unit: 2 servings of 150 g in all give 75. A quantity of 0 gives -1
        // instead of a division by zero.
        if (CFoodlist* list = food.GetFoodlist())
            serving.servingGrams = list->GetServingWeight(6);
        else
            serving.servingGrams = one.GetQuantity() > 0 ? one.GetGramWeight() / one.GetQuantity() : -1;
    }
    std::string text;
    if (!GetServingSizeText(serving, text, false))
        return {};
    return text;
}

// The UPC test comes first, because a code made of digits alone could also pass as a number. Of
// the other texts "12" gives 2, while "1.5" and any text that is not a number give 0.
int ModifyItemSearchMode(const std::string& text)
{
    if (IsValidUPCSearchText(text))
        return 8;
    if (IsNumericText(text) && text.find('.') == std::string::npos)
        return 2;
    return 0;
}

// ---- CMeasureUnitsList -------------------------------------------------------

CMeasureUnitsList::CMeasureUnitsList(QWidget* owner)
    : QWidget(owner,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    // A window of its own beside the dialog, never activated. The dialog owns
    // it as its window's child: a modal dialog lets clicks reach only its own
    // windows.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Clicks and Tab must not bring the focus here: when the quantity or measure field loses it,
    // the dialog's event filter hides this list.
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("MeasureUnitsList"));
    // Holds until PlaceBeside sets the real size. The height matters once more, as the first
    // placement tests the screen's bottom with it.
    resize(100, 100);
}

// The selection is an index and is not reset here, so the caller has to select anew straight
// after, as LoadItemIntoControls does.
void CMeasureUnitsList::SetMeasures(const CMeasureList& measures)
{
    m_measures = measures;
    update();
}

// An index outside the list clears the selection. onSelect runs in either case, also when nothing
// changed, so code that moves the selection for its own ends sets m_settingMeasure around the
// call.
void CMeasureUnitsList::SelectIndex(int index, bool clicked)
{
    m_selected = index >= 0 && index < GetCount() ? index : -1;
    update();
    if (onSelect)
        onSelect(clicked);
}

// The -1 for a missing key can go straight to SelectIndex, which then clears the selection.
int CMeasureUnitsList::IndexOfKey(int key) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_measures[static_cast<size_t>(i)].GetKey() == key)
            return i;
    return -1;
}

int CMeasureUnitsList::GetSelectedKey() const
{
    // 0 stands for no selection here and for no match in the searches below, so 0 cannot serve as
    // a measure's key.
    return m_selected >= 0 ? m_measures[static_cast<size_t>(m_selected)].GetKey() : 0;
}

// Starts after the selected row and goes round, reaching the selected row last: with 5 rows and
// row 1 selected it tries 2, 3, 4, 0, 1. Repeating a letter therefore steps through the measures
// it begins. Names are tried over the whole list before any abbreviation.
int CMeasureUnitsList::KeyOfPrefix(const std::string& prefix) const
{
    const int count = GetCount();
    for (bool byAbbreviation : {false, true}) {
        for (int step = 1; step <= count; ++step) {
            const CMeasureInfo& measure =
                m_measures[static_cast<size_t>((m_selected + step + count) % count)];
            if (StartsWith(byAbbreviation ? measure.GetAbbreviatedName() : measure.GetName(), prefix))
                return measure.GetKey();
        }
    }
    return 0;
}

// Unlike KeyOfPrefix this ignores the selection and searches from the top, so the same text gives
// the same measure whatever was chosen before.
int CMeasureUnitsList::KeyOfStart(const std::string& typed) const
{
    for (bool byAbbreviation : {false, true}) {
        for (const CMeasureInfo& measure : m_measures) {
            if (StartsWith(byAbbreviation ? measure.GetAbbreviatedName() : measure.GetName(), typed))
                return measure.GetKey();
        }
    }
    return 0;
}

// Builds a key of up to two digits over two calls, with the first digit kept in m_typedNumber.
// With keys 1 and 12, typing 1 gives 1 at once and a following 2 gives 12.
int CMeasureUnitsList::KeyOfTypedDigit(char typed)
{
    if (!std::isdigit(static_cast<unsigned char>(typed))) {
        m_typedNumber = -1;
        return 0;
    }
    const int digit = typed - '0';
    if (m_typedNumber >= 0) {
        const int key = m_typedNumber * 10 + digit;
        // The pending digit is used up whether or not the pair is a key. If it is not, the second
        // digit starts a number of its own below: 1 then 7 without a key 17 looks for 7.
        m_typedNumber = -1;
        if (IndexOfKey(key) >= 0)
            return key;
    }
    int found = IndexOfKey(digit) >= 0 ? digit : 0;
    // Without a key of that one digit the first of its tens that the list holds is taken: 1 finds
    // 12 when there is no 1, 10 or 11. A 0 runs over 1 to 9, as key 0 would mean nothing found.
    for (int key = digit * 10; found == 0 && key <= digit * 10 + 9; ++key)
        if (key > 0 && IndexOfKey(key) >= 0)
            found = key;
    // A digit that found nothing is forgotten, so the next one starts afresh.
    m_typedNumber = found != 0 ? digit : -1;
    return found;
}

int CMeasureUnitsList::RowHeight() const
{
    // One sample word with parts above and below the line sets the height of all rows. Painting,
    // hit testing and placing use this same value and would drift apart if one of them measured
    // differently.
    return fontMetrics().boundingRect(QStringLiteral("Tablespoon")).height() + 2;
}

// Takes off the one-pixel frame before dividing: at a row height of 16, y from 1 to 16 is row 0
// and 17 is row 1. Below the last row the answer is -1.
int CMeasureUnitsList::RowAt(int y) const
{
    const int row = (y - 1) / std::max(1, RowHeight());
    return row >= 0 && row < GetCount() ? row : -1;
}

// Takes the edit's rectangle in screen coordinates. The list opens downward from the edit's top,
// or upward from its bottom when it would pass the bottom of the screen.
void CMeasureUnitsList::PlaceBeside(const QRect& edit)
{
    // The extra 2 are the frame's top and bottom pixels, matching the offset of 1 in RowAt and
    // paintEvent.
    const int height = RowHeight() * GetCount() + 2;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int bottom = screen != nullptr ? screen->geometry().bottom() : edit.bottom() + height + 3;
    // The test uses the height as last placed, as the list's own window does.
    const int top = edit.bottom() + this->height() + 2 < bottom ? edit.top() : edit.bottom() - this->height();
    setGeometry(edit.right() + 2, top, std::max(120, WidestRow()), height);
}

int CMeasureUnitsList::WidestRow() const
{
    // Margin, the name (its first letter bold), a gap and the key number.
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics normal(font());
    const QFontMetrics heavy(bold);
    int widest = 0;
    for (const CMeasureInfo& measure : m_measures) {
        const QString name = QString::fromStdString(measure.GetName());
        // The first letter is measured bold and the rest normal because they are painted so;
        // measuring the name in one font would give a wrong width.
        widest =
            std::max(widest, heavy.horizontalAdvance(name.left(1)) + normal.horizontalAdvance(name.mid(1)) +
                                 heavy.horizontalAdvance(QString::number(measure.GetKey())));
    }
    // The sum follows paintEvent: 5 pixels of margin at either side, a gap of two bold spaces
    // before the key number, and the frame. A change to the margins there has to be made here too.
    return widest + 2 * 5 + heavy.horizontalAdvance(QStringLiteral("  ")) + 2;
}

void CMeasureUnitsList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    painter.setPen(palette().color(QPalette::Mid));
    // With a one-pixel pen drawRect reaches one pixel beyond the rectangle at the right and
    // bottom, so it is shrunk to keep those edges inside the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont normal = font();
    QFont bold = font();
    bold.setBold(true);
    const int rowHeight = RowHeight();
    for (int i = 0; i < GetCount(); ++i) {
        const QRect row(1, 1 + i * rowHeight, width() - 2, rowHeight);
        const bool selected = i == m_selected;
        painter.fillRect(row, selected ? palette().highlight() : palette().base());
        painter.setPen(selected ? palette().color(QPalette::HighlightedText)
                                : palette().color(QPalette::Text));
        const QString name = QString::fromStdString(m_measures[static_cast<size_t>(i)].GetName());
        const QRect text = row.adjusted(5, 0, -5, 0);
        painter.setFont(bold);
        const QString first = name.left(1);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, first);
        // The rest of the name starts after the bold letter's width, so that the two drawn pieces
        // read as one word.
        const int firstWidth = QFontMetrics(bold).horizontalAdvance(first);
        painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(m_measures[static_cast<size_t>(i)].GetKey()));
        painter.setFont(normal);
        painter.drawText(text.adjusted(firstWidth, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, name.mid(1));
    }
}

// A click on the row already selected is passed on as well, which puts the measure's full name
// back into the field after other text was typed there.
void CMeasureUnitsList::mousePressEvent(QMouseEvent* event)
{
    const int row = RowAt(event->position().toPoint().y());
    if (row >= 0)
        SelectIndex(row, true);
}

// Dragging selects the row under the pointer. Moves within the selected row are dropped, as each
// would otherwise rewrite the measure field.
void CMeasureUnitsList::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        const int row = RowAt(event->position().toPoint().y());
        if (row >= 0 && row != m_selected)
            SelectIndex(row, false);
    }
}

// ---- CDlgUnitMeasureEdit -----------------------------------------------------

CDlgUnitMeasureEdit::CDlgUnitMeasureEdit(CMeasureUnitsList* list, QWidget* parent)
    : QLineEdit(parent), m_list(list)
{
}

// Notes the selection before the base class acts on the event. By the time textChanged arrives the
// selection is gone, and OnlyRemoved could not tell a deletion from a replacement. The events
// listed are the ways an edit can begin; ContextMenu covers the menu's cut, paste and delete.
bool CDlgUnitMeasureEdit::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::Drop:
        m_selectionStart = hasSelectedText() ? selectionStart() : -1;
        m_selectionLength = static_cast<int>(selectedText().size());
        break;
    default:
        break;
    }
    return QLineEdit::event(event);
}

// Tells whether the last edit took text away without putting any in. With "cup" wholly selected,
// Delete leaves nothing and counts as a removal; typing "t" also shortens the text but does not.
bool CDlgUnitMeasureEdit::OnlyRemoved(const QString& before, const QString& after) const
{
    if (after.size() >= before.size())
        return false;
    // With a selection the edit replaced it: a removal leaves the text
    // around it and nothing else.
    if (m_selectionStart >= 0 && m_selectionStart + m_selectionLength <= before.size())
        return after == before.left(m_selectionStart) + before.mid(m_selectionStart + m_selectionLength);
    // Without one, a shorter text lost one stretch of the text before.
    qsizetype head = 0;
    while (head < after.size() && before[head] == after[head])
        ++head;
    // The tail may not run into what the head already matched, or repeated letters would count
    // twice. "teaspoon" cut to "tespoon" gives head 2 and tail 5, together the whole 7. "cup"
    // turned into "at" gives 0 and 0, so it is no removal.
    qsizetype tail = 0;
    while (tail < after.size() - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    return head + tail == after.size();
}

// Up and Down move the list's selection while the focus stays in the field. The keys are taken
// even when the list is empty.
void CDlgUnitMeasureEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
        const int step = event->key() == Qt::Key_Down ? 1 : -1;
        // The ends hold instead of wrapping, and with nothing selected either key gives the first
        // row. The inner max keeps clamp's upper bound from falling below its lower one when the
        // list is empty.
        const int next =
            std::clamp(m_list->GetSelectedIndex() + step, 0, std::max(0, m_list->GetCount() - 1));
        if (!m_list->IsEmpty())
            m_list->SelectIndex(next);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// ---- CModifyFoodlistItemDialog -----------------------------------------------

CModifyFoodlistItemDialog::CModifyFoodlistItemDialog(CFoodlistItem* item, CFoodlist* dietLog,
                                                     const char* instruction, QWidget* parent,
                                                     _ConnectionPtr connection)
    : CUlvoDialog(IDD_MODIFY_FOODLIST_ITEM, parent), m_callerItem(item), m_dietLog(dietLog),
      m_instruction(instruction != nullptr ? instruction : ""), m_appendMode(instruction != nullptr),
      m_connection(std::move(connection)), m_selector(RunSelection)
{
    if (item != nullptr) {
        // Editing happens on this copy. If the copy fails there is no item at all, and the dialog
        // then opens with OK off, as UpdateButtons needs an item that validates.
        m_item = item->DuplicateWithNewKey();
        if (m_item && !m_item->CopyFrom(*item))
            m_item.reset();
        if (m_item) {
            // The place in the diet log is set by hand after the copy; the search and OnOK do the
            // same wherever an item is copied.
            m_item->SetMealKey(item->GetMealKey());
            m_item->SetMealType(item->GetMealType());
            m_item->SetIntakeKey(item->GetIntakeKey());
        }
    }
    setWindowTitle(QStringLiteral("Modify Foodlist Item"));
    // F1 opens the dialog's help topic; the search keys and Enter the dialog
    // handles itself, as they depend on the field that has the focus.
    if (mfc::LoadAccelerators(IDD_MODIFY_FOODLIST_ITEM) == nullptr)
        RegisterHelpAccelerators(IDD_MODIFY_FOODLIST_ITEM);
}

CModifyFoodlistItemDialog::~CModifyFoodlistItemDialog()
{
    // Deleting the list here takes it out of the dialog's children, so Qt does not delete it a
    // second time. A null pointer is harmless.
    delete m_list;
}

// A connection handed to the constructor goes before the application's own. The result is null
// when there is neither, and callers have to test for that.
_ConnectionPtr CModifyFoodlistItemDialog::Connection() const
{
    if (m_connection)
        return m_connection;
    CUlvoApp* app = GetUlvoApp();
    return app != nullptr ? app->OpenDatabaseConnection() : nullptr;
}

void CModifyFoodlistItemDialog::CreateControls()
{
    // Made before everything else because the measure field takes the list in its constructor.
    m_list = new CMeasureUnitsList(this);
    // Clicks, drags and arrow keys all end in the same handler; whether it was a click makes no
    // difference to it.
    m_list->onSelect = [this](bool) { OnMeasureSelected(); };
    m_list->hide();

    auto* column = new QVBoxLayout(this);
    m_prompt =
        new QLabel(QStringLiteral("Enter Foodlist Item name, Ulvo Code or User Code to search for.  Enter "
                                  "quantity and measure for foodlist item. Fields marked with an asterisk "
                                  "are optional."),
                   this);
    m_prompt->setWordWrap(true);
    KORVANA_SET_ID(m_prompt, IDC_MFI_PROMPT);
    column->addWidget(m_prompt);
    m_serving = new QLabel(this);
    KORVANA_SET_ID(m_serving, IDC_MFI_SERVING);
    column->addWidget(m_serving);

    auto* searchRow = new QHBoxLayout;
    m_name = new QLineEdit(this);
    KORVANA_SET_ID(m_name, IDC_MFI_NAME);
    m_search = new QPushButton(QStringLiteral("&Search..."), this);
    KORVANA_SET_ID(m_search, IDC_MFI_SEARCH);
    searchRow->addWidget(m_name, 1);
    searchRow->addWidget(m_search);
    column->addLayout(searchRow);
    auto* modeRow = new QHBoxLayout;
    m_byName = new QRadioButton(QStringLiteral("&Name/Code"), this);
    KORVANA_SET_ID(m_byName, IDC_MFI_BY_NAME);
    m_byUserCode = new QRadioButton(QStringLiteral("&User Code"), this);
    KORVANA_SET_ID(m_byUserCode, IDC_MFI_BY_USER_CODE);
    // Checked before the signals are connected below, so OnNameChanged does not run while controls
    // are still missing.
    m_byName->setChecked(true);
    modeRow->addWidget(m_byName);
    modeRow->addWidget(m_byUserCode);
    modeRow->addStretch(1);
    column->addLayout(modeRow);

    auto* grid = new QGridLayout;
    m_quantity = new QLineEdit(this);
    m_quantity->setAlignment(Qt::AlignRight);
    KORVANA_SET_ID(m_quantity, IDC_MFI_QUANTITY);
    m_measure = new CDlgUnitMeasureEdit(m_list, this);
    KORVANA_SET_ID(m_measure, IDC_MFI_MEASURE);
    grid->addWidget(new QLabel(QStringLiteral("Quantity:"), this), 0, 0);
    grid->addWidget(m_quantity, 0, 1);
    m_quantityNote = new QLabel(QStringLiteral("Type a number, such as 100, 1.5 or 1 1/2; the unit goes "
                                               "in Measure."),
                                this);
    m_quantityNote->setObjectName(QStringLiteral("IDC_MFI_QUANTITY_NOTE"));
    m_quantityNote->setWordWrap(true);
    m_quantityNote->hide();
    grid->addWidget(m_quantityNote, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Measure:"), this), 2, 0);
    grid->addWidget(m_measure, 2, 1);
    m_dayLabel = new QLabel(QStringLiteral("* Day:"), this);
    KORVANA_SET_ID(m_dayLabel, IDC_MFI_DAY_LABEL);
    m_day = new QComboBox(this);
    KORVANA_SET_ID(m_day, IDC_MFI_DAY);
    grid->addWidget(m_dayLabel, 3, 0);
    grid->addWidget(m_day, 3, 1);
    m_mealLabel = new QLabel(QStringLiteral("* Meal:"), this);
    KORVANA_SET_ID(m_mealLabel, IDC_MFI_MEAL_LABEL);
    m_meal = new QComboBox(this);
    KORVANA_SET_ID(m_meal, IDC_MFI_MEAL);
    grid->addWidget(m_mealLabel, 4, 0);
    grid->addWidget(m_meal, 4, 1);
    m_commentsLabel = new QLabel(QStringLiteral("* Comments:"), this);
    KORVANA_SET_ID(m_commentsLabel, IDC_MFI_COMMENTS_LABEL);
    m_comments = new QPlainTextEdit(this);
    KORVANA_SET_ID(m_comments, IDC_MFI_COMMENTS);
    // Tab leaves the comments for the next field instead of writing a tab into the note.
    m_comments->setTabChangesFocus(true);
    m_comments->setFixedHeight(mfc::MapDialogRect(this, 0, 0, 0, 32).height());
    grid->addWidget(m_commentsLabel, 5, 0, Qt::AlignTop);
    grid->addWidget(m_comments, 5, 1);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    column->addStretch(1);
    column->addLayout(mfc::MakeOkCancelRow(this, QStringLiteral("OK"), &m_ok));
    m_cancel = findChild<QPushButton*>(QStringLiteral("IDCANCEL"));
    setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 260, 0).width());

    // Hidden unless there is a diet log, in which case FillDays and FillMeals show them again.
    m_day->hide();
    m_dayLabel->hide();
    m_meal->hide();
    m_mealLabel->hide();

    // Connected last, since the handlers reach for controls all over the dialog.
    connect(m_search, &QPushButton::clicked, this, [this] { OnSearch(); });
    connect(m_name, &QLineEdit::textChanged, this, [this] { OnNameChanged(); });
    connect(m_byName, &QRadioButton::toggled, this, [this] { OnNameChanged(); });
    // textEdited answers the user's typing alone, so filling the field from the item does not
    // count as a change. The measure field uses textChanged instead, because OnMeasureTextChanged
    // has to see the code's own changes too.
    connect(m_quantity, &QLineEdit::textEdited, this, [this] { OnQuantityChanged(); });
    connect(m_measure, &QLineEdit::textChanged, this,
            [this](const QString& text) { OnMeasureTextChanged(text); });
    // The filter gives these fields the Enter order, the search keys and the showing and hiding of
    // the measure list.
    for (QWidget* watched :
         {static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_search), static_cast<QWidget*>(m_quantity),
          static_cast<QWidget*>(m_measure), static_cast<QWidget*>(m_day), static_cast<QWidget*>(m_meal),
          static_cast<QWidget*>(m_comments)})
        watched->installEventFilter(this);
}

bool CModifyFoodlistItemDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    // In append mode the food is fixed: the search controls and comments go, and eventFilter
    // passes the search keys by.
    if (m_appendMode) {
        setWindowTitle(QStringLiteral("Append Recipe"));
        m_name->setEnabled(false);
        m_search->hide();
        m_byName->hide();
        m_byUserCode->hide();
        m_commentsLabel->hide();
        m_comments->hide();
        m_prompt->setText(QString::fromStdString(m_instruction));
    }
    // Filled before the item is loaded, because LoadItemIntoControls selects the day and meal by
    // the keys stored in these boxes.
    if (m_dietLog != nullptr) {
        FillDays();
        FillMeals();
    }
    // Has to come before the load, which puts the remembered quantity onto the item.
    if (m_item)
        m_remembered = m_item->GetAmount();
    LoadItemIntoControls();
    // As in MFC, false says that the focus has been set here and the framework should not move it.
    return false;
}

void CModifyFoodlistItemDialog::FillDays()
{
    // The top entries of the diet log are its days; the key travels as the combo's data and
    // becomes the item's intake key on OK.
    for (int i = 0; i < m_dietLog->GetFoodlistItemCount(); ++i) {
        const CFoodlistItem* day = m_dietLog->GetFoodlistItem(i);
        m_day->addItem(QString::fromStdString(day->GetName()), day->GetKey());
    }
    // An empty log still offers one day, under a fresh random key. The day is not added to the log
    // here; OnOK just gives its key to the item.
    if (m_day->count() == 0)
        m_day->addItem(QStringLiteral("Day 1"), static_cast<int>(ulvo::CRandomKey().NextKey()));
    m_dayLabel->show();
    m_day->show();
}

// Lists all seven meal types, with the key of the meal of that type in the item's own day as data.
// -1 means that the day has no such meal, or that the item's day was not found.
void CModifyFoodlistItemDialog::FillMeals()
{
    CFoodlist* day = nullptr;
    for (int i = 0; m_item && i < m_dietLog->GetFoodlistItemCount(); ++i) {
        CFoodlistItem* candidate = m_dietLog->GetFoodlistItem(i);
        if (candidate->GetKey() == m_item->GetIntakeKey())
            day = candidate->GetFoodlist();
    }
    for (int type = 0; type < 7; ++type) {
        int key = -1;
        for (int i = 0; day != nullptr && i < day->GetFoodlistItemCount(); ++i)
            if (day->GetFoodlistItem(i)->GetMealType() == type)
                key = day->GetFoodlistItem(i)->GetKey();
        m_meal->addItem(QString::fromLatin1(kMealNames[type]), key);
    }
    m_mealLabel->show();
    m_meal->show();
}

// Shows the working item, both at the start and after a successful search. After a search the item
// comes with an amount of one whole item, so the remembered amount is laid over it first.
void CModifyFoodlistItemDialog::LoadItemIntoControls()
{
    if (!m_item)
        return;
    m_name->setText(QString::fromStdString(m_item->GetName()));
    // Selected from the end back, so that the name's start stays in sight.
    m_name->setSelection(static_cast<int>(m_name->text().size()), -static_cast<int>(m_name->text().size()));
    m_item->SetQuantity(m_remembered.GetQuantity());
    const CMeasureInfo remembered = m_remembered.GetMeasureInfo();
    // The measure carries over just when the new food can convert it. After "2 cups", a food
    // without volumes keeps the 2 but not the cups.
    if (remembered.IsValid() && m_item->CanConvertAmount(m_remembered))
        m_item->SetAmountMeasureKey(remembered.GetKey());
    m_quantity->setText(QString::fromStdString(m_item->GetAmountQuantity().GetText()));
    m_list->SetMeasures(GetItemMeasures(m_item->GetFood()));
    // The whole-item measure serves loading and is not shown to the user, so the remembered
    // measure stands in. If the food lacks that one, IndexOfKey gives -1, nothing is selected, and
    // OK asks for a measure.
    const int measureKey = m_item->GetAmountMeasureKey() == kWholeItemMeasure ? remembered.GetKey()
                                                                              : m_item->GetAmountMeasureKey();
    {
        // Without the flag the selection would call OnMeasureSelected, which takes the measure as
        // if the user had chosen it.
        m_settingMeasure = true;
        m_list->SelectIndex(m_list->IndexOfKey(measureKey));
        m_settingMeasure = false;
    }
    const CMeasureInfo shown = GetApplicationServices().GetMeasureInfo(measureKey);
    m_settingMeasure = true;
    m_measure->setText(QString::fromStdString(shown.GetAbbreviatedName()));
    m_settingMeasure = false;
    // A half-typed key number belonged to the earlier food's list and must not join the next
    // digit.
    m_keyNumberShown = false;
    m_list->ClearTypedNumber();
    SetMeasureNotFound(false);
    if (m_dietLog != nullptr) {
        // findData gives -1 for a key the box does not hold; the first entry is shown then, not an
        // empty box.
        m_day->setCurrentIndex(std::max(0, m_day->findData(m_item->GetIntakeKey())));
        m_meal->setCurrentIndex(std::max(0, m_meal->findData(m_item->GetMealKey())));
    }
    m_comments->setPlainText(QString::fromStdString(m_item->GetNote()));
    m_serving->setText(m_item->HasData() ? QString::fromStdString(GetItemServingText(*m_item)) : QString());
    m_quantity->setEnabled(true);
    m_measure->setEnabled(true);
    m_meal->setEnabled(m_item->HasData());
    m_comments->setEnabled(m_item->HasData());
    // Without a food there is nothing to confirm yet: Search gets the focus and Enter, and OK
    // stays off.
    if (!m_item->HasData()) {
        m_name->setFocus();
        m_search->setDefault(true);
        m_ok->setDefault(false);
        m_ok->setEnabled(false);
        return;
    }
    // The focus goes to what is missing: the quantity, else the measure. With both present it goes
    // to the quantity.
    if (!m_remembered.IsQuantityValid())
        m_quantity->setFocus();
    else if (!remembered.IsValid())
        m_measure->setFocus();
    else
        m_quantity->setFocus();
    UpdateButtons();
}

// OK follows the item's own validation, and becomes the default button together with being
// enabled. OnEnter relies on that to choose between closing and moving on.
void CModifyFoodlistItemDialog::UpdateButtons()
{
    m_search->setDefault(false);
    const bool valid = m_item && m_item->Validate();
    m_ok->setEnabled(valid);
    m_ok->setDefault(valid);
}

// A changed name is not a food yet, so Enter is turned over to Search.
void CModifyFoodlistItemDialog::OnNameChanged()
{
    const bool empty = m_name->text().isEmpty();
    const bool userCode = m_byUserCode->isChecked();
    if (empty) {
        m_quantity->setEnabled(false);
        m_measure->setEnabled(false);
        m_meal->setEnabled(false);
        m_comments->setEnabled(false);
        m_search->setDefault(false);
        // A search by name may start from an empty text. A user code may not, and OnSearch returns
        // at once for it.
        m_search->setEnabled(!userCode);
        m_ok->setEnabled(false);
        m_ok->setDefault(false);
        return;
    }
    m_search->setEnabled(true);
    m_search->setDefault(true);
    m_ok->setDefault(false);
}

// Returns 0 when a new item was loaded and 4 when nothing was chosen; other values are failures.
// Only 0 refills the controls, so a failed search leaves the quantity and measure as typed.
int CModifyFoodlistItemDialog::OnSearch()
{
    const std::string text = m_name->text().toStdString();
    int result = 4;
    if (m_byUserCode->isChecked()) {
        if (text.empty())
            return result;
        result = SearchAndSelect(text, 4, false);
    } else {
        result = SearchAndSelect(text, ModifyItemSearchMode(text), false);
    }
    if (result == 1)
        mfc::AfxMessageBox("Unable to load selected item.  ", mfc::MB_OK | mfc::MB_ICONERROR, this);
    else if (result == 0)
        LoadItemIntoControls();
    UpdateButtons();
    return result;
}

// Runs the selection and loads the chosen food into the working item. The result is 0 on success,
// 4 for a cancel, 5 for a choice without a valid key or a load without data, 1 without a
// connection, and otherwise the load's own code.
int CModifyFoodlistItemDialog::SearchAndSelect(const std::string& text, int mode, bool recipesOnly)
{
    CSelectionCriteria criteria;
    InitSelectionCriteria(criteria, mode, recipesOnly ? kSearchRecipes : kSearchRecipes | kSearchIngredients);
    CItemKey chosen;
    int result = 4;
    if (m_selector && m_selector(text, criteria, chosen)) {
        if (!chosen.IsValid()) {
            result = 5;
        } else {
            _ConnectionPtr connection = Connection();
            if (!connection) {
                result = 1;
            } else {
                // The search loads into a copy so that a failed load keeps the
                // item the user had.
                std::unique_ptr<CFoodlistItem> loaded = m_item->DuplicateWithNewKey();
                loaded->CopyFrom(*m_item);
                // The old food is released and its code cleared around the new key, so that
                // nothing of it stays beside the newly loaded one.
                loaded->ReleaseFood();
                loaded->SetItemKey(chosen.GetKey(), chosen.GetYieldKey(), chosen.GetDataType());
                loaded->SetUlvoCode(0);
                std::string error;
                result =
                    loaded->LoadFromDB(CMeasuredQuantity(1, kWholeItemMeasure), connection, error, nullptr);
                // A load that reports success but brings no data is counted as a failure; the
                // working item would otherwise be left without a food.
                if (result != 0 || !loaded->HasData()) {
                    if (result == 0)
                        result = 5;
                    GetApplicationServices().ReportError(
                        "open foodlist item", FoodlistItemLoadFailureText(connection), error, result);
                } else {
                    // Day and meal belong to the entry in the diet log, not to the food, so they
                    // pass to its replacement.
                    loaded->SetMealKey(m_item->GetMealKey());
                    loaded->SetMealType(m_item->GetMealType());
                    loaded->SetIntakeKey(m_item->GetIntakeKey());
                    m_item = std::move(loaded);
                }
            }
        }
    }
    if (result != 0) {
        // After a cancel or a failure the name is selected again, ready to be typed over.
        m_name->setFocus();
        m_name->selectAll();
    }
    return result;
}

void CModifyFoodlistItemDialog::OnQuantityChanged()
{
    if (!m_item)
        return;
    const std::string text = m_quantity->text().toStdString();
    double value = -1;
    // Zero is a valid quantity here, a negative one is not.
    const bool quantity = ParseQuantityText(text, value) && value >= 0;
    if (quantity) {
        m_item->SetAmountQuantityText(text);
        // The remembered quantity changes just for readable text, so a half-typed number does not
        // lose the last good one. The item itself gets -1 below and so has no valid quantity
        // meanwhile.
        m_remembered.SetQuantity(m_item->GetAmountQuantity());
    } else {
        m_item->SetAmountQuantity(-1);
    }
    // OK greys for a text that is no quantity ("100 g"): the dialog says why.
    const bool noted = !quantity && !m_quantity->text().trimmed().isEmpty();
    // Asks for the note's own state within the dialog, which also holds while the dialog is not on
    // screen.
    if (noted != m_quantityNote->isVisibleTo(this)) {
        m_quantityNote->setVisible(noted);
        // The dialog grows by the note's lines rather than squeeze the fields,
        // and gives that room back when the note goes.
        if (layout() != nullptr) {
            // The layout has to take in the shown or hidden note before its heights are asked for.
            layout()->activate();
            // The wrapped texts' lines at this width count, not their widest form's.
            const int needed = std::max(minimumSizeHint().height(), layout()->totalHeightForWidth(width()));
            if (noted && height() < needed) {
                // Only the growth made here is given back. A dialog of 400 that needs 430 grows by
                // 30; if the user then drags it to 500, it goes back to 470.
                m_grownForNote = needed - height();
                resize(width(), needed);
            } else if (!noted && m_grownForNote > 0) {
                resize(width(), std::max(needed, height() - m_grownForNote));
                m_grownForNote = 0;
            }
        }
    }
    UpdateButtons();
}

void CModifyFoodlistItemDialog::OnMeasureSelected()
{
    const int index = m_list->GetSelectedIndex();
    // The list reports each selection, including those made by code and the cleared one; none of
    // these may count as the user's choice.
    if (index < 0 || m_settingMeasure || !m_item)
        return;
    const CMeasureInfo& measure = m_list->GetMeasureAt(index);
    m_settingMeasure = true;
    m_measure->setText(QString::fromStdString(measure.GetName()));
    m_settingMeasure = false;
    m_measure->selectAll();
    // Chosen in the list (a click, Up or Down): no key number goes on.
    m_keyNumberShown = false;
    m_list->ClearTypedNumber();
    SetMeasureNotFound(false);
    TakeMeasure(measure.GetKey());
}

// Sets the measure on the item and in the remembered amount, so that it also carries over to the
// next food. Whether the item can convert it is tested in ApplyMeasure.
void CModifyFoodlistItemDialog::TakeMeasure(int key)
{
    if (m_item)
        m_item->SetAmountMeasureKey(key);
    m_remembered.SetMeasure(key);
    UpdateButtons();
}

void CModifyFoodlistItemDialog::SetMeasureNotFound(bool notFound)
{
    // The property is the state itself, read again by OnEnter. Without a change the colours are
    // left alone, as this runs with nearly every key typed.
    if (m_measure->property(kMeasureNotFound).toBool() == notFound)
        return;
    m_measure->setProperty(kMeasureNotFound, notFound);
    // Marked as a search field marks a text it cannot find: the user sees
    // that what the field holds is no measure of this food.
    QPalette marked = QApplication::palette(m_measure);
    if (notFound) {
        marked.setColor(QPalette::Base, QColor(255, 222, 222));
        marked.setColor(QPalette::Text, QColor(160, 0, 0));
    }
    m_measure->setPalette(marked);
    m_measure->setToolTip(notFound ? QStringLiteral("This food has no measure of this name.") : QString());
}

// Needs the measure selected in the list beforehand. For "tb" with Tablespoon selected and "tbsp"
// as its abbreviation the field shows "tbsp", as the name does not begin with what was typed.
void CModifyFoodlistItemDialog::ShowTypedMeasure(const QString& typed)
{
    const int index = m_list->GetSelectedIndex();
    const CMeasureInfo* measure = index >= 0 ? &m_list->GetMeasureAt(index) : nullptr;
    const QString name = measure != nullptr ? QString::fromStdString(measure->GetName()) : QString();
    const QString abbreviation =
        measure != nullptr ? QString::fromStdString(measure->GetAbbreviatedName()) : QString();
    // The name (or, when the typed start is the abbreviation's, the
    // abbreviation) goes on from what was typed: the rest stays selected, so
    // that the next letter replaces it.
    const QString completed = typed.isEmpty() || name.startsWith(typed, Qt::CaseInsensitive) ? name
                              : abbreviation.startsWith(typed, Qt::CaseInsensitive)          ? abbreviation
                                                                                             : name;
    m_settingMeasure = true;
    m_measure->setText(completed);
    m_settingMeasure = false;
    SetMeasureNotFound(false);
    // The selection runs backwards from the end, which leaves the cursor after the typed part.
    // "ta" completed to "Tablespoon" selects from 10 by -8, that is "blespoon".
    if (!typed.isEmpty() && completed.startsWith(typed, Qt::CaseInsensitive))
        m_measure->setSelection(static_cast<int>(completed.size()),
                                static_cast<int>(typed.size() - completed.size()));
    else
        m_measure->selectAll();
}

void CModifyFoodlistItemDialog::ShowMeasureNotFound(bool beep)
{
    // Nothing is chosen: the text stays as typed, so that the next letter
    // goes on from it, and neither Enter nor OK takes an earlier measure.
    m_settingMeasure = true;
    // With the selection cleared GetSelectedKey gives 0, and ApplyMeasure refuses.
    m_list->SelectIndex(-1);
    m_settingMeasure = false;
    SetMeasureNotFound(true);
    if (beep)
        QApplication::beep();
}

// Ignores case and gives 0 when no measure bears the text in full. KeyOfTypedText asks this first,
// so a short name is not lost to a longer one that begins with it.
int CModifyFoodlistItemDialog::KeyOfWholeText(const QString& text) const
{
    for (int i = 0; i < m_list->GetCount(); ++i) {
        const CMeasureInfo& measure = m_list->GetMeasureAt(i);
        if (text.compare(QString::fromStdString(measure.GetName()), Qt::CaseInsensitive) == 0 ||
            text.compare(QString::fromStdString(measure.GetAbbreviatedName()), Qt::CaseInsensitive) == 0)
            return measure.GetKey();
    }
    return 0;
}

// The shown text is kept up to date for the code's own changes too. Otherwise the next edit would
// be compared with a text the field no longer held.
void CModifyFoodlistItemDialog::OnMeasureTextChanged(const QString& text)
{
    const QString before = m_shownMeasure;
    m_shownMeasure = text;
    if (!m_settingMeasure)
        OnMeasureTyped(before, text);
}

int CModifyFoodlistItemDialog::KeyOfTypedText(const QString& typed) const
{
    const std::string text = typed.toStdString();
    // A whole name or abbreviation is that measure.
    if (const int key = KeyOfWholeText(typed); key != 0)
        return key;
    // The chosen measure stays while it still begins with the text, so that
    // the rest of its name does not jump about as its letters are typed.
    if (const int selected = m_list->GetSelectedIndex(); selected >= 0) {
        const CMeasureInfo& measure = m_list->GetMeasureAt(selected);
        if (StartsWith(measure.GetName(), text) || StartsWith(measure.GetAbbreviatedName(), text))
            return measure.GetKey();
    }
    // Reached when the chosen measure no longer fits, so the search starts again from the top.
    return m_list->KeyOfStart(text);
}

// Expects a key the list holds. The measure is taken even when it was selected already, since the
// item may still carry another, such as the whole-item measure after a load.
void CModifyFoodlistItemDialog::ChooseMeasure(int key)
{
    if (key != m_list->GetSelectedKey()) {
        m_settingMeasure = true;
        m_list->SelectIndex(m_list->IndexOfKey(key));
        m_settingMeasure = false;
    }
    SetMeasureNotFound(false);
    TakeMeasure(key);
}

void CModifyFoodlistItemDialog::OnMeasureTyped(const QString& before, const QString& typed)
{
    // The type-ahead starts from what the edit shows now: nothing typed,
    // erased or replaced before this edit takes part, except the first digit
    // of a key number whose measure the edit still shows, all selected, and
    // which this digit replaced.
    const bool secondDigit = m_keyNumberShown && typed.size() == 1 && typed[0].isDigit();
    // Good for one edit: anything but a digit straight after the first ends the key number.
    m_keyNumberShown = false;
    if (!secondDigit)
        m_list->ClearTypedNumber();
    if (typed.isEmpty()) {
        // An empty field chooses nothing.
        m_settingMeasure = true;
        m_list->SelectIndex(-1);
        m_settingMeasure = false;
        SetMeasureNotFound(false);
        return;
    }
    // Asked before the field is rewritten below, while the selection noted by the edit's event
    // handler still belongs to this change.
    const bool removed = m_measure->OnlyRemoved(before, typed);
    if (AllDigits(typed)) {
        // A key number: one digit as typed (the key, else one of its tens),
        // more digits as a whole.
        bool ok = false;
        const int number = typed.toInt(&ok);
        // A typed 1 may mean 1 or the start of 12, while a 1 left over from deleting in "12" means
        // key 1 alone. A number too large for an int leaves ok false and finds nothing.
        const int key = typed.size() == 1 && !removed           ? m_list->KeyOfTypedDigit(typed[0].toLatin1())
                        : ok && m_list->IndexOfKey(number) >= 0 ? number
                                                                : 0;
        if (key == 0) {
            ShowMeasureNotFound(!removed);
            return;
        }
        ChooseMeasure(key);
        m_settingMeasure = true;
        // The number gives way to the measure's name, wholly selected, so that a second digit
        // replaces it and arrives alone as one character.
        m_measure->setText(QString::fromStdString(m_list->GetMeasureAt(m_list->IndexOfKey(key)).GetName()));
        m_settingMeasure = false;
        m_measure->selectAll();
        m_keyNumberShown = m_list->HasPendingNumber();
        return;
    }
    if (removed) {
        // Letters deleted: the first measure that begins with what is left,
        // the chosen one while it still does, without the rest of its name
        // coming back.
        const int key = KeyOfTypedText(typed);
        if (key == 0)
            ShowMeasureNotFound(false);
        else
            ChooseMeasure(key);
        return;
    }
    int key = 0;
    QString shown = typed;
    if (typed.size() == 1) {
        // One letter over an emptied or wholly selected field: the next
        // measure after the chosen one that it begins, so that the same
        // letter again goes round them.
        key = m_list->KeyOfPrefix(typed.toStdString());
    } else {
        key = KeyOfTypedText(typed);
        // The first letter typed again where no measure begins so: the next
        // measure that the letter begins.
        const QChar first = typed.front();
        // With "g" completed to "Grams", another g makes "gg", which begins no measure. As the
        // text is one letter repeated, it counts as that letter again and moves to the next
        // measure. A selection is required, so this does not apply after a text that was not
        // found.
        if (key == 0 && m_list->GetSelectedIndex() >= 0 &&
            typed.count(first, Qt::CaseInsensitive) == typed.size()) {
            key = m_list->KeyOfPrefix(QString(first).toStdString());
            shown = QString(first);
        }
    }
    if (key == 0) {
        // What was typed begins no measure of the food: it stays, marked,
        // and nothing is chosen.
        ShowMeasureNotFound(true);
        return;
    }
    // Selecting comes first, because ShowTypedMeasure reads the name to complete from the list.
    ChooseMeasure(key);
    ShowTypedMeasure(shown);
}

// The last test before a measure is accepted. The amount is built and tried apart from the item,
// so on false the item is unchanged.
bool CModifyFoodlistItemDialog::ApplyMeasure()
{
    const int key = m_list->GetSelectedKey();
    if (key == 0 || !m_item)
        return false;
    const CMeasuredQuantity amount(m_item->GetAmountQuantity(), key);
    if (!amount.GetMeasureInfo().IsValid() || !m_item->CanConvertAmount(amount))
        return false;
    m_item->SetAmountMeasureKey(key);
    m_remembered.SetMeasure(key);
    return true;
}

void CModifyFoodlistItemDialog::ShowList(bool show)
{
    if (show && !m_list->IsEmpty() && m_measure->isEnabled() && isVisible()) {
        // The list is a window of its own, so the field's corner is turned into screen
        // coordinates.
        m_list->PlaceBeside(QRect(m_measure->mapToGlobal(QPoint(0, 0)), m_measure->size()));
        m_list->show();
    } else {
        m_list->hide();
    }
}

// The list does not stand inside the dialog's area and has to be hidden with it. The null test
// covers events that come before the controls exist.
void CModifyFoodlistItemDialog::hideEvent(QHideEvent* event)
{
    if (m_list != nullptr)
        m_list->hide();
    CUlvoDialog::hideEvent(event);
}

void CModifyFoodlistItemDialog::moveEvent(QMoveEvent* event)
{
    CUlvoDialog::moveEvent(event);
    // ShowList places the list anew, which makes it follow the dialog.
    if (m_list != nullptr && m_list->isVisible())
        ShowList(true);
}

bool CModifyFoodlistItemDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // Going from quantity to measure hides the list and shows it again, as the focus leaves
        // one field before it enters the other.
        if (watched == m_quantity || watched == m_measure)
            ShowList(true);
        if (watched == m_measure)
            m_measure->selectAll();
        if (watched == m_name)
            m_name->selectAll();
    } else if (event->type() == QEvent::FocusOut && (watched == m_quantity || watched == m_measure)) {
        ShowList(false);
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Shift+Enter starts a new line in the comments; plain Enter moves on there as in the
            // other fields.
            if (watched != m_comments || !(key->modifiers() & Qt::ShiftModifier)) {
                OnEnter();
                // Taken here, so that the key reaches neither the field nor a default button and
                // acts once.
                return true;
            }
            break;
        case Qt::Key_F4:
        case Qt::Key_F7:
        case Qt::Key_F11: {
            if (m_appendMode)
                break;
            const std::string text = m_name->text().toStdString();
            // F4 and F11 search for recipes and ingredients in different modes, F7 for recipes
            // alone. The text in the name field is used whichever radio button is checked.
            const int result = key->key() == Qt::Key_F4   ? SearchAndSelect(text, 1, false)
                               : key->key() == Qt::Key_F7 ? SearchAndSelect(text, 0, true)
                                                          : SearchAndSelect(text, 3, false);
            if (result == 1)
                mfc::AfxMessageBox("Unable to load selected item.  ", mfc::MB_OK | mfc::MB_ICONERROR, this);
            else if (result == 0)
                LoadItemIntoControls();
            UpdateButtons();
            return true;
        }
        case Qt::Key_F6:
        case Qt::Key_F8:
            if (m_appendMode)
                break;
            (key->key() == Qt::Key_F6 ? m_byUserCode : m_byName)->setChecked(true);
            OnSearch();
            return true;
        default:
            break;
        }
    }
    return CUlvoDialog::eventFilter(watched, event);
}

// Enter confirms when OK is the default button. Otherwise it acts on the field with the focus and
// goes on to the next: name, quantity, measure, day, meal, comments.
void CModifyFoodlistItemDialog::OnEnter()
{
    if (m_ok->isDefault() && m_ok->isEnabled()) {
        OnOK();
        return;
    }
    QWidget* focus = focusWidget();
    if (focus == m_name || focus == m_search) {
        OnSearch();
    } else if (focus == m_quantity) {
        double value = -1;
        if (ParseQuantityText(m_quantity->text().toStdString(), value) && value >= 0) {
            // Run again because a quantity put in by code sends no textEdited, so the item may not
            // have taken this text yet.
            OnQuantityChanged();
            m_measure->setFocus();
        } else {
            QApplication::beep();
        }
    } else if (focus == m_measure) {
        // Without a diet log the day and meal boxes are hidden, and the focus skips to the
        // comments. A marked text gets the message, an unchosen measure just a beep.
        if (ApplyMeasure())
            (m_day->isVisible()    ? static_cast<QWidget*>(m_day)
             : m_meal->isVisible() ? static_cast<QWidget*>(m_meal)
                                   : static_cast<QWidget*>(m_comments))
                ->setFocus();
        else if (m_measure->property(kMeasureNotFound).toBool())
            RefuseMeasure();
        else
            QApplication::beep();
    } else if (focus == m_day) {
        m_meal->setFocus();
    } else if (focus == m_meal) {
        m_comments->setFocus();
    } else if (focus == m_comments) {
        // Both valid: OK is the next step, so the focus goes there.
        if (m_item && !m_item->GetAmountQuantity().IsValid())
            m_quantity->setFocus();
        else if (m_item && !m_item->GetAmountMeasure().IsValid())
            m_measure->setFocus();
        else
            m_ok->setFocus();
    }
    UpdateButtons();
}

void CModifyFoodlistItemDialog::RefuseMeasure()
{
    // The message comes first, since the box takes the focus while it is open.
    mfc::AfxMessageBox("Measure is invalid.", mfc::MB_OK, this);
    // Back in the field to put right, its text ready to be typed over.
    m_measure->setFocus();
    m_measure->selectAll();
}

void CModifyFoodlistItemDialog::OnOK()
{
    if (!m_item || m_callerItem == nullptr)
        return;
    // Comes before the reload, which is given the item's amount with the measure just applied.
    if (!ApplyMeasure()) {
        RefuseMeasure();
        return;
    }
    // A database that cannot be opened now (an earlier look found it away)
    // is said as the load's failure would be: the item is kept as the
    // window has it, and the user knows it was not read again.
    _ConnectionPtr connection = m_connection;
    if (!connection)
        if (CUlvoApp* app = GetUlvoApp())
            connection = app->OpenDatabaseConnectionOrTell("load the item again from the database");
    if (connection) {
        std::string error;
        // A failed reload is reported but does not stop OK; the item goes back with what it then
        // holds.
        const int result = m_item->LoadFromDB(m_item->GetAmount(), connection, error, nullptr);
        if (result != 0)
            GetApplicationServices().ReportError("open foodlist item",
                                                 FoodlistItemLoadFailureText(connection), error, result);
    }
    // Day, meal and note are written after the reload, so that it cannot replace what the user
    // entered. The meal's index is its type; its key is -1 where FillMeals found no such meal.
    if (m_dietLog != nullptr) {
        m_item->SetMealKey(m_meal->currentData().toInt());
        m_item->SetMealType(m_meal->currentIndex());
        m_item->SetIntakeKey(m_day->currentData().toInt());
    }
    m_item->SetNote(m_comments->toPlainText().toStdString());
    // The first change to the caller's item, made once every check has passed. Day and meal follow
    // by hand, as after the other copies.
    m_callerItem->CopyFrom(*m_item);
    m_callerItem->SetMealKey(m_item->GetMealKey());
    m_callerItem->SetMealType(m_item->GetMealType());
    m_callerItem->SetIntakeKey(m_item->GetIntakeKey());
    EndDialog(mfc::IDOK);
}
