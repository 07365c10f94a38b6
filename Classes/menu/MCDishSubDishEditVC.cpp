/*
 * Edits the side dishes of a dish as a list, with a second screen for the name and price of one
 * entry. The editor checks its input, builds a new dish object and hands it to finishEditHandler.
 * The list's finishEdit then refuses it for a duplicate name, or merges it, closes the editor and
 * reports the whole list through subDishDidChangeHandler. Deleting goes the same way without the
 * editor. Prices are stored in fen and typed in yuan. Initial values must be set before each view
 * loads.
 */
#include "Classes/menu/MCDishSubDishEditVC.h"

#include "Classes/core/MCBottomButtonWrapper.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/menu/MCDishEditSubDishCell.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UINavigationController.h"

#include <algorithm>

namespace {

constexpr double kBottomBarHeight = 60;
constexpr NSInteger kSubDishNameMaxLength = 15;

std::shared_ptr<UILabel> caption(const std::string& text) {
    auto label = std::make_shared<UILabel>(CGRectMake(0, 0, 50, 1));
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(14));
    label->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.95));
    label->setAdjustsFontSizeToFitWidth(true);
    // A caption too wide for its 50 points shrinks from 14 points to no less than 7.
    label->setMinimumScaleFactor(0.5);
    return label;
}

} // namespace

// ---- the list ------------------------------------------------------------------------
void MCDishSubDishListAdapter::reload() {
    // Cell items are built anew on each reload, so a dish edited in place shows its new name and
    // price. The list must already be updated when this is called.
    auto* support = dynamic_cast<MCDishSubDishListAdapterSupport*>(actionVC().get());
    if (!support) return;
    auto group = std::make_shared<KQTableGroupData>();
    for (const auto& dish : support->subDishes()) {
        auto item = std::make_shared<MCDishEditSubDishCellItem>();
        item->setDish(dish);
        group->items.emplace_back(item);
    }
    dataSource().clear();
    dataSource().push_back(group);
    if (auto table = tableView()) table->reloadData();
}

void MCDishSubDishEditVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setup();
    adapter_->reload();
}

void MCDishSubDishEditVC::setup() {
    setTitle(std::string("配菜"));
    const CGRect b = view()->bounds();

    auto bar = std::make_shared<MCBottomButtonWrapper>(
        CGRectMake(0, b.size.height - kBottomBarHeight, b.size.width, kBottomBarHeight));
    // The flexible top margin keeps the bar at the bottom edge when the height changes, while the
    // table takes up the difference. In a view 600 high the table covers 0 to 540 and the bar 540
    // to 600.
    bar->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
    bar->button()->setTitle("添加配菜", UIControlStateNormal);
    bar->setOnClick(KQWhileAlive(this, [](const auto& self, UIButton&) { self->toAddNewSubDish(); }));
    view()->addSubview(bar);

    auto table = std::make_shared<UITableView>(
        CGRectMake(0, 0, b.size.width, b.size.height - kBottomBarHeight), UITableViewStyle::Plain);
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    table->setTableFooterView(std::make_shared<UIView>(CGRectMake(0, 0, b.size.width, 0.1)));
    table->setRowHeight(58);
    table->registerCellFactory(MCDishEditSubDishCell::kReuseIdentifier,
                               [](const std::string& id) { return std::make_shared<MCDishEditSubDishCell>(id); });
    view()->addSubview(table);
    tableView_ = table;

    auto empty = std::make_shared<MCEmptyView>(CGRectMake(0, 0, b.size.width, MCEmptyView::kHeight));
    empty->imageView()->setImage(UIImage::imageNamed("dish_setting_no_sub_dish"));
    empty->label()->setText(std::string("暂无配菜"));
    empty->setCenter(CGPointMake(b.size.width / 2, b.size.height / 2 - 40));
    empty->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin |
                               UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin);
    // This sets only the first state. deleteSubDish and finishEdit have to update it when the list
    // changes.
    empty->setHidden(!subDishes_.empty());
    view()->addSubview(empty);
    // The view hierarchy owns the empty view, and the member only observes it, so users must lock
    // it first.
    emptyView_ = empty;

    auto onButton = KQWhileAlive(this, [](const auto& self, MCDishEditSubDishCell& c, NSInteger tag) {
        // The item is read from the cell at the tap, so a reused cell acts on the dish it shows
        // now, not on the one it was created for.
        auto it = c.item();
        if (!it) return;
        if (tag == MCDishEditSubDishCell::kDeleteTag) self->deleteSubDish(it->dish());
        else if (tag == MCDishEditSubDishCell::kEditTag) self->toEditSubDishVC(it->dish());
    });
    adapter_ = KQBaseTableViewAdapter::adapter<MCDishSubDishListAdapter>(
        shared_from_this(), [onButton](UITableView& tableView, const NSIndexPath&, const std::any& any) {
            auto cell = std::static_pointer_cast<MCDishEditSubDishCell>(
                tableView.dequeueReusableCellWithIdentifier(MCDishEditSubDishCell::kReuseIdentifier));
            const auto* item = std::any_cast<std::shared_ptr<MCDishEditSubDishCellItem>>(&any);
            // The lambda has no declared return type, so both returns must have the same type,
            // hence the explicit casts.
            if (!cell) return std::shared_ptr<UITableViewCell>();
            // Reused cells keep their handler, which depends on no particular row, so it is set
            // just once per cell.
            if (!cell->buttonClickHandler)
                cell->buttonClickHandler = onButton;
            cell->setItem(item ? *item : nullptr);
            return std::static_pointer_cast<UITableViewCell>(cell);
        });
}

