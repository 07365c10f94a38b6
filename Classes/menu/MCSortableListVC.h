#pragma once
// What the menu lists with a sort mode share (the dish groups, the special
// dishes): the rows in a reorderable table above an add bar. The working
// modes (status 1 sort, and the screen's own others) hide the navigation bar
// and the add bar and give the table the whole height; in the sort mode rows
// are dragged to a new place or moved to the top by their button. Leaving a
// working mode shows the bars again: backToMain() after a saved order keeps
// the rows (none: the empty placeholder, status 4), backToMainReloadData()
// (a cancelled sort) loads the stored rows again on the next turn of the
// main queue.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/kits/KQLoadingHud.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/kits/ReorderTableView.h"
#include "Classes/menu/MCCategaryCell.h"
#include "Classes/menu/MCDishManager.h"
#include "Classes/menu/MCListOrderChange.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UINavigationController.h"

#include <algorithm>
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The modes of a sortable list (`status`).
namespace MCSortableListStatus {
inline constexpr std::int64_t Normal = 0;
inline constexpr std::int64_t Sort = 1; // the rows are dragged into a new order
inline constexpr std::int64_t Edit = 2; // (the dish groups) renamed or deleted
} // namespace MCSortableListStatus

template <class Row>
class MCSortableListVC : public MCBaseVC,
                         public ReorderTableViewDataSource,
                         public ReorderTableViewDelegate,
                         public MCSortCategaryCellDelegate {
public:
    static constexpr double kLoadHudHeight = 200;

    explicit MCSortableListVC(double addBarHeight) : addBarHeight_(addBarHeight), tableViewBottom_(addBarHeight) {}
    ~MCSortableListVC() override { *alive_ = false; }

    UIView* addNewView() const { return addNewView_.get(); }
    UIButton* addNewButton() const { return addNewButton_.get(); }
    double tableViewBottom() const { return tableViewBottom_; }
    // Made on first use.
    virtual KQLoadingHud* loadHud() = 0;
    KQLoadingHud* existingLoadHud() const { return loadHud_.get(); }
    const std::vector<std::shared_ptr<Row>>& dataSource() const { return dataSource_; }
    std::int64_t status() const { return status_; }

    void sort() {
        enterWorkingMode(MCSortableListStatus::Sort);
        list_->setTableViewSort(true);
        list_->reloadData();
        scrollToTop();
    }
    // Sends the order of the rows.
    virtual void sureSort() = 0;
    void backToMain() {
        leaveWorkingMode();
        if (!dataSource_.empty()) {
            scrollToTop();
        } else {
            list_->setHidden(true);
            loadHud()->setStatus(KQHudStatus::Empty);
        }
    }
    void backToMainReloadData() {
        leaveWorkingMode();
        if (!dataSource_.empty()) scrollToTop();
        MainQueue::async(KQWhileAlive(alive_, [this] { reloadRows(); }));
    }

    void clickTopBtn(UIButton& button) override {
        const NSInteger i = button.tag();
        if (i <= 0 || static_cast<std::size_t>(i) >= dataSource_.size()) return;
        auto row = dataSource_[static_cast<std::size_t>(i)];
        dataSource_.erase(dataSource_.begin() + i);
        dataSource_.insert(dataSource_.begin(), row);
        list_->moveRowAtIndexPath(NSIndexPath::indexPathForRow(i, 0), NSIndexPath::indexPathForRow(0, 0));
        list_->reloadData();
    }
    ReorderArray originalArrayDataForTableView(ReorderTableView&) override {
        ReorderArray out;
        for (const auto& row : dataSource_) out.push_back(row);
        return out;
    }
    void newArrayDataForDataSource(ReorderTableView&, const ReorderArray& array) override {
        std::vector<std::shared_ptr<Row>> rows;
        for (const auto& element : array)
            if (const auto* row = std::any_cast<std::shared_ptr<Row>>(&element)) rows.push_back(*row);
        dataSource_ = std::move(rows);
    }

protected:
    // Loads the stored rows again.
    virtual void reloadRows() = 0;

    // The list in the screen's view: grey, without separators, scroll bar or
    // bouncing, the screen its data source and delegate.
    void makeList() {
        list_ = std::make_shared<ReorderTableView>(CGRectZero, UITableViewStyle::Plain);
        list_->setDataSource(static_cast<UITableViewDataSource*>(static_cast<ReorderTableViewDataSource*>(this)));
        list_->setDelegate(static_cast<UITableViewDelegate*>(static_cast<ReorderTableViewDelegate*>(this)));
        list_->setBackgroundColor(rgb(244, 244, 244));
        list_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
        list_->setShowsVerticalScrollIndicator(false);
        list_->setBounces(false);
        view()->addSubview(list_);
    }
    // The add bar in the screen's view, hidden until a load shows it: white,
    // with a green button titled `title` that runs `add` while the screen lives.
    void makeAddBar(const std::string& title, std::function<void()> add) {
        addNewView_ = std::make_shared<UIView>();
        addNewView_->setBackgroundColor(UIColor::whiteColor());
        addNewView_->setHidden(true);
        addNewButton_ = UIButton::buttonWithType(UIButtonType::Custom);
        addNewButton_->setTitle(title, UIControlStateNormal);
        addNewButton_->titleLabel()->setFont(UIFont::systemFontOfSize(16));
        addNewButton_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        addNewButton_->setBackgroundColor(rgb(50, 177, 108));
        addNewButton_->addTarget(this, KQWhileAlive(alive_, [add = std::move(add)](UIControl&) { add(); }),
                                 UIControlEventTouchUpInside);
        addNewView_->addSubview(addNewButton_);
        view()->addSubview(addNewView_);
    }
    // A row of the sort mode: the name (when given), the to-top button on all
    // but the first row, the screen hearing its button.
    std::shared_ptr<UITableViewCell> sortCell(UITableView& table, const NSIndexPath& path,
                                              const std::optional<std::string>& name) {
        auto cell = std::dynamic_pointer_cast<MCSortCategaryCell>(
            table.dequeueReusableCellWithIdentifier(MCSortCategaryCell::kReuseIdentifier));
        if (!cell) cell = std::make_shared<MCSortCategaryCell>();
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        if (name) cell->groupName()->setText(*name);
        cell->toTop()->setHidden(path.row == 0);
        cell->toTop()->setTag(path.row);
        cell->delegate = std::shared_ptr<MCSortCategaryCellDelegate>(shared_from_this(),
                                                                      static_cast<MCSortCategaryCellDelegate*>(this));
        return cell;
    }

    void enterWorkingMode(std::int64_t status) {
        status_ = status;
        addNewView_->setHidden(true);
        tableViewBottom_ = 0;
        viewDidLayoutSubviews();
        setNavigationBarHidden(true);
    }
    void leaveWorkingMode() {
        status_ = MCSortableListStatus::Normal;
        addNewView_->setHidden(false);
        tableViewBottom_ = addBarHeight_;
        viewDidLayoutSubviews();
        setNavigationBarHidden(false);
        list_->setTableViewSort(false);
        list_->reloadData();
    }
    void scrollToTop() {
        if (list_->numberOfSections() > 0 && list_->numberOfRowsInSection(0) > 0)
            list_->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0), UITableViewScrollPosition::Top, false);
    }
    void setNavigationBarHidden(bool hidden) {
        if (UINavigationController* nav = navigationController()) nav->setNavigationBarHidden(hidden);
    }
    // A change sent from the list still waits for its outcome (a screen with
    // changes of its own adds them).
    virtual bool changing() const { return KQChangeRunning(changeHud_) || orderOutcome_.running(); }
    // The busy HUD of a change sent from the list (an order, a deletion...)
    // over the whole window; nil while an earlier change still waits for its
    // answer, and then nothing is to be sent.
    std::shared_ptr<ProgressHud> beginChange(const std::string& text) {
        if (changing()) return nullptr;
        changeHud_ = showChangeHud(text, view());
        return changeHud_;
    }

public:
    static inline const std::string& kOrderUnknown = kListOrderUnknown;

protected:
    using OrderRequest = MCListOrderRequest;
    // Sends the order through the request under "正在排序，请稍候..."; a
    // refusal says "排序失败", success says the text and goes back to the
    // normal mode (MCListOrderChange.h).
    void postOrder(const OrderRequest& request, const std::string& order, const std::string& successText) {
        if (changing()) return;
        MCSendListOrder(orderOutcome_, *this, request, order, successText, KQWhileAlive(alive_, [this] { backToMain(); }));
    }

    const double addBarHeight_;
    std::shared_ptr<ReorderTableView> list_;
    std::shared_ptr<UIView> addNewView_;
    std::shared_ptr<UIButton> addNewButton_;
    double tableViewBottom_;
    std::shared_ptr<KQLoadingHud> loadHud_;
    std::vector<std::shared_ptr<Row>> dataSource_;
    std::int64_t status_ = MCSortableListStatus::Normal;
    std::shared_ptr<ProgressHud> changeHud_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    MCHarmlessOutcome orderOutcome_; // the order sent from the list
};
