/*
 * Implements special rows for a preferences grid: report check boxes, TRUE/FALSE rows that own
 * dependent child rows, bounded numbers, and buttons that run an action. Parent rows read
 * CPreferences when they are built and write it back in SaveToPreferences, finding their children
 * by control id. CCustomItemBase carries the shared flow: create the children once, lock them
 * while the flag is FALSE, and let each subclass supply its children and its save. The restore and
 * apply buttons reach the connection and the user's settings through the callbacks of one shared
 * CPreferenceGridHost, which have to be filled in before a click can do anything beyond asking.
 */
#include "settingsui/PreferenceGridItems.h"

#include "foundation/persist/ReferenceDeletes.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/text/DelimitedStringList.h"
#include "foundation/text/DisplayText.h"
#include "foundation/text/NumberText.h"
#include "foundation/types/KeyNameList.h"
#include "labelpage/LabelPageLayout.h"
#include "platform/mfc/MessageBox.h"
#include "refdata/lookups/StartupTables.h"
#include "settings/Preferences.h"

#include <QPainter>
#include <QPalette>
#include <QPolygon>
#include <QTreeView>

// One instance for the whole program, created on first use. It is returned by reference so that
// the owner of the grid can set the callbacks the button handlers call; those handlers test a
// callback before using it.
CPreferenceGridHost& GetPreferenceGridHost()
{
    static CPreferenceGridHost host;
    return host;
}

// ---------------------------------------------------------------- layout object rows

void SetLayoutObjectItemDescription(CXTPPropertyGridItem* item, const CLabelPageLayout* layout, int textKey)
{
    // Fills the help text of a row with the object's type name in lower case. For an object named
    // "Title", a text "Width of the %s, 100%% wide" becomes "Width of the title, 100% wide". A
    // null layout puts nothing in place of the field.
    if (item == nullptr) {
        return;
    }
    const std::string format = vdk::GetApplicationTexts().FindOrAdd(textKey)->GetName();
    const QString name =
        layout == nullptr ? QString() : QString::fromStdString(layout->GetObjectTypeName()).toLower();
    // The stored text is a format with at most one text field; it is filled
    // here rather than handed to printf, so a stray field in the data cannot
    // read what is not there.
    const QString text = QString::fromStdString(format);
    QString description;
    bool filled = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('%') && i + 1 < text.size()) {
            if (text[i + 1] == QLatin1Char('%')) {
                description += QLatin1Char('%');
                ++i;
                continue;
            }
            // Only the first %s is replaced. A second one, or a percent sign before some other
            // character, falls through and is copied literally.
            if (text[i + 1] == QLatin1Char('s') && !filled) {
                description += name;
                filled = true;
                ++i;
                continue;
            }
        }
        description += text[i];
    }
    item->SetDescription(description);
}

// The index in this array is the enum value of the list rows and the index exchanged with the
// position functions of CPreferences. Reordering the texts would make a stored position appear
// under another name.
const char* const kPrintPositionTexts[6] = {"Bottom Center", "Bottom Left", "Bottom Right",
                                            "Top Center",    "Top Left",    "Top Right"};

namespace {

// Help text keys and control ids of the children.
constexpr int kDatePositionId = 10034, kDatePositionHelp = 10028;
// The ids matter beyond display: CreateChildren assigns them and SaveToPreferences looks the
// children up by them, so both must use the same constant.
constexpr int kPageNumberPositionId = 10036, kPageNumberPositionHelp = 10030;
constexpr int kBitmapWidthId = 10046, kBitmapHeightId = 10047, kBitmapWidthHelp = 10040,
              kBitmapHeightHelp = 10041;
constexpr int kCrystalWidthId = 10056, kCrystalHeightId = 10057, kCrystalWidthHelp = 10102,
              kCrystalHeightHelp = 10103;
constexpr int kHeaderBitmapPathId = 10052, kHeaderBitmapTopId = 10053, kHeaderBitmapLeftId = 10054,
              kHeaderBitmapOverrideId = 10055;
constexpr int kHeaderBitmapPathHelp = 10046, kHeaderBitmapTopHelp = 10047, kHeaderBitmapLeftHelp = 10048,
              kHeaderBitmapOverrideHelp = 10055;
constexpr int kHeaderTextId = 10059, kHeaderTextTopId = 10060, kHeaderTextLeftId = 10061,
              kHeaderTextHeightId = 10062, kHeaderTextWidthId = 10063;
constexpr int kHeaderTextHelp = 10050; // 10050 to 10054 in the order of the ids
// The largest size of an overridden header picture, in inches.
constexpr double kMaximumBitmapInches = 12.0;
// File types of the header picture: bitmap, JPEG, GIF, TIFF, PNG and all files.
constexpr int kHeaderPictureFileTypes = 1985;

// Preferences keep flags as integers. Any value but 0 reads as on, while the save functions below
// write 1 or 0.
bool ToBool(int value)
{
    return value != 0;
}

} // namespace

