#include "platform/toolkit/TaskPanel.h"

#include <QLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The indentation of a group's links under its caption.
constexpr int kLinkIndent = 12;

// A caption as its button shows it: the text as typed, an "&" in a name
// included (a button would take it for a mnemonic).
QString AsTyped(QString caption)
{
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The text the button draws.
QString Drawn(const QToolButton* button)
{
    return button->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
}
} // namespace

void CXTPTaskPanelGroupItem::SetCaption(const QString& caption)
{
    caption_ = caption;
    if (button_ != nullptr) {
        button_->setText(AsTyped(caption));
        if (group_ != nullptr && group_->GetTaskPanel() != nullptr) {
            group_->GetTaskPanel()->ElideLinks();
        }
    }
}

void CXTPTaskPanelGroupItem::SetIconIndex(int index)
{
    iconIndex_ = index;
    if (button_ != nullptr && group_ != nullptr && group_->GetTaskPanel() != nullptr) {
        button_->setIcon(group_->GetTaskPanel()->GetImage(index));
    }
}

void CXTPTaskPanelGroupItem::SetTooltip(const QString& tooltip)
{
    tooltip_ = tooltip;
    if (button_ != nullptr && group_ != nullptr && group_->GetTaskPanel() != nullptr) {
        group_->GetTaskPanel()->ElideLinks();
    }
}

void CXTPTaskPanelGroup::SetCaption(const QString& caption)
{
    caption_ = caption;
    if (header_ != nullptr) {
        header_->setText(AsTyped(caption));
    }
}

void CXTPTaskPanelGroup::SetExpanded(bool expanded)
{
    expanded_ = expanded;
    if (panel_ != nullptr) {
        panel_->expandedById_[id_] = expanded;
        if (body_ != nullptr) {
            body_->setVisible(expanded);
            header_->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
        }
    }
}

CXTPTaskPanelGroupItem* CXTPTaskPanelGroup::AddLinkItem(int id, int iconIndex)
{
    auto item = std::make_unique<CXTPTaskPanelGroupItem>();
    item->group_ = this;
    item->id_ = id;
    item->iconIndex_ = iconIndex;
    items_.push_back(std::move(item));
    if (panel_ != nullptr) {
        panel_->Changed();
    }
    return items_.back().get();
}

CXTPTaskPanelGroupItem* CXTPTaskPanelGroup::GetAt(int index) const
{
    if (index < 0 || index >= GetItemCount()) {
        return nullptr;
    }
    return items_[static_cast<size_t>(index)].get();
}

CXTPTaskPanelGroupItem* CXTPTaskPanelGroup::FindItem(int id) const
{
    for (const auto& item : items_) {
        if (item->id_ == id) {
            return item.get();
        }
    }
    return nullptr;
}

void CXTPTaskPanelGroup::RemoveAllItems()
{
    items_.clear();
    if (panel_ != nullptr) {
        panel_->Changed();
    }
}

CXTPTaskPanel::CXTPTaskPanel(QWidget* parent) : QScrollArea(parent), content_(new QWidget)
{
    setWidgetResizable(true);
    // Links are cut to the width instead.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(content_);
    new QVBoxLayout(content_);
    content_->layout()->setContentsMargins(6, 6, 6, 6);
    content_->layout()->setSpacing(6);
}

CXTPTaskPanel::~CXTPTaskPanel() = default;

CXTPTaskPanelGroup* CXTPTaskPanel::AddGroup(int id, int iconIndex)
{
    auto group = std::make_unique<CXTPTaskPanelGroup>();
    group->panel_ = this;
    group->id_ = id;
    group->iconIndex_ = iconIndex;
    const auto known = expandedById_.find(id);
    group->expanded_ = known == expandedById_.end() ? true : known->second;
    groups_.push_back(std::move(group));
    Changed();
    return groups_.back().get();
}

CXTPTaskPanelGroup* CXTPTaskPanel::GetAt(int index) const
{
    if (index < 0 || index >= GetGroupCount()) {
        return nullptr;
    }
    return groups_[static_cast<size_t>(index)].get();
}

CXTPTaskPanelGroup* CXTPTaskPanel::FindGroup(int id) const
{
    for (const auto& group : groups_) {
        if (group->id_ == id) {
            return group.get();
        }
    }
    return nullptr;
}

void CXTPTaskPanel::RemoveAllGroups()
{
    for (const auto& group : groups_) {
        expandedById_[group->id_] = group->expanded_;
    }
    groups_.clear();
    Changed();
}

void CXTPTaskPanel::SetLockRedraw(bool lock)
{
    locked_ = lock;
    setUpdatesEnabled(!lock);
    if (!lock && dirty_) {
        Reposition();
    }
}

void CXTPTaskPanel::SetImage(int id, const QIcon& icon)
{
    images_[id] = icon;
    Changed();
}

void CXTPTaskPanel::RemoveImages()
{
    images_.clear();
    Changed();
}

QIcon CXTPTaskPanel::GetImage(int id) const
{
    const auto found = images_.find(id);
    return found == images_.end() ? QIcon() : found->second;
}

void CXTPTaskPanel::ClickItem(CXTPTaskPanelGroupItem* item)
{
    if (item != nullptr && click_) {
        click_(item->id_, item);
    }
}

void CXTPTaskPanel::Changed()
{
    dirty_ = true;
    if (locked_) {
        // The widgets point at groups and items that may be gone: none stays clickable.
        ClearWidgets();
    } else {
        Reposition();
    }
}

