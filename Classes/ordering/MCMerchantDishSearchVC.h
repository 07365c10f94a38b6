#pragma once
// Finds menu dishes by name, full pinyin or pinyin initials while staff type,
// and orders from the results as from the menu: a tap goes through the
// ordering handler, and the screen's own cart bar works on the opener's cart.
// The dish records and the cart are the opener's, so counts and lines
// changed here show on the menu after going back.

#include "Classes/kits/MCBaseVC.h"
#include "Classes/order/MCOrderInfo.h"
#include "Classes/order/MCSimpleMerchantInfo.h"
#include "Classes/ordering/MCMerchantDishSearchMatcher.h"
#include "Classes/ordering/MCMerchantMenuHandler.h"
#include "Classes/ordering/MCMerchantShoppingCarBar.h"
#include "Classes/ordering/MCPopupBackdrop.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITextField.h"

#include <memory>
#include <optional>
#include <string>

class MCMerchantDishSearchVC : public MCBaseVC,
                               public UITableViewDataSource,
                               public UITableViewDelegate,
                               public MCMerchantShoppingCarBarDelegate,
                               public MCMerchantMenuHandlerActionSupport {
public:
    static constexpr double kRowHeight = 60;
    static constexpr double kBarHeight = 55;

    // Set by the opener before the screen is shown.
    void setAllDishes(MCMerchantMenuDishArray dishes);
    // The opener's cart array itself.
    std::shared_ptr<MCMerchantMenuDishArray> addedDishesArray;
    std::shared_ptr<MCOrderInfo> orderInfo;
    std::shared_ptr<MCSimpleMerchantInfo> merhantInfo;
    // The opener's ordering session, handed to the confirmation of the cart.
    std::shared_ptr<MCCartSubmitSession> submitSession;
    // "1", "2", "9": batch selection; "setmeal": set-meal members; else ordering.
    void setFromType(const std::optional<std::string>& type) { fromType_ = type; }
    std::optional<std::string> groupId;

    // Filters the dishes by the field's text and reloads the rows.
    void doSearch(UITextField* field);

    const MCMerchantMenuDishArray& dataSource() const { return dataSource_; }
    UITableView* tableView() const { return tableView_.get(); }
    UITextField* searchField() const { return searchField_.get(); }
    MCMerchantShoppingCarBar* shoppingCarBar() const { return shoppingCarBar_.lock().get(); }
    const std::shared_ptr<MCMerchantMenuHandler>& menuActionHandler() const { return menuActionHandler_; }
    // The dimmed backdrop of the attribute sheet (made on first use).
    const UIView::Ptr& wrapperView();
    void hideWrapper();
    bool isBatchSelection() const;

    // ---- for the ordering handler and the cart bar ----
    MCMerchantMenuDishArray* addedDishes() override { return addedDishesArray.get(); }
    std::optional<MCMerchantMenuDishArray> allDishes() override { return allDishes_; }
    UIView::Ptr wrapperViewForAttrPop() override;
    bool hasShoppingCarBar() const override { return true; }
    std::optional<std::string> fromType() const override { return fromType_; }
    UIView::Ptr merchantShoppingCar(MCMerchantShoppingCarBar& bar, NSInteger type) override;
    std::shared_ptr<MCCartSubmitSession> cartSubmitSession() override { return submitSession; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    std::string className() const override { return "MCMerchantDishSearchVC"; }

    // ---- the table ----
    NSInteger numberOfRowsInSection(UITableView&, NSInteger) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, const NSIndexPath&) override;
    void didSelectRowAtIndexPath(UITableView&, const NSIndexPath&) override;
    void scrollViewWillBeginDragging(UIScrollView&) override;

private:
    std::optional<std::string> fromType_;
    MCMerchantMenuDishArray allDishes_;
    std::unique_ptr<MCMerchantDishSearchMatcher> matcher_;
    MCMerchantMenuDishArray dataSource_;
    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<UITextField> searchField_;
    std::weak_ptr<MCMerchantShoppingCarBar> shoppingCarBar_;
    std::shared_ptr<MCMerchantMenuHandler> menuActionHandler_;
    std::shared_ptr<MCPopupBackdrop> backdrop_;
};