// ---------------------------------------------------------------- auto-open reports

const std::array<const char*, 9> CPrefsGeneralAutoOpenReportGridItem::kReportNames = {
    "Spreadsheet",
    "Spreadsheet (Label Rounded)",
    "Multi-Column",
    "Single Nutrient",
    "Bar Graph",
    "Calories and Fats Pie Chart",
    "Calories and Fats Bar Graph",
    "Label",
    "MyPlate",
};

CPrefsGeneralAutoOpenReportsChildGridItem::CPrefsGeneralAutoOpenReportsChildGridItem(
    const QString& caption, bool value, CPrefsGeneralAutoOpenReportGridItem* parent, int entry)
    : CXTPPropertyGridItemBool(caption, value), m_parent(parent), m_entry(entry)
{
    // The entry index kept alongside is -1 when the report is not in the list.
    SetCheckBoxStyle(true);
}

void CPrefsGeneralAutoOpenReportsChildGridItem::OnValueChanged(const QString& value)
{
    // The base call comes first so that GetBool already answers the new state when the parent
    // reads it in OnChildChanged.
    CXTPPropertyGridItemBool::OnValueChanged(value);
    if (m_parent != nullptr) {
        m_parent->OnChildChanged(this);
    }
}

CPrefsGeneralAutoOpenReportGridItem::CPrefsGeneralAutoOpenReportGridItem(const QString& caption,
                                                                         const CReportInfoList& list)
    : CXTPPropertyGridItem(caption), m_list(list)
{
    SetFlags(0);
    // The text is put straight into the value member, since nothing has been edited yet and no
    // change needs to be announced.
    value_ = BuildValueText(m_list);
}

void CPrefsGeneralAutoOpenReportGridItem::OnAddChildItem()
{
    // Guards against building the children twice. It relies on the array holding null pointers
    // until the first pass has filled it.
    if (m_children[0] != nullptr) {
        return;
    }
    for (std::size_t i = 0; i < kReportNames.size(); ++i) {
        // Rows follow the fixed order of kReportNames, not the order of the list. The name must
        // match exactly, the first match is taken, and a report missing from the list still gets
        // its row, with the index left at -1.
        int entry = -1;
        for (int j = 0; j < m_list.GetCount(); ++j) {
            if (m_list.GetName(j) == kReportNames[i]) {
                entry = j;
                break;
            }
        }
        auto* child = new CPrefsGeneralAutoOpenReportsChildGridItem(QString::fromLatin1(kReportNames[i]),
                                                                    m_list.GetFlag(entry, 0), this, entry);
        m_children[i] = child;
        AddChildItem(child);
    }
}

// An index outside the array answers null instead of reading past it. So does a valid index before
// OnAddChildItem has created the children.
CPrefsGeneralAutoOpenReportsChildGridItem* CPrefsGeneralAutoOpenReportGridItem::GetChild(int index) const
{
    return index < 0 || index >= static_cast<int>(m_children.size())
               ? nullptr
               : m_children[static_cast<std::size_t>(index)];
}

void CPrefsGeneralAutoOpenReportGridItem::OnChildChanged(CPrefsGeneralAutoOpenReportsChildGridItem* child)
{
    // The report is found through the row's caption, so the caption has to remain identical to the
    // list's name. The flag is updated before the summary is rebuilt, because BuildValueText reads
    // the flags.
    for (int i = 0; i < m_list.GetCount(); ++i) {
        if (QString::fromStdString(m_list.GetName(i)) == child->GetCaption()) {
            m_list.SetFlag(i, 0, child->GetBool());
        }
    }
    OnValueChanged(BuildValueText(m_list));
}

QString CPrefsGeneralAutoOpenReportGridItem::BuildValueText(const CReportInfoList& list)
{
    // Joins the names of the flagged reports. With "Label" and "MyPlate" set, the loop yields
    // "Label | MyPlate | ", and the steps after it remove the closing blank and bar. With no flag
    // set the text stays empty.
    QString text;
    for (int i = 0; i < list.GetCount(); ++i) {
        if (list.GetFlag(i, 0)) {
            text += QString::fromStdString(list.GetName(i)) + QStringLiteral(" | ");
        }
    }
    while (text.endsWith(QLatin1Char(' '))) {
        text.chop(1);
    }
    if (text.endsWith(QLatin1Char('|'))) {
        text.chop(1);
    }
    return text;
}

