#pragma once
// The serving texts of a label: the recipe editor's "Label Serving
// Information" page, which edits the household serving size, the servings
// per container and the hidden gram weight in the label's primary language;
// and the page of one language in a label item's properties, which only
// holds its three texts for its owner.

#include "app/UlvoPropertyPages.h"

#include <string>

class CLabelInterface;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class CLabelInterfaceServingInfoPageXTP : public CUlvoPropertyPageXTP
{
public:
    // The second resource id is not used.
    CLabelInterfaceServingInfoPageXTP(int templateId, int unused, CLabelInterface* label, bool readOnly);

    CLabelInterface* GetLabelOption() const { return m_label; }

    bool OnInitDialog() override;
    // Writes the three texts as typed; always valid.
    bool ValidatePageData(CValidationError& error) override;

    const std::string& GetServingSizeText() const { return m_servingSize; }
    const std::string& GetServingsPerContainerText() const { return m_servingsPerContainer; }
    bool GetHideGramWeight() const { return m_hideGramWeight != 0; }

protected:
    void CreateControls() override;
    void DoDataExchange(mfc::CDataExchange* exchange) override;

private:
    void OnControlChanged();

    std::string m_servingSize;
    std::string m_servingsPerContainer;
    int m_hideGramWeight = 0;
    int m_readOnly;
    CLabelInterface* m_label;
    bool m_filling = false;
};

class CRecipeLabelServingInfoPageXTP : public CLabelInterfaceServingInfoPageXTP
{
public:
    CRecipeLabelServingInfoPageXTP(int templateId, int unused, CLabelInterface* label, bool readOnly)
        : CLabelInterfaceServingInfoPageXTP(templateId, unused, label, readOnly)
    {
    }
};

class CServingInfoLanguagePage : public CUlvoPropertyPage
{
public:
    static constexpr int kMaxLength = 100;

    // The caption is a string id: 10043 English, 10044 French, 10045 Spanish.
    CServingInfoLanguagePage(bool showAlternateHeading = false, int captionId = 0);

    bool OnInitDialog() override;
    bool ValidatePageData(CValidationError& error) override;

    std::string m_servingSize;
    std::string m_servingsPerContainer;
    std::string m_alternateHeading;

protected:
    void CreateControls() override;
    void DoDataExchange(mfc::CDataExchange* exchange) override;

private:
    void Limit(QPlainTextEdit* box);

    int m_showAlternateHeading;
    bool m_filling = false;
};
