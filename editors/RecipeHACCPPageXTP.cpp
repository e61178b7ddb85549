/*
 * Lays out a recipe's selected points as wrapped text and redoes it when the points, the heading
 * level or the list's width change. OnInitDialog takes the level from the preferences, gives it to
 * the recipe and builds the first text; a later change by the user goes to both before the text is
 * rebuilt. LayOutGroups does the grouping and wrapping from a recipe, a width and a font, without
 * needing a page. The m_initialized flag holds back the level and resize handlers while the page
 * is being set up.
 */
#include "editors/RecipeHACCPPageXTP.h"

#include "app/UlvoPropertySheetXTP.h"
#include "editors/EditHACCPDialog.h"
#include "editors/EditorServices.h"
#include "foodmodel/Recipe.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

CRecipeHACCPPageXTP::CRecipeHACCPPageXTP(bool preview, bool /*newItem*/)
    : CUlvoPropertyPageXTP(IDD_RECIPE_HACCP_PAGE, 0), m_preview(preview)
{
    SetCaption("HACCP");
}

CRecipe* CRecipeHACCPPageXTP::GetRecipe() const
{
    auto* sheet = dynamic_cast<CBaseFoodPropertySheetXTP*>(GetParentSheet());
    return sheet != nullptr ? dynamic_cast<CRecipe*>(sheet->GetItem()) : nullptr;
}

void CRecipeHACCPPageXTP::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    auto* listLabel = new QLabel(QStringLiteral("HACCP &List:"), this);
    m_list = new QPlainTextEdit(this);
    KORVANA_SET_ID(m_list, IDC_HACCP_PAGE_LIST);
    m_list->setReadOnly(true);
    // LayOutGroups has already broken the lines to fit, so the widget must not wrap them again.
    m_list->setLineWrapMode(QPlainTextEdit::NoWrap);
    // With the bar always shown, a longer or shorter text does not change the viewport width and
    // so does not call for another layout.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    listLabel->setBuddy(m_list);
    column->addWidget(listLabel);
    column->addWidget(m_list, 1);
    auto* row = new QHBoxLayout;
    m_edit = new QPushButton(QStringLiteral("&Edit"), this);
    KORVANA_SET_ID(m_edit, IDC_HACCP_PAGE_EDIT);
    auto* levelLabel = new QLabel(QStringLiteral("&Heading Level:"), this);
    // The digits edit and its up-down control in one box.
    m_level = new QSpinBox(this);
    KORVANA_SET_ID(m_level, IDC_HACCP_PAGE_LEVEL);
    m_level->setRange(0, kMaxHeadingLevel);
    levelLabel->setBuddy(m_level);
    row->addWidget(m_edit);
    row->addStretch(1);
    row->addWidget(levelLabel);
    row->addWidget(m_level);
    column->addLayout(row);
    setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 230, 0).width() / 2);

    // The text is drawn in the viewport, whose width is the one that counts, so its resize events
    // are watched and not those of the list.
    m_list->viewport()->installEventFilter(this);
    connect(m_edit, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(m_level, &QSpinBox::valueChanged, this, [this] { OnHeadingLevelChanged(); });
}

bool CRecipeHACCPPageXTP::OnInitDialog()
{
    CUlvoPropertyPageXTP::OnInitDialog();
    // Setting the level below emits valueChanged; while this is false the handler returns at once
    // and the preferences are not written.
    m_initialized = false;
    const CPreferences* preferences = EditorPreferences();
    // A stored 9 becomes 5 and a stored -2 becomes 0; without preferences the level is 1.
    m_headingLevel =
        std::clamp(preferences != nullptr ? preferences->HACCPHeadingLevel : 1, 0, kMaxHeadingLevel);
    m_level->setValue(m_headingLevel);
    if (CRecipe* recipe = GetRecipe())
        recipe->SetHACCPHeadingLevel(m_headingLevel);
    if (m_preview)
        m_list->setEnabled(false);
    // The recipe's points show from the start, not only once the user has
    // changed them or the level.
    BuildHACCPText();
    m_initialized = true;
    return true;
}