CReportInfoList CPrefsGeneralAutoOpenReportGridItem::ReadFromPreferences(const CPreferences& preferences)
{
    CReportInfoList list(1);
    if (!list.FromText(preferences.ReportInfoList)) {
        // The settings keep their own text readable; a text that is not is
        // read as far as it goes.
    }
    return list;
}

void CPrefsGeneralAutoOpenReportGridItem::SaveToPreferences(CPreferences& preferences) const
{
    // The list is read again from the stored text and receives nothing but the first flag of each
    // report, so whatever else the text holds is kept. Entries are paired by position, not by
    // name: m_list must hold the same reports in the same order as the stored text.
    CReportInfoList stored = ReadFromPreferences(preferences);
    for (int j = 0; j < stored.GetCount(); ++j) {
        stored.SetEntryValue(j, 0, m_list.GetEntry(j).flags[0]);
    }
    preferences.ReportInfoList = stored.ToText();
}

// ---------------------------------------------------------------- report-section rows

CPreferencesReportsChildGridItem::CPreferencesReportsChildGridItem(const QString& caption, bool value)
    : CXTPPropertyGridItemBool(caption, value), m_value(value)
{
}

void CPreferencesReportsChildGridItem::OnValueChanged(const QString& value)
{
    // The base has to take the new value first; m_value is then a copy of the state after the
    // change.
    CXTPPropertyGridItemBool::OnValueChanged(value);
    m_value = GetBool();
}

void DrawGridButtonArrow(QPainter* painter, const QRect& rect, bool up, bool enabled)
{
    // Enabled arrows take the button text colour, disabled ones the greyed text colour, both from
    // the default palette. The painter's pen and brush are changed and not restored, so a caller
    // that draws on afterwards must set its own.
    const QColor color = QPalette().color(enabled ? QPalette::Active : QPalette::Disabled,
                                          enabled ? QPalette::ButtonText : QPalette::Text);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    const QPoint centre = rect.center();
    // Triangle 8 wide and 4 high, stem 2 by 4: together 8 pixels high.
    const int top = centre.y() - 4;
    // For a centre at (10, 10) top is 6. The up arrow has its tip at y 6, its base at y 10 and the
    // stem below; the down arrow has the stem from y 6, the base at y 10 and the tip at y 14.
    if (up) {
        painter->drawPolygon(QPolygon(
            {QPoint(centre.x(), top), QPoint(centre.x() + 4, top + 4), QPoint(centre.x() - 4, top + 4)}));
        painter->drawRect(QRect(centre.x() - 1, top + 4, 2, 4));
    } else {
        painter->drawRect(QRect(centre.x() - 1, top, 2, 4));
        painter->drawPolygon(QPolygon(
            {QPoint(centre.x() - 4, top + 4), QPoint(centre.x() + 4, top + 4), QPoint(centre.x(), top + 8)}));
    }
}

CPropertyGridUpButton::CPropertyGridUpButton(CXTPPropertyGridItem* item)
    : CXTPPropertyGridInplaceButton(item, kId, QString())
{
}

void CPropertyGridUpButton::Draw(QPainter* painter, const QRect& rect, bool enabled) const
{
    DrawGridButtonArrow(painter, rect, true, enabled);
}

CPropertyGridDownButton::CPropertyGridDownButton(CXTPPropertyGridItem* item)
    : CXTPPropertyGridInplaceButton(item, kId, QString())
{
}

void CPropertyGridDownButton::Draw(QPainter* painter, const QRect& rect, bool enabled) const
{
    DrawGridButtonArrow(painter, rect, false, enabled);
}

// ---------------------------------------------------------------- TRUE/FALSE rows with children

CCustomItemBase::CCustomItemBase(const QString& caption, bool value, CKeyNameList* helpTexts,
                                 CPreferences* preferences)
    : CXTPPropertyGridItemBool(caption, value), m_helpTexts(helpTexts), m_preferences(preferences)
{
    // The children are not created here. A virtual call from a base constructor does not reach the
    // subclass, so CreateChildren has to wait for OnAddChildItem, when the object is complete.
    SetTrueFalseText(QStringLiteral("TRUE"), QStringLiteral("FALSE"));
    // Shown as a check box as the page's other flags are, not as the raw
    // word its value holds.
    SetCheckBoxStyle(true);
}

// The base stores the value before the children are updated, since ApplyChildrenReadOnly asks
// GetBool for the current state.
void CCustomItemBase::SetValue(const QString& value)
{
    CXTPPropertyGridItemBool::SetValue(value);
    ApplyChildrenReadOnly();
}

