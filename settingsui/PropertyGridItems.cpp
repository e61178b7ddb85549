/*
 * Supplies property-grid rows for the settings pages, many of them toolkit items whose
 * OnValueChanged adds a follow-up step once the value is stored. That step copies the value to a
 * bound variable, marks a layout entry edited, rebuilds a parent's summary or moves the other
 * language of a pair. The multi-language and language-order parents create their children in
 * OnAddChildItem, so identifiers and descriptions for those children take effect only after it has
 * run. The factories at the end turn an option key into a ready row, with its type, texts and
 * choices taken from the shared display rules.
 */
#include "settingsui/PropertyGridItems.h"

#include "editors/EditTextDialog.h"
#include "foundation/text/DisplayText.h"
#include "foundation/text/NumberText.h"
#include "foundation/types/Codes.h"
#include "foundation/util/SystemHelpers.h"
#include "labelmodel/options/DisplayRules.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelpage/LabelPageLayout.h"

#include <QFileDialog>
#include <QTreeView>

// ---------------------------------------------------------------- choices and numbers

CCustomPropertyGridItemEnum::CCustomPropertyGridItemEnum(const QString& caption, std::intptr_t value,
                                                         int* bound)
    : CXTPPropertyGridItemEnum(caption, value), bound_(bound)
{
}

void CCustomPropertyGridItemEnum::OnValueChanged(const QString& value)
{
    // The base runs first so that GetEnum below answers the new choice; the other way round the
    // bound integer would lag one change behind. The pointer is borrowed and must stay valid as
    // long as the row can change.
    CXTPPropertyGridItemEnum::OnValueChanged(value);
    if (bound_ != nullptr) {
        *bound_ = static_cast<int>(GetEnum());
    }
}

CCustomPropertyGridItemNumber::CCustomPropertyGridItemNumber(const QString& caption, long value, long* bound)
    : CXTPPropertyGridItemNumber(caption, value), bound_(bound)
{
}

void CCustomPropertyGridItemNumber::OnValueChanged(const QString& value)
{
    // Stored by the base before it is copied out, for the same reason as in the choice row.
    CXTPPropertyGridItemNumber::OnValueChanged(value);
    if (bound_ != nullptr) {
        *bound_ = GetNumber();
    }
}

CXTPCustomItemDouble::CXTPCustomItemDouble(const QString& caption, double value, const QString& format,
                                           double* bound)
    : CXTPPropertyGridItemDouble(caption, value, format), bound_(bound)
{
}

bool CXTPCustomItemDouble::OnAfterEdit(QString& value)
{
    // An empty text ends the edit here, without the range test and without the toolkit step
    // further down.
    if (value.isEmpty()) {
        return true;
    }
    double number = 0.0;
    // Both limits belong to the range: with the defaults 0 and 100, "100" passes and "100.5" is
    // refused. A text that does not parse is refused as well, and the short-circuit keeps number
    // from being compared in that case.
    if (ParseNumber(value.toStdString(), number) && minimum_ <= number && number <= maximum_) {
        // The toolkit's own step: the owner hears that the edit ended.
        return CXTPPropertyGridItem::OnAfterEdit(value);
    }
    return false; // the toolkit keeps the edit open, the focus in it
}

QString CXTPCustomItemDouble::GetRefusalText(const QString&) const
{
    // Built from the current limits, so it follows SetMinimum and SetMaximum; the defaults give
    // "Enter a number from 0 to 100."
    return QStringLiteral("Enter a number from %1 to %2.").arg(minimum_).arg(maximum_);
}

void CXTPCustomItemDouble::OnValueChanged(const QString& value)
{
    CXTPPropertyGridItemDouble::OnValueChanged(value);
    if (bound_ != nullptr) {
        *bound_ = GetDouble();
    }
}

// ---------------------------------------------------------------- file path

