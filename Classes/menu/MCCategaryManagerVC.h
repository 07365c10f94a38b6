#pragma once
// "菜品类别": the store's dish groups. Each row shows a group's name with the
// number of its dishes and its introduction line; a tap opens the group's
// dishes (storyboard "dish", "MCCategaryManagerDetailVC"). The bottom bar adds
// a group. Three modes:
//   0 normal  - the group rows, the header "全部类别" with "排序" and "编辑";
//   1 sort    - rows dragged to a new place (long press, then move) or moved
//               to the top; "完成" sends the order, "取消" loads the server's
//               order again;
//   2 edit    - the store's own groups only, each renamed or deleted; a group
//               that still holds dishes ("10") first hands them to other
//               groups chosen in the group chooser, then is deleted again.
// In the sort and edit modes the navigation bar and the add bar are hidden
// and the list's header is a 70-high blue bar with the mode's buttons.
//
// The groups are loaded every time the screen comes on screen; nothing is kept
// beyond the screen. A load that finds groups shows the list again, also
// after an empty answer hid it. Moving the dishes of a group needs at least
// one target group: nothing is sent without one, so no dish is left without
// a group.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCRecordKey.h"
#include "Classes/menu/MCCategaryCell.h"
#include "Classes/menu/MCCategaryFrame.h"
#include "Classes/menu/MCEditDishCategaryVC.h"
#include "Classes/menu/MCSortableListVC.h"
#include "Platform/UIKit/UIView.h"

#include <cstdint>
#include <memory>
#include <vector>

class KQPopupView;

class MCCategaryManagerVC : public MCSortableListVC<MCCategaryFrame>,
                            public MCEditeCategaryCellDelegate,
                            public MCEditDishCategaryVCDelegate {
public:
    static constexpr const char* kStoryboardName = "dish";
    static constexpr const char* kStoryboardIdentifier = "MCCategaryManagerVC";
    static constexpr double kAddBarHeight = 60;

    static void registerStoryboard();
    MCCategaryManagerVC() : MCSortableListVC(kAddBarHeight) {}
    ~MCCategaryManagerVC() override;

    // ---- outlets and state ----
    ReorderTableView* tableView() const { return list_.get(); }
    KQLoadingHud* loadHud() override;
    const std::vector<std::shared_ptr<MCDishCategoryGroupInfo>>& editeDataSource() const { return editeDataSource_; }

    // ---- operations ----
    void setTableView();
    void loadData();
    void reloadData();
    void addCategary();
    void edit();
    void sureSort() override;
    void popView(const std::shared_ptr<MCDishCategoryGroupInfo>& group);

    // ---- delegates ----
    void clickBtn(UIButton& button, std::int64_t type) override;
    void renameGroup(const std::shared_ptr<MCDishCategoryGroupInfo>& groupInfo, const std::string& newName) override;

    // ---- the table ----
    NSInteger numberOfRowsInSection(UITableView&, NSInteger) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, const NSIndexPath&) override;
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override;
    std::optional<double> heightForHeaderInSection(UITableView&, NSInteger) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView&, NSInteger) override;
    void didSelectRowAtIndexPath(UITableView&, const NSIndexPath&) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    std::string className() const override { return "MCCategaryManagerVC"; }

private:
    void fillGroups(const std::vector<std::shared_ptr<MCDishCategoryGroupInfo>>& groups);
    void reloadRows() override { reloadData(); }
    void transfer(const std::shared_ptr<MCDishCategoryGroupInfo>& group,
                  const std::shared_ptr<class MCDishCategoryGroupInfoChooseVC>& chooser,
                  const std::vector<std::shared_ptr<MCDishCategoryGroupInfo>>& chosen);
    void deleteGroup(const std::shared_ptr<MCDishCategoryGroupInfo>& group);

    // A change of the list under way: an order, a deletion or a move of dishes.
    bool changing() const override;

    std::vector<std::shared_ptr<MCDishCategoryGroupInfo>> editeDataSource_;
    std::weak_ptr<KQPopupView> popup_;
    // A deletion, or a move of a group's dishes, whose answer was lost is
    // looked up in the group list. Both belong to the group's record
    // (MCRecordKey::group), not to this screen: the list opened afresh checks
    // an earlier change of the group still unknown first. The record the last
    // change went under.
    std::optional<MCRecordKey> groupRecord_;
};