// Children are editable while the flag is TRUE and locked while it is FALSE. Their values are left
// alone, so switching off and on again loses nothing. The loop covers direct children, not the
// children of those.
void CCustomItemBase::ApplyChildrenReadOnly()
{
    for (int i = 0; i < GetChilds()->GetCount(); ++i) {
        GetChilds()->GetAt(i)->SetReadOnly(!GetBool());
    }
}

void CCustomItemBase::OnAddChildItem()
{
    // A second call must not add the children again. The lock is applied after they exist, as
    // setting it earlier would find nothing to lock.
    if (HasChilds()) {
        return;
    }
    CreateChildren();
    ApplyChildrenReadOnly();
    Expand();
}

// The id is set even without help texts, because the save functions depend on it; a null list
// merely leaves the description out.
void CCustomItemBase::SetChildIdAndHelp(CXTPPropertyGridItem* child, int id, int helpKey)
{
    child->SetID(id);
    if (m_helpTexts != nullptr) {
        child->SetDescription(QString::fromStdString(m_helpTexts->FindOrAdd(helpKey)->GetName()));
    }
}

CXTPCustomItemDouble* CCustomItemBase::AddDoubleChild(const QString& caption, double value, int id,
                                                      int helpKey, double maximum)
{
    // A stored value of -1 or less is shown as 0.00, whereas -0.5 would pass through as it is. The
    // maximum is set before the row joins the grid.
    auto* child = new CXTPCustomItemDouble(caption, value <= -1.0 ? 0.0 : value, QStringLiteral("%0.2f"));
    child->SetMaximum(maximum);
    AddChildItem(child);
    SetChildIdAndHelp(child, id, helpKey);
    return child;
}

// The index is both the row's initial value and the enum value of the matching text, so 4 selects
// "Top Left". SaveToPreferences reads the same index back through GetEnum.
CCustomPropertyGridItemEnum* CCustomItemBase::AddPositionChild(const QString& caption, int index, int id,
                                                               int helpKey)
{
    auto* child = new CCustomPropertyGridItemEnum(caption, index);
    child->SetFlags(toolkit::kGridItemHasComboButton);
    for (int i = 0; i < 6; ++i) {
        child->GetConstraints()->AddConstraint(QString::fromLatin1(kPrintPositionTexts[i]), i);
    }
    child->SetEnum(index);
    AddChildItem(child);
    SetChildIdAndHelp(child, id, helpKey);
    return child;
}

// Answers 0.0 when the child is missing or is no double row. Saving before OnAddChildItem has run
// would therefore store zeros, so the children must exist by then.
double CCustomItemBase::ChildDouble(int id) const
{
    const auto* item = dynamic_cast<const CXTPPropertyGridItemDouble*>(GetChilds()->FindItem(id));
    return item == nullptr ? 0.0 : item->GetDouble();
}

// A missing child gives an empty text, which a save would write over the stored one; the children
// must exist here as well.
QString CCustomItemBase::ChildValue(int id) const
{
    const CXTPPropertyGridItem* item = GetChilds()->FindItem(id);
    return item == nullptr ? QString() : item->GetValue();
}

// The flag is read from preferences while the base is being initialised, so the pointer must not
// be null, although helpTexts may be. The same holds for the sibling classes that read their own
// flag this way.
CCustomItemPrintDate::CCustomItemPrintDate(const QString& caption, CKeyNameList* helpTexts,
                                           CPreferences* preferences)
    : CCustomItemBase(caption, ToBool(preferences->PrintDate), helpTexts, preferences)
{
}

// CPreferences stores the position in its own form; the conversion to a list index here is undone
// by SetDatePositionFromIndex on saving.
void CCustomItemPrintDate::CreateChildren()
{
    AddPositionChild(QStringLiteral("Date Position"),
                     CPreferences::DatePositionToIndex(m_preferences->DatePos), kDatePositionId,
                     kDatePositionHelp);
}

void CCustomItemPrintDate::SaveToPreferences()
{
    m_preferences->PrintDate = GetBool() ? 1 : 0;
    const auto* position =
        dynamic_cast<const CXTPPropertyGridItemEnum*>(GetChilds()->FindItem(kDatePositionId));
    // The position is stored only while printing the date is on. Switching it off keeps the
    // previous position in the preferences, ready for when it is switched on again.
    if (GetBool() && position != nullptr) {
        m_preferences->SetDatePositionFromIndex(static_cast<int>(position->GetEnum()));
    }
}

CCustomItemPrintPageNumbers::CCustomItemPrintPageNumbers(const QString& caption, CKeyNameList* helpTexts,
                                                         CPreferences* preferences)
    : CCustomItemBase(caption, ToBool(preferences->PrintPageNumbers), helpTexts, preferences)
{
}

