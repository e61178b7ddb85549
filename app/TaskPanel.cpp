/*
 * Rebuilds the panel's link groups from nothing each time, instead of patching the ones on screen.
 * Create comes first: it stores the two feature flags and registers the images whose ids the links
 * then use. Refresh saves which groups are open, drops them all and adds them again from the
 * documents and report groups it is given. Links carry only a command id to the callback given to
 * Create.
 */
#include "app/TaskPanel.h"

#include "app/MainMenus.h"
#include "app/ReportsGroups.h"

#include <QIcon>

namespace {

constexpr int kPersonImage = 56655;
constexpr int kRecipeImage = 56656;
constexpr int kIngredientImage = 56657;
constexpr int kLabelImage = 56658;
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
    // The callback is copied into the handler, so it may outlive the caller's own. The check
    // matters because calling an empty std::function throws.
    SetClickHandler([runCommand](int id, CXTPTaskPanelGroupItem*) {
        if (runCommand)
            runCommand(id);
    });
    BuildImages();
    return true;
}

void CTaskPanel::BuildImages()
{
    // Clearing first lets the method run again without old images staying behind. A kind whose
    // feature is off gets icon id -1.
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
    add(kUdidReportsImage, "x-office-document");
}

void CTaskPanel::Refresh(const std::vector<DocumentEntry>& documents, const CReportsGroups* groups)
{
    SetLockRedraw(true);
    // The groups shown now keep their state under their id.
    for (int i = 0; i < GetGroupCount(); ++i) {
        const CXTPTaskPanelGroup* group = GetAt(i);
        // The bounds match the five places of m_expanded; a group with another id is left out
        // rather than written past the array.
        if (group->GetID() >= 0 && group->GetID() < 5)
            m_expanded[group->GetID()] = group->IsExpanded() ? 1 : 0;
    }
    RemoveAllGroups();
    // The argument must not be the panel's own list from GetDocuments(): this would empty it
    // before it is copied below.
    m_documents.clear();

    CXTPTaskPanelGroup* open = AddGroup(kOpenGroup);
    open->SetCaption(QStringLiteral("Open"));
    open->SetExpanded(m_expanded[kOpenGroup] != 0);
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
        group->SetExpanded(m_expanded[kDocumentsGroup] != 0);
        for (std::size_t i = 0; i < m_documents.size(); ++i) {
            // The command encodes the position: the third document gets 56450 + 2 = 56452, so
            // subtracting the base gives its index in m_documents.
            group->AddLinkItem(kFirstDocumentCommand + static_cast<int>(i), m_documents[i].iconId)
                ->SetCaption(QString::fromStdString(m_documents[i].name));
        }
    }
    if (groups != nullptr) {
        AddReportGroup(kReportsGroup, "Reports", groups->GetOriginal(), kReportsMoreCommand,
                       kReportsConfigureCommand);
        AddReportGroup(kUdidReportsGroup, "Doreviv UDID", groups->GetPlus(), kAdditionalMoreCommand,
                       kAdditionalConfigureCommand);
    }
    SetLockRedraw(false);
}

void CTaskPanel::AddReportGroup(int groupId, const char* caption, const CReportsConfigurableGroup& reports,
                                int moreCommand, int configureCommand)
{
    if (reports.IsEmpty())
        return;
    CXTPTaskPanelGroup* group = AddGroup(groupId);
    group->SetCaption(QString::fromLatin1(caption));
    for (CMenuData* entry : reports.GetShownList().Entries()) {
        CXTPTaskPanelGroupItem* link = group->AddLinkItem(entry->m_commandId, reports.GetItemImageId());
        link->SetCaption(QString::fromStdString(entry->m_name));
        // Only the entry's address is kept, so the entry must live as long as the link's item data
        // may be read.
        link->SetItemData(reinterpret_cast<std::intptr_t>(entry));
        link->SetTooltip(QString::fromStdString(MarkupToRichText(entry->GetMarkupText())));
    }
    if (reports.GetHiddenCount() > 0)
        group->AddLinkItem(moreCommand)->SetCaption(QStringLiteral("More..."));
    group->AddLinkItem(configureCommand)->SetCaption(QStringLiteral("Configure..."));
    group->SetExpanded(m_expanded[groupId] != 0);
}

// A group on the panel answers for itself, since m_expanded is only brought up to date by Refresh.
// For one not shown, the stored state counts; an id outside 0 to 4 gives false.
bool CTaskPanel::GetExpandedState(int groupId) const
{
    if (const CXTPTaskPanelGroup* group = FindGroup(groupId))
        return group->IsExpanded();
    return groupId >= 0 && groupId < 5 && m_expanded[groupId] != 0;
}
