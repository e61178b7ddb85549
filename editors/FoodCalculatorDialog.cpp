/*
 * Shows the weight, fat and calorie checks of one food and lets the user set their tolerance and
 * missing-value rules. User input goes through OnChange, which reads the tolerance and calls the
 * owner's handler but runs no check itself. RunComponentChecks does the work: it stores the
 * settings, fills the member arrays, totals and grades from the three checks, and has ShowResults
 * write them to the labels. The colour queries answer from the stored grades, so they describe the
 * last run. The controls must exist before they can be read, which RunComponentChecks sees to.
 */
#include "editors/FoodCalculatorDialog.h"

#include "editors/ComponentChecks.h"
#include "foundation/text/DisplayText.h"
#include "platform/mfc/Controls.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// A COLORREF keeps red in its lowest byte while QColor takes red first, so 0x39A218 becomes 24,
// 162, 57.
QColor Colour(COLORREF color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// A grade that is neither passed nor failed gives 0, which Colour turns into black.
COLORREF GradeColor(int grade)
{
    if (grade == kCheckPassed)
        return CFoodCalculatorDialog::kPassColor;
    if (grade == kCheckFailed)
        return CFoodCalculatorDialog::kFailColor;
    return 0;
}

// One group: the component values under their names, then the totals and
// the difference beside their names, and the group's missing-as-zero box.
struct Group
{
    const char* title;
    // Each entry is a caption with its control's id and that id's name; the order of the entries
    // is the order of the columns.
    std::vector<std::pair<const char*, std::pair<int, const char*>>> parts;
    std::vector<std::pair<const char*, std::pair<int, const char*>>> totals;
    int checkId;
    const char* checkName;
    int explanationId;
    const char* explanationName;
};

} // namespace

CFoodCalculatorDialog::CFoodCalculatorDialog(CBaseFoodInterface* food, CPreferences* preferences,
                                             QWidget* parent)
    : mfc::CDialog(IDD_FOOD_CALCULATOR, parent), m_food(food), m_preferences(preferences)
{
    setWindowTitle(QStringLiteral("Check Components"));
}

