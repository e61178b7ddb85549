#pragma once
// Tools > Skins and Styles: the look of the whole program. The skins found in
// the program's styles folder (and the ones built in), or Qt's own styles,
// each with its colour schemes and font sizes; the four numbered default
// skins; the command bars' theme. Every choice is applied at once; OK keeps
// it for the user, Cancel goes back to what was kept.

#include "app/UlvoDialog.h"
#include "platform/toolkit/Skins.h"

#include <QString>

#include <memory>
#include <vector>

class CUlvoMainFrame;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QListWidget;

class CSkinSelectionPropertyPage : public CUlvoDialog
{
public:
    // A skin found: its path and its themes.
    struct SkinRecord
    {
        QString path;
        std::vector<toolkit::XTPSkinThemeEntry> themes;
    };

    // The frame whose skin is changed (none: only the program's look changes).
    explicit CSkinSelectionPropertyPage(CUlvoMainFrame* frame, QWidget* parent = nullptr);
    ~CSkinSelectionPropertyPage() override;

    bool OnInitDialog() override;
    void OnStyleSource();
    void OnSkinSelected();
    void OnSchemeOrSizeChanged();
    void OnDefaultSkin();
    void OnApplyMetrics();
    void OnApplyFrame();
    void OnApplyColors();
    void OnPaintTheme();
    void OnLunaTheme();

    // Reads a skin; null when it cannot be opened, has no display name or no
    // theme.
    static std::unique_ptr<SkinRecord> ReadSkin(const QString& path, QString& displayName);

    QListWidget* GetList() const { return m_list; }
    QComboBox* GetSizeCombo() const { return m_size; }
    QComboBox* GetColorCombo() const { return m_color; }

    int m_defaultSkin = 3;
    int m_styleSource = 0;
    int m_applyMetrics = 1;
    int m_applyFrame = 1;
    int m_applyColors = 1;
    int m_taskPanelTheme = 3;

protected:
    void CreateControls() override;

private:
    void ReadControls();
    // The look in use, as the skin manager holds it: the default skin it is
    // (4 for none, -1 for a skin that is none of them), and its entry in the
    // list with its scheme and size, shown without loading it again.
    int DefaultSkinInUse() const;
    void SelectSkinInUse();
    void ClearList();
    void ScanFolder(const QString& folder, bool subFolders);
    void AddSkin(const QString& path);
    const SkinRecord* SelectedRecord() const;

    CUlvoMainFrame* m_frame;
    std::vector<std::unique_ptr<SkinRecord>> m_records;
    QListWidget* m_list = nullptr;
    QComboBox* m_size = nullptr;
    QComboBox* m_color = nullptr;
    QCheckBox* m_metrics = nullptr;
    QCheckBox* m_frameSkin = nullptr;
    QCheckBox* m_colors = nullptr;
    QButtonGroup* m_defaultSkins = nullptr;
    QButtonGroup* m_sources = nullptr;
    QButtonGroup* m_themes = nullptr;
};
