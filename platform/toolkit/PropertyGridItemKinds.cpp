/*
 * Specialises the basic row for categories, booleans, enumerations, whole numbers, floating-point
 * numbers and fonts. The value kinds keep a typed value beside the displayed text, and their
 * setters update both together. The number kinds test typed text in OnAfterEdit and supply a
 * refusal message, while their SetValue converts text and rewrites it in standard form. The font
 * kind instead takes its value from a chooser function shared by all font rows.
 */
#include "platform/toolkit/PropertyGrid.h"

#include <QFontDialog>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

// ---------------------------------------------------------------- item kinds

CXTPPropertyGridItemCategory::CXTPPropertyGridItemCategory(const QString& caption)
    : CXTPPropertyGridItem(caption)
{
    category_ = true;
    // Replaces the edit flag set by the base constructor, leaving a category with neither editor
    // nor buttons.
    SetFlags(0);
}

CXTPPropertyGridItemBool::CXTPPropertyGridItemBool(const QString& caption, bool value)
    : CXTPPropertyGridItem(caption), bool_(value)
{
    SetFlags(toolkit::kGridItemHasComboButton);
    ResetConstraints();
    value_ = value ? trueText_ : falseText_;
    // Relies on the order in ResetConstraints: the true text is index 0 and the false text index
    // 1.
    GetConstraints()->SetCurrent(value ? 0 : 1);
}

void CXTPPropertyGridItemBool::ResetConstraints()
{
    GetConstraints()->RemoveAll();
    GetConstraints()->AddConstraint(trueText_, 1);
    GetConstraints()->AddConstraint(falseText_, 0);
}

QString CXTPPropertyGridItemBool::GetValueText(bool value) const
{
    return value ? trueText_ : falseText_;
}

void CXTPPropertyGridItemBool::SetBool(bool value)
{
    SetValue(value ? trueText_ : falseText_);
}

// The two texts must differ by more than case, because SetValue tells them apart by a comparison
// that ignores case.
void CXTPPropertyGridItemBool::SetTrueFalseText(const QString& trueText, const QString& falseText)
{
    trueText_ = trueText;
    falseText_ = falseText;
    ResetConstraints();
    // Rebuilding the choices cleared the selection, so the saved state is applied again to select
    // a choice and show the new wording.
    SetBool(bool_);
}

void CXTPPropertyGridItemBool::SetCheckBoxStyle(bool checkBox)
{
    checkBox_ = checkBox;
    SetFlags(checkBox ? 0 : toolkit::kGridItemHasComboButton);
}

void CXTPPropertyGridItemBool::SetValue(const QString& value)
{
    // Whatever does not match the true text counts as false. The stored text is then one of the
    // two set texts, so the typed casing is not kept.
    bool_ = QString::compare(value, trueText_, Qt::CaseInsensitive) == 0;
    CXTPPropertyGridItem::SetValue(bool_ ? trueText_ : falseText_);
}

QString CXTPPropertyGridItemBool::GetViewValue() const
{
    // A check box row shows no text, though value_ still holds it.
    return checkBox_ ? QString() : value_;
}

// No choices exist yet, so only the number is stored and the text stays empty. Call SetEnum after
// adding the choices to fill in the text.
CXTPPropertyGridItemEnum::CXTPPropertyGridItemEnum(const QString& caption, std::intptr_t value)
    : CXTPPropertyGridItem(caption), enum_(value)
{
    SetFlags(toolkit::kGridItemHasComboButton);
}

void CXTPPropertyGridItemEnum::SetEnum(std::intptr_t value)
{
    enum_ = value;
    const int index = GetConstraints()->FindConstraintByData(value);
    // Calls the base setter directly, so enum_ keeps the number passed in even if two choices
    // share a text. A number without a choice is kept too, with empty text.
    CXTPPropertyGridItem::SetValue(index >= 0 ? GetConstraints()->GetAt(index)->GetText() : QString());
}

