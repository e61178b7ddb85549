#pragma once
// "Barcode": the UPC-A bar code of a recipe, ingredient or label (number
// system digit, manufacturer and product codes, the check digit that follows
// from them, the fonts of the digits and a text above and below the symbol),
// with a preview at printed size. The dialog edits the settings it is given
// as the user types, so that the preview always draws them; a caller that
// wants Cancel to change nothing hands it a copy.

#include "app/UlvoDialog.h"
#include "settings/BarcodeData.h"

#include <QWidget>

#include <functional>
#include <string>

class CPreferences;
class QComboBox;
class QLineEdit;

// The settings drawn at their printed size (1440 units to the inch mapped to
// the screen's pixels per inch) on white.
class CBarcodePreview : public QWidget
{
public:
    explicit CBarcodePreview(QWidget* parent = nullptr);
    void SetBarcodeData(const CBarcodeData* data) { m_data = data; }
    // The picture the preview shows at its present size.
    QImage Render() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CBarcodeData* m_data = nullptr;
};

class CBarcodeDialog : public CUlvoDialog
{
public:
    // Asks for a font for a description text ("Arial,9,400,0,0,00"): true and
    // the chosen font's description, or false when the user cancelled.
    using FontChooser = std::function<bool(const std::string& description, std::string& chosen)>;
    // Tests answer the font dialog; an empty chooser restores the system's.
    static void InstallFontChooser(FontChooser chooser);

    // The user's saved defaults come from and go to the preferences.
    CBarcodeDialog(CBarcodeData& data, CPreferences* preferences, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(mfc::CDataExchange* dx) override;
    void OnOK() override;

    const std::string& GetCheckDigitText() const { return m_checkDigit; }
    CBarcodePreview* GetPreview() const { return m_preview; }

protected:
    void CreateControls() override;

private:
    void CopySettingsToTexts();
    void OnCodeChanged(bool manufacturer);
    void OnProductTypeEdited(const QString& text);
    void OnProductTypeChosen(int index);
    void OnTextChanged(bool top);
    void OnFont(int which);
    void OnClear();
    void OnSaveDefaults();
    void RecomputeCheckDigit();
    void Refresh();
    static bool ChooseFont(const std::string& description, std::string& chosen);

    CBarcodeData& m_data;
    CPreferences* m_preferences;
    CBarcodePreview* m_preview = nullptr;
    QComboBox* m_productTypeBox = nullptr;
    QLineEdit* m_manufacturerEdit = nullptr;
    QLineEdit* m_productEdit = nullptr;
    std::string m_manufacturerCode;
    std::string m_productCode;
    std::string m_productType;
    std::string m_checkDigit;
    std::string m_codeFont;
    std::string m_checksumFont;
    std::string m_topFont;
    std::string m_bottomFont;
    std::string m_topText;
    std::string m_bottomText;
    int m_topOrientation = 4;
    int m_bottomOrientation = 4;
    bool m_refreshing = false;
};