void CCustomItemPrintPageNumbers::CreateChildren()
{
    AddPositionChild(QStringLiteral("Page Number Position"),
                     CPreferences::PageNumbersPositionToIndex(m_preferences->PageNumbersPos),
                     kPageNumberPositionId, kPageNumberPositionHelp);
}

void CCustomItemPrintPageNumbers::SaveToPreferences()
{
    m_preferences->PrintPageNumbers = GetBool() ? 1 : 0;
    const auto* position =
        dynamic_cast<const CXTPPropertyGridItemEnum*>(GetChilds()->FindItem(kPageNumberPositionId));
    // As with the date, a position chosen earlier survives saving with page numbers switched off.
    if (GetBool() && position != nullptr) {
        m_preferences->SetPageNumbersPositionFromIndex(static_cast<int>(position->GetEnum()));
    }
}

CCustomItemOverrideBitmapSize::CCustomItemOverrideBitmapSize(const QString& caption, CKeyNameList* helpTexts,
                                                             CPreferences* preferences)
    : CCustomItemBase(caption, ToBool(preferences->OverrideHeaderBitmapSize), helpTexts, preferences)
{
}

// Lets a subclass pass in a flag from another preference field; the first constructor is tied to
// OverrideHeaderBitmapSize. CCustomItemCrystalOverrideBitmapSize depends on it.
CCustomItemOverrideBitmapSize::CCustomItemOverrideBitmapSize(const QString& caption, bool value,
                                                             CKeyNameList* helpTexts,
                                                             CPreferences* preferences)
    : CCustomItemBase(caption, value, helpTexts, preferences)
{
}

void CCustomItemOverrideBitmapSize::CreateChildren()
{
    AddDoubleChild(QStringLiteral("Width (inches)"), m_preferences->OverrideHeaderBitmapInchWidth,
                   kBitmapWidthId, kBitmapWidthHelp, kMaximumBitmapInches);
    AddDoubleChild(QStringLiteral("Height (inches)"), m_preferences->OverrideHeaderBitmapInchHeight,
                   kBitmapHeightId, kBitmapHeightHelp, kMaximumBitmapInches);
}

void CCustomItemOverrideBitmapSize::OnAddChildItem()
{
    // The base opens the row once the children are built, so it is closed again here. It starts
    // collapsed even if the flag is TRUE, and later changes of the value open or close it.
    CCustomItemBase::OnAddChildItem();
    Collapse();
}

void CCustomItemOverrideBitmapSize::SetValue(const QString& value)
{
    // The base must run first, as it stores the value that GetBool tests and sets the lock on the
    // children. The row then opens when its sizes can be edited and closes when they cannot.
    CCustomItemBase::SetValue(value);
    if (GetBool()) {
        Expand();
    } else {
        Collapse();
    }
}

void CCustomItemOverrideBitmapSize::SaveToPreferences()
{
    // Unlike the position rows, the width and height are written even when the override is off, so
    // sizes entered earlier are kept.
    m_preferences->OverrideHeaderBitmapSize = GetBool() ? 1 : 0;
    m_preferences->OverrideHeaderBitmapInchWidth = ChildDouble(kBitmapWidthId);
    m_preferences->OverrideHeaderBitmapInchHeight = ChildDouble(kBitmapHeightId);
}

CCustomItemCrystalOverrideBitmapSize::CCustomItemCrystalOverrideBitmapSize(const QString& caption,
                                                                           CKeyNameList* helpTexts,
                                                                           CPreferences* preferences)
    : CCustomItemOverrideBitmapSize(caption, ToBool(preferences->AdditionalRptsOverrideHeaderBitmapSize),
                                    helpTexts, preferences)
{
}

// Supplies its own children, with separate ids and the AdditionalRpts fields, and so needs its own
// SaveToPreferences: the inherited one would look for ids that do not exist under this row. The
// expanding and locking are inherited unchanged.
void CCustomItemCrystalOverrideBitmapSize::CreateChildren()
{
    AddDoubleChild(QStringLiteral("Width (inches)"),
                   m_preferences->AdditionalRptsOverrideHeaderBitmapInchWidth, kCrystalWidthId,
                   kCrystalWidthHelp, kMaximumBitmapInches);
    AddDoubleChild(QStringLiteral("Height (inches)"),
                   m_preferences->AdditionalRptsOverrideHeaderBitmapInchHeight, kCrystalHeightId,
                   kCrystalHeightHelp, kMaximumBitmapInches);
}

void CCustomItemCrystalOverrideBitmapSize::SaveToPreferences()
{
    m_preferences->AdditionalRptsOverrideHeaderBitmapSize = GetBool() ? 1 : 0;
    m_preferences->AdditionalRptsOverrideHeaderBitmapInchWidth = ChildDouble(kCrystalWidthId);
    m_preferences->AdditionalRptsOverrideHeaderBitmapInchHeight = ChildDouble(kCrystalHeightId);
}