// Builds the tolerance box, then the three groups from one table. ShowResults finds the labels by
// the ids given here, so a new label needs both an entry in the table and a line there.
void CFoodCalculatorDialog::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    auto* tolerances = new QGroupBox(QStringLiteral("Tolerances"), this);
    auto* toleranceRow = new QHBoxLayout(tolerances);
    m_toleranceEdit = new QLineEdit(tolerances);
    KORVANA_SET_ID(m_toleranceEdit, IDC_CALC_TOLERANCE);
    // Numbers above 99999 are refused while typing, but an empty edit is still possible, and
    // DoDataExchange has to cope with it.
    m_toleranceEdit->setValidator(new QIntValidator(0, 99999, m_toleranceEdit));
    m_toleranceEdit->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    toleranceRow->addWidget(m_toleranceEdit);
    toleranceRow->addWidget(new QLabel(QStringLiteral("%"), tolerances));
    auto* explanation = new QLabel(
        QStringLiteral("Use this percentage when checking if Estimated values exceed Actual values"),
        tolerances);
    explanation->setWordWrap(true);
    toleranceRow->addWidget(explanation, 1);
    column->addWidget(tolerances);
    // textChanged also fires when the program sets the text, which is why OnInitDialog fills the
    // edit under m_filling.
    connect(m_toleranceEdit, &QLineEdit::textChanged, this, [this] { OnChange(); });

    const Group groups[3] = {
        {"Calories estimated using 4-4-9-7",
         {{"Protein", {IDC_CALC_CAL_PROTEIN, "IDC_CALC_CAL_PROTEIN"}},
          {"Carbs", {IDC_CALC_CAL_CARBS, "IDC_CALC_CAL_CARBS"}},
          {"Fat", {IDC_CALC_CAL_FAT, "IDC_CALC_CAL_FAT"}},
          {"Alcohol", {IDC_CALC_CAL_ALCOHOL, "IDC_CALC_CAL_ALCOHOL"}}},
         {{"Calories Estimated", {IDC_CALC_CAL_ESTIMATED, "IDC_CALC_CAL_ESTIMATED"}},
          {"Calories Entered", {IDC_CALC_CAL_ENTERED, "IDC_CALC_CAL_ENTERED"}},
          {"%Difference", {IDC_CALC_CAL_DIFFERENCE, "IDC_CALC_CAL_DIFFERENCE"}}},
         IDC_CALC_CAL_MISSING_AS_ZERO,
         "IDC_CALC_CAL_MISSING_AS_ZERO",
         IDC_CALC_CAL_EXPLANATION,
         "IDC_CALC_CAL_EXPLANATION"},
        {"Total Fat estimated by summing components",
         {{"Saturated", {IDC_CALC_FAT_SATURATED, "IDC_CALC_FAT_SATURATED"}},
          {"Mono", {IDC_CALC_FAT_MONO, "IDC_CALC_FAT_MONO"}},
          {"Poly", {IDC_CALC_FAT_POLY, "IDC_CALC_FAT_POLY"}},
          {"Trans", {IDC_CALC_FAT_TRANS, "IDC_CALC_FAT_TRANS"}}},
         {{"Total Fat Estimated", {IDC_CALC_FAT_ESTIMATED, "IDC_CALC_FAT_ESTIMATED"}},
          {"Total Fat Entered", {IDC_CALC_FAT_ENTERED, "IDC_CALC_FAT_ENTERED"}},
          {"%Difference", {IDC_CALC_FAT_DIFFERENCE, "IDC_CALC_FAT_DIFFERENCE"}}},
         IDC_CALC_FAT_MISSING_AS_ZERO,
         "IDC_CALC_FAT_MISSING_AS_ZERO",
         IDC_CALC_FAT_EXPLANATION,
         "IDC_CALC_FAT_EXPLANATION"},
        {"Weight estimated by summing components",
         {{"Protein", {IDC_CALC_WGT_PROTEIN, "IDC_CALC_WGT_PROTEIN"}},
          {"Fat", {IDC_CALC_WGT_FAT, "IDC_CALC_WGT_FAT"}},
          {"Carbs", {IDC_CALC_WGT_CARBS, "IDC_CALC_WGT_CARBS"}},
          {"Alcohol", {IDC_CALC_WGT_ALCOHOL, "IDC_CALC_WGT_ALCOHOL"}},
          {"Water", {IDC_CALC_WGT_WATER, "IDC_CALC_WGT_WATER"}},
          {"Ash", {IDC_CALC_WGT_ASH, "IDC_CALC_WGT_ASH"}}},
         {{"Weight Estimated", {IDC_CALC_WGT_ESTIMATED, "IDC_CALC_WGT_ESTIMATED"}},
          {"Weight Entered", {IDC_CALC_WGT_ENTERED, "IDC_CALC_WGT_ENTERED"}},
          {"%Difference", {IDC_CALC_WGT_DIFFERENCE, "IDC_CALC_WGT_DIFFERENCE"}}},
         IDC_CALC_WGT_MISSING_AS_ZERO,
         "IDC_CALC_WGT_MISSING_AS_ZERO",
         IDC_CALC_WGT_EXPLANATION,
         "IDC_CALC_WGT_EXPLANATION"},
    };
    // In the same order as the groups table: calories, fat, weight. A swapped entry would tie a
    // check box to another group's check.
    QCheckBox** boxes[3] = {&m_calorieZero, &m_fatZero, &m_weightZero};
    const int valueWidth = fontMetrics().horizontalAdvance(QStringLiteral("00000.0%")) + 8;
    for (int g = 0; g < 3; ++g) {
        const Group& group = groups[g];
        auto* box = new QGroupBox(QString::fromUtf8(group.title), this);
        auto* grid = new QGridLayout(box);
        int col = 0;
        // Each component takes one column, with its name in row 0 and its value in row 1; col ends
        // as the number of components.
        for (const auto& [caption, id] : group.parts) {
            auto* name = new QLabel(QString::fromUtf8(caption), box);
            name->setAlignment(Qt::AlignCenter);
            auto* value = new QLabel(box);
            mfc::SetDlgCtrlID(value, id.first, id.second);
            value->setAlignment(Qt::AlignCenter);
            value->setMinimumWidth(valueWidth);
            value->setFrameShape(QFrame::StyledPanel);
            grid->addWidget(name, 0, col);
            grid->addWidget(value, 1, col);
            ++col;
        }
        // The totals start below the two component rows. Their captions span columns 0 and 1, so
        // the values line up in column 2.
        int row = 2;
        for (const auto& [caption, id] : group.totals) {
            grid->addWidget(new QLabel(QString::fromUtf8(caption), box), row, 0, 1, 2, Qt::AlignRight);
            auto* value = new QLabel(box);
            mfc::SetDlgCtrlID(value, id.first, id.second);
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            value->setMinimumWidth(valueWidth);
            grid->addWidget(value, row, 2);
            ++row;
        }
        auto* check = new QCheckBox(QStringLiteral("Interpret missing values as 0"), box);
        mfc::SetDlgCtrlID(check, group.checkId, group.checkName);
        // After three totals row is 5, and col is 4 or 6, so the box spans the full width of the
        // component columns.
        grid->addWidget(check, row, 0, 1, col);
        // This label stays out of sight, yet ShowResults writes the group's explanation into it by
        // its id.
        auto* hidden = new QLabel(box);
        mfc::SetDlgCtrlID(hidden, group.explanationId, group.explanationName);
        hidden->setVisible(false);
        *boxes[g] = check;
        connect(check, &QCheckBox::toggled, this, [this] { OnChange(); });
        column->addWidget(box);
    }
}

