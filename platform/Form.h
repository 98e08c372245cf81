#pragma once
// The form layer: one top-level window in the vocabulary the shell speaks (client size, top, left,
// caption, border style and icons, position policy, window state), mapped onto a QWidget here and
// nowhere else.
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <future>
#include <optional>

using TObject = QObject;

enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
using TBorderIcons = unsigned;

enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};

enum TWindowState { wsNormal, wsMinimized, wsMaximized };

enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

class TForm : public QWidget {
    Q_OBJECT
public:
    // The form description's place and outer size; the client size is the outer size less a
    // classic frame (4 pixels each side, a 19-pixel title bar).
    TForm(int designLeft, int designTop, int designWidth, int designHeight, const QString& caption);

    // A client size is at least 0 and at most the size of all screens together.
    int ClientWidth() const { return ClientSize().width(); }
    int ClientHeight() const { return ClientSize().height(); }
    void SetClientWidth(int value);
    void SetClientHeight(int value);
    int Top() const;
    int Left() const;
    void SetTop(int value);
    void SetLeft(int value);
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& value) { setWindowTitle(value); }

    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value);
    TBorderIcons BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons value);
    // Where the window goes when it is first shown; after that the policy is poDesigned, so later
    // re-creations of the window keep its place.
    TPosition Position() const { return position_; }
    void SetPosition(TPosition value) { position_ = value; }
    TWindowState WindowState() const;
    // A maximized window without a border covers its whole monitor, not only the work area.
    void SetWindowState(TWindowState value);
    void Repaint() { repaint(); }

    // Bound like the form description binds them.
    TNotifyEvent OnCreate;
    TNotifyEvent OnResize;
    TCloseEvent OnClose;

    // Runs the creation handler once construction is complete, inside its guard.
    void DoCreate();

    void setVisible(bool visible) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QSize ClientSize() const;
    void SetClientSize(QSize size);
    void ResizeWindow(QSize client);
    void MoveTo(QPoint place);
    void NotifyResize();
    void ApplyWindowFlags();
    void ApplySizeConstraints();
    void LiftSizeLimits();
    void PlaceForFirstShowing();
    QMargins FrameBeforeShowing();
    void PlaceFrameBeforeShowing(QPoint place);
    QPoint FramePlace() const;
    void KeepGeometry(bool onTimer);
    void StopKeepingGeometry();
    void PlaceFrameAt(QPoint place);
    bool FixedSize() const;
    bool MaximizesThroughItsButtonOnly() const;
    void ApplyWindowManagerHints();

    std::future<QImage> icon_;
    TBorderStyle borderStyle_ = bsSizeable;
    TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    TPosition position_ = poDefault;
    QSize notifiedSize_{-1, -1};
    // The window system maps no window with an empty client area. A side set to 0 is 1 pixel
    // there, so the window shows with its frame, title and buttons and can be closed, while the
    // form and its player see 0.
    bool emptyWidth_ = false;
    bool emptyHeight_ = false;
    bool shownOnce_ = false;
    // The frame the window manager said it will give the window; asked for once, if at all.
    std::optional<QMargins> frameBeforeShowing_;
    // Top or left was set since construction: a place the system would choose gives way to it.
    bool placedExplicitly_ = false;
    // Place and client size asked for while the window is maximized; they take effect when the
    // window is normal again.
    std::optional<QPoint> normalPlace_;
    std::optional<QSize> normalSize_;
    // The place and size given back to a window leaving the maximized state. Around that change
    // the window manager frames the window again and may restore a geometry it remembers, at a
    // time of its choosing; for a short while whatever it does is put right again.
    struct GeometryToKeep {
        std::optional<QPoint> place;
        std::optional<QSize> size;
        QElapsedTimer since;
        int corrections = 0;
        int rightLooks = 0;
    };
    std::optional<GeometryToKeep> geometryToKeep_;
    // Framing again may move nothing this side sees, so the geometry is also looked at on a timer.
    QTimer keepTimer_;
};
