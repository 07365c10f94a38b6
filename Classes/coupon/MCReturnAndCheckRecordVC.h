#pragma once
// The record switcher: the returned-coupon records ("返券") and the
// verification records ("验券") under one navigation bar, switched by a
// drop-down title button ("返券▼"; "▲" while the list is open). Both pages are
// child screens made and loaded when the switcher loads; switching only hides
// one and shows the other, so each keeps its lists and scroll position.
//
// `from` "1" shows the verification page first. The title button lives in the
// navigation controller's view over the bar: it is removed when the switcher
// disappears (a screen pushed over it) and put back when it appears again.

#include "Classes/coupon/MCReturnAndCheckRecordCell.h"
#include "Classes/kits/MCBaseVC.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCReturnAndCheckRecordVC : public MCBaseVC, public UITableViewDataSource, public UITableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "ReturnAndCheckTableViewCell";
    static constexpr double kRowHeight = 50;

    MCReturnAndCheckRecordVC() = default;
    ~MCReturnAndCheckRecordVC() override;

    std::optional<std::string> from;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::string className() const override { return "MCReturnAndCheckRecordVC"; }

    // Opens the list when it is closed, closes it when it is open.
    void dropDown();
    // The dimmed area around the list: closes it.
    void coverBtnTouched();

    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(UITableView& tableView, NSInteger section) override;
    std::optional<double> heightForFooterInSection(UITableView& tableView, NSInteger section) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

    // ---- state, for tests ----
    NSInteger curSelectedIndex() const { return curSelectedIndex_; }
    bool showList() const { return showList_; }
    const std::vector<std::string>& myDropArr();
    const std::shared_ptr<UIButton>& myDropButton() const { return myDropButton_; }
    const std::shared_ptr<UITableView>& myDropTableView() const { return myDropTableView_; }
    const std::shared_ptr<UIButton>& coverBtn() const { return coverBtn_; }
    const std::shared_ptr<UIView>& returnView() const { return returnView_; }
    const std::shared_ptr<UIView>& vertifyView() const { return vertifyView_; }

private:
    std::shared_ptr<UIView> embed(const std::string& storyboard, const std::string& identifier, bool shown);
    void addDropButtonToNavigationView();
    void setTitleMark(const char* mark);
    void colourRows();

    NSInteger curSelectedIndex_ = 0;
    std::vector<std::string> myDropArr_;
    std::shared_ptr<UIButton> myDropButton_;
    std::shared_ptr<UITableView> myDropTableView_;
    std::shared_ptr<UIButton> coverBtn_;
    std::shared_ptr<UIView> returnView_;
    std::shared_ptr<UIView> vertifyView_;
    bool showList_ = false;
};
