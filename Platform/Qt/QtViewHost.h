#pragma once
// Puts a view tree on screen. The host is a plain widget (the window's
// content); it mirrors the tree in light child widgets, one per shown view,
// parented as the views are and placed by hand from each view's drawn
// (presentation) frame. Each mirror paints only its own view's look through
// UIRenderer (background, corners, border, shadow, contents, drawRect,
// sublayers); Qt's widget clipping does clipsToBounds. A view that cannot be
// drawn as separate rectangles (a transform, a rounded clip or a mask over
// subviews, a running fade transition) is drawn whole, subtree included, by
// its one mirror.
//
// The host brings its widgets up to date once per frame after the tree
// changed (the views' display change handler) and every frame while any
// animation runs; each mirror repaints only when its view's display version
// or its drawn geometry changed.
//
// Input. Mouse presses, moves and releases over the window become one touch
// each through UITouchRouter (the same hit testing and gesture recognisers
// the tests drive). The second press of a double click (within the system's
// double-click interval and a few points of the press before, whether Qt
// delivers it as a double click or as a plain press) goes only to the view
// that took the first press, while that view and its ancestors are still the
// ones on screen (UIView::identityGeneration); otherwise the press, its moves
// and its release are dropped, so a click never lands on what a reload or a
// new screen put in the place of the control just clicked; the wheel goes to the innermost scroll view or picker
// under the pointer that can still move (a picker turns a row per notch).
// The first responder, when it is a text field
// or a text view, gets a real Qt text input placed over its text area (so
// input methods work); every edit made there is handed to the view as a
// replacement of a range, so the view's delegate decides, and the input is
// then set back to the view's text: a refused edit does not stick.
//
// A web view whose page is in the browser engine (QtWebEngineHost.h) has
// the engine's widget placed over it, under the mirrors of views above it;
// the mouse reaches the page only where the web view is what a touch would
// hit. As on the
// phone, a field's keyboard type limits what can be typed (digits on a number
// pad, digits and a point on a decimal pad, a phone pad's keys), and a field
// with its own input view (a keypad of the screen's) takes no typing at all:
// its text comes from that keypad, the input shows the cursor. The desktop's
// keys go to the input whole: selecting, copying, cutting and pasting work as
// Qt's input does them (a cut or a paste is an edit like typing, so the
// delegate decides), Return is the field's return key, and Tab, Escape, undo
// and redo do nothing, as in a phone field; a key the input has no use for
// ends there. In a text view (where Return is a line break) Escape, Tab and
// Shift+Tab end the editing, as the phone keyboard's hide key does.
//
// The text input lies over its view only where a touch would reach the view:
// views drawn over it that take touches (a navigation bar over a lifted
// page, a HUD, a dialog) keep their part of the window and their clicks.

#include "Platform/UIKit/CGGeometry.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class UIView;
class UITextField;
class UITextView;
class QLineEdit;
class QPlainTextEdit;
class UITouch;

namespace qthost {
class MirrorWidget;
class StatusBarWidget;
class TextViewEditor;
}

class QtViewHost : public QWidget {
    Q_OBJECT
public:
    explicit QtViewHost(QWidget* parent = nullptr);
    ~QtViewHost() override;

    // The tree shown; its root is placed at the host's top-left corner and
    // the host takes the root's size.
    void setRootView(const std::shared_ptr<UIView>& root);
    std::shared_ptr<UIView> rootView() const { return root_; }
    // Shows the application's key window (and follows it when it changes).
    void setFollowsKeyWindow(bool follow);
    // Draws the phone's status bar (the time and a battery) over the top 20
    // points in the application's status bar style, unless the application
    // hides it. Off by default (tests look at views alone).
    void setShowsStatusBar(bool show);

    // Runs the layout pass and brings the widgets up to date now (the host
    // does this by itself once per frame after a change).
    void syncNow();

    // ---- inspection (tests) ----
    // The widget mirroring the view, or nullptr when it is not shown
    // separately.
    QWidget* mirrorOf(const UIView* view) const;
    // The Qt text input over the first responder, when one is shown.
    QLineEdit* lineEdit() const;
    QPlainTextEdit* plainTextEdit() const;

signals:
    // After each update of the widgets.
    void synced();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class qthost::MirrorWidget;
    void scheduleSync();
    void syncTextInput();
    void makeLineEdit();
    void syncLineEdit(UITextField& field);
    void makePlainTextEdit();
    void syncPlainTextEdit(UITextView& textView);
    void placeTextInput(UIView& view, QWidget* editor, const CGRect& local);
    void endTextInput();
    // The input is wholly under views that take touches: the view draws its
    // own text meanwhile.
    void setInputCovered(UIView& view, bool covered);
    void onLineEdited(const QString& text);
    void onPlainTextChanged();
    void cancelTouch();
    QPointF rootPoint(const QPointF& hostPoint) const;
    bool gateWebPageInput(QObject* watched, QEvent* event);
    // Whether a press of the left button at the host point, hitting `hit`,
    // may go on (see Input above); remembers it for the next press.
    bool admitPress(const QMouseEvent& event, const QPointF& hostPoint, UIView* hit);

    std::shared_ptr<UIView> root_;
    bool followsKeyWindow_ = false;
    qthost::MirrorWidget* rootMirror_ = nullptr;
    std::unordered_map<const UIView*, qthost::MirrorWidget*> mirrors_;  // as of the last sync
    QTimer syncTimer_;
    bool syncing_ = false;
    // What the last sync saw.
    bool treeChanged_ = true;
    std::uint64_t syncedGeneration_ = 0;
    const void* syncedFirstResponder_ = nullptr;
    bool syncedAnimating_ = false;
    std::shared_ptr<UITouch> touch_;
    qthost::StatusBarWidget* statusBar_ = nullptr;
    bool gatesWebPages_ = false;        // filters the application's mouse events
    bool redirectingFromPage_ = false;  // a press over a page went to the views over it
    // The last press: when (the event's timestamp in ms, 0 when the event
    // carries none), where (host coordinates), and the view that took it
    // with its ancestors up to the root, each with its identity then.
    struct PressRecord {
        bool valid = false;
        quint64 time = 0;
        QPointF at;
        std::vector<std::pair<std::weak_ptr<UIView>, std::uint64_t>> taker;
    };
    PressRecord lastPress_;

    // The text input over the first responder.
    QLineEdit* lineEdit_ = nullptr;
    qthost::TextViewEditor* textEdit_ = nullptr;
    std::weak_ptr<UIView> editedView_;
    bool applyingText_ = false;
    bool inputCovered_ = false;
    bool forwardingKey_ = false;  // handing a window's key to the input
};