// Brings the stored settings into the controls without reporting them as the user's changes.
// Without preferences the tolerance keeps its default of 5 and the boxes stay unchecked.
bool CFoodCalculatorDialog::OnInitDialog()
{
    // setChecked fires toggled at once. Without this flag OnChange would read the controls half
    // filled and call the owner's handler during start-up.
    m_filling = true;
    if (m_preferences != nullptr) {
        // The tolerance is set before the base call because, as in MFC, that call runs the data
        // exchange that writes it into the edit.
        m_tolerance = m_preferences->CheckDataTolerence;
        m_fatZero->setChecked(m_preferences->MissingDataIsZeroFat != 0);
        m_calorieZero->setChecked(m_preferences->MissingDataIsZeroCalories != 0);
        m_weightZero->setChecked(m_preferences->MissingDataIsZeroWeight != 0);
    }
    mfc::CDialog::OnInitDialog();
    m_filling = false;
    return true;
}

// Moves only the tolerance between member and edit. The check boxes are not part of the exchange;
// RunComponentChecks reads them directly.
void CFoodCalculatorDialog::DoDataExchange(mfc::CDataExchange* exchange)
{
    if (exchange->m_bSaveAndValidate) {
        // An empty edit keeps the tolerance; there is no range here.
        bool ok = false;
        // toInt reports failure on empty text, and then m_tolerance keeps its last good value.
        const int typed = m_toleranceEdit->text().trimmed().toInt(&ok);
        if (ok)
            m_tolerance = typed;
    } else {
        // Setting the text can fire textChanged and so reach OnChange, which only reads the
        // controls back, so the two cannot call each other in a loop.
        m_toleranceEdit->setText(QString::number(m_tolerance));
    }
}

// Takes over the new tolerance before calling the handler, so that GetTolerance is already up to
// date there. With no handler set, the change waits for the next RunComponentChecks.
void CFoodCalculatorDialog::OnChange()
{
    if (m_filling)
        return;
    UpdateData(true);
    if (m_checksChanged)
        m_checksChanged();
}

// Hiding keeps the controls and the last results, so the owner can go on running the checks and
// asking for colours while the window is closed.
void CFoodCalculatorDialog::reject()
{
    hide();
}

