/*
 * Runs the dialog that edits a UPC-A bar code and draws its preview. CreateControls builds the
 * controls, then OnInitDialog applies the saved defaults to the caller's CBarcodeData, copies it
 * into text members and pushes those to the screen. After that each handler updates a text member
 * and the same CBarcodeData, and the preview, which points at that object, repaints from it.
 * Because m_data is a reference, edits reach the caller before OK is pressed. Refresh is the
 * common way back to the controls, and m_refreshing keeps its own writes from being taken for
 * typing.
 */
#include "labeldialogs/BarcodeDialog.h"

#include "app/SmallControls.h"
#include "labeldialogs/DialogButton.h"
#include "labelview/UPCABarcodeHandler.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <utility>

namespace {

// Logical units per inch in the preview. At 96 pixels per inch one pixel is 15 units.
constexpr int kUnitsPerInch = 1440;
// Serves both as the longest text accepted for either code and as the only length that counts as
// complete.
constexpr int kCodeLength = 5;
constexpr int kTextLength = 50;
// Digits and control characters only.
constexpr std::uint16_t kDigitsOnly = 0xfffe;

// The static is built on first use and returned by reference, so InstallFontChooser can assign to
// it. It stays empty until then, which ChooseFont takes as the sign to use Qt's dialog.
CBarcodeDialog::FontChooser& InstalledChooser()
{
    static CBarcodeDialog::FontChooser chooser;
    return chooser;
}

// Turns a stored description into the font the dialog starts from. The size is raised to at least
// 1 because QFont refuses a point size of zero or less, and a weight of zero or less leaves Qt's
// default weight in place.
QFont FontOf(const std::string& description)
{
    CFontDescription font(description);
    const LOGFONT& log = font.GetLogFont();
    QFont qfont(QString::fromLatin1(log.lfFaceName));
    qfont.setPointSize(std::max(1, font.GetPointSize()));
    if (log.lfWeight > 0)
        qfont.setWeight(static_cast<QFont::Weight>(std::clamp(static_cast<int>(log.lfWeight), 100, 900)));
    qfont.setItalic(log.lfItalic != 0);
    return qfont;
}

// The description in the settings' own form: face, size, weight, italic and
// the two fields the settings keep for the script.
std::string DescriptionOf(const QFont& font)
{
    // Arial at 9 points, weight 400 and upright gives "Arial,9,400,0,0,00". The last two fields
    // are constant, so whatever the earlier description held there is not carried over.
    return font.family().toStdString() + "," + std::to_string(font.pointSize()) + "," +
           std::to_string(static_cast<int>(font.weight())) + "," + (font.italic() ? "1" : "0") + ",0,00";
}

// The face and size of a description, "Arial,9".
std::string DisplayForm(const std::string& description)
{
    // A scratch CBarcodeData does the shortening, so the labels follow the settings' own rule. The
    // top text's slot is only a vehicle here: descriptions of all four fonts pass through it.
    CBarcodeData probe;
    probe.SetFontDescriptionTopText(description);
    return probe.GetFontDescriptionTopText(true);
}

} // namespace

// ---- preview -----------------------------------------------------------------

CBarcodePreview::CBarcodePreview(QWidget* parent) : QWidget(parent)
{
    // Tells Qt that the widget paints every pixel itself, so Qt does not erase the background
    // first. paintEvent must therefore go on filling the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Draws into a memory bitmap through the GDI classes and hands back the result as a QImage. The
// image is null when the bitmap cannot be created, and plain white when there are no data or the
// format code is -1.
QImage CBarcodePreview::Render() const
{
    // At least one pixel each way, so that a widget with no size yet does not ask for an empty
    // bitmap.
    const int width = std::max(1, this->width());
    const int height = std::max(1, this->height());
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    gdi::CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(&dc, width, height))
        return QImage();
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(RECT{0, 0, width, height}, RGB(255, 255, 255));
    if (m_data != nullptr && m_data->GetFormatCode() != -1) {
        // From here on coordinates are in 1440ths of an inch; the white fill above had to come
        // first because its rectangle is in pixels.
        dc.SetMapMode(gdi::MM_ANISOTROPIC);
        dc.SetWindowExt(kUnitsPerInch, kUnitsPerInch);
        dc.SetViewportExt(dc.GetDeviceCaps(gdi::LOGPIXELSX), dc.GetDeviceCaps(gdi::LOGPIXELSY));
        RECT area{0, 0, width, height};
        // Needs the mapping set just before. At 96 pixels per inch, a width of 192 pixels becomes
        // 2880 units, which is two inches.
        dc.DPtoLP(&area);
        CUPCABarcodeHandler handler(*m_data);
        handler.DrawBars(dc, area);
    }
    // GDI wants a bitmap out of its device context before its bits are read, so the image is taken
    // only after this.
    dc.SelectObject(static_cast<gdi::CBitmap*>(nullptr));
    dc.DeleteDC();
    return bitmap.GetImage();
}