void CXTPPropertyGridItemEnum::SetValue(const QString& value)
{
    const int index = GetConstraints()->FindConstraint(value);
    // Text that matches no choice leaves enum_ at its previous number.
    if (index >= 0) {
        enum_ = GetConstraints()->GetAt(index)->GetData();
    }
    CXTPPropertyGridItem::SetValue(value);
}

CXTPPropertyGridItemNumber::CXTPPropertyGridItemNumber(const QString& caption, long value)
    : CXTPPropertyGridItem(caption, QString::number(value)), number_(value)
{
}

void CXTPPropertyGridItemNumber::SetNumber(long value)
{
    SetValue(QString::number(value));
}

void CXTPPropertyGridItemNumber::SetValue(const QString& value)
{
    // Text that is not a number converts to 0, which a spin range then clamps: with a range of 5
    // to 10, "abc" becomes 5. The text is rebuilt from the result, so " 007 " is stored as "7"
    // without a range.
    number_ = value.trimmed().toLong();
    if (spin_) {
        number_ = std::clamp<long>(number_, minimum_, maximum_);
    }
    CXTPPropertyGridItem::SetValue(QString::number(number_));
}

bool CXTPPropertyGridItemNumber::OnAfterEdit(QString& value)
{
    static const QRegularExpression digits(QStringLiteral("^-?[0-9]+$"));
    // Refuses an empty entry, a decimal mark or a leading plus. Returning before the base call
    // means AfterEdit is sent only for accepted text.
    if (!digits.match(value.trimmed()).hasMatch()) {
        return false;
    }
    if (spin_) {
        bool ok = false;
        const long typed = value.trimmed().toLong(&ok);
        // Typed numbers outside the range are refused here, whereas SetValue pulls them to the
        // nearest bound.
        if (!ok || typed < minimum_ || typed > maximum_) {
            return false;
        }
    }
    return CXTPPropertyGridItem::OnAfterEdit(value);
}

QString CXTPPropertyGridItemNumber::GetRefusalText(const QString&) const
{
    if (spin_) {
        return QStringLiteral("Enter a whole number from %1 to %2.").arg(minimum_).arg(maximum_);
    }
    return QStringLiteral("Enter a whole number.");
}

void CXTPPropertyGridItemNumber::AddSpinButton(int minimum, int maximum)
{
    spin_ = true;
    // Bounds may come in either order; std::clamp requires the lower one first. AddSpinButton(10,
    // 1) on a row holding 25 gives the range 1 to 10, and the call below brings the number to 10.
    minimum_ = std::min(minimum, maximum);
    maximum_ = std::max(minimum, maximum);
    SetNumber(number_);
}

namespace {

// Only one floating-point field with flags, width and precision: the format
// comes from code, but it must never be able to read past its one argument.
bool IsSafeDoubleFormat(const QString& format)
{
    // Text around the field may not contain a percent sign, so even "%%" is refused. A "*" width
    // is refused as well, since it would consume an extra argument.
    static const QRegularExpression pattern(
        QStringLiteral("^[^%]*%[-+ 0#]*[0-9]*(\\.[0-9]+)?[fFeEgG][^%]*$"));
    return pattern.match(format).hasMatch();
}

} // namespace

CXTPPropertyGridItemDouble::CXTPPropertyGridItemDouble(const QString& caption, double value,
                                                       const QString& format)
    : CXTPPropertyGridItem(caption), double_(value),
      format_(IsSafeDoubleFormat(format) ? format : QStringLiteral("%g"))
{
    // Runs after the initialiser list, when format_ already holds either the accepted format or
    // the "%g" fallback.
    value_ = Format(value);
}

QString CXTPPropertyGridItemDouble::Format(double value) const
{
    char buffer[128];
    const QByteArray format = format_.toLatin1();
    // Output is cut to 127 characters plus the terminator. The decimal mark follows the C locale,
    // which is one reason ParseDouble takes both a point and a comma.
    std::snprintf(buffer, sizeof buffer, format.constData(), value);
    return QString::fromLatin1(buffer);
}

