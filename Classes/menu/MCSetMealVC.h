#pragma once
// The set meal list ("搭配套餐", storyboard "dish", scene "MCSetMealVC"): the
// set meals on sale ("正常") and off sale ("已下架"). On sale: take off sale;
// off sale: delete or put on sale - each at once, followed by a fresh load.
// "排序" enters the sort mode (status 2): only the set meals on sale, dragged
// or moved to the top, "完成" sends the order (with the list's groupId),
// "取消" sends nothing; leaving the mode loads the list again on the next
// turn of the main queue. A row opens the set-meal editor ("toAddSetMealVC")
// for that set meal, the add button for a new one. The list loads whenever
// it comes into view.
//
// MCSortSetMealVC ("套餐排序") is a stand-alone screen that sends nothing; the
// segue "toAMCSortSetMealVC" leads to it and no code performs it.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/menu/MCListOrderChange.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/kits/ReorderTableView.h"
#include "Classes/menu/MCSetMealCell.h"
#include "Platform/UIKit/NSIndexPath.h"

#include <memory>
#include <string>
#include <vector>

class KQLoadingHud;
class MCQuerySetMeal;
class MCQuerySetMealmodel;

class MCSetMealVC : public MCBaseVC,
                    public ReorderTableViewDataSource,
                    public ReorderTableViewDelegate,
                    public MCSetMealCellDelegate {
public:
    using Models = std::vector<std::shared_ptr<MCQuerySetMealmodel>>;
    static constexpr const char* kStoryboardName = "dish";
    static constexpr const char* kStoryboardIdentifier = "MCSetMealVC";
    static constexpr NSInteger kStatusNormal = 0;
    static constexpr NSInteger kStatusSort = 2;
    // Said when the answer to an order is lost: the sort mode stays, and 完成
    // sends the same order again.
    static inline const std::string& kOrderUnknown = kListOrderUnknown;
    static void registerStoryboard();

    MCSetMealVC() = default;

    std::shared_ptr<ReorderTableView> SetMealTableView() const { return table_.lock(); }
    UIButton* addBtn() const { return addBtn_.get(); }
    KQLoadingHud* loadHud();
    const Models& AvaQuerySetMeal() const { return AvaQuerySetMeal_; }
    const Models& AvaUnQuerySetMeal() const { return AvaUnQuerySetMeal_; }
    NSInteger status() const { return status_; }
    double tableViewBottom() const { return tableViewBottom_; }
    const std::shared_ptr<MCQuerySetMeal>& setmealModel() const { return setmealModel_; }
    NSInteger Secoin() const { return Secoin_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void prepareForSegue(UIStoryboardSegue& segue, const std::any& sender) override;

    void loadDatas();
    void reloadData();
    void addition();
    void sort();
    void sureSort();
    void backToMain();
    void clickBtn(UIButton& button, NSInteger type) override;
    // "1990" -> "19.90": the text's integer value over 100.
    static std::string priceText(const std::optional<std::string>& fen);

    // Table.
    NSInteger numberOfSectionsInTableView(UITableView& tableView) override;
    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 80; }
    std::optional<double> heightForHeaderInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& tableView, NSInteger section) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    ReorderArray originalArrayDataForTableView(ReorderTableView& tableView) override;
    void newArrayDataForDataSource(ReorderTableView& tableView, const ReorderArray& array) override;

    std::string className() const override { return "MCSetMealVC"; }

private:
    void applyMode();
    void load(const char* hudText, bool keepModel);
    void rowAction(const std::string& dishId, const char* hudText, const char* failText, NSInteger type);
    // A row change or an order still waits for its outcome.
    bool changing() const;

    std::weak_ptr<ReorderTableView> table_;
    std::shared_ptr<UIButton> addBtn_;
    std::shared_ptr<KQLoadingHud> loadHud_;
    // A row change whose answer was lost, looked up in the list. It belongs
    // to the set meal's record (MCDishesOutcome), taken at each tap, so a list
    // opened afresh, or another screen acting on the set meal, checks it first.
    std::shared_ptr<MCChangeOutcome> outcome_;
    // The order sent from the list (MCListOrderChange.h): harmless to repeat,
    // so the screen keeps it.
    MCHarmlessOutcome orderOutcome_;
    Models AvaQuerySetMeal_, AvaUnQuerySetMeal_;
    NSInteger status_ = kStatusNormal;
    double tableViewBottom_ = 50;
    std::shared_ptr<MCQuerySetMeal> setmealModel_;
    NSInteger Secoin_ = 2;
    NSIndexPath Row_{};
};

class MCSortSetMealVC : public MCBaseVC, public UITableViewDataSource, public UITableViewDelegate {
public:
    static constexpr const char* kStoryboardIdentifier = "MCSortSetMealVC";
    std::shared_ptr<UITableView> SortSetMealTable() const { return table_.lock(); }
    UIBarButtonItem* cancelItem() const { return cancelItem_.get(); }

    void viewDidLoad() override;
    void cancel();

    NSInteger numberOfSectionsInTableView(UITableView&) override { return 1; }
    NSInteger numberOfRowsInSection(UITableView&, NSInteger) override { return 1; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 50; }
    std::optional<double> heightForHeaderInSection(UITableView&, NSInteger) override { return 50; }
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& tableView, NSInteger section) override;

    std::string className() const override { return "MCSortSetMealVC"; }

private:
    std::weak_ptr<UITableView> table_;
    std::shared_ptr<UIBarButtonItem> cancelItem_;
};