// Nothing is cached: the symbol is rendered again at each paint, so a handler that has changed the
// data needs only to call update().
void CBarcodePreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_data != nullptr && m_data->GetFormatCode() != -1)
        painter.drawImage(0, 0, Render());
}

// ---- dialog ------------------------------------------------------------------

void CBarcodeDialog::InstallFontChooser(FontChooser chooser)
{
    // The chooser is shared by the whole process and stays in force for later dialogs until
    // another is installed.
    InstalledChooser() = std::move(chooser);
}

// An installed chooser replaces Qt's dialog entirely, including the decision whether the user
// cancelled. On the Qt path a cancel leaves the output text untouched.
bool CBarcodeDialog::ChooseFont(const std::string& description, std::string& chosen)
{
    if (InstalledChooser())
        return InstalledChooser()(description, chosen);
    // getFont returns the starting font on cancel, so this flag is the only way to tell a cancel
    // from a choice.
    bool ok = false;
    // Over the bar-code dialog, which is the modal window while it runs.
    const QFont font = QFontDialog::getFont(&ok, FontOf(description), QApplication::activeModalWidget(),
                                            QStringLiteral("Font"), QFontDialog::DontUseNativeDialog);
    if (!ok)
        return false;
    chosen = DescriptionOf(font);
    return true;
}

// The data are held by reference and must outlive the dialog. The preferences may be null: the
// defaults are then taken from an empty string and saving them does nothing.
CBarcodeDialog::CBarcodeDialog(CBarcodeData& data, CPreferences* preferences, QWidget* parent)
    : CUlvoDialog(IDD_BARCODE, parent), m_data(data), m_preferences(preferences)
{
    BeginMessageMap();
    OnCommand(IDC_BC_CLEAR, [this] { OnClear(); });
    OnCommand(IDC_BC_SAVE_DEFAULTS, [this] { OnSaveDefaults(); });
    // The numbers 0 to 3 are the cases of the switches in OnFont, so both places must change
    // together.
    OnCommand(IDC_BC_CODE_FONT, [this] { OnFont(0); });
    OnCommand(IDC_BC_CHECKSUM_FONT, [this] { OnFont(1); });
    OnCommand(IDC_BC_TOP_FONT, [this] { OnFont(2); });
    OnCommand(IDC_BC_BOTTOM_FONT, [this] { OnFont(3); });
}

void CBarcodeDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Barcode"));
    auto* layout = new QVBoxLayout(this);

    auto* codes = new QGroupBox(QStringLiteral("Barcode:"), this);
    auto* grid = new QGridLayout(codes);
    m_productTypeBox = new QComboBox(codes);
    // Editable, so the digit can be typed as well as picked; OnProductTypeEdited turns back
    // anything but a single digit.
    m_productTypeBox->setEditable(true);
    for (int digit = 0; digit <= 9; ++digit)
        m_productTypeBox->addItem(QString::number(digit));
    KORVANA_SET_ID(m_productTypeBox, IDC_BC_PRODUCT_TYPE);
    auto* manufacturer = new CNumericEdit(codes);
    manufacturer->SetOptions(kDigitsOnly);
    m_manufacturerEdit = manufacturer;
    KORVANA_SET_ID(m_manufacturerEdit, IDC_BC_MANUFACTURER_CODE);
    auto* product = new CNumericEdit(codes);
    product->SetOptions(kDigitsOnly);
    m_productEdit = product;
    KORVANA_SET_ID(m_productEdit, IDC_BC_PRODUCT_CODE);
    // Never typed into: the data exchange fills it from m_checkDigit, finding it by its id, so no
    // pointer is kept.
    auto* checksum = new QLineEdit(codes);
    checksum->setReadOnly(true);
    KORVANA_SET_ID(checksum, IDC_BC_CHECKSUM);
    grid->addWidget(new QLabel(QStringLiteral("Product Type:"), codes), 0, 0);
    grid->addWidget(m_productTypeBox, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Manufacturer Code:"), codes), 1, 0);
    grid->addWidget(m_manufacturerEdit, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Product Code:"), codes), 2, 0);
    grid->addWidget(m_productEdit, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Checksum Digit:"), codes), 3, 0);
    grid->addWidget(checksum, 3, 1);
    grid->addWidget(labeldialogs::Button(this, "Clear", IDC_BC_CLEAR, "IDC_BC_CLEAR"), 3, 2);
    // The label in the middle column gets its text through the data exchange, so the id given here
    // must match the one in DoDataExchange.
    const auto fontRow = [&](int row, const char* caption, int buttonId, const char* buttonName, int textId,
                             const char* textName) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), codes), row, 0);
        auto* shown = new QLabel(codes);
        mfc::SetDlgCtrlID(shown, textId, textName);
        grid->addWidget(shown, row, 1);
        grid->addWidget(labeldialogs::Button(this, "Font...", buttonId, buttonName), row, 2);
    };
    fontRow(4, "Manufacturer and Product Code:", IDC_BC_CODE_FONT, "IDC_BC_CODE_FONT", IDC_BC_CODE_FONT_TEXT,
            "IDC_BC_CODE_FONT_TEXT");
    fontRow(5, "Product Type and Checksum:", IDC_BC_CHECKSUM_FONT, "IDC_BC_CHECKSUM_FONT",
            IDC_BC_CHECKSUM_FONT_TEXT, "IDC_BC_CHECKSUM_FONT_TEXT");
    grid->setColumnStretch(1, 1);

    auto* texts = new QGroupBox(QStringLiteral("Text:"), this);
    auto* textGrid = new QGridLayout(texts);
    // Returns the edit so that its typing signal can be connected at the end, once all the
    // controls exist.
    const auto textRow = [&](int row, const char* caption, int editId, const char* editName, int buttonId,
                             const char* buttonName, int fontId, const char* fontName) {
        textGrid->addWidget(new QLabel(QString::fromUtf8(caption), texts), row, 0);
        auto* edit = new QLineEdit(texts);
        mfc::SetDlgCtrlID(edit, editId, editName);
        textGrid->addWidget(edit, row, 1);
        textGrid->addWidget(labeldialogs::Button(this, "Font...", buttonId, buttonName), row, 2);
        auto* shown = new QLabel(texts);
        mfc::SetDlgCtrlID(shown, fontId, fontName);
        textGrid->addWidget(shown, row, 3);
        return edit;
    };
    auto* top = textRow(0, "Top:", IDC_BC_TOP_TEXT, "IDC_BC_TOP_TEXT", IDC_BC_TOP_FONT, "IDC_BC_TOP_FONT",
                        IDC_BC_TOP_FONT_TEXT, "IDC_BC_TOP_FONT_TEXT");
    auto* bottom = textRow(1, "Bottom:", IDC_BC_BOTTOM_TEXT, "IDC_BC_BOTTOM_TEXT", IDC_BC_BOTTOM_FONT,
                           "IDC_BC_BOTTOM_FONT", IDC_BC_BOTTOM_FONT_TEXT, "IDC_BC_BOTTOM_FONT_TEXT");
    textGrid->setColumnStretch(1, 1);

    m_preview = new CBarcodePreview(this);
    KORVANA_SET_ID(m_preview, IDC_BC_PREVIEW);
    // The preview gets the address of the very object the handlers write to, so changes need no
    // copying across.
    m_preview->SetBarcodeData(&m_data);
    // Room for a symbol of the usual size (about 1.5 by 1.2 inches with its
    // margins) at the screen's resolution.
    const int dpi = CFontDescription::ScreenPixelsPerInch();
    // Two by one and a half inches: 192 by 144 pixels at 96 pixels per inch.
    m_preview->setMinimumSize(dpi * 2, dpi * 3 / 2);

    auto* top_row = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(codes);
    left->addWidget(texts);
    top_row->addLayout(left, 1);
    top_row->addWidget(m_preview);
    layout->addLayout(top_row);
    auto* buttons = mfc::MakeOkCancelRow(this, QStringLiteral("&OK"));
    buttons->insertWidget(
        0, labeldialogs::Button(this, "Save Defaults", IDC_BC_SAVE_DEFAULTS, "IDC_BC_SAVE_DEFAULTS"));
    // The shared button row makes this button, so it is looked up by its object name to give it an
    // access key.
    if (auto* cancel = findChild<QPushButton*>(QStringLiteral("IDCANCEL")))
        cancel->setText(QStringLiteral("&Cancel"));
    layout->addLayout(buttons);

    // Connected last on purpose. Adding the first digit to the editable combo already changes its
    // text, and an earlier connection would run OnProductTypeEdited into Refresh while m_preview
    // is still null. For the line edits textEdited is used because it fires for typing only, not
    // for setText, so writes from the program do not come back as edits.
    connect(m_manufacturerEdit, &QLineEdit::textEdited, this, [this] { OnCodeChanged(true); });
    connect(m_productEdit, &QLineEdit::textEdited, this, [this] { OnCodeChanged(false); });
    // Unlike textEdited, this signal also fires when the program changes the text, which is why
    // its handler has to check m_refreshing.
    connect(m_productTypeBox, &QComboBox::editTextChanged, this,
            [this](const QString& text) { OnProductTypeEdited(text); });
    // Picking another item changes the edit text too, so both handlers can run for one choice;
    // they store the same digit.
    connect(m_productTypeBox, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { OnProductTypeChosen(index); });
    connect(top, &QLineEdit::textEdited, this, [this] { OnTextChanged(true); });
    connect(bottom, &QLineEdit::textEdited, this, [this] { OnTextChanged(false); });
}

