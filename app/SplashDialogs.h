#pragma once
// The modeless windows with the 20-frame animation: the splash screen (the
// product picture, the status text, the version) that reports start-up and
// shut-down progress, and the busy box shown while a database connection is
// made. Also the About box.

#include "app/Dib.h"
#include "app/UlvoDialog.h"
#include "foundation/services/ProgressDisplay.h"

#include <QElapsedTimer>
#include <QPushButton>

#include <string>

class QLabel;
class QTimer;

// The animation: 40 x 40 frames side by side in a strip, one every 66 ms.
class CStripAnimation
{
public:
    static constexpr int kFrames = 20;
    static constexpr int kFrameSize = 40;
    static constexpr int kInterval = 66;

    bool Load(int stripResourceId);
    void Release();
    // Draws the current frame with its top left corner at the point.
    void Draw(QPainter* painter, QPoint topLeft) const;
    // The next frame (after the last one the first).
    void Advance() { m_frame = (m_frame + 1) % kFrames; }
    int GetFrame() const { return m_frame; }
    void Reset() { m_frame = 0; }

private:
    QImage m_strip;
    int m_frame = 0;
};

class CSplashDialog : public mfc::CDialog
{
public:
    explicit CSplashDialog(int templateId, QWidget* parent = nullptr);
    ~CSplashDialog() override;

    // Shows the window (building it the first time).
    bool Create(int templateId = 0, QWidget* parent = nullptr) override;
    // Ignored once the user has closed the splash.
    void SetStatusText(const std::string& text);
    std::string GetStatusText() const;
    // Handles waiting input: Escape closes the splash.
    void PumpInput();
    bool IsClosed() const { return m_closed != 0; }
    bool DestroyWindow() override;

    // The picture: the file, else the bitmap resource.
    void SetPictureSource(const std::string& path, int resourceId);
    const CDib& GetPicture() const { return m_picture; }
    const CStripAnimation& GetAnimation() const { return m_animation; }
    // One animation tick.
    void OnTimer();

    bool OnInitDialog() override;

protected:
    // A cancel the user did not confirm is withdrawn.
    void ClearClosed() { m_closed = 0; }
    void CreateControls() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Placed in the middle of the screen before it shows (a dialog not yet
    // placed is put by a guess at window frames, off the middle), and kept
    // there when its size settles.
    void setVisible(bool visible) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CloseByUser();
    QLabel* m_status = nullptr;
    QElapsedTimer m_statusPainted;
    QTimer* m_timer = nullptr;
    CDib m_picture;
    CStripAnimation m_animation;
    std::string m_picturePath;
    int m_pictureResource = 0;
    int m_closed = 0;
};

class CAppSplashDialog : public CSplashDialog, public CIProgressDisplay
{
public:
    using CSplashDialog::CSplashDialog;
    void SetText(std::string text) override { SetStatusText(text); }
    bool IsCancelled() override;
    bool ConfirmCancel(std::string text) override;
};

class CKorvanaSplashDialog : public CAppSplashDialog
{
public:
    explicit CKorvanaSplashDialog(QWidget* parent = nullptr);
};

// A push button that remembers that it was clicked.
class CNotifyButton : public QPushButton
{
public:
    explicit CNotifyButton(const QString& text, QWidget* parent = nullptr);
    int m_clicked = 0;
};

class CMessageDialog : public CUlvoDialog
{
public:
    explicit CMessageDialog(QWidget* parent = nullptr);
    ~CMessageDialog() override;

    // Shows the box (the parent is disabled meanwhile); true when the window exists.
    bool Show(QWidget* parent, const std::string& caption, bool showCancel);
    void SetText(const std::string& text);
    std::string GetText() const;
    void OnCancel() override;
    bool DestroyWindow() override;
    bool WasCancelled() const { return m_cancelled != 0; }
    const CStripAnimation& GetAnimation() const { return m_animation; }
    void OnTimer();

protected:
    void CreateControls() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_disabledParent = nullptr;
    CNotifyButton* m_cancelButton = nullptr;
    QTimer* m_timer = nullptr;
    CStripAnimation m_animation;
    int m_cancelled = 0;
};

class CKorvanaAboutDialog : public CUlvoDialog
{
public:
    explicit CKorvanaAboutDialog(QWidget* parent = nullptr);
    bool OnInitDialog() override;

protected:
    void CreateControls() override;
};
