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

#include <functional>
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

// The editors' save, once the dish holds what was typed: under a
// "保存中，请稍后.." HUD (over the navigation controller's view), the picture
// is stored first (storePicture answers with its path, "" for no new
// picture; a failure ends there), then the dish is updated when it has a dish
// id and added otherwise. The HUD ends with "更新<noun>成功" / "添加<noun>成功",
// or the failure: "10" the number is taken, "20" the name, else "请稍后再试".
// After an update `saved(true)` runs and the editor returns to popTo when that
// is still on its navigation stack, else one level back; after an add the
// editor goes one level back, then `saved(false)` runs. An editor that is
// gone by then moves nothing. `ended` runs first on every answer (a failed
// picture upload included), so the editor can take its next save.
using MCDishPictureStore = std::function<void(std::function<void(bool success, const std::string& path)> done)>;
void MCSaveEditedDish(UIViewController& editor, const std::shared_ptr<MCMerchantMenuDish>& dish, const std::string& noun,
                      const MCDishPictureStore& storePicture, const std::shared_ptr<UIViewController>& popTo,
                      std::function<void(bool updated)> saved, std::function<void()> ended = {});