bool CBarcodeDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    // Must come before the copy below, so that the controls show the data as they stand after the
    // defaults were applied.
    m_data.SetDefaults(m_preferences != nullptr ? m_preferences->DefaultUPCABarcodeDataString
                                                : std::string());
    CopySettingsToTexts();
    Refresh();
    return true;
}

void CBarcodeDialog::CopySettingsToTexts()
{
    // Fills the text members from the settings without writing to m_data or to the controls;
    // Refresh has to follow before anything is seen.
    const CBarcodeData copy = m_data;
    // An empty type counts as "0" here, both for the combo and for the check digit computed below.
    m_productType = copy.GetProductType().empty() ? "0" : copy.GetProductType();
    m_manufacturerCode = copy.GetManufacturerCode();
    m_productCode = copy.GetProductCode();
    m_checkDigit = ComputeUPCCheckDigit(m_productType, m_manufacturerCode, m_productCode);
    // The getters are asked for the full description, which is shortened here; an empty one shows
    // the built-in font for that text instead.
    const auto shown = [](const std::string& description, const char* fallback) {
        return DisplayForm(description.empty() ? std::string(fallback) : description);
    };
    m_codeFont = shown(copy.GetFontDescriptionManufacturerProductCode(false), CBarcodeData::kDefaultCodeFont);
    m_checksumFont =
        shown(copy.GetFontDescriptionProductTypeChecksum(false), CBarcodeData::kDefaultChecksumFont);
    m_topText = copy.GetTopText();
    m_bottomText = copy.GetBottomText();
    m_topFont = shown(copy.GetFontDescriptionTopText(false), CBarcodeData::kDefaultTextFont);
    m_bottomFont = shown(copy.GetFontDescriptionBottomText(false), CBarcodeData::kDefaultTextFont);
    m_topOrientation = copy.GetTopTextOrientation();
    m_bottomOrientation = copy.GetBottomTextOrientation();
}