namespace {

CCustomItemFileItem::FileChooser& FileChooserSlot()
{
    // One chooser shared by all file rows, built on the first call. Being returned by reference,
    // it can be replaced through SetFileChooser.
    static CCustomItemFileItem::FileChooser chooser = [](const QString& initial, const QString& filter,
                                                         QWidget* owner, QString& chosen) {
        // Qt expects another filter syntax than the one the rows keep, hence the conversion on the
        // way into the dialog.
        const QString path = QFileDialog::getOpenFileName(
            owner, QString(), initial, QString::fromStdString(ConvertFileFilterForQt(filter.toStdString())));
        // Qt answers an empty path when the dialog is cancelled; chosen is then left untouched and
        // the caller changes nothing.
        if (path.isEmpty()) {
            return false;
        }
        chosen = path;
        return true;
    };
    return chooser;
}

} // namespace

CCustomItemFileItem::CCustomItemFileItem(const QString& caption, const QString& value, const QString& filter)
    : CXTPPropertyGridItem(caption, value), filter_(filter)
{
    SetFlags(toolkit::kGridItemHasEdit | toolkit::kGridItemHasExpandButton);
}

QString CCustomItemFileItem::InitialFolder(const QString& value)
{
    // Both kinds of separator count, and the later one wins because lastIndexOf answers -1 for a
    // missing one. In "a\b/c.png" the backslash is at 1 and the slash at 3, so the folder is
    // "a\b/".
    const qsizetype separator =
        std::max(value.lastIndexOf(QLatin1Char('/')), value.lastIndexOf(QLatin1Char('\\')));
    if (separator >= 0) {
        return value.left(separator + 1);
    }
    return QString::fromStdString(GetApplicationFolder());
}

void CCustomItemFileItem::OnInplaceButtonDown(CXTPPropertyGridInplaceButton* button)
{
    // A read-only row ignores both the browse button and the clearing button.
    if (button == nullptr || GetReadOnly()) {
        return;
    }
    if (button->GetID() == toolkit::kGridButtonExpand) {
        QString chosen;
        QWidget* owner = GetGrid();
        // The wildcard after the folder stands where a file name would, so the dialog starts in
        // the folder without proposing the current file.
        if (FileChooserSlot()(InitialFolder(GetValue()) + QStringLiteral("*.*"), filter_, owner, chosen)) {
            OnValueChanged(chosen);
            // The grid is asked for again instead of reusing owner, and tested, since the row has
            // just run its change handler.
            if (GetGrid() != nullptr) {
                GetGrid()->GetView()->viewport()->update();
            }
        }
    } else if (button->GetID() == 1) {
        SetValue(QString());
        if (GetGrid() != nullptr) {
            GetGrid()->GetView()->viewport()->update();
        }
    }
}

CCustomItemFileItem::FileChooser CCustomItemFileItem::SetFileChooser(FileChooser chooser)
{
    // The old chooser is moved out before the new one takes its place, and is handed back so that
    // a caller can restore it later.
    FileChooser previous = std::move(FileChooserSlot());
    FileChooserSlot() = std::move(chooser);
    return previous;
}

// ---------------------------------------------------------------- layout entry rows

namespace {

void MarkEdited(CLabelPageLayout* layout)
{
    // A row may be built without a layout entry; it then keeps its value and marks nothing.
    if (layout != nullptr) {
        layout->SetEdited(true);
    }
}

} // namespace

CCustomDoubleGridItem::CCustomDoubleGridItem(const QString& caption, double value, CLabelPageLayout* layout)
    : CXTPCustomItemDouble(caption, value, QStringLiteral("%0.2f")), m_layout(layout)
{
}

// The inherited step finds no bound variable, as this class passes none, so the number stays in
// the row and the entry only learns that it was edited.
void CCustomDoubleGridItem::OnValueChanged(const QString& value)
{
    CXTPCustomItemDouble::OnValueChanged(value);
    MarkEdited(m_layout);
}

CCustomNumberGridItem::CCustomNumberGridItem(const QString& caption, long value, CLabelPageLayout* layout)
    : CXTPPropertyGridItemNumber(caption, value), m_layout(layout)
{
}

// The value is stored before the entry is marked, so whoever reacts to the mark can already read
// the new number from the row.
void CCustomNumberGridItem::OnValueChanged(const QString& value)
{
    CXTPPropertyGridItemNumber::OnValueChanged(value);
    MarkEdited(m_layout);
}

CCustomBoolGridItem::CCustomBoolGridItem(const QString& caption, bool value, CLabelPageLayout* layout)
    : CXTPPropertyGridItemBool(caption, value), m_layout(layout)
{
}