void MCDishSubDishEditVC::subDishChanged() {
    if (!subDishDidChangeHandler) return;
    // The handler runs from a copy, so it may replace or clear the member while it is running.
    auto handler = subDishDidChangeHandler;
    handler(*this, subDishes_);
}

void MCDishSubDishEditVC::deleteSubDish(const std::shared_ptr<MCMerchantMenuDish>& subDish) {
    // Dishes are removed by identity, not by name. Working on a copy keeps the subDish reference
    // valid even if it refers to an element of subDishes_.
    auto list = subDishes_;
    list.erase(std::remove(list.begin(), list.end(), subDish), list.end());
    subDishes_ = list;
    subDishChanged();
    adapter_->reload();
    if (auto empty = emptyView_.lock()) empty->setHidden(!subDishes_.empty());
}

void MCDishSubDishEditVC::toEditSubDishVC(const std::shared_ptr<MCMerchantMenuDish>& subDish) {
    auto editor = std::make_shared<MCDishSubDishDetailEditVC>();
    editor->setEditSubDish(subDish);
    // The original dish is captured with the handler, so finishEdit can tell which entry to
    // change. A null one means that the result is a new side dish.
    editor->finishEditHandler = KQWhileAlive(this, [subDish](const auto& self, MCDishSubDishDetailEditVC& e,
                        const std::shared_ptr<MCMerchantMenuDish>& edited) { self->finishEdit(e, edited, subDish); });
    if (auto* nav = navigationController()) nav->pushViewController(editor, true);
}

void MCDishSubDishEditVC::finishEdit(MCDishSubDishDetailEditVC& editor,
                                     const std::shared_ptr<MCMerchantMenuDish>& edited,
                                     const std::shared_ptr<MCMerchantMenuDish>& subDish) {
    if (!edited) return;
    // Side dishes are sent keyed by their names: a second one of the same
    // name would overwrite the first.
    const bool taken = std::any_of(subDishes_.begin(), subDishes_.end(), [&](const auto& other) {
        // The edited dish itself is skipped, so saving it under its old name is allowed. With 葱
        // and 蒜 in the list, editing 葱 may keep 葱 but may not become 蒜.
        return other && other != subDish && other->dishName() == edited->dishName();
    });
    if (taken) {
        // The editor stays open with its input, so the name can be changed and submitted again.
        showTextHud("已有同名配菜，请换个名字", editor.view(), 1.5);
        return;
    }
    // An existing dish is changed in place. It keeps its position and its other fields, and
    // everyone holding the same object sees the new values.
    if (subDish) {
        subDish->setDishName(edited->dishName());
        subDish->dishPrice = edited->dishPrice;
    } else {
        auto list = subDishes_;
        list.push_back(edited);
        subDishes_ = list;
    }
    if (auto empty = emptyView_.lock()) empty->setHidden(true);
    adapter_->reload();
    // Popping can drop the stack's reference to the editor, so keep holds it to the end of this
    // method. The pop is done only while the editor is on top, so that no other screen is removed
    // by mistake.
    auto keep = editor.shared_from_this();
    if (auto* nav = navigationController(); nav && nav->topViewController() == keep) nav->popViewControllerAnimated(true);
    // The listener is told last, when the list, the table and the navigation stack are already up
    // to date.
    subDishChanged();
}