// Runs in both directions: UpdateData(false) writes the members to the controls and
// UpdateData(true) reads them back. As in MFC, each length check directly follows the exchange of
// its own field, because it refers to the control exchanged last.
void CBarcodeDialog::DoDataExchange(mfc::CDataExchange* dx)
{
    mfc::DDX_Text(dx, IDC_BC_PRODUCT_TYPE, m_productType);
    mfc::DDV_MaxChars(dx, m_productType, 1);
    mfc::DDX_Text(dx, IDC_BC_MANUFACTURER_CODE, m_manufacturerCode);
    mfc::DDV_MaxChars(dx, m_manufacturerCode, kCodeLength);
    mfc::DDX_Text(dx, IDC_BC_PRODUCT_CODE, m_productCode);
    mfc::DDV_MaxChars(dx, m_productCode, kCodeLength);
    mfc::DDX_Text(dx, IDC_BC_CHECKSUM, m_checkDigit);
    mfc::DDX_Text(dx, IDC_BC_CODE_FONT_TEXT, m_codeFont);
    mfc::DDX_Text(dx, IDC_BC_CHECKSUM_FONT_TEXT, m_checksumFont);
    mfc::DDX_Text(dx, IDC_BC_TOP_TEXT, m_topText);
    mfc::DDV_MaxChars(dx, m_topText, kTextLength);
    mfc::DDX_Text(dx, IDC_BC_BOTTOM_TEXT, m_bottomText);
    mfc::DDV_MaxChars(dx, m_bottomText, kTextLength);
    mfc::DDX_Text(dx, IDC_BC_TOP_FONT_TEXT, m_topFont);
    mfc::DDX_Text(dx, IDC_BC_BOTTOM_FONT_TEXT, m_bottomFont);
}

void CBarcodeDialog::Refresh()
{
    // Writing the combo's text fires editTextChanged; without the flag OnProductTypeEdited would
    // treat that as typing and call Refresh from inside Refresh. The flag is cleared rather than
    // restored, so do not call this from a stretch that relies on it staying set.
    m_refreshing = true;
    UpdateData(false);
    m_refreshing = false;
    m_preview->update();
}

void CBarcodeDialog::RecomputeCheckDigit()
{
    // Works from the text members, so callers assign those first. By the UPC-A rule, 0 36000 29145
    // gives 2: the odd places sum to 14, times 3 is 42, the even places add 16, and 58 needs 2 to
    // reach 60.
    m_checkDigit = ComputeUPCCheckDigit(m_productType, m_manufacturerCode, m_productCode);
}

void CBarcodeDialog::OnCodeChanged(bool manufacturer)
{
    QLineEdit* edit = manufacturer ? m_manufacturerEdit : m_productEdit;
    std::string& text = manufacturer ? m_manufacturerCode : m_productCode;
    const std::string typed = edit->text().toStdString();
    // The member keeps the last text that fitted. If "12345" becomes "123456", the edit is set
    // back to "12345".
    if (typed.size() <= static_cast<std::size_t>(kCodeLength))
        text = typed;
    else
        edit->setText(QString::fromStdString(text));
    RecomputeCheckDigit();
    // The settings never hold a partial code.
    const std::string stored = text.size() == static_cast<std::size_t>(kCodeLength) ? text : std::string();
    // With "123" typed, the member and the edit hold "123" while the settings get an empty code;
    // the fifth digit stores the whole code. OnOK therefore has to look at the members to find an
    // unfinished code.
    if (manufacturer)
        m_data.SetManufacturerCode(stored);
    else
        m_data.SetProductCode(stored);
    Refresh();
}

void CBarcodeDialog::OnProductTypeEdited(const QString& text)
{
    if (m_refreshing)
        return;
    // One digit is accepted and everything else is undone, an emptied field included. Typing 5
    // behind a 0 makes "05" and is turned back, so a digit is changed by typing over the selected
    // one or by picking from the list.
    if (text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9') {
        m_productType = text.toStdString();
        RecomputeCheckDigit();
        m_data.SetProductType(m_productType);
        Refresh();
        return;
    }
    // Putting the old digit back fires the same signal again, and the flag makes that nested call
    // return at once.
    m_refreshing = true;
    m_productTypeBox->setEditText(QString::fromStdString(m_productType));
    m_refreshing = false;
    if (QLineEdit* line = m_productTypeBox->lineEdit())
        line->setCursorPosition(static_cast<int>(line->text().size()));
}