// The settings are stored before the food is looked at, so they are kept even without a food; the
// results then stay as they were.
void CFoodCalculatorDialog::RunComponentChecks()
{
    // A null edit means that CreateControls has not run yet, and both the exchange and the
    // isChecked calls below need its controls.
    if (m_toleranceEdit == nullptr)
        CreateWindowOnce();
    UpdateData(true);
    if (m_preferences != nullptr) {
        m_preferences->CheckDataTolerence = m_tolerance;
        m_preferences->MissingDataIsZeroFat = m_fatZero->isChecked() ? 1 : 0;
        m_preferences->MissingDataIsZeroCalories = m_calorieZero->isChecked() ? 1 : 0;
        m_preferences->MissingDataIsZeroWeight = m_weightZero->isChecked() ? 1 : 0;
    }
    if (m_food == nullptr)
        return;
    // The checks take a fraction: a tolerance of 5 becomes 0.05.
    const double tolerance = m_tolerance / 100.0;
    // Turns a fraction into percent, 0.042 into 4.2, but passes a negative value on unscaled, so
    // the -1 for a missing value stays -1 and Difference can recognise it.
    const auto percent = [](double difference) { return difference >= 0 ? difference * 100 : difference; };
    CWeightCheckResult weight;
    m_weightGrade = CheckWeightComponents(*m_food, tolerance, m_weightZero->isChecked(), &weight);
    // The order has to match weightIds in ShowResults. Entry 1 must stay the fat, because
    // ShowResults also uses it as the entered total fat.
    const double weightParts[6] = {weight.protein, weight.fat,   weight.carbohydrate,
                                   weight.alcohol, weight.water, weight.ash};
    std::copy(weightParts, weightParts + 6, m_weight);
    m_weightEstimated = weight.estimatedWeight;
    m_weightEntered = weight.actualWeight;
    m_weightDifference = percent(weight.difference);
    CComponentCheckResult fat;
    m_fatGrade = CheckFatComponents(*m_food, tolerance, m_fatZero->isChecked(), &fat);
    // Copied by position; ShowResults labels the four as saturated, mono, poly and trans.
    std::copy(fat.components, fat.components + 4, m_fat);
    m_fatEstimated = fat.estimatedValue;
    m_fatDifference = percent(fat.difference);
    CComponentCheckResult calories;
    m_calorieGrade = CheckCalorieComponents(*m_food, tolerance, m_calorieZero->isChecked(), &calories);
    // The labels in ShowResults expect protein, carbs, fat, alcohol here, unlike the weight array,
    // where fat comes before the carbohydrate.
    std::copy(calories.components, calories.components + 4, m_calories);
    m_caloriesEstimated = calories.estimatedValue;
    m_caloriesEntered = calories.actualValue;
    m_caloriesDifference = percent(calories.difference);
    ShowResults();
    update();
}

void CFoodCalculatorDialog::SetValue(int id, double value)
{
    SetDlgItemText(id, FormatNumberText(value, 1, false));
}

// The difference arrives in percent already, so 4.2 gives "4.2%" and an exact match gives "0.0%".
// Only negative values give an empty text.
QString CFoodCalculatorDialog::Difference(double estimated, double difference)
{
    // A missing estimate, or a missing entered value (difference -1), shows
    // no difference rather than a made-up one.
    if (estimated < 0 || difference < 0)
        return {};
    return QString::asprintf("%.1f%%", difference);
}