// ---- the editor ----------------------------------------------------------------------
void MCDishSubDishDetailEditVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setup();
}

void MCDishSubDishDetailEditVC::setup() {
    // Whether a dish was set decides between editing and adding. It is read while the view loads,
    // so setEditSubDish has to be called before that.
    setTitle(std::string(editSubDish_ ? "配菜编辑" : "新增配菜"));
    navigationItem()->setRightBarButtonItem(UIBarButtonItem::itemWithTitle(
        "确定", UIBarButtonItemStyle::Plain,
        KQWhileAlive(this, [](const auto& self, UIBarButtonItem&) { self->submit(); })));
    view()->setBackgroundColor(UIColor::colorWithWhite(245 / 255.0, 1));
    const double width = view()->bounds().size.width;

    auto name = std::make_shared<MCAdvanceEditField>(CGRectMake(0, 0, width, 50));
    name->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    name->setMaxLength(kSubDishNameMaxLength);
    name->setBackgroundColor(UIColor::whiteColor());
    name->setLeftView(caption("配菜名"));
    view()->addSubview(name);
    if (editSubDish_ && editSubDish_->dishName()) name->textField()->setText(*editSubDish_->dishName());
    dishNameEditor_ = name;

    auto price = std::make_shared<MCAdvanceEditField>(CGRectMake(0, 50, width, 50));
    price->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    price->setBackgroundColor(UIColor::whiteColor());
    price->setLeftView(caption("价格 ￥"));
    price->textField()->keyboardType = UIKeyboardType::DecimalPad;
    price->textField()->setDelegate(static_cast<UITextFieldDelegate*>(this));
    // The stored fen are shifted two decimal places to yuan, so 1250 appears as "12.5". Decimal
    // arithmetic avoids the rounding of binary fractions.
    if (editSubDish_ && editSubDish_->dishPrice)
        price->textField()->setText(editSubDish_->dishPrice->decimalValue().multiplyingByPowerOf10(-2).stringValue());
    view()->addSubview(price);
    dishPriceEditor_ = price;

    auto line = std::make_shared<UIImageView>(CGRectMake(0, 100, width, 0.5));
    line->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    line->setBackgroundColor(UIColor::colorWithWhite(216 / 255.0, 1));
    view()->addSubview(line);
}

bool MCDishSubDishDetailEditVC::textFieldShouldChangeCharacters(UITextField& field, NSRange range,
                                                                const std::string& text) {
    auto price = dishPriceEditor_.lock();
    // Only insertions into the price field are checked. Deletions arrive as empty text and must
    // pass, or the field could not be cleared.
    if (!price || &field != price->textField() || text.empty()) return true;
    // The check is on the text as it would be after the change, so typing "a" behind "12" tests
    // "12a". NSRange counts UTF-16 units, hence the special replace for the UTF-8 string.
    return isNumber(utf16Replace(field.text(), range, text));
}

void MCDishSubDishDetailEditVC::submit() {
    if (!finishEditHandler) return;
    auto name = dishNameEditor_.lock();
    auto price = dishPriceEditor_.lock();
    if (!name || !price) return;
    const std::string& nameText = name->textField()->text();
    const std::string& priceText = price->textField()->text();
    if (nameText.empty()) {
        showTextHud("请输入配菜名", view(), 1.5);
        return;
    }
    // Each step passes an empty result on, so text that is no number and a value without an
    // integer result end in the same message. "12.5" becomes 1250 fen.
    const auto yuan = isNumber(priceText) ? NSDecimalNumber::fromString(priceText) : std::nullopt;
    const auto fen = yuan ? yuan->multiplyingByPowerOf10(2).int64Value() : std::nullopt;
    if (!fen) {
        showTextHud("请输入正确的配菜价格", view(), 1.5);
        return;
    }
    // The input goes into a fresh dish, and the one being edited stays untouched until the list
    // accepts the name.
    auto dish = std::make_shared<MCMerchantMenuDish>();
    dish->setDishName(nameText);
    dish->dishPrice = NSNumber(*fen);
    // The handler may pop this screen, and keep prevents its destruction before submit() returns.
    // The handler is copied for a similar reason: the member may change during the call.
    auto keep = shared_from_this();
    auto handler = finishEditHandler;
    handler(*this, dish);
}