void CCustomBoolGridItem::OnValueChanged(const QString& value)
{
    CXTPPropertyGridItemBool::OnValueChanged(value);
    MarkEdited(m_layout);
}

CCustomFontGridItem::CCustomFontGridItem(const QString& caption, const QFont& font, CLabelPageLayout* layout)
    : CXTPPropertyGridItemFont(caption, font), m_layout(layout)
{
}

void CCustomFontGridItem::OnValueChanged(const QString& value)
{
    CXTPPropertyGridItemFont::OnValueChanged(value);
    MarkEdited(m_layout);
}

// ---------------------------------------------------------------- edited texts

CCustomItemEditTextItem::CCustomItemEditTextItem(const QString& caption, const QString& value)
    : CXTPPropertyGridItem(caption, value)
{
    SetFlags(toolkit::kGridItemHasEdit | toolkit::kGridItemHasExpandButton);
}

void CCustomItemEditTextItem::OnInplaceButtonDown(CXTPPropertyGridInplaceButton* button)
{
    // Other buttons, and the expand button of the page-handled row, go to the toolkit's handler.
    // This test comes before the read-only one, so those clicks are passed on even when the row is
    // read-only.
    if (button == nullptr || button->GetID() != toolkit::kGridButtonExpand || GetID() == kPageHandledId) {
        CXTPPropertyGridItem::OnInplaceButtonDown(button);
        return;
    }
    if (GetReadOnly()) {
        return;
    }
    CEditTextDialog dialog(nullptr, this);
    // The dialog gets the row's own length limit, so that it does not accept a longer text than
    // the row is set up for.
    dialog.SetMaxLength(GetMaxLength());
    if (dialog.DoModal() == mfc::IDOK) {
        // Goes through the virtual OnValueChanged, so that a sub-item also rebuilds its parent's
        // summary after the dialog. Any other result than OK leaves the text as it was.
        OnValueChanged(dialog.GetText());
        if (GetGrid() != nullptr) {
            GetGrid()->GetView()->viewport()->update();
        }
    }
}

CCustomItemEditTextSubItem::CCustomItemEditTextSubItem(const QString& caption, const QString& value,
                                                       CXTPPropertyGridItem* parent)
    : CCustomItemEditTextItem(caption, value), parent_(parent)
{
}

void CCustomItemEditTextSubItem::OnValueChanged(const QString& value)
{
    CXTPPropertyGridItem::OnValueChanged(value);
    if (parent_ != nullptr) {
        // The parent receives its own caption, not the child's text. A multi-language parent
        // ignores the argument and rereads its children; a blend parent would use it as the
        // blend's name in the summary.
        parent_->OnValueChanged(parent_->GetCaption());
    }
}

// ---------------------------------------------------------------- summary parents

CCustomMultiLanguageParentTextItem::CCustomMultiLanguageParentTextItem(const QString& caption,
                                                                       const QString& english,
                                                                       const QString& french,
                                                                       const QString& spanish)
    : CXTPPropertyGridItem(caption), englishText_(english), frenchText_(french), spanishText_(spanish)
{
    // No edit box and no button: the row's text is derived from its children, so typing into it
    // would have no meaning.
    SetFlags(0);
}

void CCustomMultiLanguageParentTextItem::OnAddChildItem()
{
    // The first child doubles as the mark that the children exist, so a repeated call does not add
    // a second set.
    if (english_ != nullptr) {
        return;
    }
    const auto add = [this](const QString& caption, const QString& text) {
        auto* child = new CCustomItemEditTextSubItem(caption, text, this);
        AddChildItem(child);
        child->SetMaxLength(100);
        return child;
    };
    english_ = add(QStringLiteral("English"), englishText_);
    french_ = add(QStringLiteral("French"), frenchText_);
    spanish_ = add(QStringLiteral("Spanish"), spanishText_);
    // Fills the summary from the starting texts; without this the row would stay blank until the
    // first edit.
    OnValueChanged(QString());
}

