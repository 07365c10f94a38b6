/*
 * Holds what the dish editor's table shows: a header view with the typed fields, and four sections
 * for unit and categories, attributes, attribute prices and side dishes. initWithViewController()
 * loads the screen's dish into the header and the current values. After that a setter replaces one
 * value, updates the rows that depend on it and reloads the table. A change of the attributes also
 * rebuilds the price list, in which prices already known are matched to the new option
 * combinations. New attribute groups come from a popup that is built once.
 */
#include "Classes/menu/MCEditDishAdapter.h"

#include "Classes/core/MCHttpUtil.h"
#include "Classes/kits/KQTableViewBottonHeaderFooterView.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/menu/MCDishAttrCombChooseAdapter.h"
#include "Classes/menu/MCDishAttrPricingVC.h"
#include "Classes/menu/MCDishAttrSettingVC.h"
#include "Classes/menu/MCDishCategoryGroupInfoChooseVC.h"
#include "Classes/menu/MCDishNewAttrGroupAlert.h"
#include "Classes/menu/MCDishSubDishEditVC.h"
#include "Classes/menu/MCDishUnitCell.h"
#include "Classes/menu/MCDishUnitVC.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/NSDecimalNumber.h"
#include "Platform/Foundation/UTF16.h"
#include "Platform/UIKit/RemoteImageLoader.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>

namespace {
constexpr const char* kNone = "无";
constexpr double kFooterButtonHeight = 50;
constexpr double kFooterGap = 15;

// These are the positions of the groups in dataSource(), which setupData() fills in the same
// order; change both together.
enum Section : NSInteger { kUnitSection = 0, kAttrSection = 1, kPriceSection = 2, kSubDishSection = 3 };

// Makes new group and option records at each call, so editing the defaults of one dish cannot show
// in another.
std::shared_ptr<MCMerchantMenuDishSubProperty> defaultGroup(const char* name, std::initializer_list<const char*> options) {
    auto group = std::make_shared<MCMerchantMenuDishSubProperty>();
    group->name = name;
    std::vector<std::shared_ptr<MCMerchantMenuDishSubPropertyItem>> list;
    for (const char* option : options) {
        auto item = std::make_shared<MCMerchantMenuDishSubPropertyItem>();
        item->optionName = option;
        list.push_back(item);
    }
    group->list = std::move(list);
    return group;
}

// Joins the names with spaces and shortens the result: {"大", "小"} gives "大 小". An empty list, or
// one of empty names, gives "无".
std::string joinedOrNone(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& name : names) out += (out.empty() ? "" : " ") + name;
    return out.empty() ? kNone : MCEditDishAdapter::shortened(out);
}

// Gives a plain pointer that owns nothing, for use at once; null when there is neither a key
// window nor a screen.
UIView* keyWindowOr(const std::shared_ptr<UIViewController>& screen) {
    if (auto key = UIApplication::sharedApplication().keyWindow()) return key.get();
    return screen ? screen->view().get() : nullptr;
}

// The owning form of keyWindowOr(), used for the text HUDs.
std::shared_ptr<UIView> keyWindowViewOr(const std::shared_ptr<UIViewController>& screen) {
    if (auto key = UIApplication::sharedApplication().keyWindow()) return key;
    return screen ? screen->view() : nullptr;
}
} // namespace

// ---- set-up ---------------------------------------------------------------------

void MCEditDishAdapter::initWithViewController(const std::shared_ptr<UIViewController>& actionVC,
                                               CellConfiger cellConfig) {
    // Has to come first: both set-up steps reach the dish and the table through what the base
    // class is given here.
    KQBaseTableViewAdapter::initWithViewController(actionVC, std::move(cellConfig));
    setupViews();
    setupData();
}

std::shared_ptr<MCMerchantMenuDish> MCEditDishAdapter::editDish() const {
    // Null when the screen is gone or does not implement the support interface. The header then
    // starts with empty fields and the attributes with the defaults.
    auto* support = dynamic_cast<MCEditDishAdapterSupport*>(actionVC().get());
    return support ? support->editDish() : nullptr;
}

