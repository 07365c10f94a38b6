/*
 * Turns a tap on a dish into a change of the host's cart. Dishes with side dishes go through a
 * pushed chooser, dishes with properties through a sheet that slides up in the host's wrapper, and
 * plain dishes are counted at once. Both choosers hand their line to finishChooseFixDish(), which
 * merges or appends it and raises the menu dish's count. toUpdateDish() uses the same choosers but
 * gives the line to a callback and leaves the cart alone. Cart and menu are reached through
 * support() on each call, so a host that is gone or lacks the interface must be expected.
 */
#include "Classes/ordering/MCMerchantMenuHandler.h"

#include "Classes/kits/KQWhileAlive.h"
#include "Classes/ordering/MCMerchantMenuSubDishVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"

#include <algorithm>

namespace {

void postCartChange() { NSNotificationCenter::defaultCenter().postNotificationName(kMCMerchantShoppingBarAddedDishesChange); }

// Compares records by address and not by dishId, since the cart may hold several lines of one dish
// with different choices.
bool cartHolds(const MCMerchantMenuDishArray& cart, const MCMerchantMenuDish* dish) {
    return std::any_of(cart.begin(), cart.end(), [dish](const auto& line) { return line.get() == dish; });
}

} // namespace

std::shared_ptr<MCMerchantMenuHandler> MCMerchantMenuHandler::initWithActionVC(const std::shared_ptr<UIViewController>& host) {
    auto handler = std::make_shared<MCMerchantMenuHandler>();
    handler->actionVC_ = host;
    return handler;
}

// Null when the host is gone or does not adopt the interface, so callers test the result before
// using it.
MCMerchantMenuHandlerActionSupport* MCMerchantMenuHandler::support() const {
    return dynamic_cast<MCMerchantMenuHandlerActionSupport*>(actionVC_.lock().get());
}

// Checks run in a fixed order: batch toggle, sold out, side dishes, properties, plain dish. A dish
// with both side dishes and properties therefore gets the side-dish chooser.
void MCMerchantMenuHandler::dishDidChoose(const std::shared_ptr<MCMerchantMenuDish>& dish, const std::string& type) {
    if (!dish) return;
    auto* host = support();
    MCMerchantMenuDishArray* cart = host ? host->addedDishes() : nullptr;

    if (type == "1") {
        if (dish->isSelect) {
            dish->setNum(dish->num() + 1);
            if (cart && !cartHolds(*cart, dish.get())) cart->push_back(dish);
        } else {
            // A count already at 0 stays there.
            if (dish->num() > 0) dish->setNum(dish->num() - 1);
            // Deselecting takes this very record out whatever count it has left; other lines with
            // the same dishId stay. The batch branch returns without posting the cart change.
            if (cart) std::erase_if(*cart, [&](const auto& line) { return line.get() == dish.get(); });
        }
        return;
    }

    // A sold-out dish ignores taps, except while the host is choosing the members of a set meal.
    const bool choosingSetMeal = host && host->fromType() == std::optional<std::string>("setmeal");
    if (dish->isSoldOut == std::optional<std::string>("1") && !choosingSetMeal) return;

    if (dish->auxiliary && !dish->auxiliary->empty()) {
        auto chooser = std::make_shared<MCMerchantMenuSubDishVC>();
        chooser->setDish(dish);
        auto self = shared_from_this(); // the chooser's action keeps the handler alive
        chooser->setFinishChooseAction([self](MCMerchantMenuSubDishVC&, const std::shared_ptr<MCMerchantMenuDish>& line) {
            self->finishChooseFixDish(line);
            self->popChooser();
        });
        pushChooser(chooser);
        return;
    }

    if (dish->propsListAvaliable()) {
        // The sheet's controller is owned by this handler and stores the action, so a shared self
        // captured here would form a cycle. The pushed chooser above is not kept by the handler
        // and can hold one.
        showAttrPop(dish, KQWhileAlive(this, [](const auto& self, MCDishAttrComboVC&, UIView*,
                                                const std::shared_ptr<MCMerchantMenuDish>& line) {
                        self->finishChooseFixDish(line);
                        self->hideAttrPop(nullptr);
                    }));
        return;
    }

    dish->setNum(dish->num() + 1);
    // For a plain dish the menu's own record becomes the cart line, so a second tap raises the
    // count and adds no second line.
    if (cart && !cartHolds(*cart, dish.get())) cart->push_back(dish);
    postCartChange();
}