// Rebuilds the summary from the children in their order and ignores the argument. Empty texts are
// skipped together with their separator: "Milk", "" and "Leche" give "Milk | Leche", and three
// empty texts give an empty row.
void CCustomMultiLanguageParentTextItem::OnValueChanged(const QString&)
{
    QStringList parts;
    for (int i = 0; i < GetChilds()->GetCount(); ++i) {
        const QString value = GetChilds()->GetAt(i)->GetValue();
        if (!value.isEmpty()) {
            parts << value;
        }
    }
    SetValue(parts.join(QStringLiteral(" | ")));
}

// Does nothing while the child does not exist, and the identifier is not remembered for later, so
// call it after OnAddChildItem. The other setters of this class behave the same way.
void CCustomMultiLanguageParentTextItem::SetEnglishItemID(int id)
{
    if (english_ != nullptr) {
        english_->SetID(id);
    }
}

void CCustomMultiLanguageParentTextItem::SetFrenchItemID(int id)
{
    if (french_ != nullptr) {
        french_->SetID(id);
    }
}

void CCustomMultiLanguageParentTextItem::SetSpanishItemID(int id)
{
    if (spanish_ != nullptr) {
        spanish_->SetID(id);
    }
}

void CCustomMultiLanguageParentTextItem::SetEnglishItemDescription(const QString& text)
{
    if (english_ != nullptr) {
        english_->SetDescription(text);
    }
}

void CCustomMultiLanguageParentTextItem::SetFrenchItemDescription(const QString& text)
{
    if (french_ != nullptr) {
        french_->SetDescription(text);
    }
}

void CCustomMultiLanguageParentTextItem::SetSpanishItemDescription(const QString& text)
{
    if (spanish_ != nullptr) {
        spanish_->SetDescription(text);
    }
}

CCustomBlendItemParentTextItem::CCustomBlendItemParentTextItem(const QString& caption)
    : CXTPPropertyGridItem(caption)
{
    SetFlags(0);
}

// The argument is taken as the blend's name, not as a new value for the row; the shown text is
// computed from the children.
void CCustomBlendItemParentTextItem::OnValueChanged(const QString& value)
{
    UpdateSummary(value);
}

// Joins the display names and the description, found by identifier among the children. For a blend
// named "*Omega" with the description "Rich" and no display name the row shows "Omega | Rich";
// with the display name "Fish oil" it shows "Fish oil | Rich". Without a description the name is
// not used, so a blend with neither text gets an empty summary.
void CCustomBlendItemParentTextItem::UpdateSummary(const QString& name)
{
    const QString separator = QStringLiteral(" | ");
    QString summary;
    for (int i = 0; i < GetChilds()->GetCount(); ++i) {
        const CXTPPropertyGridItem* child = GetChilds()->GetAt(i);
        const int id = child->GetID();
        if (id != kDisplayNameId && id != kSecondDisplayNameId && id != kDescriptionId) {
            continue;
        }
        const QString value = child->GetValue();
        // The placeholder "<NONE>", in any letter case, counts as no text, so it neither shows up
        // nor keeps the name from standing in.
        if (value.isEmpty() || value.compare(QStringLiteral("<NONE>"), Qt::CaseInsensitive) == 0) {
            continue;
        }
        // An empty summary at this point means that no display name came before. This relies on
        // the children's order: a description placed ahead of the display names would bring in the
        // name as well. One leading asterisk is dropped from it.
        if (id == kDescriptionId && summary.isEmpty()) {
            summary += (name.startsWith(QLatin1Char('*')) ? name.mid(1) : name) + separator;
        }
        summary += value + separator;
    }
    // Each part was added with a separator behind it, so the last one is surplus.
    if (summary.endsWith(separator)) {
        summary.chop(separator.size());
    }
    SetValue(summary);
}

// ---------------------------------------------------------------- language order

CCustomLangaugeItemEnum::CCustomLangaugeItemEnum(const QString& caption, std::intptr_t language,
                                                 CCustomLanguageOrderEnumItem* owner)
    : CCustomPropertyGridItemEnum(caption, language), m_owner(owner)
{
}

// Bypasses the bound-integer step of the base class: the text is stored and the owner is told
// which position changed, so that it can adjust the other row.
void CCustomLangaugeItemEnum::OnValueChanged(const QString& value)
{
    SetValue(value);
    if (m_owner != nullptr) {
        m_owner->OnLanguageChanged(m_position);
    }
}