void MCEditDishAdapter::setupViews() {
    const auto dish = editDish();
    const double width = UIScreen::mainScreen().bounds().size.width;
    auto header = std::make_shared<MCAddNewDishHeaderView>(CGRectMake(0, 0, width, 0));
    // The aliasing constructor yields a pointer to the delegate base that shares this adapter's
    // ownership. It is handed over as a weak pointer, so the header does not keep the adapter
    // alive.
    header->setDelegate(std::weak_ptr<MCAddNewDishHeaderViewDelegate>(std::shared_ptr<MCAddNewDishHeaderViewDelegate>(
        shared_from_this(), static_cast<MCAddNewDishHeaderViewDelegate*>(this))));
    header->dishNameEditor()->textField()->setText(dish ? dish->dishName().value_or("") : "");
    header->dishNoEditor()->textField()->setText(dish ? dish->dishNo.value_or("") : "");
    header->dishCommentTextView()->setText(dish ? dish->intro.value_or("") : "");

    // The field shows the lowest of the combination prices: of 1800 and 1200 fen it takes 1200.
    // The dish's own price counts only when no combination has one.
    std::optional<NSNumber> price;
    if (dish && dish->priceProps && !dish->priceProps->empty()) {
        for (const auto& p : *dish->priceProps)
            if (p && p->price && (!price || p->price->decimalValue() < price->decimalValue())) price = p->price;
    }
    if (!price && dish) price = dish->dishPrice;
    // Records hold fen and the field shows yuan: 1250 is moved two places to 12.5 before it
    // becomes text.
    header->dishPriceEditor()->textField()->setText(
        price ? MCAddNewDishHeaderView::storedPriceText(NSNumber(price->decimalValue().multiplyingByPowerOf10(-2)))
              : std::string());

    if (dish && dish->dishPic && !dish->dishPic->empty()) {
        header->showStoredPicture(MCHttpUtil::URLWithPath(BuildSettings::pictureRoot(), *dish->dishPic));
    }

    // Measured after the fields are filled and before the table gets the header, because a table
    // view takes the height of its header from the frame.
    header->setFrame(CGRectMake(0, 0, width, header->compressedFittingSize(width).height));
    if (auto table = tableView()) {
        table->setTableHeaderView(header);
    }
    // A weak reference: the table owns the header. Without a table the header ends with this
    // method, so later uses have to expect null.
    headerEditor_ = header;

    // One alert serves every new group; addNewDishAttribute() empties its field before each
    // showing.
    auto alert = std::make_shared<MCDishNewAttrGroupAlert>();
    alert->clickHandler =
        KQWhileAlive(this, [](const auto& self, MCDishNewAttrGroupAlert& a, UIButton&, NSInteger tag) {
            self->newAttrGroupAlertClicked(a, tag);
        });
    popupView_ = KQPopupView::popupViewWithConentView(alert);
    popupView_->setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 0.65));
}

