#include "app/TaskPanel.h"

#include "app/MainMenus.h"

#include <QIcon>

namespace {

constexpr int kPersonImage = 56655;
constexpr int kRecipeImage = 56656;
constexpr int kIngredientImage = 56657;
constexpr int kLabelImage = 56658;
constexpr int kReportsImage = 56659;
constexpr int kUdidReportsImage = 56660;
constexpr int kOpenPerson = 32777;

} // namespace

CTaskPanel::CTaskPanel(QWidget* parent) : CXTPTaskPanel(parent)
{
    setObjectName(QStringLiteral("TaskPanel"));
}

bool CTaskPanel::Create(std::function<void(int commandId)> runCommand, bool personFeatures,
                        bool labelFeatures)
{
    m_personFeatures = personFeatures;
    m_labelFeatures = labelFeatures;
    SetTheme(12);
    SetClickHandler([runCommand](int id, CXTPTaskPanelGroupItem*) {
        if (runCommand)
            runCommand(id);
    });
    BuildImages();
    return true;
}

void CTaskPanel::BuildImages()
{
    RemoveImages();
    auto add = [this](int id, const char* iconName) {
        SetImage(id, QIcon::fromTheme(QString::fromLatin1(iconName)));
        return id;
    };
    m_personIconId = m_personFeatures ? add(kPersonImage, "user-identity") : -1;
    m_recipeIconId = add(kRecipeImage, "text-x-generic");
    m_ingredientIconId = add(kIngredientImage, "package-x-generic");
    m_labelIconId = m_labelFeatures ? add(kLabelImage, "tag") : -1;
    add(kReportsImage, "view-list-details");
    add(kUdidReportsImage, "view-list-text");
}

void CTaskPanel::Refresh(const std::vector<DocumentEntry>& documents)
{
    SetLockRedraw(true);
    RemoveAllGroups();
    m_documents.clear();

    CXTPTaskPanelGroup* open = AddGroup(kOpenGroup);
    open->SetCaption(QStringLiteral("Open"));
    if (m_personFeatures)
        open->AddLinkItem(kOpenPerson, m_personIconId)->SetCaption(QStringLiteral("Person"));
    open->AddLinkItem(shell::ID_OPEN_RECIPE, m_recipeIconId)
        ->SetCaption(m_labelFeatures ? QStringLiteral("Recipe/Formula") : QStringLiteral("Recipe"));
    open->AddLinkItem(shell::ID_OPEN_INGREDIENT, m_ingredientIconId)
        ->SetCaption(QStringLiteral("Ingredient"));
    if (m_labelFeatures) {
        open->AddLinkItem(shell::ID_OPEN_ADVANCED_LABEL, m_labelIconId)
            ->SetCaption(QStringLiteral("Advanced Labels"));
    }

    m_documents = documents;
    if (!m_documents.empty()) {
        CXTPTaskPanelGroup* group = AddGroup(kDocumentsGroup);
        group->SetCaption(QStringLiteral("Documents"));
        for (std::size_t i = 0; i < m_documents.size(); ++i) {
            group->AddLinkItem(kFirstDocumentCommand + static_cast<int>(i), m_documents[i].iconId)
                ->SetCaption(QString::fromStdString(m_documents[i].name));
        }
    }
    SetLockRedraw(false);
}
