#pragma once
// "请选择菜品" for selling out: the store's menu, a strip of its groups (each
// with a badge counting the dishes chosen in it) over one swipeable page per
// group, and the confirm button "选好了（n)" that opens the confirm screen
// (scene "MCSureChooseDisheVC") with the chosen dishes, page by page in group
// order and within a page in the order they were chosen.
//
// The pages follow the menu: each load that brings a menu other than the one
// the pages show builds them again, and the choices of dishes still in their
// groups are kept. After the confirm screen has sold the dishes out it calls
// soldOutDidSucceed(), which clears every choice, the badges and the total,
// and loads the menu again.

#include "Classes/kits/KQLoadingHud.h"
#include "Classes/menu/MCChooseSoldOutDisheContentVC.h"
#include "Classes/ordering/MCMerchantMenuDishGroup.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UIPageViewController.h"
#include "Platform/UIKit/UIViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class MCChooseSoldOutDisheVC : public UIViewController,
                               public UICollectionViewDataSource,
                               public UICollectionViewDelegate,
                               public UIPageViewControllerDataSource,
                               public UIPageViewControllerDelegate,
                               public MCChooseSoldOutDisheContentVCDelegate {
public:
    static constexpr const char* kStoryboardName = "dish";
    static constexpr const char* kStoryboardIdentifier = "MCChooseSoldOutDisheVC";
    static constexpr const char* kResetTitle = "选好了（0）";
    static constexpr double kSureBtnHeight = 50;
    static constexpr double kShowPanelWidth = 40;

    // Registers the chooser, its page and the confirm screen.
    static void registerStoryboard();
    ~MCChooseSoldOutDisheVC() override;

    // Loads the menu (also the placeholder's reload button).
    void loadDatas();
    // The confirm button's action: opens the confirm screen.
    void postSoldOutDishes(UIButton& sender);
    // The arrow button's action: flips its state.
    void show(UIButton& sender);
    // After a sell-out: no choices, the total at 0, the menu loaded again.
    void soldOutDidSucceed();

    // A page's tile was chosen (state 0) or given up (1).
    void setSoldOutDisheKindNumber(MCChooseSoldOutDisheContentVC& page, long state) override;

    // The chosen dishes as the confirm screen takes them: {dish id, name}.
    std::vector<std::pair<std::string, std::string>> chosenDishes() const;

    // ---- state and views, for the confirm screen and tests ----
    UIButton* sureBtn() const { return sureBtn_.get(); }
    UIButton* showBtn() const { return showBtn_.get(); }
    UIView* showPanel() const { return show_.get(); }
    UICollectionView* dishCategory() const { return dishCategory_.get(); }
    const std::vector<std::shared_ptr<MCChooseSoldOutDisheContentVC>>& allSoldOutDisheContents() const {
        return allSoldOutDisheContents_;
    }
    const std::vector<std::shared_ptr<MCMerchantMenuDishGroup>>& groups() const { return groups_; }
    UIPageViewController* soldOutDishePageVC() const { return soldOutDishePageVC_.get(); }
    std::int64_t currentIndex() const { return currentIndex_; }
    std::int64_t totalSoldOutDishe() const { return totalSoldOutDishe_; }
    // Made on first use.
    KQLoadingHud* loadHud();

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    std::string className() const override { return "MCChooseSoldOutDisheVC"; }

    // ---- the strip ----
    NSInteger numberOfItemsInSection(UICollectionView&, NSInteger) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView&, const NSIndexPath&) override;
    void didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath&) override;

    // ---- the pages ----
    UIViewController::Ptr viewControllerBeforeViewController(UIPageViewController&, UIViewController&) override;
    UIViewController::Ptr viewControllerAfterViewController(UIPageViewController&, UIViewController&) override;
    void didFinishAnimating(UIPageViewController&, bool finished, const std::vector<UIViewController::Ptr>& previous,
                            bool completed) override;

private:
    void showContent(bool shown);
    void setupPages();
    bool pagesShowMenu() const;
    void buildPages();
    void setSureTitle(const std::string& title);
    std::size_t chosenCount(std::size_t page) const;

    std::shared_ptr<UIButton> showBtn_;
    std::shared_ptr<UIButton> sureBtn_;
    std::vector<std::shared_ptr<MCChooseSoldOutDisheContentVC>> allSoldOutDisheContents_;
    std::vector<std::string> pageKeys_; // the group of each page
    std::shared_ptr<UICollectionView> dishCategory_;
    std::shared_ptr<UIView> show_;
    std::int64_t currentIndex_ = 0;
    std::shared_ptr<KQLoadingHud> loadHud_;
    std::vector<std::shared_ptr<MCMerchantMenuDishGroup>> groups_;
    std::shared_ptr<UIPageViewController> soldOutDishePageVC_;
    std::int64_t totalSoldOutDishe_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