void MCEditDishAdapter::setupData() {
    const auto dish = editDish();
    dataSource().clear();

    if (dish) {
        // A dish knows its unit by name alone, so this record has no id, and the unit screen
        // matches it by name.
        currentDishUnit_ = std::make_shared<MCDishUnit>();
        currentDishUnit_->dishUnitName = dish->dishUnit();
        currentPriceProperties_ = dish->priceProps;
        // Prices set aside belong to the dish loaded before and must not reach the combinations of
        // this one.
        setAsidePrices_.clear();
    }

    // Copies the list but not the groups in it, which stay shared with the dish.
    AttrGroups groups = dish && dish->propsList ? *dish->propsList : AttrGroups{};
    const AttrGroups defaults = createDefaultAttrGroups();
    // Runs backwards because each missing default goes to the front, which leaves "规格" before
    // "口味". A dish with just a group "辣度" ends with "规格", "口味", "辣度"; defaults it already has keep
    // their place.
    for (auto it = defaults.rbegin(); it != defaults.rend(); ++it) {
        const bool has = std::any_of(groups.begin(), groups.end(),
                                     [&](const auto& g) { return g && g->name == (*it)->name; });
        if (!has) groups.insert(groups.begin(), *it);
    }
    currentDishAttr_ = std::move(groups);

    // Without stored groups the checked categories stay as they were; otherwise each non-null
    // entry is turned into the record type that checkedCategoryGroups_ holds.
    if (dish && dish->groups && !dish->groups->empty()) {
        GroupList checked;
        for (const auto& entry : *dish->groups) {
            if (!entry) continue;
            auto info = std::make_shared<MCDishCategoryGroupInfo>();
            info->idStr = entry->idStr;
            info->dishGroupName = entry->name;
            checked.push_back(info);
        }
        checkedCategoryGroups_ = std::move(checked);
    }
    if (dish && dish->auxiliary) currentSubDishes_ = *dish->auxiliary;

    // The row items are made once and kept, so the setters go on changing the objects the table
    // shows. Each has a factory instead of a screen, so nothing is built until a row is opened.
    if (!unitItem_)
        unitItem_ = MCEditDishCellItem::settingLabelItem("单位", std::nullopt,
                                                         [] { return std::make_shared<MCDishUnitVC>(); });
    if (!categoryGroupItem_)
        categoryGroupItem_ = MCEditDishCellItem::settingLabelItem(
            "所属分类", std::nullopt, [] { return std::make_shared<MCDishCategoryGroupInfoChooseVC>(); });
    if (!dishAttrPriceSettingItem_)
        dishAttrPriceSettingItem_ = MCEditDishCellItem::settingLabelItem(
            "不同属性单独定价", std::nullopt, [] { return std::make_shared<MCDishAttrPricingVC>(); });
    if (!subDishItem_)
        subDishItem_ = MCEditDishCellItem::settingLabelItem("配菜", std::nullopt,
                                                            [] { return std::make_shared<MCDishSubDishEditVC>(); });
    dishAttrPriceSettingItem_->subTitle =
        dish && dish->priceProps && !dish->priceProps->empty() ? "已设置" : "未设置";

    auto first = std::make_shared<MCEditDishGroupData>();
    first->items = {unitItem_, categoryGroupItem_};
    // Kept over repeated calls, because refershDishAttrGroup() changes its rows in place. It is
    // also the one section with a footer action, which gives it the taller footer.
    if (!dishAttrGroup_) {
        dishAttrGroup_ = std::make_shared<MCEditDishGroupData>();
        dishAttrGroup_->footer = "添加其他属性";
        dishAttrGroup_->btnImage = UIImage::imageNamed("btn_add_new_dish");
        dishAttrGroup_->sectionFooterClickAction =
            KQWhileAlive(this, [](const auto& self, NSInteger) { self->addNewDishAttribute(); });
    }
    auto prices = std::make_shared<MCEditDishGroupData>();
    prices->items = {dishAttrPriceSettingItem_};
    auto sides = std::make_shared<MCEditDishGroupData>();
    sides->items = {subDishItem_};
    dataSource() = {first, dishAttrGroup_, prices, sides};

    // Subtitles of the rows (the table reloads once at the end).
    unitItem_->subTitle = currentDishUnit_ && currentDishUnit_->dishUnitName ? *currentDishUnit_->dishUnitName
                                                                             : std::string(kMCDefaultDishUnitName);
    std::vector<std::string> names;
    for (const auto& g : checkedCategoryGroups_)
        if (g) names.push_back(g->dishGroupName.value_or(""));
    categoryGroupItem_->subTitle = joinedOrNone(names);
    names.clear();
    for (const auto& d : currentSubDishes_)
        if (d) names.push_back(d->dishName().value_or(""));
    subDishItem_->subTitle = joinedOrNone(names);
    dishAttrGroup_->items.clear();
    for (const auto& g : *currentDishAttr_) dishAttrGroup_->items.emplace_back(attrRow(g));
    // Unlike refershDishAttrGroup(), this does not go on to updateAttrPrices(), so loading a dish
    // leaves its stored prices as they came.
    reload();
}

// ---- values ---------------------------------------------------------------------

void MCEditDishAdapter::setCurrentDishUnit(const std::shared_ptr<MCDishUnit>& unit) {
    currentDishUnit_ = unit;
    refershUnitItem();
}