CCustomItemShowHeaderBitmap::CCustomItemShowHeaderBitmap(const QString& caption, CKeyNameList* helpTexts,
                                                         CPreferences* preferences)
    : CCustomItemBase(caption, ToBool(preferences->AdditionalRptsHdrShowBitmap), helpTexts, preferences)
{
}

void CCustomItemShowHeaderBitmap::CreateChildren()
{
    auto* path = new CCustomItemFileItem(QStringLiteral("File Path"),
                                         QString::fromStdString(m_preferences->AdditionalRptsHdrBmpFilepath),
                                         QString::fromStdString(GetFileFilter(kHeaderPictureFileTypes, 1)));
    // The file row is attached before it receives its id and help text, the same order the
    // AddDoubleChild helper follows.
    AddChildItem(path);
    SetChildIdAndHelp(path, kHeaderBitmapPathId, kHeaderBitmapPathHelp);
    AddDoubleChild(QStringLiteral("Top (inches)"), m_preferences->AdditionalRptsHdrBitmapInchTop,
                   kHeaderBitmapTopId, kHeaderBitmapTopHelp);
    AddDoubleChild(QStringLiteral("Left (inches)"), m_preferences->AdditionalRptsHdrBitmapInchLeft,
                   kHeaderBitmapLeftId, kHeaderBitmapLeftHelp);
    // This child is itself a TRUE/FALSE row with children of its own. The pointer is kept so that
    // saving can be delegated to it.
    m_override = new CCustomItemCrystalOverrideBitmapSize(QStringLiteral("Override Bitmap Size"), m_helpTexts,
                                                          m_preferences);
    AddChildItem(m_override);
    SetChildIdAndHelp(m_override, kHeaderBitmapOverrideId, kHeaderBitmapOverrideHelp);
}

void CCustomItemShowHeaderBitmap::SaveToPreferences()
{
    m_preferences->AdditionalRptsHdrShowBitmap = GetBool() ? 1 : 0;
    m_preferences->AdditionalRptsHdrBmpFilepath = ChildValue(kHeaderBitmapPathId).toStdString();
    m_preferences->AdditionalRptsHdrBitmapInchTop = ChildDouble(kHeaderBitmapTopId);
    m_preferences->AdditionalRptsHdrBitmapInchLeft = ChildDouble(kHeaderBitmapLeftId);
    // The nested row knows its own fields and ids, so it saves itself. If CreateChildren has not
    // run there is no such row and its fields stay as they are.
    if (m_override != nullptr) {
        m_override->SaveToPreferences();
    }
}

CCustomItemShowHeaderText::CCustomItemShowHeaderText(const QString& caption, CKeyNameList* helpTexts,
                                                     CPreferences* preferences)
    : CCustomItemBase(caption, ToBool(preferences->AdditionalRptsHdrShowText), helpTexts, preferences)
{
}

void CCustomItemShowHeaderText::CreateChildren()
{
    auto* text = new CCustomItemEditTextItem(QStringLiteral("Text"),
                                             QString::fromStdString(m_preferences->AdditionalRptsHdrText));
    AddChildItem(text);
    // The help keys count up from 10050: text, top, left, height, width take 10050 to 10054.
    // Height comes before width here, so swapping these two rows means swapping their offsets as
    // well.
    SetChildIdAndHelp(text, kHeaderTextId, kHeaderTextHelp);
    AddDoubleChild(QStringLiteral("Top (inches)"), m_preferences->AdditionalRptsHdrTextInchTop,
                   kHeaderTextTopId, kHeaderTextHelp + 1);
    AddDoubleChild(QStringLiteral("Left (inches)"), m_preferences->AdditionalRptsHdrTextInchLeft,
                   kHeaderTextLeftId, kHeaderTextHelp + 2);
    AddDoubleChild(QStringLiteral("Height (inches)"), m_preferences->AdditionalRptsHdrTextInchHeight,
                   kHeaderTextHeightId, kHeaderTextHelp + 3);
    AddDoubleChild(QStringLiteral("Width (inches)"), m_preferences->AdditionalRptsHdrTextInchWidth,
                   kHeaderTextWidthId, kHeaderTextHelp + 4);
}

void CCustomItemShowHeaderText::SaveToPreferences()
{
    // The text and the four measures are saved regardless of the flag, so hiding the header text
    // does not discard it.
    m_preferences->AdditionalRptsHdrShowText = GetBool() ? 1 : 0;
    m_preferences->AdditionalRptsHdrText = ChildValue(kHeaderTextId).toStdString();
    m_preferences->AdditionalRptsHdrTextInchTop = ChildDouble(kHeaderTextTopId);
    m_preferences->AdditionalRptsHdrTextInchLeft = ChildDouble(kHeaderTextLeftId);
    m_preferences->AdditionalRptsHdrTextInchHeight = ChildDouble(kHeaderTextHeightId);
    m_preferences->AdditionalRptsHdrTextInchWidth = ChildDouble(kHeaderTextWidthId);
}