CCustomLanguageOrderEnumItem::CCustomLanguageOrderEnumItem(const QString& caption,
                                                           const CLabelOptionStore* label, int country)
    : CXTPPropertyGridItem(caption), m_label(label), m_country(country)
{
    // Fixes the two languages this row can offer. A country code other than the two named cases
    // falls to the default pair.
    switch (country) {
    case ulvo::kCountryCanada:
        m_first = 1;
        m_second = 2;
        break;
    case ulvo::kCountryMexico:
        m_first = 3;
        m_second = 1;
        break;
    default: // the United States
        m_first = 1;
        m_second = 3;
        break;
    }
    SetFlags(0);
}

CCustomLangaugeItemEnum* CCustomLanguageOrderEnumItem::AddLanguageChild(const QString& caption, int position)
{
    const int language = m_label != nullptr ? m_label->GetLanguage(position, m_country) : m_first;
    auto* child = new CCustomLangaugeItemEnum(caption, language, this);
    AddChildItem(child);
    child->SetFlags(toolkit::kGridItemHasComboButton);
    // The position tells the owner which side changed. It starts at 0, a value for which the owner
    // moves neither side, so it has to be set before the user can pick anything.
    child->SetLanguagePosition(position);
    // Both children offer the same two choices, with the language code as the data; they are added
    // before SetEnum selects the current one by that code.
    child->GetConstraints()->AddConstraint(QString::fromStdString(GetLanguageName(m_first)), m_first);
    child->GetConstraints()->AddConstraint(QString::fromStdString(GetLanguageName(m_second)), m_second);
    child->SetEnum(language);
    return child;
}

void CCustomLanguageOrderEnumItem::OnAddChildItem()
{
    // Keeps a repeated call from adding a second pair of children.
    if (m_primary != nullptr) {
        return;
    }
    m_primary = AddLanguageChild(QStringLiteral("Primary"), 1);
    m_secondary = AddLanguageChild(QStringLiteral("Secondary"), 2);
    Expand();
}

void CCustomLanguageOrderEnumItem::OnLanguageChanged(int position)
{
    // Remembered in a field because OnValueChanged has no parameter for the position; it stays set
    // until the next change.
    m_changed = position;
    OnValueChanged(QString());
}

void CCustomLanguageOrderEnumItem::OnValueChanged(const QString&)
{
    // Until both children exist there is no partner to adjust, for instance while the first one is
    // being added.
    if (m_primary == nullptr || m_secondary == nullptr) {
        return;
    }
    // The side the user changed stands and the other takes the remaining language. With the pair 1
    // and 2, moving the primary from 1 to 2 sets the secondary to 1. Before a first change
    // m_changed is 0 and neither side moves.
    if (m_changed == 1) {
        m_secondary->SetEnum(m_primary->GetEnum() == m_first ? m_second : m_first);
    } else if (m_changed == 2) {
        m_primary->SetEnum(m_secondary->GetEnum() == m_first ? m_second : m_first);
    }
}

// Like the other setters here, it is without effect until OnAddChildItem has created the children.
void CCustomLanguageOrderEnumItem::SetPrimaryItemID(int id)
{
    if (m_primary != nullptr) {
        m_primary->SetID(id);
    }
}

void CCustomLanguageOrderEnumItem::SetSecondaryItemID(int id)
{
    if (m_secondary != nullptr) {
        m_secondary->SetID(id);
    }
}

void CCustomLanguageOrderEnumItem::SetPrimaryItemDescription(const QString& text)
{
    if (m_primary != nullptr) {
        m_primary->SetDescription(text);
    }
}

void CCustomLanguageOrderEnumItem::SetSecondaryItemDescription(const QString& text)
{
    if (m_secondary != nullptr) {
        m_secondary->SetDescription(text);
    }
}

// ---------------------------------------------------------------- expand and collapse

QString GetExpandCollapseCaption(bool expand)
{
    return expand ? QStringLiteral("Expand All Items") : QStringLiteral("Collapse All Items");
}

