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

enum Section : NSInteger { kUnitSection = 0, kAttrSection = 1, kPriceSection = 2, kSubDishSection = 3 };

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

std::string joinedOrNone(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& name : names) out += (out.empty() ? "" : " ") + name;
    return out.empty() ? kNone : MCEditDishAdapter::shortened(out);
}

// The known prices by key, for one recompute: open addressing over a
// power-of-two table at most half full. A slot holds 32 bits of the key's
// hash and the place of its entry (0: empty), so a probe reads 8 bytes and
// the key's text only when those bits agree. A later record of a key takes
// the entry of an earlier one; the records of `first` come before those of
// `then`. Each entry remembers whether a combination took it, so the records
// that none took can be kept for later.
class EditDishKnownPrices {
public:
    using Record = MCMerchantMenuDishPriceProperty;
    using List = std::vector<std::shared_ptr<Record>>;

    EditDishKnownPrices(const List& first, const List& then) {
        const std::size_t count = first.size() + then.size();
        std::size_t capacity = 16;
        while (capacity < count * 2) capacity <<= 1;
        slots_.resize(capacity);
        mask_ = capacity - 1;
        entries_.reserve(count);
        for (const List* list : {&first, &then})
            for (const auto& record : *list)
                if (record && record->options) insert(*record->options, &record);
    }

    // The record of the key (nullptr: none), marked as taken.
    const Record* take(std::string_view key) {
        const std::size_t hash = std::hash<std::string_view>{}(key);
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const Slot& slot = slots_[i];
            if (slot.entry == 0) return nullptr;
            if (slot.tag != tag) continue;
            Entry& entry = entries_[slot.entry - 1];
            if (entry.key == key) {
                entry.taken = true;
                return entry.record->get();
            }
        }
    }

    // The records no combination took, one per key, in the order their keys
    // first came.
    List untaken() const {
        List out;
        for (const auto& entry : entries_)
            if (!entry.taken) out.push_back(*entry.record);
        return out;
    }

private:
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t entry = 0; // 1 + its place in entries_
    };
    struct Entry {
        std::string_view key;
        const std::shared_ptr<Record>* record;
        bool taken = false;
    };

    void insert(std::string_view key, const std::shared_ptr<Record>* record) {
        const std::size_t hash = std::hash<std::string_view>{}(key);
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
            Slot& slot = slots_[i];
            if (slot.entry == 0) {
                entries_.push_back({key, record});
                slot = {tag, static_cast<std::uint32_t>(entries_.size())};
                return;
            }
            if (slot.tag == tag && entries_[slot.entry - 1].key == key) {
                entries_[slot.entry - 1].record = record;
                return;
            }
        }
    }

    std::vector<Slot> slots_;
    std::vector<Entry> entries_;
    std::size_t mask_ = 0;
};

UIView* keyWindowOr(const std::shared_ptr<UIViewController>& screen) {
    if (auto key = UIApplication::sharedApplication().keyWindow()) return key.get();
    return screen ? screen->view().get() : nullptr;
}

std::shared_ptr<UIView> keyWindowViewOr(const std::shared_ptr<UIViewController>& screen) {
    if (auto key = UIApplication::sharedApplication().keyWindow()) return key;
    return screen ? screen->view() : nullptr;
}
} // namespace

// ---- set-up ---------------------------------------------------------------------

void MCEditDishAdapter::initWithViewController(const std::shared_ptr<UIViewController>& actionVC,
                                               CellConfiger cellConfig) {
    KQBaseTableViewAdapter::initWithViewController(actionVC, std::move(cellConfig));
    setupViews();
    setupData();
}

std::shared_ptr<MCMerchantMenuDish> MCEditDishAdapter::editDish() const {
    auto* support = dynamic_cast<MCEditDishAdapterSupport*>(actionVC().get());
    return support ? support->editDish() : nullptr;
}

