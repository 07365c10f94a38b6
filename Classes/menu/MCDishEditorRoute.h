#pragma once
// Opening the editor of one dish of the menu: a set meal (dishType other
// than 0) goes to the set-meal editor ("MCAddSetMealVC" of the storyboard
// "dish") by its dish id, any other dish to the edit dish screen
// ("MCEditDishVC") with the record itself. The editor is told which screen to
// go back to after a successful save (nullptr: one level back).
//
// The editors take what they are handed through MCDishEditorTarget.

#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Platform/UIKit/UIViewController.h"

#include <memory>
#include <optional>
#include <string>

class MCDishEditorTarget {
public:
    virtual ~MCDishEditorTarget() = default;
    // The edit dish screen: the dish to edit.
    virtual void setEditDish(const std::shared_ptr<MCMerchantMenuDish>& dish) { (void)dish; }
    // The set-meal editor: the set meal to load.
    virtual void setOutdishId(const std::optional<std::string>& dishId) { (void)dishId; }
    virtual void setPopToViewController(const std::shared_ptr<UIViewController>& vc) = 0;
};

inline constexpr const char* kMCDishStoryboardName = "dish";
inline constexpr const char* kMCAddSetMealIdentifier = "MCAddSetMealVC";
inline constexpr const char* kMCEditDishIdentifier = "MCEditDishVC";
inline constexpr const char* kMCEditDishChangeDishSuccess = "EditDishVCChangeDishSuccess";

// The editor of the dish, prepared (nullptr when that editor is not there).
UIViewController::Ptr MCDishEditorForDish(const std::shared_ptr<MCMerchantMenuDish>& dish,
                                          const std::shared_ptr<UIViewController>& popTo);
// Makes the editor and pushes it animated on the screen's navigation controller.
void MCPushDishEditor(UIViewController& from, const std::shared_ptr<MCMerchantMenuDish>& dish,
                      const std::shared_ptr<UIViewController>& popTo);
