#pragma once
// "Blend Linear Override Dialog": edits the text a proprietary blend shown
// in linear form prints after its name. It opens on the blend's override, or
// on the text built from the blend's items when there is none; "Reset" puts
// that built text back. The caller decides from the text and the two flags
// (DecideLinearOverride) whether the override is stored or cleared.

#include "platform/mfc/Dialog.h"

#include <string>

class CLabelInterface;
class CSupplementBlend;
class QPlainTextEdit;

class CBlendLinearOverrideDialog : public mfc::CDialog
{
public:
    CBlendLinearOverrideDialog(CSupplementBlend& blend, CLabelInterface& label, QWidget* parent);

    bool OnInitDialog() override;
    void OnOK() override;

    void OnReset();
    void OnOverrideChanged();

    const std::string& GetText() const { return m_text; }
    bool IsReset() const { return m_reset != 0; }
    bool IsChanged() const { return m_changed != 0; }
    // The text the blend's items make (what Reset shows).
    std::string GetDefaultText() const;

protected:
    void CreateControls() override;

private:
    void ShowText();

    int m_reset = 0;
    int m_changed = 0;
    std::string m_text;
    CSupplementBlend& m_blend;
    CLabelInterface& m_label;
    QPlainTextEdit* m_edit = nullptr;
};