// A line arriving with count 0 becomes 1; if the cart has an equal line with count 2, that one
// becomes 3 and the new record is dropped. Without a cart it returns before any count changes.
void MCMerchantMenuHandler::finishChooseFixDish(const std::shared_ptr<MCMerchantMenuDish>& line) {
    if (!line) return;
    auto* host = support();
    MCMerchantMenuDishArray* cart = host ? host->addedDishes() : nullptr;
    if (!cart) return;

    line->setNum(line->num() + 1);
    // Lines with side dishes are appended without looking for an equal one, so each choice keeps
    // its own line.
    if (line->subDishCount() > 0) {
        cart->push_back(line);
    } else {
        auto same = std::find_if(cart->begin(), cart->end(), [&](const auto& other) {
            // Both lines need an attribute combination for a match; a line without one is
            // appended.
            return other && other->dishId == line->dishId && line->attrCombo && other->attrCombo &&
                   *other->attrCombo == *line->attrCombo && other->subDishCount() == 0;
        });
        if (same != cart->end())
            (*same)->setNum((*same)->num() + line->num());
        else
            cart->push_back(line);
    }

    // The list is returned by value but its elements are shared pointers, so raising the count
    // here reaches the host's own dish.
    if (auto all = host->allDishes()) {
        auto menuDish = std::find_if(all->begin(), all->end(),
                                     [&](const auto& dish) { return dish && dish->dishId == line->dishId; });
        if (menuDish != all->end()) (*menuDish)->setNum((*menuDish)->num() + 1);
    }
    if (host->hasShoppingCarBar()) postCartChange();
}

// A line with neither side dishes nor properties has nothing to choose again, and the callback is
// not called.
void MCMerchantMenuHandler::toUpdateDish(const std::shared_ptr<MCMerchantMenuDish>& line,
                                         const std::optional<MCMerchantMenuDishArray>& subDish, LineCallback callback) {
    if (!line) return;
    if (line->auxiliary && !line->auxiliary->empty()) {
        auto chooser = std::make_shared<MCMerchantMenuSubDishVC>();
        chooser->setDish(line);
        chooser->setOldSubDish(subDish);
        auto self = shared_from_this();
        chooser->setFinishChooseAction(
            [self, callback](MCMerchantMenuSubDishVC&, const std::shared_ptr<MCMerchantMenuDish>& chosen) {
                // Set before the callback, so that the receiver already sees a count of one.
                chosen->setNum(1);
                if (callback) callback(chosen);
                self->popChooser();
            });
        pushChooser(chooser);
    } else if (line->propsListAvaliable()) {
        auto hide = KQWhileAlive(this, [](const auto& self) { self->hideAttrPop(nullptr); });
        showAttrPop(line, [hide, callback](MCDishAttrComboVC&, UIView*, const std::shared_ptr<MCMerchantMenuDish>& chosen) {
            chosen->setNum(1);
            if (callback) callback(chosen);
            hide();
        });
    }
}

const std::shared_ptr<MCDishAttrComboVC>& MCMerchantMenuHandler::dishAttrComboVC() {
    if (!dishAttrComboVC_) {
        dishAttrComboVC_ = std::make_shared<MCDishAttrComboVC>();
        dishAttrComboVC_->closeBtnClickAction =
            KQWhileAlive(this, [](const auto& self, MCDishAttrComboVC&, UIView*) { self->hideAttrPop(nullptr); });
    }
    return dishAttrComboVC_;
}