void CXTPTaskPanel::ClearWidgets()
{
    // A link's click may be what rebuilt the panel: its button goes later.
    QLayout* layout = content_->layout();
    while (QLayoutItem* old = layout->takeAt(0)) {
        if (QWidget* widget = old->widget()) {
            widget->hide();
            widget->disconnect(this);
            widget->deleteLater();
        }
        delete old;
    }
    for (const auto& group : groups_) {
        group->header_ = nullptr;
        group->body_ = nullptr;
        for (const auto& item : group->items_) {
            item->button_ = nullptr;
        }
    }
}

void CXTPTaskPanel::ToggleGroup(CXTPTaskPanelGroup* group)
{
    group->SetExpanded(!group->expanded_);
}

void CXTPTaskPanel::Reposition()
{
    dirty_ = false;
    ClearWidgets();
    QLayout* layout = content_->layout();
    for (const auto& group : groups_) {
        auto* header = new QToolButton(content_);
        QFont bold = header->font();
        bold.setBold(true);
        header->setFont(bold);
        header->setText(AsTyped(group->caption_));
        header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        header->setArrowType(group->expanded_ ? Qt::DownArrow : Qt::RightArrow);
        header->setAutoRaise(true);
        header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        CXTPTaskPanelGroup* raw = group.get();
        connect(header, &QToolButton::clicked, this, [this, raw] { ToggleGroup(raw); });
        layout->addWidget(header);
        group->header_ = header;

        auto* body = new QWidget(content_);
        auto* bodyLayout = new QVBoxLayout(body);
        bodyLayout->setContentsMargins(kLinkIndent, 0, 0, 0);
        bodyLayout->setSpacing(2);
        for (const auto& item : group->items_) {
            auto* link = new QToolButton(body);
            link->setText(AsTyped(item->caption_));
            link->setIcon(GetImage(item->iconIndex_));
            link->setAutoRaise(true);
            link->setCursor(Qt::PointingHandCursor);
            link->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            // A tool button centres its text: the link keeps its own width
            // and starts at the left edge, as text in a list does.
            link->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            CXTPTaskPanelGroupItem* entry = item.get();
            connect(link, &QToolButton::clicked, this, [this, entry] { ClickItem(entry); });
            bodyLayout->addWidget(link, 0, Qt::AlignLeft);
            item->button_ = link;
        }
        body->setVisible(group->expanded_);
        layout->addWidget(body);
        group->body_ = body;
    }
    static_cast<QVBoxLayout*>(layout)->addStretch(1);
    ElideLinks();
    content_->adjustSize();
    layout->activate();
}

void CXTPTaskPanel::ElideLinks()
{
    const QMargins margins = content_->layout()->contentsMargins();
    const int room = viewport()->width() - margins.left() - margins.right() - kLinkIndent;
    for (const auto& group : groups_) {
        for (const auto& item : group->items_) {
            QToolButton* link = item->button_;
            if (link == nullptr) {
                continue;
            }
            // What the button draws besides its text: the icon, spacing and margins.
            const QFontMetrics metrics = link->fontMetrics();
            const int chrome = link->sizeHint().width() - metrics.horizontalAdvance(Drawn(link));
            const QString shown = metrics.elidedText(item->caption_, Qt::ElideRight,
                                                     std::max(room - chrome, metrics.averageCharWidth()));
            if (link->text() != AsTyped(shown)) {
                link->setText(AsTyped(shown));
            }
            link->setToolTip(item->tooltip_.isEmpty() && shown != item->caption_ ? item->caption_
                                                                                 : item->tooltip_);
        }
    }
}

int CXTPTaskPanel::GetWidthForWholeLinks(const std::vector<int>& cutGroups) const
{
    const QMargins margins = content_->layout()->contentsMargins();
    int widest = 0;
    for (const auto& group : groups_) {
        if (group->header_ != nullptr) {
            widest = std::max(widest, group->header_->sizeHint().width());
        }
        if (std::find(cutGroups.begin(), cutGroups.end(), group->id_) != cutGroups.end()) {
            continue;
        }
        for (const auto& item : group->items_) {
            if (const QToolButton* link = item->button_) {
                const QFontMetrics metrics = link->fontMetrics();
                const int chrome = link->sizeHint().width() - metrics.horizontalAdvance(Drawn(link));
                widest = std::max(widest, kLinkIndent + chrome + metrics.horizontalAdvance(item->caption_));
            }
        }
    }
    return widest + margins.left() + margins.right() + 2 * frameWidth() +
           verticalScrollBar()->sizeHint().width();
}

QSize CXTPTaskPanel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return QSize(metrics.averageCharWidth() * 30, metrics.height() * 30);
}

QSize CXTPTaskPanel::minimumSizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return QSize(metrics.averageCharWidth() * 10, metrics.height() * 4);
}

void CXTPTaskPanel::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    ElideLinks();
}

CXTPTaskPanelGroupItem* CXTPTaskPanel::HitTestItem(QPoint point) const
{
    for (const auto& group : groups_) {
        if (!group->expanded_) {
            continue;
        }
        for (const auto& item : group->items_) {
            if (GetItemRect(item.get()).contains(point)) {
                return item.get();
            }
        }
    }
    return nullptr;
}

CXTPTaskPanelGroup* CXTPTaskPanel::HitTestGroup(QPoint point) const
{
    for (const auto& group : groups_) {
        if (group->header_ != nullptr &&
            QRect(group->header_->mapTo(this, QPoint(0, 0)), group->header_->size()).contains(point)) {
            return group.get();
        }
    }
    return nullptr;
}

QRect CXTPTaskPanel::GetItemRect(const CXTPTaskPanelGroupItem* item) const
{
    if (item == nullptr || item->button_ == nullptr || item->button_->isHidden() ||
        (item->group_ != nullptr && !item->group_->expanded_)) {
        return {};
    }
    return QRect(item->button_->mapTo(this, QPoint(0, 0)), item->button_->size());
}
