#pragma once
// The dish search chooser: the boss finds the dish to edit by typing part of
// its name, of its full pinyin or of its pinyin initials (without regard to
// case and diacritics; the text is taken literally). The list narrows with
// every keystroke and shows every dish while the field is empty. A tapped
// dish opens its editor, which returns after a save to the single-choose
// screen below (the search screen leaves with it) when there is one.

#include "Classes/kits/KQBaseTableViewAdapter.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/ordering/MCMerchantDishSearchMatcher.h"
#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITextField.h"

#include <memory>
#include <string>

class MCDishSingleChooseSearchAdapterSupport : public KQBaseTableViewAdapterSupport {
public:
    virtual const MCMerchantMenuDishArray& searchableDishes() const = 0;
};

class MCDishSingleChooseSearchAdapter : public KQBaseTableViewAdapter {
public:
    void initWithViewController(const std::shared_ptr<UIViewController>& actionVC, CellConfiger cellConfig) override;
    // Every dish of the screen, listed.
    void setupData();
    // Keeps the dishes whose name or pinyin holds the text (every dish for
    // an empty text), in the screen's order, and reloads the list.
    void doSearch(const std::string& text);

    const std::shared_ptr<KQTableGroupData>& group() const { return group_; }

private:
    std::shared_ptr<KQTableGroupData> group_;
    std::unique_ptr<MCMerchantDishSearchMatcher> matcher_;
};

class MCDishSearchChooseVC : public MCBaseVC, public MCDishSingleChooseSearchAdapterSupport {
public:
    // Set by the opener before the screen is shown.
    MCMerchantMenuDishArray allDishes;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    std::string className() const override { return "MCDishSearchChooseVC"; }

    void doSearch(UITextField* field);
    void toUpdateDish(const std::shared_ptr<MCMerchantMenuDish>& dish);
    // The first single-choose screen of the navigation stack from its root, or nullptr.
    std::shared_ptr<UIViewController> popTargetVC();

    std::shared_ptr<UITableView> tableView() override { return tableView_; }
    const MCMerchantMenuDishArray& searchableDishes() const override { return allDishes; }
    UITextField* searchField() const { return searchField_.get(); }
    const std::shared_ptr<MCDishSingleChooseSearchAdapter>& adapter() const { return adapter_; }

private:
    void setup();

    std::shared_ptr<UITextField> searchField_;
    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<MCDishSingleChooseSearchAdapter> adapter_;
};