// Writes the stored results of the last run to the labels and calculates nothing anew. Each id
// array is paired by index with its value array, so both have to change together.
void CFoodCalculatorDialog::ShowResults()
{
    const int weightIds[6] = {IDC_CALC_WGT_PROTEIN, IDC_CALC_WGT_FAT,   IDC_CALC_WGT_CARBS,
                              IDC_CALC_WGT_ALCOHOL, IDC_CALC_WGT_WATER, IDC_CALC_WGT_ASH};
    for (int i = 0; i < 6; ++i)
        SetValue(weightIds[i], m_weight[i]);
    SetValue(IDC_CALC_WGT_ESTIMATED, m_weightEstimated);
    SetValue(IDC_CALC_WGT_ENTERED, m_weightEntered);
    SetDlgItemText(IDC_CALC_WGT_DIFFERENCE, Difference(m_weightEstimated, m_weightDifference).toStdString());
    // The text names the whole percentage the check has just used, so it is written anew on each
    // run.
    SetDlgItemText(
        IDC_CALC_WGT_EXPLANATION,
        QString::asprintf("Check if the Total Weight entered is within %d%% of the sum of Protein, "
                          "Fat, Carbohydrate, Alcohol, Water and Ash.",
                          m_tolerance)
            .toStdString());
    const int fatIds[4] = {IDC_CALC_FAT_SATURATED, IDC_CALC_FAT_MONO, IDC_CALC_FAT_POLY, IDC_CALC_FAT_TRANS};
    for (int i = 0; i < 4; ++i)
        SetValue(fatIds[i], m_fat[i]);
    SetValue(IDC_CALC_FAT_ESTIMATED, m_fatEstimated);
    // The entered fat as the weight check read it (its missing-value rule).
    SetValue(IDC_CALC_FAT_ENTERED, m_weight[1]);
    SetDlgItemText(IDC_CALC_FAT_DIFFERENCE, Difference(m_fatEstimated, m_fatDifference).toStdString());
    SetDlgItemText(IDC_CALC_FAT_EXPLANATION,
                   QString::asprintf("Check if the Total Fat entered is within %d%% of the sum of Saturated, "
                                     "Mono, Poly and Trans Fats.",
                                     m_tolerance)
                       .toStdString());
    const int calorieIds[4] = {IDC_CALC_CAL_PROTEIN, IDC_CALC_CAL_CARBS, IDC_CALC_CAL_FAT,
                               IDC_CALC_CAL_ALCOHOL};
    for (int i = 0; i < 4; ++i)
        SetValue(calorieIds[i], m_calories[i]);
    SetValue(IDC_CALC_CAL_ESTIMATED, m_caloriesEstimated);
    SetValue(IDC_CALC_CAL_ENTERED, m_caloriesEntered);
    SetDlgItemText(IDC_CALC_CAL_DIFFERENCE,
                   Difference(m_caloriesEstimated, m_caloriesDifference).toStdString());
    SetDlgItemText(
        IDC_CALC_CAL_EXPLANATION,
        QString::asprintf("Check if the Total Calories entered are within %d%% of 4-4-9 approximation.",
                          m_tolerance)
            .toStdString());
    // The totals in their grade's colour.
    const int coloured[9] = {IDC_CALC_WGT_ESTIMATED, IDC_CALC_WGT_ENTERED, IDC_CALC_WGT_DIFFERENCE,
                             IDC_CALC_FAT_ESTIMATED, IDC_CALC_FAT_ENTERED, IDC_CALC_FAT_DIFFERENCE,
                             IDC_CALC_CAL_ESTIMATED, IDC_CALC_CAL_ENTERED, IDC_CALC_CAL_DIFFERENCE};
    // The colour is set on every pass, also when it is black, so a total whose check no longer has
    // a clear grade loses its earlier green or red.
    for (int id : coloured) {
        if (QWidget* label = GetDlgItem(id)) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, Colour(GetTextColor(id)));
            label->setPalette(palette);
        }
    }
}

// The estimate, entered value and difference of one group share that group's grade; component
// labels fall to the default and stay black.
COLORREF CFoodCalculatorDialog::GetTextColor(int controlId) const
{
    switch (controlId) {
    case IDC_CALC_WGT_ESTIMATED:
    case IDC_CALC_WGT_ENTERED:
    case IDC_CALC_WGT_DIFFERENCE:
        return GradeColor(m_weightGrade);
    case IDC_CALC_FAT_ESTIMATED:
    case IDC_CALC_FAT_ENTERED:
    case IDC_CALC_FAT_DIFFERENCE:
        return GradeColor(m_fatGrade);
    case IDC_CALC_CAL_ESTIMATED:
    case IDC_CALC_CAL_ENTERED:
    case IDC_CALC_CAL_DIFFERENCE:
        return GradeColor(m_calorieGrade);
    default:
        return 0;
    }
}

// Two passes beside a grade that is neither passed nor failed give 0, since the pass colour needs
// all three. One failure is enough for the fail colour, whatever the other two are.
COLORREF CFoodCalculatorDialog::GetOverallColor() const
{
    if (m_weightGrade == kCheckPassed && m_fatGrade == kCheckPassed && m_calorieGrade == kCheckPassed)
        return kPassColor;
    if (m_weightGrade == kCheckFailed || m_fatGrade == kCheckFailed || m_calorieGrade == kCheckFailed)
        return kFailColor;
    return 0;
}