void MCEditDishAdapter::setupViews() {
    const auto dish = editDish();
    const double width = UIScreen::mainScreen().bounds().size.width;
    auto header = std::make_shared<MCAddNewDishHeaderView>(CGRectMake(0, 0, width, 0));
    header->setDelegate(std::weak_ptr<MCAddNewDishHeaderViewDelegate>(std::shared_ptr<MCAddNewDishHeaderViewDelegate>(
        shared_from_this(), static_cast<MCAddNewDishHeaderViewDelegate*>(this))));
    header->dishNameEditor()->textField()->setText(dish ? dish->dishName().value_or("") : "");
    header->dishNoEditor()->textField()->setText(dish ? dish->dishNo.value_or("") : "");
    header->dishCommentTextView()->setText(dish ? dish->intro.value_or("") : "");

    std::optional<NSNumber> price;
    if (dish && dish->priceProps && !dish->priceProps->empty()) {
        for (const auto& p : *dish->priceProps)
            if (p && p->price && (!price || p->price->decimalValue() < price->decimalValue())) price = p->price;
    }
    if (!price && dish) price = dish->dishPrice;
    header->dishPriceEditor()->textField()->setText(
        price ? MCAddNewDishHeaderView::storedPriceText(NSNumber(price->decimalValue().multiplyingByPowerOf10(-2)))
              : std::string());

    if (dish && dish->dishPic && !dish->dishPic->empty()) {
        auto button = header->addDishImgBtn();
        setImageWithURL(*button, MCHttpUtil::URLWithPath(BuildSettings::pictureRoot(), *dish->dishPic),
                        UIControlStateNormal);
        button->setTitle(std::string("修改美食图片"), UIControlStateNormal);
    }

    header->setFrame(CGRectMake(0, 0, width, header->compressedFittingSize(width).height));
    if (auto table = tableView()) {
        table->setTableHeaderView(header);
    }
    headerEditor_ = header;

    auto alert = std::make_shared<MCDishNewAttrGroupAlert>();
    std::weak_ptr<KQBaseTableViewAdapter> weak = weak_from_this();
    alert->clickHandler =
        KQWhileAlive<MCEditDishAdapter>(weak, [](const auto& me, MCDishNewAttrGroupAlert& a, UIButton&, NSInteger tag) {
            me->newAttrGroupAlertClicked(a, tag);
        });
    popupView_ = KQPopupView::popupViewWithConentView(alert);
    popupView_->setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 0.65));
}