// ---------------------------------------------------------------- a bounded number as text

CCustomItemStringDouble::CCustomItemStringDouble(const QString& caption, const QString& value)
    : CXTPPropertyGridItem(caption, value)
{
}

bool CCustomItemStringDouble::OnAfterEdit(QString& value)
{
    // An empty field is accepted without a range check, which lets the user clear the value.
    if (value.isEmpty()) {
        return CXTPPropertyGridItem::OnAfterEdit(value);
    }
    double number = 0.0;
    const std::string text = value.toStdString();
    // The whole text has to be a number and both limits are included. With limits of 1 and 5, "5"
    // is accepted, while "5.1" and "5x" are refused.
    if (ParseStrictNumber(text.c_str(), number) && m_minimum <= number && number <= m_maximum) {
        return CXTPPropertyGridItem::OnAfterEdit(value);
    }
    return false; // the edit stays open with the focus and the old value
}

QString CCustomItemStringDouble::GetRefusalText(const QString&) const
{
    // Uses the same two limits as OnAfterEdit, so the message matches the rule that refused the
    // input.
    return QStringLiteral("Enter a number from %1 to %2.").arg(m_minimum).arg(m_maximum);
}

// ---------------------------------------------------------------- button rows

CCustomItemGridButton::CCustomItemGridButton(const QString& caption, const QString& setCaption,
                                             const QString& notSetCaption, bool flag)
    : CCustomItemButton(caption, false, flag), m_setCaption(setCaption), m_notSetCaption(notSetCaption)
{
}

// The caption depends on the flag, so it is chosen each time the button is shown, before the
// button is placed over the row's value area.
void CCustomItemGridButton::ShowButton()
{
    SetButtonText(GetCheck() ? m_setCaption : m_notSetCaption);
    PlaceButton(GetValueRect());
}

// The three rows from here on differ only in the button they create; the action itself sits in
// that button's OnClicked.
CInplaceButton* CCustomItemGridRestoreWarningButton::CreateButtonWindow(QWidget* parent)
{
    return new CInplaceResetDialogButton(parent);
}

CInplaceButton* CCustomItemGridRestorePrefsButton::CreateButtonWindow(QWidget* parent)
{
    return new CInplaceRestorePrefsButton(parent);
}

CInplaceButton* CCustomItemGridApplyLabelPrefs::CreateButtonWindow(QWidget* parent)
{
    return new CInplaceApplyPrefsButton(parent);
}

void CInplaceResetDialogButton::OnClicked()
{
    // Clicking a checkable button leaves it pressed. It is released before the question so that it
    // is up again whichever way the user answers; the other two handlers do the same.
    setChecked(false);
    if (mfc::AfxMessageBox(
            "One or more program warning dialogs is currently not being shown.\n\nClick OK to show "
            "all warning messages in the future, or Cancel to leave the current settings alone.",
            mfc::MB_OKCANCEL, window()) != mfc::IDOK) {
        return;
    }
    // The list holds the messages the user chose not to see again, so emptying it brings back all
    // of them at once.
    GetApplicationServices().GetStoppedMessages().clear();
    mfc::AfxMessageBox("All warning dialogs will now be shown.", mfc::MB_OK, window());
}

void CInplaceRestorePrefsButton::OnClicked()
{
    setChecked(false);
    if (mfc::AfxMessageBox(
            "This will restore the Preferences for the entire application to their default states "
            "and then close the Preferences Dialog.\n\nProceed with the restore?",
            mfc::MB_YESNO, window()) != mfc::IDYES) {
        return;
    }
    const CPreferenceGridHost& host = GetPreferenceGridHost();
    _ConnectionPtr connection;
    long ownerId = 0;
    CPreferences* preferences = host.preferences ? host.preferences() : nullptr;
    // The tests run from left to right, so an unset openConnection is not called. Without a
    // connection or preferences the click ends here and nothing has been changed.
    if (!host.openConnection || !host.openConnection(connection, ownerId) || preferences == nullptr) {
        return;
    }
    std::string error;
    // DeleteUserSettings reports success as 1. On failure the handler leaves before the settings
    // in memory are reset, so they do not drift from the rows still stored.
    if (preferences->DeleteUserSettings(connection, ownerId, error) != 1) {
        GetApplicationServices().ReportError("restore the preferences", error, std::string(), 1);
        return;
    }
    // No rows left: every setting reads its default.
    preferences->ResetUserSettings();
    if (preferences->LoadUserSettings(connection, ownerId, error) != 1) {
        GetApplicationServices().ReportError("restore the preferences", error, std::string(), 1);
    }
    // The rest of the program is brought in line once the settings have been replaced, so the main
    // window and the documents are refreshed with the new values. Callbacks that are not set are
    // skipped.
    if (host.restoreMainWindowPlacement) {
        host.restoreMainWindowPlacement();
    }
    if (host.updateAllDocuments) {
        host.updateAllDocuments();
    }
    mfc::AfxMessageBox("The program settings have been reset to their original configuration.",
                       mfc::MB_OK | mfc::MB_ICONINFORMATION, window());
    // Closing the sheet comes last: the message box above still needs this button's window as its
    // parent, and nothing after this call touches the button.
    if (host.closeSheetCancelled) {
        host.closeSheetCancelled();
    }
}

