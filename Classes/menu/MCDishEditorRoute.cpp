#include "Classes/menu/MCDishEditorRoute.h"

#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"

UIViewController::Ptr MCDishEditorForDish(const std::shared_ptr<MCMerchantMenuDish>& dish,
                                          const std::shared_ptr<UIViewController>& popTo) {
    if (!dish) return nullptr;
    auto sb = UIStoryboard::storyboardWithName(kMCDishStoryboardName);
    const bool setMeal = dish->dishType != 0;
    auto editor = sb->instantiateViewControllerWithIdentifier(setMeal ? kMCAddSetMealIdentifier : kMCEditDishIdentifier);
    if (auto* target = dynamic_cast<MCDishEditorTarget*>(editor.get())) {
        if (setMeal)
            target->setOutdishId(dish->dishId);
        else
            target->setEditDish(dish);
        target->setPopToViewController(popTo);
    }
    return editor;
}

void MCPushDishEditor(UIViewController& from, const std::shared_ptr<MCMerchantMenuDish>& dish,
                      const std::shared_ptr<UIViewController>& popTo) {
    auto editor = MCDishEditorForDish(dish, popTo);
    if (!editor) return;
    if (auto* nav = from.navigationController()) nav->pushViewController(editor, true);
}
