/*
 * Moves six texts between the recipe of the surrounding sheet and the page's edits. OnInitDialog
 * copies them from the recipe; ValidatePageData reads them back into a Texts value, has
 * BuildLengthMessage check it and, if nothing is too long, writes them to the recipe. The check
 * works on Texts alone and touches no control, so one refusal can name several fields and give the
 * id of the one to correct first.
 */
#include "editors/RecipeMethodPageXTP.h"

#include "app/UlvoPropertySheetXTP.h"
#include "foodmodel/Recipe.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "resources/resource.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <vector>

namespace {

// Lengths count characters, not bytes.
int Length(const std::string& text)
{
    // size() counts UTF-16 units: "é" takes two bytes in the std::string but counts as one, while
    // a character outside the basic plane, such as an emoji, counts as two.
    return static_cast<int>(QString::fromStdString(text).size());
}

// " A, B" of the names, as the message lists them.
std::string NameList(const std::vector<const char*>& names)
{
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            list += ",";
        list += " ";
        list += names[i];
    }
    return list;
}

// "s" for several fields, the names, "is"/"are" and the limit.
std::string GroupPiece(const std::vector<const char*>& names, int limit)
{
    // Two names with a limit of 15 end in "are greater than 15", a single one in "is greater than
    // 15". The piece carries on directly from "The length for field", which is why the plural "s"
    // comes first, with no space before it.
    return std::string(names.size() > 1 ? "s" : "") + " " + NameList(names) + " " +
           (names.size() > 1 ? "are" : "is") + " greater than " + std::to_string(limit);
}

} // namespace

CRecipeMethodPageXTP::CRecipeMethodPageXTP(bool preview, bool /*newItem*/)
    : CUlvoPropertyPageXTP(IDD_RECIPE_METHOD_PAGE, 0), m_preview(preview)
{
    SetCaption("Preparation Method");
}

CRecipe* CRecipeMethodPageXTP::GetRecipe() const
{
    // Casting a null sheet gives null as well, so a page that is not on a sheet simply has no
    // recipe. The second cast does the same for a sheet whose item is something else.
    auto* sheet = dynamic_cast<CBaseFoodPropertySheetXTP*>(GetParentSheet());
    return sheet != nullptr ? dynamic_cast<CRecipe*>(sheet->GetItem()) : nullptr;
}

void CRecipeMethodPageXTP::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    struct Row
    {
        // Address of the member that is to receive the edit; the loop below stores each new edit
        // through it.
        QLineEdit** edit;
        int id;
        const char* name;
        const char* label;
    };
    // The edits take any length: leaving the page says which texts are too
    // long, all in one message.
    const Row rows[] = {
        {&m_preparationTime, IDC_METHOD_PREPARATION_TIME, "IDC_METHOD_PREPARATION_TIME",
         "Preparation &Time:"},
        {&m_cookTime, IDC_METHOD_COOK_TIME, "IDC_METHOD_COOK_TIME", "&Cook Time:"},
        {&m_cookTemperature, IDC_METHOD_COOK_TEMPERATURE, "IDC_METHOD_COOK_TEMPERATURE",
         "Cook T&emperature:"},
        {&m_cookMethod, IDC_METHOD_COOK_METHOD, "IDC_METHOD_COOK_METHOD", "Cook &Method:"},
        {&m_panSize, IDC_METHOD_PAN_SIZE, "IDC_METHOD_PAN_SIZE", "&Pan Size:"},
    };
    int line = 0;
    for (const Row& row : rows) {
        auto* edit = new QLineEdit(this);
        mfc::SetDlgCtrlID(edit, row.id, row.name);
        auto* label = new QLabel(QString::fromUtf8(row.label), this);
        label->setBuddy(edit);
        grid->addWidget(label, line, 0);
        grid->addWidget(edit, line, 1);
        *row.edit = edit;
        ++line;
    }
    column->addLayout(grid);
    auto* instructionsLabel = new QLabel(QStringLiteral("&Instructions:"), this);
    m_instructions = new QPlainTextEdit(this);
    KORVANA_SET_ID(m_instructions, IDC_METHOD_INSTRUCTIONS);
    // Tab moves on to the next control instead of being inserted into the text.
    m_instructions->setTabChangesFocus(true);
    instructionsLabel->setBuddy(m_instructions);
    column->addWidget(instructionsLabel);
    column->addWidget(m_instructions, 1);
    const QRect size = mfc::MapDialogRect(this, 0, 0, 230, 195);
    setMinimumWidth(size.width() / 2);
}