void MCEditDishAdapter::setupData() {
    const auto dish = editDish();
    dataSource().clear();

    if (dish) {
        currentDishUnit_ = std::make_shared<MCDishUnit>();
        currentDishUnit_->dishUnitName = dish->dishUnit();
        currentPriceProperties_ = dish->priceProps;
        setAsidePrices_.clear();
    }

    AttrGroups groups = dish && dish->propsList ? *dish->propsList : AttrGroups{};
    const AttrGroups defaults = createDefaultAttrGroups();
    for (auto it = defaults.rbegin(); it != defaults.rend(); ++it) {
        const bool has = std::any_of(groups.begin(), groups.end(),
                                     [&](const auto& g) { return g && g->name == (*it)->name; });
        if (!has) groups.insert(groups.begin(), *it);
    }
    currentDishAttr_ = std::move(groups);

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
    if (!dishAttrGroup_) {
        dishAttrGroup_ = std::make_shared<MCEditDishGroupData>();
        dishAttrGroup_->footer = "添加其他属性";
        dishAttrGroup_->btnImage = UIImage::imageNamed("btn_add_new_dish");
        std::weak_ptr<KQBaseTableViewAdapter> weak = weak_from_this();
        dishAttrGroup_->sectionFooterClickAction =
            KQWhileAlive<MCEditDishAdapter>(weak, [](const auto& me, NSInteger) { me->addNewDishAttribute(); });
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

void MCEditDishAdapter::setCurrentPriceProperties(const PriceList& prices) {
    currentPriceProperties_ = prices;
    if (dishAttrPriceSettingItem_) dishAttrPriceSettingItem_->subTitle = "已设置";
    reload();
}

void MCEditDishAdapter::setCurrentSubDishes(const MCMerchantMenuDishArray& dishes) {
    currentSubDishes_ = dishes;
    refershSubDishItem();
}

void MCEditDishAdapter::refershUnitItem() {
    if (unitItem_)
        unitItem_->subTitle = currentDishUnit_ && currentDishUnit_->dishUnitName ? *currentDishUnit_->dishUnitName
                                                                                 : std::string(kMCDefaultDishUnitName);
    reload();
}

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

std::shared_ptr<MCEditDishCellItem> MCEditDishAdapter::attrRow(
    const std::shared_ptr<MCMerchantMenuDishSubProperty>& group) const {
    std::vector<std::string> names;
    if (group)
        for (const auto& option : group->availableList()) names.push_back(option->optionName.value_or(""));
    return MCEditDishCellItem::settingLabelItem(
        group ? group->name.value_or("") : "", joinedOrNone(names), [] { return std::make_shared<MCDishAttrSettingVC>(); },
        std::any(group));
}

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
    if (fen.decimalPlaces() > 0 && !(fen == fen.rounding(0, NSRoundingMode::Plain))) return std::nullopt;
    return fen.int64Value();
}

void MCEditDishAdapter::updateAttrPrices() {
    // Exact decimal fen: a double times 100 can land a fen short (0.29 * 100).
    const auto dish = editDish();
    std::int64_t defaultPrice = 0;
    if (dish && dish->dishPrice)
        defaultPrice = dish->dishPrice->longLongValue();
    else if (const auto typed = typedPriceFen())
        defaultPrice = *typed;

    static const PriceList kNoPrices;
    // The lists being replaced stay alive while the new ones are made: the
    // lookup points into their records. The prices of combinations offered
    // no more are set aside (the current ones win over them), so they are
    // there again when their options are offered again.
    const std::optional<PriceList> known = std::move(currentPriceProperties_);
    const PriceList setAside = std::move(setAsidePrices_);
    setAsidePrices_.clear();
    currentPriceProperties_ =
        combinationPrices(currentDishAttr(), setAside, known ? *known : kNoPrices, defaultPrice, &setAsidePrices_);
}

MCEditDishAdapter::PriceList MCEditDishAdapter::combinationPrices(const AttrGroups& groups, const PriceList& earlier,
                                                                  const PriceList& known, std::int64_t defaultPrice,
                                                                  PriceList* unmatched) {
    // The known record of each key, built once: the later of two records of
    // one key wins. Records without options match no combination.
    EditDishKnownPrices byKey(earlier, known);
    std::vector<std::vector<std::string>> lists;
    for (const auto& group : groups) {
        if (!group) continue;
        std::vector<std::string> names;
        for (const auto& option : group->availableList()) names.push_back(option->optionName.value_or(""));
        if (!names.empty()) lists.push_back(std::move(names));
    }
    PriceList out;
    if (lists.empty()) {
        if (unmatched) *unmatched = byKey.untaken();
        return out;
    }
    std::size_t total = 1;
    for (const auto& names : lists) total *= names.size();

    // The records of one recompute share one allocation (each pointer keeps
    // the block); the block never grows past its reservation, so they stay put.
    auto block = std::make_shared<std::vector<MCMerchantMenuDishPriceProperty>>();
    block->reserve(total);
    out.reserve(total);
    const NSNumber startingPrice(defaultPrice);
    const std::size_t k = lists.size();
    std::vector<std::size_t> at(k, 0);
    std::string prefix; // the names of all groups but the last, each followed by "|"
    bool prefixChanged = true;
    for (std::size_t n = 0; n < total; ++n) {
        if (prefixChanged) {
            prefix.clear();
            for (std::size_t i = 0; i + 1 < k; ++i) {
                prefix += lists[i][at[i]];
                prefix += '|';
            }
            prefixChanged = false;
        }
        const std::string& last = lists[k - 1][at[k - 1]];
        std::string key;
        key.reserve(prefix.size() + last.size());
        key = prefix;
        key += last;

        if (!key.empty()) {
            MCMerchantMenuDishPriceProperty& made = block->emplace_back();
            if (const auto* price = byKey.take(key)) {
                made.idStr = price->idStr;
                made.price = price->price;
            } else {
                made.price = startingPrice;
            }
            made.options = std::move(key);
            out.emplace_back(block, &made);
        }

        // Next combination: the last group's option changes fastest.
        std::size_t pos = k;
        while (pos-- > 0) {
            if (++at[pos] < lists[pos].size()) break;
            at[pos] = 0;
        }
        if (pos + 1 < k) prefixChanged = true;
    }
    if (unmatched) *unmatched = byKey.untaken();
    return out;
}

MCEditDishAdapter::AttrGroups MCEditDishAdapter::createDefaultAttrGroups() {
    return {defaultGroup("规格", {"大", "小"}), defaultGroup("口味", {"麻辣", "香辣", "糖醋", "鱼香", "豆豉"})};
}

std::string MCEditDishAdapter::shortened(const std::string& text) {
    if (UTF16::length(text) <= kSubtitleMaxUnits) return text;
    return UTF16::prefix(text, UTF16::boundary(text, kSubtitleMaxUnits - 1)) + "...";
}

// ---- new attribute group ---------------------------------------------------------

MCDishNewAttrGroupAlert* MCEditDishAdapter::newAttrGroupAlert() const {
    return popupView_ ? dynamic_cast<MCDishNewAttrGroupAlert*>(popupView_->contentView().get()) : nullptr;
}

void MCEditDishAdapter::addNewDishAttribute() {
    const auto screen = actionVC();
    if (currentDishAttr().size() >= kMaxAttrGroups) {
        showTextHud("最多只能添加5个属性", keyWindowViewOr(screen), 1.0);
        return;
    }
    if (auto* alert = newAttrGroupAlert()) alert->nameEditor()->textField()->setText("");
    if (popupView_) popupView_->showInView(keyWindowOr(screen));
}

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
    group->list = std::vector<std::shared_ptr<MCMerchantMenuDishSubPropertyItem>>{};
    groups.push_back(group);
    setCurrentDishAttr(groups);
}

// ---- table ---------------------------------------------------------------------

std::shared_ptr<MCEditDishGroupData> MCEditDishAdapter::section(NSInteger index) const {
    auto& sections = const_cast<MCEditDishAdapter*>(this)->dataSource();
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

std::optional<double> MCEditDishAdapter::heightForFooterInSection(UITableView&, NSInteger index) {
    auto s = section(index);
    return s && s->sectionFooterClickAction ? kFooterButtonHeight : kFooterGap;
}

std::shared_ptr<UIView> MCEditDishAdapter::viewForFooterInSection(UITableView& tableView, NSInteger index) {
    auto s = section(index);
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
    std::weak_ptr<MCEditDishGroupData> weakSection = s;
    footer->clickAction = [weakSection, index](UIButton&) {
        auto sec = weakSection.lock();
        if (sec && sec->sectionFooterClickAction) {
            auto action = sec->sectionFooterClickAction;
            action(index);
        }
    };
    return footer;
}