void CRecipeHACCPPageXTP::OnHeadingLevelChanged()
{
    if (!m_initialized)
        return;
    m_headingLevel = m_level->value();
    if (CPreferences* preferences = EditorPreferences())
        preferences->HACCPHeadingLevel = m_headingLevel;
    if (CRecipe* recipe = GetRecipe())
        recipe->SetHACCPHeadingLevel(m_headingLevel);
    BuildHACCPText();
}

void CRecipeHACCPPageXTP::OnEdit()
{
    CRecipe* recipe = GetRecipe();
    if (recipe == nullptr)
        return;
    // The dialog works on a clone, which is dropped on Cancel, so the recipe changes only through
    // CopyFrom after OK.
    std::unique_ptr<CBaseFoodInterface> copy = recipe->Clone();
    auto* copiedRecipe = dynamic_cast<CRecipe*>(copy.get());
    if (copiedRecipe == nullptr)
        return;
    CEditHACCPDialog dialog(copiedRecipe, m_preview, this);
    if (dialog.DoModal() != mfc::IDOK)
        return;
    recipe->CopyFrom(*copiedRecipe);
    BuildHACCPText();
}

bool CRecipeHACCPPageXTP::eventFilter(QObject* watched, QEvent* event)
{
    // Points are wrapped at the list's width, which the page has only once
    // it is shown.
    if (m_initialized && m_list != nullptr && watched == m_list->viewport() &&
        event->type() == QEvent::Resize && m_list->viewport()->width() != m_laidOutWidth)
        BuildHACCPText();
    // The event is passed on in every case, so the list still handles its own resize.
    return CUlvoPropertyPageXTP::eventFilter(watched, event);
}

std::vector<std::string> CRecipeHACCPPageXTP::LayOutGroups(CRecipe& recipe, int width, const QFont& font)
{
    CSelectedHACCPsList& points = recipe.GetSelectedHACCPsList();
    // Without a connection the grouping is skipped and the groups the list already holds are laid
    // out.
    if (_ConnectionPtr connection = OpenEditorConnection())
        points.BuildHACCPGroups(connection);
    const QFontMetrics metrics(font);
    const auto measure = [&metrics](const std::string& text) {
        const QString shown = QString::fromStdString(text);
        return CSelectedHACCPsList::TextExtent{metrics.horizontalAdvance(shown), metrics.height()};
    };
    std::vector<std::string> lines;
    int height = 0;
    // The lines are collected in call order, so each heading has to be wrapped before the items of
    // its group.
    for (int group = 0; group < points.GetGroupCount(); ++group) {
        CSelectedHACCPsList::WrapHACCPText(points.GetGroupHeading(group), true, width, height, lines,
                                           measure);
        for (int item = 0; item < points.GetGroupItemCount(group); ++item)
            CSelectedHACCPsList::WrapHACCPText(points.GetGroupItem(group, item), false, width, height, lines,
                                               measure);
    }
    return lines;
}

void CRecipeHACCPPageXTP::BuildHACCPText()
{
    CRecipe* recipe = GetRecipe();
    if (recipe == nullptr)
        return;
    // The width the list shows without scrolling sideways.
    m_laidOutWidth = m_list->viewport()->width();
    // The document margin is taken off both sides: a viewport of 300 with a margin of 4 leaves
    // 292. A viewport narrower than its margins gives 1, never zero or less.
    const int width =
        std::max(1, m_laidOutWidth - 2 * static_cast<int>(m_list->document()->documentMargin()));
    m_listText.clear();
    for (const std::string& line : LayOutGroups(*recipe, width, m_list->font()))
        m_listText += line + "\n";
    m_list->setPlainText(QString::fromStdString(m_listText));
}
