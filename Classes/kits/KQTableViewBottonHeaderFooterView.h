#pragma once
// A reusable section header or footer that is one full-width button with a
// 0.5-point grey line (RGB 214) along its bottom. The config block runs only
// for a newly made view: set there what does not change, and the click action
// and per-section texts after the call.

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UITableView.h"

#include <functional>
#include <memory>

// Title and image centred as one group, the image 10 points right of the
// title.
class KQTableViewBottonHeaderFooterViewButton : public UIButton {
public:
    using UIButton::UIButton;
    void layoutSubviews() override;
    std::string className() const override { return "KQTableViewBottonHeaderFooterViewButton"; }
};

class KQTableViewBottonHeaderFooterView : public UITableViewHeaderFooterView {
public:
    static constexpr const char* kReuseIdentifier = "bottomHeaderFooter";
    using Config = std::function<void(KQTableViewBottonHeaderFooterView&, UIButton&)>;

    // A reused view of the table, else a new one (only then is config run).
    static std::shared_ptr<KQTableViewBottonHeaderFooterView> bottomHeaderFooterWithTable(UITableView& table,
                                                                                          const Config& config);
    static std::shared_ptr<KQTableViewBottonHeaderFooterView> initWithReuseIdentifier(const std::string& identifier,
                                                                                      const Config& config);
    explicit KQTableViewBottonHeaderFooterView(const std::string& reuseIdentifier);

    KQTableViewBottonHeaderFooterViewButton* button() const { return button_.lock().get(); }
    UIImageView* underLine() const { return underLine_.lock().get(); }
    std::function<void(UIButton&)> clickAction;

    void onClick(UIButton& button);
    std::string className() const override { return "KQTableViewBottonHeaderFooterView"; }

private:
    void setup();
    std::weak_ptr<KQTableViewBottonHeaderFooterViewButton> button_;
    std::weak_ptr<UIImageView> underLine_;
};