void MCEditDishAdapter::setCheckedCategoryGroups(const GroupList& groups) {
    checkedCategoryGroups_ = groups;
    refershCategoryItem();
}

// Creates the defaults at the first call if nothing is set yet. The reference leads to the member
// itself, so code that wants to change the list takes a copy and hands it to setCurrentDishAttr().
const MCEditDishAdapter::AttrGroups& MCEditDishAdapter::currentDishAttr() {
    if (!currentDishAttr_) currentDishAttr_ = createDefaultAttrGroups();
    return *currentDishAttr_;
}

void MCEditDishAdapter::setCurrentDishAttr(const AttrGroups& groups) {
    currentDishAttr_ = groups;
    // Rebuilding the rows recomputes the prices; a second recompute would
    // make the same list again.
    refershDishAttrGroup();
}

// Prices set aside earlier stay where they are; at the next updateAttrPrices() a price from this
// new list wins over them where the keys are equal.
void MCEditDishAdapter::setCurrentPriceProperties(const PriceList& prices) {
    currentPriceProperties_ = prices;
    if (dishAttrPriceSettingItem_) dishAttrPriceSettingItem_->subTitle = "已设置";
    reload();
}

void MCEditDishAdapter::setCurrentSubDishes(const MCMerchantMenuDishArray& dishes) {
    currentSubDishes_ = dishes;
    refershSubDishItem();
}

// A missing unit, or one without a name, is shown as the default unit "份".
void MCEditDishAdapter::refershUnitItem() {
    if (unitItem_)
        unitItem_->subTitle = currentDishUnit_ && currentDishUnit_->dishUnitName ? *currentDishUnit_->dishUnitName
                                                                                 : std::string(kMCDefaultDishUnitName);
    reload();
}

// Null groups are left out, so they do not add a blank to the joined names.
void MCEditDishAdapter::refershCategoryItem() {
    std::vector<std::string> names;
    for (const auto& g : checkedCategoryGroups_)
        if (g) names.push_back(g->dishGroupName.value_or(""));
    if (categoryGroupItem_) categoryGroupItem_->subTitle = joinedOrNone(names);
    reload();
}

void MCEditDishAdapter::refershSubDishItem() {
    std::vector<std::string> names;
    for (const auto& d : currentSubDishes_)
        if (d) names.push_back(d->dishName().value_or(""));
    if (subDishItem_) subDishItem_->subTitle = joinedOrNone(names);
    reload();
}

// Shows the options of availableList() as the subtitle. The group travels in the std::any as a
// shared_ptr<MCMerchantMenuDishSubProperty>, and an any_cast has to name exactly that type.
std::shared_ptr<MCEditDishCellItem> MCEditDishAdapter::attrRow(
    const std::shared_ptr<MCMerchantMenuDishSubProperty>& group) const {
    std::vector<std::string> names;
    if (group)
        for (const auto& option : group->availableList()) names.push_back(option->optionName.value_or(""));
    return MCEditDishCellItem::settingLabelItem(
        group ? group->name.value_or("") : "", joinedOrNone(names), [] { return std::make_shared<MCDishAttrSettingVC>(); },
        std::any(group));
}

// The rows do not show the prices, so the table can be reloaded before they are recomputed and
// needs no second reload.
void MCEditDishAdapter::refershDishAttrGroup() {
    if (dishAttrGroup_) {
        dishAttrGroup_->items.clear();
        for (const auto& g : currentDishAttr()) dishAttrGroup_->items.emplace_back(attrRow(g));
    }
    reload();
    updateAttrPrices();
}

std::optional<std::int64_t> MCEditDishAdapter::typedPriceFen() const {
    auto header = headerEditor_.lock();
    const std::string text = header ? header->dishPriceEditor()->textField()->text() : "";
    if (text.empty()) return std::nullopt;
    const auto yuan = NSDecimalNumber::fromString(text);
    if (!yuan) return std::nullopt;
    const NSDecimalNumber fen = yuan->multiplyingByPowerOf10(2);
    // Decimal places alone do not refuse a price: "1.230" is 123.0 fen, equal to its rounded
    // value, and passes.
    if (fen.decimalPlaces() > 0 && !(fen == fen.rounding(0, NSRoundingMode::Plain))) return std::nullopt;
    return fen.int64Value();
}