// The recursive calls' answers are dropped, so the result counts the top level alone: two items
// with three children each give 2, not 8. A null collection gives 0.
int ExpandCollapseAllItems(CXTPPropertyGridItems* items, bool expand)
{
    if (items == nullptr) {
        return 0;
    }
    for (int i = 0; i < items->GetCount(); ++i) {
        CXTPPropertyGridItem* item = items->GetAt(i);
        expand ? item->Expand() : item->Collapse();
        if (item->HasChilds()) {
            ExpandCollapseAllItems(item->GetChilds(), expand);
        }
    }
    return items->GetCount();
}

// ---------------------------------------------------------------- label-option factories

CCustomPropertyGridItemEnum* CreateDisplayOptionEnumItem(int value, int optionKey, const std::string& caption)
{
    const CAllDisplayRules& rules = GetAllDisplayRules();
    const int dataType = rules.GetOptionDataType(optionKey);
    // The type is tested before the option is looked up; a key of another type, or one without a
    // display option, gives null, which callers have to expect.
    if (dataType != 1 && dataType != 2) {
        return nullptr;
    }
    const CLabelDisplayOption* option = rules.FindDisplayOption(optionKey);
    if (option == nullptr) {
        return nullptr;
    }
    const std::string text = caption.empty() ? option->GetDescription() : caption;
    // From here on nothing returns null. The new row belongs to no grid yet, so the caller has to
    // add it or delete it.
    auto* item = new CCustomPropertyGridItemEnum(QString::fromStdString(text), value);
    item->SetID(optionKey);
    item->SetFlags(toolkit::kGridItemHasComboButton);
    CXTPPropertyGridItemConstraints* constraints = item->GetConstraints();
    for (int i = 0; i < option->GetEnumCount(); ++i) {
        const CLabelDisplayEnum* choice = option->GetEnumAt(i);
        constraints->AddConstraint(QString::fromStdString(choice->GetEnumDescription()),
                                   choice->GetEnumKey());
        // The tooltip spells out the current choice, wrapped at 80. A value that matches none of
        // the keys leaves the row without one.
        if (choice->GetEnumKey() == value) {
            item->SetTooltip(QString::fromStdString(WrapText(choice->GetEnumDescription(), 80)));
        }
    }
    // Selected once the list is filled, because the value is the key of one of those choices.
    item->SetEnum(value);
    item->SetDescription(QString::fromStdString(option->GetExtendedDescription()));
    return item;
}

CCustomItemEditTextItem* CreateDisplayOptionTextItem(const std::string& value, int optionKey,
                                                     const std::string& caption)
{
    const CAllDisplayRules& rules = GetAllDisplayRules();
    if (rules.GetOptionDataType(optionKey) != 6) {
        return nullptr;
    }
    const CLabelDisplayOption* option = rules.FindDisplayOption(optionKey);
    if (option == nullptr) {
        return nullptr;
    }
    const std::string text = caption.empty() ? option->GetDescription() : caption;
    auto* item = new CCustomItemEditTextItem(QString::fromStdString(text), QString::fromStdString(value));
    // The option key becomes the row's identifier, so a key equal to kPageHandledId would send the
    // "..." button to the toolkit's handler instead of the text dialog.
    item->SetID(optionKey);
    item->SetDescription(QString::fromStdString(option->GetExtendedDescription()));
    return item;
}

CCustomPropertyGridItemEnum* CreateLabelOptionEnumItem(const CLabelOptionStore& label, int optionKey,
                                                       const std::string& caption)
{
    // The data type decides which getter of the label is asked, since enumerated and rounding
    // options are read separately. The factory called then tests the type once more.
    switch (GetAllDisplayRules().GetOptionDataType(optionKey)) {
    case 1:
        return CreateDisplayOptionEnumItem(label.GetEnumerationOption(optionKey), optionKey, caption);
    case 2:
        return CreateDisplayOptionEnumItem(label.GetRoundingOption(optionKey), optionKey, caption);
    default:
        return nullptr;
    }
}

CCustomItemEditTextItem* CreateLabelOptionTextItem(const CLabelOptionStore& label, int optionKey,
                                                   const std::string& caption)
{
    // The text is read before the type is known; for a key that is not a text option the factory
    // drops it and answers null.
    return CreateDisplayOptionTextItem(label.GetStringOption(optionKey), optionKey, caption);
}
