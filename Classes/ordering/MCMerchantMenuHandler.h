#pragma once
// What a tap on a dish does wherever dishes are tapped for the cart (the menu,
// the dish search, the confirmation's modify button, the batch selection):
// count it, open the side-dish chooser or show the attribute sheet, merge the
// line a chooser hands back into the host's cart, keep the menu dish's count
// current and tell the cart bar that the cart changed.
//
// The handler keeps no cart of its own: the cart, the menu's dishes and the
// dimmed wrapper the sheet shows in belong to the host, a screen controller
// that adopts MCMerchantMenuHandlerActionSupport. The host is kept weakly.

#include "Classes/ordering/MCDishAttrComboVC.h"
#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Platform/UIKit/UIViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// Posted (with no object) whenever a tap or a chooser changes the cart.
inline constexpr const char* kMCMerchantShoppingBarAddedDishesChange = "MCMerchantShoppingBarAddedDishesChange";

class MCMerchantMenuHandlerActionSupport {
public:
    virtual ~MCMerchantMenuHandlerActionSupport() = default;
    // The host's cart, one record per line; nullptr when it has none.
    virtual MCMerchantMenuDishArray* addedDishes() = 0;
    // A dimmed full-area view, already placed in the host's view, for the
    // attribute sheet; nullptr when the host offers none.
    virtual UIView::Ptr wrapperViewForAttrPop() = 0;
    // Every dish of the menu; nullopt when the host does not answer it.
    virtual std::optional<MCMerchantMenuDishArray> allDishes() = 0;
    // Whether the host has a cart bar (optional; hosts with one say so).
    virtual bool hasShoppingCarBar() const { return false; }
    // The host's mode: "setmeal" while choosing the members of a set meal.
    virtual std::optional<std::string> fromType() const { return std::nullopt; }
};

class MCMerchantMenuHandler : public std::enable_shared_from_this<MCMerchantMenuHandler> {
public:
    using LineCallback = std::function<void(const std::shared_ptr<MCMerchantMenuDish>& line)>;
    using HideCompletion = std::function<void()>;

    static constexpr double kFadeDuration = 0.2;
    static constexpr double kSlideDuration = 0.25;
    // Room of the sheet above and below its option grid.
    static constexpr double kSheetExtraHeight = 85;

    // The host must adopt MCMerchantMenuHandlerActionSupport.
    static std::shared_ptr<MCMerchantMenuHandler> initWithActionVC(const std::shared_ptr<UIViewController>& host);

    void dishDidChoose(const std::shared_ptr<MCMerchantMenuDish>& dish) { dishDidChoose(dish, "0"); }
    // type "1": the batch selection toggle (the dish's isSelect flipped by
    // the caller); any other type: an ordinary tap.
    void dishDidChoose(const std::shared_ptr<MCMerchantMenuDish>& dish, const std::string& type);
    // Puts a line handed back by a chooser into the cart (count + 1, merged
    // with an equal line without side dishes).
    void finishChooseFixDish(const std::shared_ptr<MCMerchantMenuDish>& line);
    // Lets the user choose a cart line again; the callback gets the new line
    // (count 1). The cart is not touched here.
    void toUpdateDish(const std::shared_ptr<MCMerchantMenuDish>& line, const std::optional<MCMerchantMenuDishArray>& subDish,
                      LineCallback callback);
    void showAttrPop(const std::shared_ptr<MCMerchantMenuDish>& dish, MCDishAttrComboVC::FinishAction finishAction);
    // The completion runs once the sheet and the wrapper are gone; when no
    // sheet is showing nothing happens and it does not run.
    void hideAttrPop(HideCompletion completion);

    bool attrComboViewIsShow() const { return attrComboViewIsShow_; }
    // Made on first use and reused for every dish.
    const std::shared_ptr<MCDishAttrComboVC>& dishAttrComboVC();
    UIView* attrPopupWrapper() const { return attrPopupWrapper_.lock().get(); }
    UIViewController* actionVC() const { return actionVC_.lock().get(); }

private:
    MCMerchantMenuHandlerActionSupport* support() const;
    void pushChooser(const std::shared_ptr<UIViewController>& chooser);
    void popChooser();

    std::weak_ptr<UIViewController> actionVC_;
    std::shared_ptr<MCDishAttrComboVC> dishAttrComboVC_;
    std::weak_ptr<UIView> attrPopupWrapper_;
    bool attrComboViewIsShow_ = false;
};