void MCEditDishAdapter::updateAttrPrices() {
    // New combinations start at the price typed in the price field, as the
    // pricing screen's do (0 when there is none).
    const NSNumber startingPrice(typedPriceFen().value_or(0));
    // The prices set aside come first, so a current price of the same key
    // wins over them; the untaken ones are set aside again.
    std::vector<const MCMerchantMenuDishPriceProperty*> known;
    // Runs parallel to known, so an index from built.untaken leads back to the shared record. It
    // holds addresses of elements inside setAsidePrices_ and currentPriceProperties_; neither list
    // may change until setAside is filled.
    std::vector<const std::shared_ptr<MCMerchantMenuDishPriceProperty>*> owners;
    const std::size_t current = currentPriceProperties_ ? currentPriceProperties_->size() : 0;
    known.reserve(setAsidePrices_.size() + current);
    owners.reserve(setAsidePrices_.size() + current);
    const auto add = [&](const PriceList& list) {
        for (const auto& record : list) {
            known.push_back(record.get());
            owners.push_back(&record);
        }
    };
    add(setAsidePrices_);
    if (currentPriceProperties_) add(*currentPriceProperties_);

    MCCombinationPrices::Rules rules;
    rules.emptyKey = MCCombinationPrices::EmptyKey::Skipped;
    // Asks for the indexes of the prices that no combination took, from which the list set aside
    // is made below.
    rules.keepUntaken = true;
    auto built = MCCombinationPrices::build(MCCombinationPrices::offeredOptionLists(currentDishAttr()), known,
                                            startingPrice, rules);
    if (built.outcome == MCCombinationPrices::Outcome::TooMany) {
        // The prices stay as they were, to be saved as they came.
        showTextHud(MCCombinationPrices::kTooManyText, keyWindowViewOr(actionVC()), kTooManySeconds);
        return;
    }
    // Filled as a separate list because owners still points into setAsidePrices_. Keeping these
    // prices lets an option that is switched off and later on again get its old price back instead
    // of the starting price.
    PriceList setAside;
    setAside.reserve(built.untaken.size());
    for (const std::size_t at : built.untaken) setAside.push_back(*owners[at]);
    setAsidePrices_ = std::move(setAside);
    currentPriceProperties_ = std::move(built.records);
}

MCEditDishAdapter::AttrGroups MCEditDishAdapter::createDefaultAttrGroups() {
    return {defaultGroup("规格", {"大", "小"}), defaultGroup("口味", {"麻辣", "香辣", "糖醋", "鱼香", "豆豉"})};
}

// Counts in UTF-16 units. A text over the limit is cut near kSubtitleMaxUnits - 1 and then gets
// three dots, so the result can be longer than the limit itself. The cut goes through
// UTF16::boundary() because one character may take two units.
std::string MCEditDishAdapter::shortened(const std::string& text) {
    if (UTF16::length(text) <= kSubtitleMaxUnits) return text;
    return UTF16::prefix(text, UTF16::boundary(text, kSubtitleMaxUnits - 1)) + "...";
}

// ---- new attribute group ---------------------------------------------------------

MCDishNewAttrGroupAlert* MCEditDishAdapter::newAttrGroupAlert() const {
    // The popup owns the alert, so the pointer is good only as long as popupView_ is. Null before
    // setupViews() has run.
    return popupView_ ? dynamic_cast<MCDishNewAttrGroupAlert*>(popupView_->contentView().get()) : nullptr;
}

void MCEditDishAdapter::addNewDishAttribute() {
    const auto screen = actionVC();
    // The count includes the default groups "规格" and "口味". The message spells the limit out as 5
    // and has to change together with kMaxAttrGroups.
    if (currentDishAttr().size() >= kMaxAttrGroups) {
        showTextHud("最多只能添加5个属性", keyWindowViewOr(screen), 1.0);
        return;
    }
    if (auto* alert = newAttrGroupAlert()) alert->nameEditor()->textField()->setText("");
    if (popupView_) popupView_->showInView(keyWindowOr(screen));
}

