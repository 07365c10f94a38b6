#pragma once
// The side dishes of a dish being edited ("配菜"): a list with an edit and a
// delete button per row, a placeholder ("暂无配菜") while it is empty, and
// "添加配菜". Every change goes back at once through subDishDidChangeHandler;
// nothing is sent to the server here. The list is this screen's own copy;
// the records in it are shared with the opener, so an edit changes the
// opener's record in place.
//
// MCDishSubDishDetailEditVC edits one side dish on a copy: a name of at most
// 15 characters and a price in yuan (digits, at most two decimals). "确定"
// refuses an empty name, an empty price and a price that is no number, each
// with a message, and hands the new record (price in fen) to its handler.
// The list refuses a name that another side dish of the dish has already:
// side dishes travel keyed by name, so the second would be lost.

#include "Classes/core/MCEmptyView.h"
#include "Classes/kits/KQBaseTableViewAdapter.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/menu/MCAdvanceEditField.h"
#include "Classes/ordering/MCMerchantMenuDish.h"

#include <functional>
#include <memory>
#include <vector>

class MCDishSubDishEditVC;

class MCDishSubDishListAdapterSupport : public KQBaseTableViewAdapterSupport {
public:
    virtual const std::vector<std::shared_ptr<MCMerchantMenuDish>>& subDishes() const = 0;
};

class MCDishSubDishListAdapter : public KQBaseTableViewAdapter {
public:
    void reload();
};

class MCDishSubDishDetailEditVC : public MCBaseVC, public UITextFieldDelegate {
public:
    using FinishEditHandler =
        std::function<void(MCDishSubDishDetailEditVC& editor, const std::shared_ptr<MCMerchantMenuDish>& subDish)>;

    MCDishSubDishDetailEditVC() = default;

    // The side dish to edit (a copy is kept); nullptr adds a new one.
    void setEditSubDish(const std::shared_ptr<MCMerchantMenuDish>& dish) { editSubDish_ = dish ? dish->copy() : nullptr; }
    const std::shared_ptr<MCMerchantMenuDish>& editSubDish() const { return editSubDish_; }
    FinishEditHandler finishEditHandler;

    MCAdvanceEditField* dishNameEditor() const { return dishNameEditor_.lock().get(); }
    MCAdvanceEditField* dishPriceEditor() const { return dishPriceEditor_.lock().get(); }

    void submit();
    bool textFieldShouldChangeCharacters(UITextField& field, NSRange range, const std::string& text) override;

    void viewDidLoad() override;
    std::string className() const override { return "MCDishSubDishDetailEditVC"; }

private:
    void setup();
    std::weak_ptr<MCAdvanceEditField> dishNameEditor_, dishPriceEditor_;
    std::shared_ptr<MCMerchantMenuDish> editSubDish_;
};

class MCDishSubDishEditVC : public MCBaseVC, public MCDishSubDishListAdapterSupport {
public:
    using SubDishDidChangeHandler = std::function<void(MCDishSubDishEditVC& screen,
                                                       const std::vector<std::shared_ptr<MCMerchantMenuDish>>& subDishes)>;

    MCDishSubDishEditVC() = default;

    const std::vector<std::shared_ptr<MCMerchantMenuDish>>& subDishes() const override { return subDishes_; }
    void setSubDishes(const std::vector<std::shared_ptr<MCMerchantMenuDish>>& dishes) { subDishes_ = dishes; }
    SubDishDidChangeHandler subDishDidChangeHandler;

    std::shared_ptr<UITableView> tableView() override { return tableView_.lock(); }
    MCEmptyView* emptyView() const { return emptyView_.lock().get(); }
    const std::shared_ptr<MCDishSubDishListAdapter>& adapter() const { return adapter_; }

    void subDishChanged();
    void toAddNewSubDish() { toEditSubDishVC(nullptr); }
    void toEditSubDishVC(const std::shared_ptr<MCMerchantMenuDish>& subDish);

    void viewDidLoad() override;
    std::string className() const override { return "MCDishSubDishEditVC"; }

private:
    void setup();
    void deleteSubDish(const std::shared_ptr<MCMerchantMenuDish>& subDish);
    void finishEdit(MCDishSubDishDetailEditVC& editor, const std::shared_ptr<MCMerchantMenuDish>& edited,
                    const std::shared_ptr<MCMerchantMenuDish>& subDish);

    std::weak_ptr<UITableView> tableView_;
    std::weak_ptr<MCEmptyView> emptyView_;
    std::shared_ptr<MCDishSubDishListAdapter> adapter_;
    std::vector<std::shared_ptr<MCMerchantMenuDish>> subDishes_;
};
