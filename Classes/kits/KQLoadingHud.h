#pragma once
// The page-status placeholder laid over a list or a screen while there is
// nothing to show. Statuses:
//   1 done (hidden, touches pass through; its superview fades), 2 loading,
//   3 failed (retry button), 4 empty (button only with an empty-button
//   title), 5 no network (a second line of advice and a refresh button).
// Each status has its title, button title, button backgrounds and image,
// with built-in defaults; new values show at the next change of status.

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIView.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The statuses, named.
namespace KQHudStatus {
inline constexpr std::int32_t Done = 1;      // hidden, touches pass through
inline constexpr std::int32_t Loading = 2;
inline constexpr std::int32_t Failed = 3;    // a retry button
inline constexpr std::int32_t Empty = 4;     // nothing to list
inline constexpr std::int32_t NoNetwork = 5; // advice and a refresh button
} // namespace KQHudStatus

// A status image: none, one image, or a sequence of frames.
using KQHudImage = std::variant<std::monostate, UIImagePtr, std::vector<UIImagePtr>>;

class KQLoadingHud : public UIView {
public:
    explicit KQLoadingHud(const CGRect& frame = CGRectZero);

    std::int32_t status() const { return status_; }
    void setStatus(std::int32_t s);

    // For status 2..5 sets the five fields of that status (nil values
    // included); other statuses change nothing. Shown at the next change.
    void setTextTile(const std::optional<std::string>& title, const std::optional<std::string>& buttonTitle,
                     const UIImagePtr& btnNormaImageBackground, const UIImagePtr& btnHightLightImageBackground,
                     const KQHudImage& image, std::int32_t forStatus);
    // The retry button's touch-up-inside.
    void addTarget(const void* target, std::function<void()> forReloadBtnAction);
    // A placeholder in `frame` whose empty status (4) shows `emptyTitle` over
    // `emptyImage` with an empty button title, and whose retry button runs `reload`.
    static std::shared_ptr<KQLoadingHud> listPlaceholder(const CGRect& frame, const std::string& emptyTitle,
                                                         const UIImagePtr& emptyImage, const void* target,
                                                         std::function<void()> reload);
    // The notice over a screen whose content could not be loaded: made on
    // first use, 200 high across `view` and in its middle (keeping to the
    // middle as the view changes size), added to it and kept weakly in
    // `slot`. It shows its failed status (3): `title` over `image` (the
    // built-in picture when none) and the button "点我重试", which runs `retry`.
    static KQLoadingHud& showLoadFailed(std::weak_ptr<KQLoadingHud>& slot, UIView& view, const std::string& title,
                                        const UIImagePtr& image, const void* target, std::function<void()> retry);

    struct StatusLook {
        std::optional<std::string> title;
        std::optional<std::string> btnTitle;
        UIImagePtr btnNormalBackground;
        UIImagePtr btnHightlightBackground;
        KQHudImage image;
    };
    StatusLook& loading() { return looks_[0]; }
    StatusLook& fail() { return looks_[1]; }
    StatusLook& empty() { return looks_[2]; }
    StatusLook& noNet() { return looks_[3]; }
    const std::optional<std::string>& subTitleStr() const { return subTitleStr_; }
    void setSubTitleStr(const std::optional<std::string>& s) { subTitleStr_ = s; }

    UIImageView* imageView() const { return imageView_.lock().get(); }
    UILabel* textLabel() const { return textLabel_.lock().get(); }
    UILabel* subTitle() const { return subTitle_.lock().get(); }
    UIButton* reloadBtn() const { return reloadBtn_.lock().get(); }

    void layoutSubviews() override;
    std::string className() const override { return "KQLoadingHud"; }

    static constexpr double kFadeDuration = 0.25;
    static constexpr double kFramesDuration = 0.25;

private:
    void setup();
    void apply(const StatusLook& look);
    void showImage(const KQHudImage& image, bool animate);

    std::int32_t status_ = 0;
    StatusLook looks_[4];
    std::optional<std::string> subTitleStr_;
    std::weak_ptr<UIImageView> imageView_;
    std::weak_ptr<UILabel> textLabel_;
    std::weak_ptr<UILabel> subTitle_;
    std::weak_ptr<UIButton> reloadBtn_;
};
