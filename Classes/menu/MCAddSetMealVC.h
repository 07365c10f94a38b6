#pragma once
// The set-meal editor ("添加套餐" / "编辑套餐", storyboard "dish", scene
// "MCAddSetMealVC"): name, price, description and picture in the dish header
// (no dish number), and the member dishes, chosen on the ordering menu in its
// "setmeal" mode, which hands them back through setAddMenuDish(). "原价：" is
// the members' total; it does not limit the set meal's own price (0 is fine).
//
// With OutdishId the set meal is loaded first (the editors stay hidden until
// it is there). "保存" checks name, price and members, uploads a newly chosen
// picture and adds or updates the set meal with its members in
// comboDishlist; an update posts "EditDishVCChangeDishSuccess" (no user info)
// and returns to popToViewController when that is still on the stack.
//
// A save of this set meal found made late by another editor (one left after
// 不再等待) brings the loaded form up to the set meal as found on the server,
// at once while the editor shows, else when it shows next: each field (name,
// price, description, picture, members) the person has not changed since it
// loaded takes the server's value, in the form and in the record a save under
// way sends; the fields the person changed stay.
//
// The choose button below the header is offered whenever there are no
// members - also for an edited set meal left without any, which could
// otherwise never get members again.

#include "Classes/kits/KQLoadingHud.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/menu/MCAddNewDishHeaderView.h"
#include "Classes/ordering/MCSetMealMembersReceiver.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UITableView.h"

#include "Classes/menu/MCDishEditorRoute.h"

#include <memory>
#include <optional>
#include <string>

class MCAddSetMealVC : public MCBaseVC,
                       public UITableViewDataSource,
                       public UITableViewDelegate,
                       public MCAddNewDishHeaderViewDelegate,
                       public MCSetMealMembersReceiver,
                       public MCDishEditorTarget {
public:
    static constexpr const char* kStoryboardName = "dish";
    static constexpr const char* kStoryboardIdentifier = "MCAddSetMealVC";
    static void registerStoryboard();

    MCAddSetMealVC() = default;

    std::optional<std::string> OutdishId;
    void setOutdishId(const std::optional<std::string>& dishId) override { OutdishId = dishId; }
    void setPopToViewController(const std::shared_ptr<UIViewController>& vc) override { popToViewController_ = vc; }
    std::shared_ptr<UIViewController> popToViewController() const { return popToViewController_.lock(); }

    const MCMerchantMenuDishArray& addMenuDish() const { return addMenuDish_; }
    void setAddMenuDish(const MCMerchantMenuDishArray& members) override;
    void reloadSetMealTable() override;
    const std::shared_ptr<MCMerchantMenuDish>& menuDishFromNet() const { return menuDishFromNet_; }

    std::shared_ptr<UIViewController> context() override { return shared_from_this(); }
    MCAddNewDishHeaderView* header() const { return header_.lock().get(); }
    std::shared_ptr<UITableView> MCAddSetMealTable() const { return table_.lock(); }
    KQLoadingHud* loadHud();
    UIButton* chooseButton() const { return chooseButton_.lock().get(); }
    UIBarButtonItem* saveItem() const { return saveItem_.get(); }
    // The members' total in fen.
    NSDecimalNumber membersTotal() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void loadDatas();
    void Save();
    void Choosing();
    void modifyMeal();

    // Table.
    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(UITableView& tableView, NSInteger section) override;
    std::optional<double> heightForFooterInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UIView> viewForFooterInSection(UITableView& tableView, NSInteger section) override;
    void scrollViewWillBeginDragging(UIScrollView& scrollView) override;

    std::string className() const override { return "MCAddSetMealVC"; }

private:
    void setup();
    void updateTableFooter();
    void openMenu(bool modify);
    // The form into `meal` (its id and picture untouched); false, with the
    // form's message when `tell`, while it cannot be saved.
    bool readForm(MCMerchantMenuDish& meal, bool tell);
    // The form's fields as shown, by name, to tell which the person changed.
    Json formFields();
    // The set meal as a finding found it on the server, into the fields the
    // person has not changed.
    void takeFoundSetMeal(const MCMerchantMenuDish& found, const MCFoundDishFields::Take& take);

    MCMerchantMenuDishArray addMenuDish_;
    std::shared_ptr<MCMerchantMenuDish> menuDishFromNet_;
    std::shared_ptr<MCMerchantMenuDish> newSetMeal_;
    std::weak_ptr<UIViewController> popToViewController_;
    std::weak_ptr<MCAddNewDishHeaderView> header_;
    std::shared_ptr<KQLoadingHud> loadHud_;
    std::weak_ptr<UITableView> table_;
    std::weak_ptr<UIButton> chooseButton_;
    std::shared_ptr<UIView> chooseFooter_;
    std::shared_ptr<UIBarButtonItem> saveItem_;
    MCDishSaving saving_;  // the saves and their outcome
    MCFoundDishFields foundFields_; // a late-found save of this set meal into the untouched fields
};