bool CRecipeMethodPageXTP::OnInitDialog()
{
    CUlvoPropertyPageXTP::OnInitDialog();
    if (CRecipe* recipe = GetRecipe()) {
        m_preparationTime->setText(QString::fromStdString(recipe->GetPreparationTime()));
        m_cookTime->setText(QString::fromStdString(recipe->GetCookTime()));
        m_cookTemperature->setText(QString::fromStdString(recipe->GetCookTemperature()));
        m_cookMethod->setText(QString::fromStdString(recipe->GetCookMethod()));
        m_panSize->setText(QString::fromStdString(recipe->GetPanSize()));
        m_instructions->setPlainText(QString::fromStdString(recipe->GetPreparationInstructions()));
    }
    // In preview only the instructions are out of reach.
    if (m_preview)
        m_instructions->setEnabled(false);
    return true;
}

CRecipeMethodPageXTP::Texts CRecipeMethodPageXTP::ReadControls() const
{
    // The edits are used without a test for null, so CreateControls must have run;
    // ValidatePageData makes sure by checking IsInitialized first.
    Texts texts;
    texts.preparationTime = m_preparationTime->text().toStdString();
    texts.cookTime = m_cookTime->text().toStdString();
    texts.cookTemperature = m_cookTemperature->text().toStdString();
    texts.cookMethod = m_cookMethod->text().toStdString();
    texts.panSize = m_panSize->text().toStdString();
    texts.instructions = m_instructions->toPlainText().toStdString();
    return texts;
}

std::string CRecipeMethodPageXTP::BuildLengthMessage(const Texts& texts, int& focusId)
{
    // -1 stands for no field so far: the first text found too long sets the id, and later ones
    // leave it alone.
    focusId = -1;
    std::vector<const char*> shortFields;
    const struct
    {
        const std::string& text;
        const char* name;
        int id;
    } shortOnes[] = {
        {texts.preparationTime, "Preparation Time", IDC_METHOD_PREPARATION_TIME},
        {texts.cookTime, "Cook Time", IDC_METHOD_COOK_TIME},
        {texts.cookTemperature, "Cook Temperature", IDC_METHOD_COOK_TEMPERATURE},
    };
    for (const auto& field : shortOnes) {
        // The limit itself still fits: 15 characters pass, 16 are refused.
        if (Length(field.text) > kShortFieldLength) {
            shortFields.push_back(field.name);
            if (focusId == -1)
                focusId = field.id;
        }
    }
    // Pan size is tested before cook method, the same order as in the message, so when both are
    // too long the focus id is that of the pan size.
    const bool panTooLong = Length(texts.panSize) > kPanSizeLength;
    if (panTooLong && focusId == -1)
        focusId = IDC_METHOD_PAN_SIZE;
    const bool methodTooLong = Length(texts.cookMethod) > kCookMethodLength;
    if (methodTooLong && focusId == -1)
        focusId = IDC_METHOD_COOK_METHOD;

    std::string message = "The length for field";
    if (!shortFields.empty())
        message += GroupPiece(shortFields, kShortFieldLength);
    if (panTooLong)
        message += GroupPiece({"Pan Size"}, kPanSizeLength);
    // Cook method has a limit of its own and comes last, joined on with "and" if other fields were
    // named. Alone it gives "The length for field Cook Method is greater than 30."
    if (methodTooLong) {
        if (!shortFields.empty() || panTooLong)
            message += " and the length for field";
        message += " Cook Method is greater than " + std::to_string(kCookMethodLength);
    }
    // With nothing to report the opening words are dropped, since ValidatePageData takes any text
    // that is not empty as a refusal.
    if (shortFields.empty() && !panTooLong && !methodTooLong)
        return {};
    return message + ".";
}

bool CRecipeMethodPageXTP::ValidatePageData(CValidationError& error)
{
    if (!IsInitialized())
        return true;
    // All texts are read and checked before the first is written, so a refusal leaves the recipe
    // as it was. The instructions are stored without a length check here.
    const Texts texts = ReadControls();
    int focusId = -1;
    const std::string message = BuildLengthMessage(texts, focusId);
    if (!message.empty()) {
        error.Set(focusId, message, 16);
        return false;
    }
    if (CRecipe* recipe = GetRecipe()) {
        recipe->SetPreparationTime(texts.preparationTime);
        recipe->SetCookTime(texts.cookTime);
        recipe->SetCookTemperature(texts.cookTemperature);
        recipe->SetCookMethod(texts.cookMethod);
        recipe->SetPanSize(texts.panSize);
        recipe->SetPreparationInstructions(texts.instructions);
    }
    return true;
}
