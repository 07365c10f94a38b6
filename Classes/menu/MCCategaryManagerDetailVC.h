#pragma once
// The dishes of one dish group (the title is the group's name). The caller
// sets `groupInfo` and pushes the screen; the rows are the group record's
// dishes, 70 high: picture, name, price in yuan ("12.50") and "/unit".
// Working states, entered from the header's buttons:
//   0 normal
//   1 change group ("更换类别"): rows ticked, then moved into groups chosen in
//     the group chooser; the screen stays in this state after a move
//   2 sort ("排序"): rows dragged or moved to the top, "完成" sends the order,
//     "取消" loads the server's order again
//   3 edit ("编辑"): each row's edit and off-sale buttons
// In a working state the navigation bar and the bottom bar are hidden and the
// header is a 70-high blue bar. The set-meal group ("精选套餐") is read-only:
// no header and only the way to the set-meal list in the bottom bar.
//
// Editing a dish opens the edit dish screen with the row's record, or the
// set-meal editor with the set meal's id for a set meal (the dish editor
// would drop its members). A dish saved elsewhere ("EditDishVCChangeDishSuccess")
// reloads the group from the server; dishes moved into the group by the batch
// selection ("dish_change") are put in their rows or appended. Moving dishes
// needs at least one target group: nothing is sent without one.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/menu/MCListOrderChange.h"
#include "Classes/kits/KQLoadingHud.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/kits/ReorderTableView.h"
#include "Classes/menu/MCDishCategoryGroupInfo.h"
#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class KQPopupView;
class MCAlertView;
class MCDishCategoryGroupInfoChooseVC;

inline constexpr const char* kEditDishVCChangeDishSuccessNotification = "EditDishVCChangeDishSuccess";

// The modes of a group's dish list (`status`); a header link's tag is the
// mode it opens.
namespace MCCategaryDetailStatus {
inline constexpr std::int64_t Normal = 0;
inline constexpr std::int64_t ChangeGroup = 1; // choosing the dishes to move to another group
inline constexpr std::int64_t Sort = 2;
inline constexpr std::int64_t Edit = 3;
} // namespace MCCategaryDetailStatus

// The buttons of a dish's row, as its delegate hears them (`clickBtn` type).
namespace MCCategaryDetailCellButton {
inline constexpr std::int64_t Edit = 1;
inline constexpr std::int64_t OffSale = 2;
inline constexpr std::int64_t Select = 3;
inline constexpr std::int64_t ToTop = 4;
} // namespace MCCategaryDetailCellButton

class MCCategaryDetailCellDelegate {
public:
    virtual ~MCCategaryDetailCellDelegate() = default;
    // type: one of MCCategaryDetailCellButton.
    virtual void clickBtn(UIButton& button, std::int64_t type) {
        (void)button;
        (void)type;
    }
};

class MCCategaryDetailCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCCategaryDetailCell";
    static constexpr double kRowHeight = 70;

    MCCategaryDetailCell();

    // The picture's address: the dish picture root followed by the stored path.
    static std::string pictureURL(const std::string& dishPic);
    // Fills the row from the dish.
    void setDish(const MCMerchantMenuDish& dish);
    // Shows the buttons of a state of the screen (first row: no to-top).
    void showButtons(std::int64_t status, bool firstRow);

    double nameLeft() const { return nameLeft_; }
    double priceLeft() const { return priceLeft_; }
    UIImageView* image() const { return image_.get(); }
    UILabel* name() const { return name_.get(); }
    UILabel* price() const { return price_.get(); }
    UILabel* unit() const { return unit_.get(); }
    UIButton* editeBtn() const { return editeBtn_.get(); }
    UIButton* selectBtn() const { return selectBtn_.get(); }
    UIButton* shelveBtn() const { return shelveBtn_.get(); }
    UIButton* topBtn() const { return topBtn_.get(); }
    std::weak_ptr<MCCategaryDetailCellDelegate> delegate;

    void click(UIButton& sender);
    void layoutSubviews() override;
    std::string className() const override { return "MCCategaryDetailCell"; }

private:
    double nameLeft_ = 10;
    double priceLeft_ = 10;
    std::shared_ptr<UIImageView> image_;
    std::shared_ptr<UILabel> name_;
    std::shared_ptr<UILabel> price_;
    std::shared_ptr<UILabel> unit_;
    std::shared_ptr<UIButton> editeBtn_;
    std::shared_ptr<UIButton> selectBtn_;
    std::shared_ptr<UIButton> shelveBtn_;
    std::shared_ptr<UIButton> topBtn_;
    std::shared_ptr<UIView> line_;
};