namespace {

// The rectangle text: top, left, width and height separated by ",".
void ReadRectangle(const std::string& text, CPersist::LabelObjectLayout& layout)
{
    // "0.5,1,3.25,2" sets top 0.5, left 1, width 3.25 and height 2. With fewer than four fields
    // the remaining members keep the values they came with, and extra fields are ignored.
    CDelimitedStringList fields;
    fields.Split(text, ",");
    double* values[] = {&layout.top, &layout.left, &layout.width, &layout.height};
    for (int i = 0; i < 4 && i < fields.GetCount(); ++i) {
        double value = 0.0;
        // A field that is no number reads 0.
        *values[i] = ParseNumber(fields.GetAt(i), value) ? value : 0.0;
    }
}

// The layout text: type, hide object, hide frame, auto-size height, ...
void ReadLayout(const std::string& text, CPersist::LabelObjectLayout& layout)
{
    // Any text other than "0" counts as hidden. In "4,0,1" the object is shown and its frame
    // hidden. The first field, the type, is not read because the caller has already taken it from
    // the key of the map; a short text leaves the flags as they were.
    CDelimitedStringList fields;
    fields.Split(text, ",");
    if (fields.GetCount() > 1) {
        layout.hidden = fields.GetAt(1) != "0";
    }
    if (fields.GetCount() > 2) {
        layout.frameHidden = fields.GetAt(2) != "0";
    }
}

} // namespace

void CInplaceApplyPrefsButton::OnClicked()
{
    setChecked(false);
    if (mfc::MessageBox(window(), "Would you like to apply all label settings to all existing Labels?",
                        "Apply all Settings", mfc::MB_YESNO) != mfc::IDYES) {
        return;
    }
    const CPreferenceGridHost& host = GetPreferenceGridHost();
    _ConnectionPtr connection;
    long ownerId = 0;
    CPreferences* preferences = host.preferences ? host.preferences() : nullptr;
    if (!host.openConnection || !host.openConnection(connection, ownerId) || preferences == nullptr) {
        return;
    }
    // Every object type or none: a failure half-way must not leave the labels
    // with some types new and the others old.
    std::string error;
    // begun tells the code after the try whether a transaction is open. If BeginTrans itself
    // throws, it is still false and no rollback is attempted.
    bool begun = false;
    bool failed = false;
    try {
        connection->BeginTrans();
        begun = true;
        for (const auto& [type, texts] : preferences->GetDefaultLabelLayout()) {
            CPersist::LabelObjectLayout layout;
            layout.objectType = type;
            ReadRectangle(texts.Size, layout);
            ReadLayout(texts.Layout, layout);
            layout.font = texts.Font;
            // Success is 0 here, unlike the 1 of the settings functions above. The first failing
            // type ends the loop, and the rollback then undoes the types already written.
            if (CPersist::UpdateLabelPageLayouts(connection, layout, error) != 0) {
                failed = true;
                break;
            }
        }
        if (!failed) {
            // Cleared before the commit, so if CommitTrans throws, the handler goes directly to
            // the error report and does not call RollbackTrans.
            begun = false;
            connection->CommitTrans();
            return;
        }
    } catch (const ado::ComError& failure) {
        // Appended rather than assigned, so a text that UpdateLabelPageLayouts has already put
        // into error is not lost.
        error += failure.what();
    }
    if (begun) {
        try {
            connection->RollbackTrans();
        } catch (const ado::ComError&) {
            // The failure that brought us here is the one reported.
        }
    }
    // Reached after a failure only, since a successful commit returns above. The rollback is done
    // first, so the open transaction does not wait while the error is being reported.
    GetApplicationServices().ReportError("apply the label settings", error, std::string(), 1);
}
