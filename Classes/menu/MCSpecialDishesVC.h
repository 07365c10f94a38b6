#pragma once
// "推荐特色菜": the dishes of the store's special-dish group, in the order of
// the group's `dishIds`. Each row shows the picture, the name and the price
// ("￥12.50/份", the sign, the amount and the unit in three sizes, the amount
// worked out exactly from the fen text); its "不再推荐" removes the dish from
// the group (no question) and the row leaves with an animation; a refusal
// leaves the list as it is. That removal is a change of the dish's record
// (MCRecordKey::dish): a lost answer is looked up in the special dishes
// list, the busy HUD offers 不再等待, and a removal found made late takes
// its row away. "排序" enters
// the sort mode (drag or move to the top; "完成" sends the order with the
// positions as texts, "取消" loads the stored order again). The bottom bar
// adds dishes through the batch selection ("1", with the group's id). A tap
// on a row loads the whole dish from the server and opens the edit dish
// screen with it, so a save keeps the dish's unit, attributes, prices, side
// dishes and groups. The list is read again each time the screen comes on
// screen; a failed load shows the no-network placeholder.

#include "Classes/menu/MCCategaryCell.h"
#include "Classes/core/MCRecordKey.h"
#include "Classes/menu/MCSortableListVC.h"
#include "Classes/menu/MCSpecialDishesModel.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCSpecialDishesCell;

class MCSpecialDishesCellDelegate {
public:
    virtual ~MCSpecialDishesCellDelegate() = default;
    virtual void neverRecommandByClickCellSub(MCSpecialDishesCell& cell) = 0;
};

class MCSpecialDishesCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCSpecialDishesCell";
    static constexpr double kRowHeight = 80;

    MCSpecialDishesCell();

    // "￥12.50/份": the sign 11 pt, the amount 17 pt, "/份" 12 pt, all
    // in 0/83/175. The amount is the fen text divided by 100 exactly; a text
    // that is no number shows "--".
    static NSAttributedStringPtr priceText(const std::optional<std::string>& fen, const std::optional<std::string>& unit);
    void setDish(const MCSpecialDishesModelAllDishJa& dish);

    UIImageView* disheIcon() const { return disheIcon_.get(); }
    UILabel* disheName() const { return disheName_.get(); }
    UILabel* priceDesc() const { return priceDesc_.get(); }
    UIButton* cancelButton() const { return cancel_.get(); }
    double letfMargin() const { return letfMargin_; }
    std::weak_ptr<MCSpecialDishesCellDelegate> delegate;

    void cancelRecommended(UIButton& sender);
    void layoutSubviews() override;
    std::string className() const override { return "MCSpecialDishesCell"; }

private:
    double letfMargin_ = 10;
    std::shared_ptr<UIImageView> disheIcon_;
    std::shared_ptr<UILabel> disheName_;
    std::shared_ptr<UILabel> priceDesc_;
    std::shared_ptr<UIButton> cancel_;
    std::shared_ptr<UIView> line_;
};

class MCSpecialDishesVC : public MCSortableListVC<MCSpecialDishesModelAllDishJa>, public MCSpecialDishesCellDelegate {
public:
    static constexpr const char* kStoryboardName = "dish";
    static constexpr const char* kStoryboardIdentifier = "MCSpecialDishesVC";
    static constexpr double kAddBarHeight = 50;

    static void registerStoryboard();
    MCSpecialDishesVC() : MCSortableListVC(kAddBarHeight) {}

    ReorderTableView* specialDishesList() const { return list_.get(); }
    KQLoadingHud* loadHud() override;
    const std::optional<std::string>& groupId() const { return groupId_; }

    void loadDatas();
    void addSpecialDishes();
    void sureSort() override;

    void neverRecommandByClickCellSub(MCSpecialDishesCell& cell) override;

    NSInteger numberOfRowsInSection(UITableView&, NSInteger) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, const NSIndexPath&) override;
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override;
    std::optional<double> heightForHeaderInSection(UITableView&, NSInteger) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView&, NSInteger) override;
    void didSelectRowAtIndexPath(UITableView&, const NSIndexPath&) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    std::string className() const override { return "MCSpecialDishesVC"; }

private:
    void reloadRows() override { loadDatas(); }
    bool changing() const override;
    void openEditor(const std::shared_ptr<MCSpecialDishesModelAllDishJa>& entry);

    std::optional<std::string> groupId_;
    std::optional<std::string> dishGroupName_;
    // The dish record of the last 不再推荐 (its outcome is the dish's).
    std::optional<MCRecordKey> neverRecord_;
};