// The popup closes at any button, before the name is looked at. An empty or used name then gets a
// message, and the user has to open the popup again.
void MCEditDishAdapter::newAttrGroupAlertClicked(MCDishNewAttrGroupAlert& alert, NSInteger tag) {
    if (popupView_) popupView_->hideAnimation(true);
    if (tag != MCDishNewAttrGroupAlert::kConfirmTag) return;
    const auto screen = actionVC();
    const std::string typed = alert.text();
    const std::string name = MCDishAttrCombChooseAdapter::trimmedName(typed);
    if (name.empty()) {
        showTextHud("请输入正确的属性名", keyWindowViewOr(screen), 1.5);
        return;
    }
    AttrGroups groups = currentDishAttr();
    if (std::any_of(groups.begin(), groups.end(), [&](const auto& g) { return g && g->name == name; })) {
        showTextHud("该属性已存在", keyWindowViewOr(screen), 1.5);
        return;
    }
    auto group = std::make_shared<MCMerchantMenuDishSubProperty>();
    group->name = typed;
    // An empty list, not an absent one: the group has no options yet, and its row shows "无".
    group->list = std::vector<std::shared_ptr<MCMerchantMenuDishSubPropertyItem>>{};
    groups.push_back(group);
    // Handing over the whole list refreshes the rows and the prices in one go.
    setCurrentDishAttr(groups);
}

// ---- table ---------------------------------------------------------------------

std::shared_ptr<MCEditDishGroupData> MCEditDishAdapter::section(NSInteger index) const {
    // The cast serves to call the non-const dataSource(); the sections are only read.
    auto& sections = const_cast<MCEditDishAdapter*>(this)->dataSource();
    // Negative values are tested first, because the cast to std::size_t would turn them into huge
    // numbers. Callers get null for a bad index as for a group of another type.
    if (index < 0 || static_cast<std::size_t>(index) >= sections.size()) return nullptr;
    return std::dynamic_pointer_cast<MCEditDishGroupData>(sections[static_cast<std::size_t>(index)]);
}

void MCEditDishAdapter::reload() {
    if (auto table = tableView()) table->reloadData();
}

void MCEditDishAdapter::scrollViewWillBeginDragging(UIScrollView& scrollView) {
    // Dragging the table puts the keyboard away.
    if (auto* window = scrollView.window()) window->endEditing(true);
}

// A section with a footer action gets 50 points for its button. The others, and an unknown index,
// get the gap of 15.
std::optional<double> MCEditDishAdapter::heightForFooterInSection(UITableView&, NSInteger index) {
    auto s = section(index);
    return s && s->sectionFooterClickAction ? kFooterButtonHeight : kFooterGap;
}

std::shared_ptr<UIView> MCEditDishAdapter::viewForFooterInSection(UITableView& tableView, NSInteger index) {
    auto s = section(index);
    // Without a button there is no view, and the footer height stays as blank space between the
    // sections.
    if (!s || !s->showsFooterButton()) return nullptr;
    auto footer = KQTableViewBottonHeaderFooterView::bottomHeaderFooterWithTable(
        tableView, [](KQTableViewBottonHeaderFooterView&, UIButton& button) {
            button.setTitleColor(UIColor::colorWithRed(0, 0, 0, 0.56), UIControlStateNormal);
            button.titleLabel()->setFont(UIFont::systemFontOfSize(15));
            button.setBackgroundColor(UIColor::whiteColor());
        });
    footer->underLine()->setHidden(true);
    footer->button()->setImage(s->btnImage, UIControlStateNormal);
    footer->button()->setTitle(s->footer, UIControlStateNormal);
    footer->setFrame(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, kFooterButtonHeight));
    // The footer holds its section weakly, so a tap on a footer that outlives the section does
    // nothing.
    std::weak_ptr<MCEditDishGroupData> weakSection = s;
    footer->clickAction = [weakSection, index](UIButton&) {
        auto sec = weakSection.lock();
        if (sec && sec->sectionFooterClickAction) {
            // Calling a copy lets the action replace sectionFooterClickAction while it runs.
            auto action = sec->sectionFooterClickAction;
            action(index);
        }
    };
    return footer;
}
