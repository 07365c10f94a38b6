#pragma once
// The general popup container: a full-screen overlay laid over a window (or a
// screen's view) holding one content view in front of a dimmed background.
//
// Showing fades the overlay in (0.2 s, or at once when the background is the
// clear colour), then brings the content in (0.25 s; the content's alpha, or
// the stages of contentViewAnimation), and may end with a short scale pulse
// of the content (the "bubble"). A tap on the bare overlay closes it while
// touchHide is on. Every popup closes at once, without animation, when
// "HideAllAlert" is posted.
//
// The content is a subview of the popup (the view tree keeps it); the popup
// keeps itself alive while shown through the view it was shown in. Subclasses
// are made with std::make_shared and then initWithContentView().

#include "Platform/UIKit/UIGestureRecognizer.h"
#include "Platform/UIKit/UIView.h"

#include <functional>
#include <memory>
#include <vector>

inline const char* const kHideAllAlertNotification = "HideAllAlert";

class KQPopupView : public UIView, public UIGestureRecognizerDelegate {
public:
    // (stage, content view, the popup's bounds); stages 0..5, see show/hide.
    using ContentAnimation = std::function<void(int stage, UIView* content, const CGRect& bounds)>;
    using ConfigBlock = std::function<void(UIView* content)>;
    using HideCompletion = std::function<void(KQPopupView& popup)>;

    // The set-up every popup gets (touchHide, the tap recogniser, the clear
    // background, the "HideAllAlert" observer).
    explicit KQPopupView(const CGRect& frame = CGRectZero);
    ~KQPopupView() override;

    // A new popup of class T holding the content.
    template <class T = KQPopupView>
    static std::shared_ptr<T> popupViewWithConentView(const std::shared_ptr<UIView>& content) {
        auto popup = std::make_shared<T>();
        popup->initWithContentView(content);
        return popup;
    }

    // Adds the content as a subview and keeps it as contentView; the block,
    // when given, is called once with the content.
    void initWithContentView(const std::shared_ptr<UIView>& content, const ConfigBlock& config = {});

    std::shared_ptr<UIView> contentView() const { return contentView_.lock(); }
    bool touchHide() const { return touchHide_; }
    void setTouchHide(bool v) { touchHide_ = v; }
    bool isShow() const { return isShow_; }
    bool isDialog() const override { return isShow_; }
    const ContentAnimation& contentViewAnimation() const { return contentViewAnimation_; }
    void setContentViewAnimation(ContentAnimation a) { contentViewAnimation_ = std::move(a); }

    void showInView(UIView* target) { showInView(target, false); }
    virtual void showInView(UIView* target, bool needBobble);
    void hide() { hideAnimation(true); }
    void hideAnimation(bool animated) { hideAnimation(animated, nullptr); }
    virtual void hideAnimation(bool animated, HideCompletion complate);

    // Handlers (public as on the phone, where they are plain methods).
    void tapHandler(UIGestureRecognizer& tap);
    void notificationHandler(const std::string& name);
    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer& g, UITouch& touch) override;

    // The frame is observed by content views that keep themselves centred.
    void setFrame(const CGRect& frame) override;
    using FrameObserver = std::function<void(const CGRect& newFrame)>;
    void addFrameObserver(const void* observer, FrameObserver fn);
    void removeFrameObserver(const void* observer);

    // Centres a content view of its own size in a frame of the given size.
    static void centerContent(UIView& content, const CGRect& containerFrame);

    std::string className() const override { return "KQPopupView"; }

    static constexpr double kFadeDuration = 0.2;
    static constexpr double kContentDuration = 0.25;
    static constexpr double kBubbleDuration = 0.3;

private:
    void runStage(int stage, UIView* content);
    bool hasClearBackground() const;

    std::weak_ptr<UIView> contentView_;
    bool touchHide_ = true;
    bool isShow_ = false;
    bool appeared_ = false;  // shown and done animating in
    ContentAnimation contentViewAnimation_;
    std::shared_ptr<UITapGestureRecognizer> tap_;
    std::vector<std::pair<const void*, FrameObserver>> frameObservers_;
};