class MCCategaryManagerDetailVC : public MCBaseVC,
                                  public ReorderTableViewDataSource,
                                  public ReorderTableViewDelegate,
                                  public MCCategaryDetailCellDelegate {
public:
    // Said when the answer to an order is lost: the sort mode stays, and 完成
    // sends the same order again.
    static inline const std::string& kOrderUnknown = kListOrderUnknown;
    static constexpr const char* kStoryboardName = "dish";
    static constexpr const char* kStoryboardIdentifier = "MCCategaryManagerDetailVC";
    static constexpr double kBottomBarHeight = 60;
    static constexpr double kLoadHudHeight = 200;

    static void registerStoryboard();
    ~MCCategaryManagerDetailVC() override;

    // Set by the caller before the screen loads.
    std::shared_ptr<MCDishCategoryGroupInfo> groupInfo;

    // ---- outlets and state ----
    ReorderTableView* tableView() const { return tableView_.get(); }
    UIView* bottomView() const { return bottomView_.get(); }
    UIButton* addDishBtn() const { return addDishBtn_.get(); }
    UIButton* selectDishBtn() const { return selectDishBtn_.get(); }
    UIButton* editeCourseBtn() const { return editeCourseBtn_.get(); }
    double tableViewBottom() const { return tableViewBottom_; }
    KQLoadingHud* loadHud();
    KQLoadingHud* existingLoadHud() const { return loadHud_.get(); }
    const MCMerchantMenuDishArray& dataSource() const { return dataSource_; }
    std::int64_t status() const { return status_; }
    // The off-sale card while it is shown.
    MCAlertView* openAlert() const;

    // ---- operations ----
    void setTableView();
    void loadData();
    void reloadData();
    void titleBtnClick(UIButton& sender);
    void changeCategary();
    void sureSort();
    void backToMain();
    void backToMainReloadData();
    void addNewDish();
    void selectDish();
    void editeCourse();
    void popView(const std::shared_ptr<MCMerchantMenuDish>& dish);
    void dishChange(const NSNotification& notification);
    void addDish(const std::shared_ptr<MCMerchantMenuDish>& dish);
    bool isSelectDish() const;

    // ---- delegates ----
    void clickBtn(UIButton& button, std::int64_t type) override;
    ReorderArray originalArrayDataForTableView(ReorderTableView& tableView) override;
    void newArrayDataForDataSource(ReorderTableView& tableView, const ReorderArray& array) override;

    // ---- the table ----
    NSInteger numberOfRowsInSection(UITableView&, NSInteger) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, const NSIndexPath&) override;
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override {
        return MCCategaryDetailCell::kRowHeight;
    }
    std::optional<double> heightForHeaderInSection(UITableView&, NSInteger) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView&, NSInteger) override;
    void didSelectRowAtIndexPath(UITableView&, const NSIndexPath&) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    std::string className() const override { return "MCCategaryManagerDetailVC"; }

private:
    bool isSetMealGroup() const;
    void setNavigationBarHidden(bool hidden);
    void leaveWorkingMode();
    void scrollToTop();
    void showList();
    void showEmpty();
    void editDish(const std::shared_ptr<MCMerchantMenuDish>& dish);
    void shelve(const std::shared_ptr<MCMerchantMenuDish>& dish);
    // The off-sale dialog names the set meals that hold the dish.
    void showInSetMeals(KQPopupView& popup, const std::string& names);
    // A sort, an off-sale or a move is under way (one change at a time).
    bool changing() const;
    void moveDishes(const std::shared_ptr<MCDishCategoryGroupInfoChooseVC>& chooser,
                    const std::vector<std::shared_ptr<MCDishCategoryGroupInfo>>& chosen);
    void pushSetMeals();
    std::shared_ptr<MCMerchantMenuDish> dishAt(NSInteger row) const;

    std::shared_ptr<ReorderTableView> tableView_;
    std::shared_ptr<UIView> bottomView_;
    std::shared_ptr<UIButton> addDishBtn_;
    std::shared_ptr<UIButton> selectDishBtn_;
    std::shared_ptr<UIButton> editeCourseBtn_;
    double tableViewBottom_ = kBottomBarHeight;
    std::shared_ptr<KQLoadingHud> loadHud_;
    MCMerchantMenuDishArray dataSource_;
    std::int64_t status_ = MCCategaryDetailStatus::Normal;
    std::weak_ptr<KQPopupView> popup_;
    bool setMealNotice_ = false;
    // An off-sale and a move belong to their dishes' records (MCDishesOutcome),
    // taken at each send: the group opened afresh, or another screen acting
    // on one of the dishes, checks an earlier change of it still unknown first.
    std::shared_ptr<MCChangeOutcome> shelveOutcome_; // a dish taken off sale whose answer was lost, looked up in the off-sale list
    std::shared_ptr<MCChangeOutcome> moveOutcome_;   // dishes moved whose answer was lost, looked up in the group list
    // The order sent from the list (MCListOrderChange.h): harmless to repeat,
    // so the screen keeps it.
    MCHarmlessOutcome orderOutcome_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
