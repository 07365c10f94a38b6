#pragma once
// The add and edit dish screen ("新菜上架" / "编辑菜品"): the dish header and
// the settings table of MCEditDishAdapter; each row opens the screen that
// edits its value. "保存" checks the fields, uploads a newly chosen picture,
// adds or updates the dish and announces it with
// "EditDishVCChangeDishSuccess" (user info {"EditDishVCChangedDish": the
// saved dish as a dictionary}), then returns.
//
// The title says "编辑菜品" whenever the dish has a dishId (even an empty
// one), but only a non-empty dishId is updated; anything else is added.
//
// The screen edits its own deep copy of the dish: its attribute groups and
// options, per-combination prices, dish groups and side dishes are new
// records, so leaving without saving changes nothing the caller holds.
//
// An update posts the notification before it returns (to
// popToViewController when that is still on the stack); an add returns first
// and posts afterwards.
//
// A save of this dish found made late by another screen (an editor of the
// same dish left after 不再等待: kMCMenuFoundChange naming this dish) brings
// the form up to the dish as found on the server, at once while the editor
// shows, else when it shows next, without throwing away what the person
// changed since the editor opened: each field (name, number, price,
// description, unit, dish groups, the attributes with their prices, the side
// dishes) that differs from what it showed when it opened (or at the last
// such update) is the person's and stays; every other takes the server's
// value, in the form and in the record a save under way sends, so a save
// never puts back a value older than one found on the server. A field once
// changed stays the person's until the editor closes.

#include "Classes/kits/KQBaseTableViewAdapter.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/menu/MCDishEditorRoute.h"
#include "Classes/menu/MCEditDishAdapter.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UITextField.h"

#include <functional>
#include <memory>
#include <string>

inline constexpr const char* kMCEditDishChangeNotification = "EditDishVCChangeDishSuccess";
inline constexpr const char* kMCEditDishChangedDishKey = "EditDishVCChangedDish";

class MCEditDishVC : public MCBaseVC,
                     public KQBaseTableViewAdapterSupport,
                     public MCEditDishAdapterSupport,
                     public UITextFieldDelegate,
                     public MCDishEditorTarget {
public:
    // Storyboard "dish", "MCEditDishVC": how the dish lists open the screen.
    static void registerStoryboard();

    using SaveImageCompletion = std::function<void(bool success, const std::string& path)>;

    MCEditDishVC() = default;

    // Set before the screen is shown. The screen keeps a deep copy.
    void setEditDish(const std::shared_ptr<MCMerchantMenuDish>& dish) override;
    std::shared_ptr<MCMerchantMenuDish> editDish() override { return editDish_; }
    void setPopToViewController(const std::shared_ptr<UIViewController>& vc) override { popToViewController_ = vc; }
    std::shared_ptr<UIViewController> popToViewController() const { return popToViewController_.lock(); }

    std::shared_ptr<UITableView> tableView() override { return tableView_.lock(); }
    const std::shared_ptr<MCEditDishAdapter>& adapter() const { return adapter_; }
    UIBarButtonItem* saveItem() const { return saveItem_.get(); }
    // The record the last save filled (the copy, or a new record).
    const std::shared_ptr<MCMerchantMenuDish>& savedDish() const { return savedDish_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void doSave();
    void saveImage(SaveImageCompletion completion);
    void toPriceSettingVC();
    static void sendChangeDishNotification(const std::shared_ptr<MCMerchantMenuDish>& dish);

    // A copy of the dish whose lists hold new records all the way down.
    static std::shared_ptr<MCMerchantMenuDish> editingCopy(const MCMerchantMenuDish& dish);

    bool textFieldShouldBeginEditing(UITextField& field) override;
    bool textFieldShouldChangeCharacters(UITextField& field, NSRange range, const std::string& text) override;

    std::string className() const override { return "MCEditDishVC"; }

private:
    void setup();
    // The form into `dish` (its id and picture untouched); false, with the
    // form's message when `tell`, while it cannot be saved.
    bool readForm(MCMerchantMenuDish& dish, bool tell);
    void rowClicked(const NSIndexPath& indexPath, const std::any& item);
    bool hasOfferedOptions();
    bool isPriceField(const UITextField& field) const;
    // The dish this editor changes (none for a new dish not saved yet).
    std::optional<std::string> dishId() const;
    // The form's fields as shown, by name, to tell which the person changed.
    Json formFields();
    // The dish as a finding found it on the server, into the fields the
    // person has not changed.
    void takeFoundDish(const MCMerchantMenuDish& found, const MCFoundDishFields::Take& take);

    std::shared_ptr<MCMerchantMenuDish> editDish_;
    std::shared_ptr<MCMerchantMenuDish> savedDish_;
    std::weak_ptr<UIViewController> popToViewController_;
    std::weak_ptr<UITableView> tableView_;
    std::shared_ptr<MCEditDishAdapter> adapter_;
    std::shared_ptr<UIBarButtonItem> saveItem_;
    MCDishSaving saving_;  // the saves and their outcome
    MCFoundDishFields foundFields_; // a late-found save of this dish into the untouched fields
};
