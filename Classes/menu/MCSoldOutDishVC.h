#pragma once
// "菜品沽清": the dishes the store has marked sold out, each with a button
// that puts it back on sale, a header button that puts them all back, the
// switch of the store's automatic recovery at the bottom, and the tip panel
// at the top that opens the batch selection in its sold-out mode ("9").
//
// Each time the screen is about to show it loads the list and the automatic
// recovery status together, under one busy HUD that stays until both have
// answered. The switch follows the server: a status of "1" turns it on, any
// other text off, a missing or empty one leaves it. A flip of the switch is
// sent at once; when the server refuses it the switch goes back to where it
// was and "设置失败" shows, and the user default "automaticRecovery" is
// written only once the server has taken the new state. A recovery that
// fails says so ("恢复失败") and leaves the rows as they were. A recovery or
// a flip runs under a busy HUD over the whole window ("全部恢复" under
// "正在提交，请稍候..."); while it waits nothing else is sent from here.
// A flip whose answer was lost is looked up in the automatic recovery status,
// and the switch shows the status found. When that cannot be told (the status
// does not answer either, or the user stopped waiting) the switch keeps the
// position the user gave it under "无法确认", and the status loaded when the
// screen shows next sets it. A flip belongs to the store's automatic recovery,
// not to the screen: the list opened again after the person stopped waiting
// and left checks the earlier flip when it shows (a flip found taken reads
// the status again) and before its own flip sends.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCSwichView.h"
#include "Classes/kits/KQLoadingHud.h"
#include "Classes/kits/MCFoundChange.h"
#include "Classes/menu/MCMCSoldOutDishTipCell.h"
#include "Classes/menu/MCSoldOutDishTipView.h"
#include "Classes/menu/MCSoldOutDishes.h"
#include "Platform/Foundation/Types.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UIViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCSoldOutDishVC : public UIViewController,
                        public UITableViewDataSource,
                        public UITableViewDelegate,
                        public MCSoldOutDishTipViewDelegate,
                        public MCMCSoldOutDishTipCellDelegate {
public:
    static constexpr const char* kStoryboardName = "dish";
    static constexpr const char* kStoryboardIdentifier = "MCSoldOutDishVC";
    static constexpr const char* kAutomaticRecoveryKey = "automaticRecovery";
    static constexpr double kTipHeight = 121;
    static constexpr double kSwitchBarHeight = 70;
    static constexpr double kRowHeight = 50;
    static constexpr double kHeaderHeight = 55;
    static constexpr double kLoadHudHeight = 200;

    static void registerStoryboard();
    ~MCSoldOutDishVC() override;

    // Loads the list and the automatic recovery status (also the
    // placeholder's reload button).
    void loadDatas();
    // The header button "全部恢复".
    void soloOutAllDishe(UIButton& sender);
    // Puts every sold-out dish back on sale.
    void recoverAll();
    // The switch's value-changed action.
    void switchPressed(UISwitch& sender);

    // ---- delegates of the tip panel and the rows ----
    void MCSoldOutDishTipViewPushVC(MCSoldOutDishTipView& tipView) override;
    void recoverSoldOutDishesForCell(MCMCSoldOutDishTipCell& cell) override;

    // ---- state, for the owner's tests ----
    const std::optional<std::string>& groupId() const { return groupId_; }
    const std::optional<std::string>& state() const { return state_; }
    std::int64_t deleteNum() const { return deleteNum_; }
    const std::vector<std::shared_ptr<MCSoldOutDishesAllDishJa>>& datasource() const { return datasource_; }
    const std::shared_ptr<MCSoldOutDishes>& soldOutDish() const { return soldOutDish_; }
    MCSoldOutDishTipView* soldOutDishTip() const { return soldOutDishTip_.get(); }
    UITableView* dishList() const { return dishList_.get(); }
    MCSwichView* swichView() const { return swichView_.get(); }
    UISwitch* colorSwitch() const { return colorSwitch_; }
    UILabel* switchCaption() const { return switchCaption_.get(); }
    // Made on first use.
    KQLoadingHud* loadHud();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    std::string className() const override { return "MCSoldOutDishVC"; }

    // ---- the list ----
    NSInteger numberOfRowsInSection(UITableView&, NSInteger) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, const NSIndexPath&) override;
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return kRowHeight; }
    std::optional<double> heightForHeaderInSection(UITableView&, NSInteger) override { return kHeaderHeight; }
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView&, NSInteger) override;

private:
    void showEmpty();
    // Reads the automatic recovery status again; the switch shows it.
    void loadAutoSetStatus();
    // A dish back on sale leaves the list; the HUD goes.
    void removeRecovered(const std::shared_ptr<MCSoldOutDishesAllDishJa>& dish, const MCChangeOutcome::Hud& hud);

    std::optional<std::string> groupId_;
    std::optional<std::string> state_;
    std::int64_t deleteNum_ = 0;
    std::shared_ptr<MCSoldOutDishTipView> soldOutDishTip_;
    std::shared_ptr<UITableView> dishList_;
    std::shared_ptr<MCSwichView> swichView_;
    UISwitch* colorSwitch_ = nullptr; // the bar's standard switch
    std::shared_ptr<UILabel> switchCaption_;
    std::shared_ptr<MCSoldOutDishes> soldOutDish_;
    std::shared_ptr<KQLoadingHud> loadHud_;
    std::vector<std::shared_ptr<MCSoldOutDishesAllDishJa>> datasource_;
    std::shared_ptr<UIView> header_;
    // Bumped by every load, so answers of an older load are dropped.
    std::uint64_t loadGeneration_ = 0;
    // The busy HUD of the recovery or flip under way.
    std::shared_ptr<ProgressHud> changeHud_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // Dishes put back on sale whose answer was lost are looked up in the
    // sold-out list. The recovery belongs to the dishes' records
    // (MCDishesOutcome), taken at each tap: the list opened afresh, or another
    // screen acting on one of the dishes, checks an earlier recovery of it
    // still unknown first.
    std::shared_ptr<MCChangeOutcome> outcome_;
    // A flip found taken late, told by a check this screen did not run (the
    // flip was sent from an earlier screen of the list): the status is read
    // again.
    MCFoundChangeReload autoSetFound_;
};
