#pragma once
// "菜品下架": the store's off-sale dishes. Each row puts its dish back on sale
// ("上架") or deletes it ("删除"); the header puts all of them back
// ("全部上架") or deletes all ("全部删除"), the ids joined with ","; the
// navigation bar's "添加" opens the batch selection in its off-sale mode
// ("2"). No question is asked before deleting. The list is read again each
// time the screen comes on screen; a failed action says so and leaves the list.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/kits/KQLoadingHud.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"

#include <cstdint>
#include <memory>

class MCShelveDishCellDelegate {
public:
    virtual ~MCShelveDishCellDelegate() = default;
    // type 1: back on sale (saleBtn), 2: delete (deleteBtn).
    virtual void clickBtn(UIButton& button, std::int64_t type) {
        (void)button;
        (void)type;
    }
};

class MCShelveDishCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCShelveDishCell";

    MCShelveDishCell();

    UILabel* dishName() const { return dishName_.get(); }
    UIView* line() const { return line_.get(); }
    double lineLeft() const { return lineLeft_; }
    void setLineLeft(double left);
    UIButton* deleteBtn() const { return deleteBtn_.get(); }
    UIButton* saleBtn() const { return saleBtn_.get(); }
    std::weak_ptr<MCShelveDishCellDelegate> delegate;

    void editeCategaryCellClick(UIButton& sender);
    void layoutSubviews() override;
    std::string className() const override { return "MCShelveDishCell"; }

private:
    std::shared_ptr<UILabel> dishName_;
    std::shared_ptr<UIView> line_;
    double lineLeft_ = 10;
    std::shared_ptr<UIButton> deleteBtn_;
    std::shared_ptr<UIButton> saleBtn_;
};

class MCShelveDishVC : public MCBaseVC,
                       public UITableViewDataSource,
                       public UITableViewDelegate,
                       public MCShelveDishCellDelegate {
public:
    static constexpr const char* kStoryboardName = "dish";
    static constexpr const char* kStoryboardIdentifier = "MCShelveDishVC";
    static constexpr double kLoadHudHeight = 200;

    static void registerStoryboard();
    ~MCShelveDishVC() override;

    UITableView* tableView() const { return tableView_.get(); }
    KQLoadingHud* loadHud();
    KQLoadingHud* existingLoadHud() const { return loadHud_.get(); }
    const MCMerchantMenuDishArray& dataSource() const { return dataSource_; }
    UIBarButtonItem* addItem() const { return addItem_.get(); }

    void loadData();
    void saleAllDish();
    void deleteAllDish();
    void selectShelveDish();
    void clickBtn(UIButton& button, std::int64_t type) override;

    NSInteger numberOfRowsInSection(UITableView&, NSInteger) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, const NSIndexPath&) override;
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 50.0; }
    std::optional<double> heightForHeaderInSection(UITableView&, NSInteger) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView&, NSInteger) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    std::string className() const override { return "MCShelveDishVC"; }

private:
    void showEmpty();
    void actOnAll(bool sale);

    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<KQLoadingHud> loadHud_;
    std::shared_ptr<UIBarButtonItem> addItem_;
    MCMerchantMenuDishArray dataSource_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // A change whose answer was lost is looked up in the off-sale list. It
    // belongs to its dishes' records (MCDishesOutcome), not to this screen:
    // taken at each tap, so a screen opened afresh, or another screen acting
    // on one of the dishes, checks an earlier change still unknown first.
    std::shared_ptr<MCChangeOutcome> outcome_;
};
