#pragma once
// Base of the bottom popup lists: a table that slides up from the bottom edge
// of a dimmed view (the wrapper, handed over by the delegate at every
// showing), sized to its content up to a limit (two thirds of the wrapper,
// or maxShowHeight when set), and slides away again. The wrapper fades in
// (0.2 s) before the list slides in (0.25 s), and the other way round on
// hiding. "HideAllAlert" removes list and wrapper at once.
//
// A subclass fills dataSouce, reloads its table, writes realTotalHeight
// (and maybe maxShowHeight), supplies the cells, then calls the base's
// showUsePopMode.

#include "Classes/kits/MCBaseVC.h"
#include "Platform/UIKit/UITableView.h"

#include <any>
#include <functional>
#include <memory>
#include <vector>

class MCListPopVC;

class MCListPopVCDeleagte {
public:
    virtual ~MCListPopVCDeleagte() = default;
    // The wrapper for this showing, already placed where it is to appear.
    virtual std::shared_ptr<UIView> listPopVCPopWrapperView(MCListPopVC& popup) = 0;
    virtual void listPopVCPopDidFinishPopShow(MCListPopVC&) {}
    virtual void listPopVCPopDidFinishPopHide(MCListPopVC&) {}
    virtual void listPopVC(MCListPopVC&, const NSIndexPath& /*didSelectIndexPath*/) {}
};

class MCListPopVC : public MCBaseVC, public UITableViewDataSource, public UITableViewDelegate {
public:
    MCListPopVC();
    ~MCListPopVC() override;

    UITableView* tableView() const { return tableView_.lock().get(); }
    UIView* popWrapperView() const { return popWrapperView_.lock().get(); }
    double realTotalHeight() const { return realTotalHeight_; }
    MCListPopVCDeleagte* delegate() const { return delegate_.lock().get(); }
    void setDelegate(std::weak_ptr<MCListPopVCDeleagte> d) { delegate_ = std::move(d); }
    bool isPoped() const { return isPoped_; }
    bool isAnimationed() const { return isAnimationed_; }
    std::vector<std::any>& dataSouce() { return dataSouce_; }
    double wrapperAniamtionTime() const { return wrapperAniamtionTime_; }
    void setWrapperAniamtionTime(double t) { wrapperAniamtionTime_ = t; }
    double contentAniamtionTime() const { return contentAniamtionTime_; }
    void setContentAniamtionTime(double t) { contentAniamtionTime_ = t; }

    void viewDidLoad() override;
    virtual void showUsePopMode();
    void hideUseNoAnimation();
    void hideUsePopMode() { hideUsePopModeFinish(nullptr); }
    void hideUsePopModeFinish(std::function<void()> finish);
    void notificationHandler(const std::string& name);

    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    // Every subclass supplies its own cells.
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

    std::string className() const override { return "MCListPopVC"; }

protected:
    // The list (made by the base when the subclass has none).
    void setTableView(const std::shared_ptr<UITableView>& t);
    void setRealTotalHeight(double h) { realTotalHeight_ = h; }
    // Bounds the shown height when above 0.
    double maxShowHeight = 0;

private:
    std::weak_ptr<UITableView> tableView_;
    std::weak_ptr<UIView> popWrapperView_;
    double realTotalHeight_ = 0;
    std::weak_ptr<MCListPopVCDeleagte> delegate_;
    bool isPoped_ = false;
    std::vector<std::any> dataSouce_;
    double wrapperAniamtionTime_ = 0;
    double contentAniamtionTime_ = 0;
    bool isAnimationed_ = false;
};