// Accepts "1,5" and ".5" but neither exponents nor grouping, so "1e5" and "1.000,5" fail. A comma
// is always a decimal mark: "1,234" means 1.234.
bool CXTPPropertyGridItemDouble::ParseDouble(const QString& text, double& value)
{
    static const QRegularExpression number(QStringLiteral("^[-+]?([0-9]+([.,][0-9]*)?|[.,][0-9]+)$"));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch()) {
        return false;
    }
    QString normal = trimmed;
    normal.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    value = normal.toDouble(&ok);
    return ok;
}

void CXTPPropertyGridItemDouble::SetDouble(double value)
{
    // Keeps full precision while the text may be rounded: with "%.2f", 1.239 shows as "1.24".
    double_ = value;
    CXTPPropertyGridItem::SetValue(Format(value));
}

void CXTPPropertyGridItemDouble::SetValue(const QString& value)
{
    double parsed = 0.0;
    // Blank text skips parsing and sets 0. Text that cannot be parsed leaves both number and text
    // unchanged.
    if (value.trimmed().isEmpty() || ParseDouble(value, parsed)) {
        SetDouble(parsed);
    }
}

bool CXTPPropertyGridItemDouble::OnAfterEdit(QString& value)
{
    double parsed = 0.0;
    if (!value.trimmed().isEmpty() && !ParseDouble(value, parsed)) {
        return false;
    }
    return CXTPPropertyGridItem::OnAfterEdit(value);
}

QString CXTPPropertyGridItemDouble::GetRefusalText(const QString&) const
{
    return QStringLiteral("Enter a number.");
}

namespace {

// Holds the one chooser for all font rows, created on first use with the Qt dialog as default. A
// chooser returns true on acceptance and writes the new font into its first argument.
CXTPPropertyGridItemFont::FontChooser& FontChooserSlot()
{
    static CXTPPropertyGridItemFont::FontChooser chooser = [](QFont& font, QWidget* parent) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, parent);
        if (ok) {
            font = chosen;
        }
        return ok;
    };
    return chooser;
}

QString FontText(const QFont& font)
{
    // Qt reports a point size of -1 for fonts sized in pixels, so the pixel size is shown for
    // those.
    return QStringLiteral("%1, %2")
        .arg(font.family())
        .arg(font.pointSize() > 0 ? font.pointSize() : font.pixelSize());
}

} // namespace

CXTPPropertyGridItemFont::CXTPPropertyGridItemFont(const QString& caption, const QFont& font)
    : CXTPPropertyGridItem(caption, FontText(font)), font_(font)
{
    SetFlags(toolkit::kGridItemHasExpandButton);
}

void CXTPPropertyGridItemFont::SetFont(const QFont& font)
{
    font_ = font;
    CXTPPropertyGridItem::SetValue(FontText(font));
}

void CXTPPropertyGridItemFont::OnInplaceButtonDown(CXTPPropertyGridInplaceButton* button)
{
    // The handler is asked first, even on a read-only row, and can replace the chooser by
    // returning nonzero.
    if (NotifyGrid(toolkit::GridNotification::InplaceButtonDown) != 0) {
        return;
    }
    if (button == nullptr || button->GetID() != toolkit::kGridButtonExpand || GetReadOnly()) {
        return;
    }
    // The chooser works on a copy, so cancelling leaves font_ as it was.
    QFont font = font_;
    if (FontChooserSlot()(font, GetGrid())) {
        // Stored before the notification because the text alone cannot restore the font, and
        // handlers should find the new one in place.
        font_ = font;
        OnValueChanged(FontText(font));
    }
}

// Returns the previous chooser so the caller can put it back later. The new one must be callable,
// as it is invoked without a check.
CXTPPropertyGridItemFont::FontChooser CXTPPropertyGridItemFont::SetFontChooser(FontChooser chooser)
{
    FontChooser previous = std::move(FontChooserSlot());
    FontChooserSlot() = std::move(chooser);
    return previous;
}
