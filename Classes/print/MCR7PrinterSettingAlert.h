#pragma once
// The cloud terminal dialog: the store's cloud print terminals (taken from
// the session once, when the dialog is made), one of them ticked, and a
// cancel (tag 0) and a confirm (tag 1) button. Either button hands the
// dialog, the button and the ticked name to clickHandler; the dialog closes
// nothing itself. It keeps itself centred in the view it lies in.

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UIView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The card's two buttons, by tag.
namespace MCR7PrinterSettingButton {
inline constexpr NSInteger Cancel = 0;
inline constexpr NSInteger Confirm = 1;
} // namespace MCR7PrinterSettingButton

class MCR7PrinterSettingAlert : public UIView, public UITableViewDataSource, public UITableViewDelegate {
public:
    using ClickHandler = std::function<void(MCR7PrinterSettingAlert& alert, UIButton& button, const std::string& name)>;

    static std::shared_ptr<MCR7PrinterSettingAlert> alert();
    explicit MCR7PrinterSettingAlert(const CGRect& frame = CGRectZero);
    ~MCR7PrinterSettingAlert() override;

    const std::vector<std::string>& dataSource() const { return dataSource_; }
    const std::string& checkR7DeviceName() const { return checkR7DeviceName_; }
    // Ticks the name and reloads the list.
    void setCheckR7DeviceName(const std::string& name);
    void setClickHandler(ClickHandler h) { clickHandler_ = std::move(h); }

    UITableView* tableView() const { return tableView_.lock().get(); }
    UIButton* cancelBtn() const { return cancelBtn_.lock().get(); }
    UIButton* confirmBtn() const { return confirmBtn_.lock().get(); }

    void btnClick(UIButton& sender);

    NSInteger numberOfRowsInSection(UITableView&, NSInteger) override { return static_cast<NSInteger>(dataSource_.size()); }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

    void willMoveToSuperview(UIView* newSuperview) override;
    std::string className() const override { return "MCR7PrinterSettingAlert"; }

    static constexpr double kWidth = 280;
    static constexpr double kHeight = 260;

private:
    void build();
    void setup();

    std::weak_ptr<UITableView> tableView_;
    std::weak_ptr<UIButton> cancelBtn_, confirmBtn_;
    std::vector<std::string> dataSource_;
    std::string checkR7DeviceName_;
    ClickHandler clickHandler_;
};