void MCMerchantMenuHandler::showAttrPop(const std::shared_ptr<MCMerchantMenuDish>& dish,
                                        MCDishAttrComboVC::FinishAction finishAction) {
    attrComboViewIsShow_ = true;
    auto chooser = dishAttrComboVC();
    // The sheet is reused, so each showing replaces the action left by the previous one.
    chooser->finishChooseAction = std::move(finishAction);

    auto* host = support();
    UIView::Ptr wrapper = host ? host->wrapperViewForAttrPop() : nullptr;
    if (!wrapper) return;
    attrPopupWrapper_ = wrapper;
    wrapper->setHidden(false);
    wrapper->setAlpha(0);
    auto sheet = chooser->view();
    UIView::animateWithDuration(
        kFadeDuration,
        [wrapper, sheet, chooser, dish] {
            wrapper->setAlpha(1);
            // The sheet stays hidden while it is attached and filled, because its height is known
            // only after the new dish has been laid out.
            sheet->setHidden(true);
            wrapper->addSubview(sheet);
            chooser->setDish(dish);
            chooser->resetContent();
        },
        [wrapper, sheet, chooser](bool) {
            // Forces the layout now; otherwise contentSize() could still describe the dish shown
            // before.
            chooser->collectionView()->layoutIfNeeded();
            // In a wrapper 559 high, options of 300 give a sheet of 385 that slides from y 559 to
            // 174. Options of 600 would need 685, so the sheet is held to 559 and ends at y 0.
            const double height = std::min(chooser->collectionView()->contentSize().height + kSheetExtraHeight,
                                           wrapper->bounds().size.height);
            const double width = UIScreen::mainScreen().bounds().size.width;
            const double bottom = wrapper->bounds().size.height;
            sheet->setHidden(false);
            sheet->setFrame(CGRectMake(0, bottom, width, height));
            UIView::animateWithDuration(kSlideDuration,
                                        [sheet, bottom, width, height] { sheet->setFrame(CGRectMake(0, bottom - height, width, height)); });
        });
}

void MCMerchantMenuHandler::hideAttrPop(HideCompletion completion) {
    auto wrapper = attrPopupWrapper_.lock();
    if (!wrapper || !dishAttrComboVC_) return;
    auto sheet = dishAttrComboVC_->view();
    // A sheet that is not in the remembered wrapper counts as not showing, so nothing is animated.
    if (sheet->superview() != wrapper.get()) return;

    auto hidden = KQWhileAlive(this, [wrapper](const auto& self) {
        self->attrComboViewIsShow_ = false;
        // Only the wrapper being closed is forgotten; one set by a later showing is kept.
        if (self->attrPopupWrapper_.lock() == wrapper) self->attrPopupWrapper_.reset();
    });
    UIView::animateWithDuration(
        kSlideDuration,
        [sheet] {
            CGRect frame = sheet->frame();
            // Moves down by its own height, back to the wrapper's lower edge: from 174 with height
            // 385 to 559.
            frame.origin.y += frame.size.height;
            sheet->setFrame(frame);
        },
        [hidden, wrapper, sheet, completion](bool) {
            sheet->removeFromSuperview();
            UIView::animateWithDuration(
                kFadeDuration, [wrapper] { wrapper->setAlpha(0); },
                [hidden, wrapper, completion](bool) {
                    // The state is cleared before the completion runs, so a completion that asks
                    // attrComboViewIsShow() is told the sheet is closed.
                    hidden();
                    wrapper->removeFromSuperview();
                    if (completion) completion();
                });
        });
}

// Without a host or a navigation controller the chooser is not shown, and its finish action does
// not run.
void MCMerchantMenuHandler::pushChooser(const std::shared_ptr<UIViewController>& chooser) {
    auto host = actionVC_.lock();
    if (host && host->navigationController()) host->navigationController()->pushViewController(chooser, true);
}

// Pops whatever is on top of the host's stack, so it has to be called while the chooser is still
// the top controller.
void MCMerchantMenuHandler::popChooser() {
    auto host = actionVC_.lock();
    if (host && host->navigationController()) host->navigationController()->popViewControllerAnimated(true);
}