void CBarcodeDialog::OnProductTypeChosen(int index)
{
    // A negative index means that no item is selected.
    if (index < 0)
        return;
    m_productType = m_productTypeBox->itemText(index).toStdString();
    RecomputeCheckDigit();
    m_data.SetProductType(m_productType);
    Refresh();
}

void CBarcodeDialog::OnTextChanged(bool top)
{
    // Reads all the fields, not just the edited one. If the exchange fails, for instance on a text
    // over 50 characters, the settings and the preview stay as they were.
    if (!UpdateData(true))
        return;
    if (top)
        m_data.SetTopText(m_topText);
    else
        m_data.SetBottomText(m_bottomText);
    // No full Refresh is needed, since the members have just been read from the controls.
    m_preview->update();
}

void CBarcodeDialog::OnFont(int which)
{
    std::string stored;
    switch (which) {
    case 0:
        stored = m_data.GetFontDescriptionManufacturerProductCode(false);
        break;
    case 1:
        stored = m_data.GetFontDescriptionProductTypeChecksum(false);
        break;
    case 2:
        stored = m_data.GetFontDescriptionTopText(false);
        break;
    default:
        stored = m_data.GetFontDescriptionBottomText(false);
        break;
    }
    std::string chosen;
    // A cancel leaves before either the label text or the settings have changed.
    if (!ChooseFont(stored, chosen))
        return;
    const std::string shown = DisplayForm(chosen);
    // The label gets the short form and the settings the full description, so weight and italic
    // are kept though they are not shown.
    switch (which) {
    case 0:
        m_codeFont = shown;
        m_data.SetFontDescriptionManufacturerProductCode(chosen);
        break;
    case 1:
        m_checksumFont = shown;
        m_data.SetFontDescriptionProductTypeChecksum(chosen);
        break;
    case 2:
        m_topFont = shown;
        m_data.SetFontDescriptionTopText(chosen);
        break;
    default:
        m_bottomFont = shown;
        m_data.SetFontDescriptionBottomText(chosen);
        break;
    }
    Refresh();
}

// Resets the codes and the product type only; the texts and fonts stay. The type goes back to "0"
// rather than to empty, because the combo always shows a digit.
void CBarcodeDialog::OnClear()
{
    m_productCode.clear();
    m_manufacturerCode.clear();
    m_data.SetProductCode(std::string());
    m_data.SetManufacturerCode(std::string());
    m_productType = "0";
    m_data.SetProductType("0");
    RecomputeCheckDigit();
    Refresh();
}

void CBarcodeDialog::OnSaveDefaults()
{
    // The text comes from m_data, so an unfinished code is saved as an empty one. Cancelling the
    // dialog later does not undo this.
    if (m_preferences != nullptr)
        m_preferences->DefaultUPCABarcodeDataString = m_data.ToText();
}

void CBarcodeDialog::OnOK()
{
    // One to four characters count as partial. An empty code passes, so a bar code may be left
    // without either number.
    const auto partial = [](const std::string& code) {
        return !code.empty() && code.size() < static_cast<std::size_t>(kCodeLength);
    };
    // Returning without the base call keeps the dialog open, with the focus in the field to
    // correct; the manufacturer code is checked first.
    if (partial(m_manufacturerCode)) {
        mfc::AfxMessageBox("You must enter a valid manufacturer code of 5 digits.",
                           mfc::MB_OK | mfc::MB_ICONWARNING, this);
        m_manufacturerEdit->setFocus();
        return;
    }
    if (partial(m_productCode)) {
        mfc::AfxMessageBox("You must enter a valid product code of 5 digits.",
                           mfc::MB_OK | mfc::MB_ICONWARNING, this);
        m_productEdit->setFocus();
        return;
    }
    CUlvoDialog::OnOK();
}
