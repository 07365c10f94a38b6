/*
 * Takes one dish through a form and back. The screen works on its own copy of the record, while
 * the adapter holds the header fields and the values chosen in the screens opened from the rows.
 * Those screens hand their results to the adapter, and the record is filled from it when readForm
 * passes during a save. A dish found on the server later goes through takeFoundDish into both the
 * form and that record. The dish has to be set before the view loads, since the title is worked
 * out there once.
 */
#include "Classes/menu/MCEditDishVC.h"

#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/NSObject+KTKeyValues.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/menu/MCDishAttrPricingVC.h"
#include "Classes/menu/MCDishAttrSettingVC.h"
#include "Classes/menu/MCDishCategoryGroupInfoChooseVC.h"
#include "Classes/menu/MCDishManager.h"
#include "Classes/menu/MCDishPictureUpload.h"
#include "Classes/menu/MCDishSubDishEditVC.h"
#include "Classes/menu/MCDishUnitVC.h"
#include "Classes/menu/MCEditDishCell.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSDecimalNumber.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/UTF16.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"

#include <algorithm>

namespace {
constexpr double kMessageSeconds = 1.5;
// Compared with a group's name, not its id: readForm refuses a dish whose single checked group is
// called this. The text has to match the group name exactly for the rule to apply.
constexpr const char* kSpecialGroupName = "特色菜推荐";

// Copies through the record's copy constructor, and null stays null. Shared pointers inside the
// record still lead to the same objects afterwards, so nested lists need a further step, as in
// copyGroups.
template <class T>
std::shared_ptr<T> copyRecord(const std::shared_ptr<T>& record) {
    return record ? std::make_shared<T>(*record) : nullptr;
}

// Copies two levels, the groups and the options in them: two groups of three options give eight
// new records. A missing list stays missing rather than turning into an empty one, and null
// entries keep their place.
std::optional<std::vector<std::shared_ptr<MCMerchantMenuDishSubProperty>>> copyGroups(
    const std::optional<std::vector<std::shared_ptr<MCMerchantMenuDishSubProperty>>>& groups) {
    if (!groups) return std::nullopt;
    std::vector<std::shared_ptr<MCMerchantMenuDishSubProperty>> out;
    for (const auto& g : *groups) {
        auto copy = copyRecord(g);
        // At this point the copied group's list still points to the source's options. The new list
        // is built to the end before it replaces the old one, because the loop is reading the old
        // one.
        if (copy && copy->list) {
            std::vector<std::shared_ptr<MCMerchantMenuDishSubPropertyItem>> options;
            for (const auto& o : *copy->list) options.push_back(copyRecord(o));
            copy->list = std::move(options);
        }
        out.push_back(copy);
    }
    return out;
}

// Goes one level deep: each entry becomes a new record, but whatever an entry points to stays
// shared. Null entries stay in the list, so count and positions match the source.
template <class T>
std::optional<std::vector<std::shared_ptr<T>>> copyList(const std::optional<std::vector<std::shared_ptr<T>>>& list) {
    if (!list) return std::nullopt;
    std::vector<std::shared_ptr<T>> out;
    for (const auto& item : *list) out.push_back(copyRecord(item));
    return out;
}
} // namespace

// ---- the record -----------------------------------------------------------------

std::shared_ptr<MCMerchantMenuDish> MCEditDishVC::editingCopy(const MCMerchantMenuDish& dish) {
    auto copy = dish.copy(); // side dishes are copied one by one
    // These lists are rebuilt from `dish` and not from `copy`, so the result holds new records
    // however deep dish.copy() goes.
    copy->propsList = copyGroups(dish.propsList);
    copy->priceProps = copyList(dish.priceProps);
    copy->groups = copyList(dish.groups);
    if (dish.setMealDishList) {
        MCMerchantMenuDishArray members;
        for (const auto& m : *dish.setMealDishList) {
            // Null members and null side dishes are dropped here, unlike in copyList, since both
            // are dereferenced at once.
            if (!m) continue;
            auto member = m->copy();
            // The amount and the sort value are set from the source again after copy(), so a set
            // meal keeps them whether or not copy() carries them. The amounts of the side dishes
            // below are treated the same way.
            member->setNum(m->num());
            member->sort = m->sort;
            if (m->subDishList) {
                MCMerchantMenuDishArray sides;
                for (const auto& s : *m->subDishList) {
                    if (!s) continue;
                    auto side = s->copy();
                    side->setNum(s->num());
                    sides.push_back(side);
                }
                member->subDishList = std::move(sides);
            }
            members.push_back(member);
        }
        copy->setMealDishList = std::move(members);
    }
    return copy;
}

void MCEditDishVC::registerStoryboard() {
    auto sb = UIStoryboard::storyboardWithName("dish");
    // Makes repeated calls harmless, as the first registration stays. The factory builds a new
    // editor each time it is called.
    if (!sb->hasViewController(kMCEditDishIdentifier))
        sb->registerViewController(kMCEditDishIdentifier, [] { return std::make_shared<MCEditDishVC>(); });
}

void MCEditDishVC::setEditDish(const std::shared_ptr<MCMerchantMenuDish>& dish) {
    // Null clears the dish, so the next save fills a new record or the one an earlier save used.
    // The title and the table are not refreshed here, which is why the call belongs before
    // viewDidLoad.
    editDish_ = dish ? editingCopy(*dish) : nullptr;
}

// ---- set-up ---------------------------------------------------------------------

void MCEditDishVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string(editDish_ && editDish_->dishId ? "编辑菜品" : "新菜上架"));
    saveItem_ = UIBarButtonItem::itemWithTitle(
        "保存", UIBarButtonItemStyle::Plain,
        KQWhileAlive(this, [](const auto& self, UIBarButtonItem&) { self->doSave(); }));
    navigationItem()->setRightBarButtonItem(saveItem_);
    setup();
    // Has to follow setup(): without the adapter's header, formFields() answers with an empty
    // object, and there would be no opening state to tell the person's changes from. The closures
    // give the watcher the dish to look for, the form as it stands, and the way to write a found
    // dish into it.
    foundFields_.watch(
        *this, [this] { return dishId(); }, [this] { return formFields(); },
        [this](const MCMerchantMenuDish& found, const MCFoundDishFields::Take& take) { takeFoundDish(found, take); });
    foundFields_.opened();
}

void MCEditDishVC::viewWillAppear(bool animated) {
    MCBaseVC::viewWillAppear(animated);
    // Runs at each appearance, so also on the way back from a screen opened by a row. A finding
    // that arrived while the editor was covered gets its turn here.
    foundFields_.shown();
}

void MCEditDishVC::setup() {
    const CGRect b = view()->bounds();
    auto table = std::make_shared<UITableView>(b, UITableViewStyle::Grouped);
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    table->setSectionHeaderHeight(0);
    table->setTableFooterView(std::make_shared<UIView>(CGRectMake(0, 0, b.size.width, 0.1)));
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    view()->addSubview(table);
    // Just a weak reference: after setup() returns, the view that the table was added to keeps it
    // alive. tableView() can therefore give null, and its callers check for that.
    tableView_ = table;

    // shared_from_this() needs the screen to be owned by a shared_ptr already, so this cannot move
    // into the constructor.
    adapter_ = KQBaseTableViewAdapter::adapter<MCEditDishAdapter>(
        shared_from_this(), [weak = weak_from_this()](UITableView& tableView, const NSIndexPath& path, const std::any& any) {
            auto cell = std::dynamic_pointer_cast<MCEditDishCell>(
                tableView.dequeueReusableCellWithIdentifier(MCEditDishCell::kReuseIdentifier));
            if (!cell) cell = std::make_shared<MCEditDishCell>(MCEditDishCell::kReuseIdentifier);
            const auto* item = std::any_cast<std::shared_ptr<MCEditDishCellItem>>(&any);
            if (!item || !*item) return std::static_pointer_cast<UITableViewCell>(cell);
            const NSInteger rows = tableView.numberOfRowsInSection(path.section);
            // The margins follow from the row's place. With three rows in section 0 the top
            // margins are 10, -1, -1 and the bottom ones 10, 10, 0; in other sections the first
            // top margin is 0. They are worked out each time a cell is requested, so they stay
            // right when rows come or go, and are set before setItem so the cell receives them
            // with the item.
            if (path.section == 0)
                (*item)->topLineLeftMargin = path.row == 0 ? 10 : -1;
            else
                (*item)->topLineLeftMargin = path.row == 0 ? 0 : -1;
            (*item)->underLineLeftMargin = path.row == rows - 1 ? 0 : 10;
            cell->setItem(*item);
            return std::static_pointer_cast<UITableViewCell>(cell);
        });
    adapter_->setTableClickHandler(
        KQWhileAlive(this, [](const auto& self, KQBaseTableViewAdapter&, const NSIndexPath& path,
                              const std::any& item) { self->rowClicked(path, item); }));
    // Makes this screen the price field's delegate, which is what brings
    // textFieldShouldBeginEditing and textFieldShouldChangeCharacters into play. Without it the
    // field would accept typing even when prices belong to option combinations.
    if (auto* header = adapter_->headerEditor())
        header->dishPriceEditor()->textField()->setDelegate(static_cast<UITextFieldDelegate*>(this));
    table->reloadData();
}

// The row's item builds the next screen, and the type of that screen decides what it is given and
// which adapter setter takes its result. A row without a factory does nothing; a screen of a type
// not listed here is pushed as it is. Results stop at the adapter, so the record stays as it was
// until a save.
void MCEditDishVC::rowClicked(const NSIndexPath& indexPath, const std::any& any) {
    const auto* itemPtr = std::any_cast<std::shared_ptr<MCEditDishCellItem>>(&any);
    if (!itemPtr || !*itemPtr || !(*itemPtr)->destControllerClass) return;
    const auto item = *itemPtr;
    auto screen = item->destControllerClass();
    if (!screen) return;

    // The screen built by the item serves here just to recognise the row. toPriceSettingVC checks
    // that there is something to price, then builds and fills its own.
    if (std::dynamic_pointer_cast<MCDishAttrPricingVC>(screen)) {
        toPriceSettingVC();
        return;
    }
    if (auto unit = std::dynamic_pointer_cast<MCDishUnitVC>(screen)) {
        unit->currentUnit = adapter_->currentDishUnit();
        unit->checkedUnit = KQWhileAlive(this, [](const auto& self, MCDishUnitVC&, const std::shared_ptr<MCDishUnit>& chosen) {
                self->adapter_->setCurrentDishUnit(chosen);
            });
    } else if (auto chooser = std::dynamic_pointer_cast<MCDishCategoryGroupInfoChooseVC>(screen)) {
        // The chooser gets a list object of its own. The adapter's list is replaced when
        // finishChoose reports, so backing out of the chooser leaves the checked groups as they
        // were.
        chooser->setCheckedGroupInfos(std::make_shared<MCDishCategoryGroupInfoList>(adapter_->checkedCategoryGroups()));
        auto checked = KQWhileAlive(this, [](const auto& self, const MCDishCategoryGroupInfoList& groups) {
            self->adapter_->setCheckedCategoryGroups(groups);
        });
        // The chooser goes back even when the editor has gone.
        chooser->finishChoose = [checked](const std::shared_ptr<MCDishCategoryGroupInfoChooseVC>& c,
                                          const MCDishCategoryGroupInfoList& groups) {
            checked(groups);
            if (c)
                if (auto nav = c->navigationController()) nav->popViewControllerAnimated(true);
        };
    } else if (auto attr = std::dynamic_pointer_cast<MCDishAttrSettingVC>(screen)) {
        // The pointer form of any_cast gives null on another type instead of throwing, so a row
        // that carries no group opens the screen without one.
        const auto* group = std::any_cast<std::shared_ptr<MCMerchantMenuDishSubProperty>>(&item->objectData());
        attr->setEditAttr(group ? *group : nullptr);
        attr->editAttrDidChange = KQWhileAlive(this, [](const auto& self, MCDishAttrSettingVC& s, const std::shared_ptr<MCMerchantMenuDishSubProperty>& g,
                     int kind) {
                if (kind == MCDishAttrSettingVC::kDeleteGroup) {
                    // Works on a copy of the list and hands it back through the setter. The group
                    // is found by pointer, not by name, so two groups with equal names are not
                    // mixed up. When it is not in the list nothing is removed, but the screen
                    // still closes.
                    auto groups = self->adapter_->currentDishAttr();
                    const auto it = std::find(groups.begin(), groups.end(), g);
                    if (it != groups.end()) groups.erase(it);
                    self->adapter_->setCurrentDishAttr(groups);
                    if (auto nav = s.navigationController()) nav->popViewControllerAnimated(true);
                } else if (kind == MCDishAttrSettingVC::kOptionsChanged) {
                    // No list is set here: the screen was given the pointer to the group itself,
                    // so the adapter is just asked to refresh its rows.
                    self->adapter_->refershDishAttrGroup();
                }
            });
    } else if (auto sides = std::dynamic_pointer_cast<MCDishSubDishEditVC>(screen)) {
        sides->setSubDishes(adapter_->currentSubDishes());
        sides->subDishDidChangeHandler = KQWhileAlive(this, [](const auto& self, MCDishSubDishEditVC&, const MCMerchantMenuDishArray& list) {
                self->adapter_->setCurrentSubDishes(list);
            });
    }
    // Deselected before the push, so the row is not still highlighted when the person comes back.
    if (auto table = tableView()) table->deselectRowAtIndexPath(indexPath, false);
    if (auto nav = navigationController()) nav->pushViewController(screen, true);
}

// ---- price field ------------------------------------------------------------------

bool MCEditDishVC::isPriceField(const UITextField& field) const {
    // Compares addresses, so a second field with the same text does not count. Before the adapter
    // or its header exists the answer is false.
    auto* header = adapter_ ? adapter_->headerEditor() : nullptr;
    return header && header->dishPriceEditor()->textField() == &field;
}

bool MCEditDishVC::hasOfferedOptions() {
    // One group with at least one available option is enough. Null groups and groups with nothing
    // on offer do not count, so a dish that has just empty groups still has its price typed
    // directly. Needs the adapter to exist.
    const auto& groups = adapter_->currentDishAttr();
    return std::any_of(groups.begin(), groups.end(), [](const auto& g) { return g && !g->availableList().empty(); });
}

bool MCEditDishVC::textFieldShouldBeginEditing(UITextField& field) {
    // Once options are on offer, prices are set per combination. Tapping the price then opens the
    // pricing screen, and false keeps the field from starting to edit. Other fields are not held
    // back.
    if (!isPriceField(field) || !hasOfferedOptions()) return true;
    toPriceSettingVC();
    return false;
}

bool MCEditDishVC::textFieldShouldChangeCharacters(UITextField& field, NSRange range, const std::string& text) {
    // Deletions pass unchecked, otherwise the field could not be emptied. For typed or pasted text
    // the whole result is tested, not the new characters alone: "5" put after "12" is judged as
    // "125". The range counts UTF-16 units, hence the helper. The limit of two decimals is left to
    // readForm.
    if (!isPriceField(field) || text.empty()) return true;
    return isNumber(UTF16::replace(field.text(), range.location, range.length, text));
}

void MCEditDishVC::toPriceSettingVC() {
    // Tested again although the price field has tested it, because a tap on the pricing row comes
    // here directly.
    if (!hasOfferedOptions()) {
        showTextHud("该菜品暂无需要定价的属性", view(), kMessageSeconds);
        return;
    }
    auto pricing = std::make_shared<MCDishAttrPricingVC>();
    pricing->setCurrentAttrGroups(adapter_->currentDishAttr());
    // The adapter's prices win, and the record's are used when the adapter has no list at all. An
    // empty list counts as present, so it is not replaced by older prices from the record.
    if (adapter_->currentPriceProperties())
        pricing->setCurrentPriceProperty(*adapter_->currentPriceProperties());
    else if (editDish_ && editDish_->priceProps)
        pricing->setCurrentPriceProperty(*editDish_->priceProps);
    // New combinations start at the typed price, here and in the editor's own list.
    pricing->setDishOriginalPrice(NSNumber(adapter_->typedPriceFen().value_or(0)));
    pricing->finishChooseHandler = KQWhileAlive(this, [](const auto& self, MCDishAttrPricingVC& screen, const MCPricePropertyList& prices) {
            self->adapter_->setCurrentPriceProperties(prices);
            // Shows the lowest combination price in the price field. Combination prices are in fen
            // and the field is in yuan: 1800 and 1500 give 1500, shown as 15. Entries without a
            // price are passed over, and if none has one the field keeps its text.
            std::optional<NSDecimalNumber> lowest;
            for (const auto& p : prices)
                if (p && p->price && (!lowest || p->price->decimalValue() < *lowest)) lowest = p->price->decimalValue();
            if (lowest)
                if (auto* h = self->adapter_->headerEditor())
                    h->dishPriceEditor()->textField()->setText(lowest->multiplyingByPowerOf10(-2).stringValue());
            if (auto nav = screen.navigationController()) nav->popViewControllerAnimated(true);
        });
    if (auto nav = navigationController()) nav->pushViewController(pricing, true);
}

// ---- a finding from elsewhere --------------------------------------------------------

std::optional<std::string> MCEditDishVC::dishId() const {
    // A new dish has no editDish_, so the record of its last save attempt stands in. An empty id
    // counts as no id, in line with an empty id being added and not updated.
    const auto& dish = editDish_ ? editDish_ : savedDish_;
    if (!dish || !dish->dishId || dish->dishId->empty()) return std::nullopt;
    return dish->dishId;
}

Json MCEditDishVC::formFields() {
    auto* header = adapter_ ? adapter_->headerEditor() : nullptr;
    // Without a header there is nothing to read, and the snapshot is empty.
    if (!header) return Json::object();
    std::vector<std::string> groups;
    for (const auto& g : adapter_->checkedCategoryGroups())
        if (g) groups.push_back(g->idStr.value_or(""));
    // Sorted so that the order of ticking does not look like a change: "7", "3" and "3", "7" both
    // give "3", "7".
    std::sort(groups.begin(), groups.end());
    // An otherwise empty record that carries the three lists through dishParameters. The lists are
    // then compared in the form a save sends, and not by pointers, which differ between copies of
    // equal content.
    MCMerchantMenuDish rest;
    rest.propsList = adapter_->currentDishAttr();
    rest.priceProps = adapter_->currentPriceProperties();
    rest.auxiliary = adapter_->currentSubDishes();
    const Json sent = MCDishManager::dishParameters(rest, "", false);
    const auto& unit = adapter_->currentDishUnit();
    // The names here are the ones takeFoundDish asks for, so a renamed key has to change in both
    // places. "attributes" pairs the options with their prices: a change to either one marks both
    // as the person's.
    return Json{{"name", header->dishNameEditor()->textField()->text()},
                {"number", header->dishNoEditor()->textField()->text()},
                {"price", header->dishPriceEditor()->textField()->text()},
                {"intro", header->dishCommentTextView()->text()},
                {"unit", unit && unit->dishUnitName ? *unit->dishUnitName : std::string()},
                {"groups", groups},
                {"attributes",
                 Json::array({sent.value("dishAttrOption", Json()), sent.value("dishAttrOptionPrice", Json())})},
                {"sides", sent.value("childDishContent", Json())}};
}

void MCEditDishVC::takeFoundDish(const MCMerchantMenuDish& found, const MCFoundDishFields::Take& take) {
    auto* header = adapter_ ? adapter_->headerEditor() : nullptr;
    // The record a save under way sends, and the next save starts from.
    const auto& record = editDish_ ? editDish_ : savedDish_;
    // A new dish that has not passed a save check yet has no record, so there is nothing to bring
    // up to date.
    if (!header || !record) return;
    // The found dish is copied first, so later edits in this form do not reach the records the
    // finding holds.
    const auto server = editingCopy(found);
    // take() answers whether the field may follow the server. Each accepted field is written
    // twice, to the form and to the record: with the form alone, a save under way would still send
    // the old value, and with the record alone, the next readForm would overwrite it.
    if (take("name")) {
        header->dishNameEditor()->textField()->setText(server->dishName().value_or(""));
        record->setDishName(server->dishName());
    }
    if (take("number")) {
        header->dishNoEditor()->textField()->setText(server->dishNo.value_or(""));
        record->dishNo = server->dishNo;
    }
    if (take("intro")) {
        header->dishCommentTextView()->setText(server->intro.value_or(""));
        record->intro = server->intro;
    }
    if (take("unit")) {
        auto unit = std::make_shared<MCDishUnit>();
        unit->dishUnitName = server->dishUnit();
        adapter_->setCurrentDishUnit(unit);
        record->setDishUnit(server->dishUnit());
    }
    if (take("groups")) {
        MCEditDishAdapter::GroupList groups;
        // A finding without groups counts as an empty list, so it clears the ticks. The entries
        // are turned into the type the adapter holds, with id and name carried over.
        for (const auto& entry : server->groups.value_or(decltype(server->groups)::value_type{})) {
            if (!entry) continue;
            auto info = std::make_shared<MCDishCategoryGroupInfo>();
            info->idStr = entry->idStr;
            info->dishGroupName = entry->name;
            groups.push_back(info);
        }
        adapter_->setCheckedCategoryGroups(groups);
        record->groups = server->groups;
    }
    // The attributes and their prices go together: the prices are per
    // combination of the offered options. Taken only when the finding holds
    // them (a dish found in the group list may not).
    if (take("attributes") && server->propsList) {
        // Default groups that the server's list lacks, judged by name, are put in front so their
        // rows stay in the table. This happens on a copy: the record below takes the server's list
        // without them.
        MCEditDishAdapter::AttrGroups groups = *server->propsList;
        for (const auto& fallback : MCEditDishAdapter::createDefaultAttrGroups())
            if (std::none_of(groups.begin(), groups.end(),
                             [&](const auto& g) { return g && g->name == fallback->name; }))
                groups.insert(groups.begin(), fallback);
        // The prices go in before the groups, so setCurrentDishAttr already meets the prices that
        // belong to the new options. A finding without prices sets an empty list, which clears the
        // old ones.
        adapter_->setCurrentPriceProperties(server->priceProps.value_or(MCEditDishAdapter::PriceList{}));
        adapter_->setCurrentDishAttr(groups);
        record->propsList = server->propsList;
        record->priceProps = server->priceProps;
    }
    if (take("price")) {
        // Follows the rule of the pricing screen: the lowest combination price is shown, and the
        // dish's own price when no combination has one. With 2000 and 1800 the field shows 18
        // yuan, while the record takes the server's dishPrice unchanged.
        std::optional<NSNumber> price;
        for (const auto& p : server->priceProps.value_or(MCEditDishAdapter::PriceList{}))
            if (p && p->price && (!price || p->price->decimalValue() < price->decimalValue())) price = p->price;
        if (!price) price = server->dishPrice;
        header->dishPriceEditor()->textField()->setText(
            price ? MCAddNewDishHeaderView::storedPriceText(NSNumber(price->decimalValue().multiplyingByPowerOf10(-2)))
                  : std::string());
        record->dishPrice = server->dishPrice;
    }
    // A finding without a side dish list leaves the form as it is, whereas an empty list clears
    // the side dishes.
    if (take("sides") && server->auxiliary) {
        adapter_->setCurrentSubDishes(*server->auxiliary);
        record->auxiliary = server->auxiliary;
    }
}

// ---- save -------------------------------------------------------------------------

bool MCEditDishVC::readForm(MCMerchantMenuDish& dish, bool tell) {
    auto* header = adapter_->headerEditor();
    if (!header) return false;
    // Lets the same checks run silently: with `tell` false the form is judged without a message on
    // screen.
    const auto refuse = [this, tell](const char* text) {
        if (tell) showTextHud(text, view(), kMessageSeconds);
        return false;
    };
    const std::string name = header->dishNameEditor()->textField()->text();
    const std::string priceText = header->dishPriceEditor()->textField()->text();
    const auto yuan = NSDecimalNumber::fromString(priceText);
    // Decimal arithmetic keeps the amount exact: "12.5" becomes 1250 fen. The test below refuses
    // "12.345" for its third decimal. It looks at `fen` before it reads `yuan`, and `fen` has a
    // value just when the text was a number, so the order of the conditions matters.
    const auto fen = yuan ? yuan->multiplyingByPowerOf10(2).int64Value() : std::nullopt;
    if (name.empty() || priceText.empty() || !fen || yuan->decimalPlaces() > 2) return refuse("菜品名与价格不能为空");
    const auto& checked = adapter_->checkedCategoryGroups();
    if (checked.empty()) return refuse("请为菜品选择至少一个分类");
    // The special group may be checked beside another one but not alone, so special plus one
    // ordinary group passes. The size test comes first and makes front() the single entry.
    if (checked.size() == 1 && checked.front() && checked.front()->dishGroupName == kSpecialGroupName)
        return refuse("请再选择一个分类");

    // Writing starts after the last check. `dish` can be the record being edited, so a refused
    // form must leave it untouched.
    dish.setDishName(name);
    dish.dishNo = header->dishNoEditor()->textField()->text();
    dish.dishPrice = NSNumber(*fen);
    dish.priceProps = adapter_->currentPriceProperties();
    dish.propsList = adapter_->currentDishAttr();
    const auto& unit = adapter_->currentDishUnit();
    dish.setDishUnit(unit ? unit->dishUnitName : std::nullopt);
    dish.intro = header->dishCommentTextView()->text();
    // The group entries are built anew with id and name, and null groups are skipped. The old list
    // on the dish is replaced, not added to.
    std::vector<std::shared_ptr<MCCategaryIdAndNameInfo>> groups;
    for (const auto& g : checked) {
        if (!g) continue;
        auto entry = std::make_shared<MCCategaryIdAndNameInfo>();
        entry->idStr = g->idStr;
        entry->name = g->dishGroupName;
        groups.push_back(entry);
    }
    dish.groups = std::move(groups);
    dish.auxiliary = adapter_->currentSubDishes();
    return true;
}

void MCEditDishVC::doSave() {
    // One save at a time: a second tap while the first is under way would
    // upload and send the dish twice.
    if (saving_.running()) return;
    // The edited copy comes first, then the record of an earlier attempt. Saving a new dish again
    // therefore fills the same record and does not start another.
    auto dish = editDish_ ? editDish_ : (savedDish_ ? savedDish_ : std::make_shared<MCMerchantMenuDish>());
    if (!readForm(*dish, true)) return;
    // Set after the form has passed, so a refused form does not make a record that dishId() and
    // takeFoundDish would pick up.
    savedDish_ = dish;

    // The form is already in `dish` here; the call gets the picture step, the screen to return to
    // and the announcement. The announcement holds the record itself and calls a static function,
    // so it does not need this screen.
    MCSaveEditedDish(
        *this, saving_, dish, "菜品",
        KQWhileAlive(this, [](const auto& self, auto done) { self->saveImage(std::move(done)); }),
        popToViewController(), [dish](bool) { sendChangeDishNotification(dish); },
        // What the form holds now, in the form a save sends.
        [this, dish] {
            // Reads into a copy, so asking what the form holds does not change the record being
            // sent. A plain copy is enough, because readForm replaces the lists and does not edit
            // their entries. An unsaveable form gives an empty string.
            MCMerchantMenuDish now = *dish;
            return readForm(now, false) ? MCDishSentContent(now) : std::string();
        });
}

void MCEditDishVC::saveImage(SaveImageCompletion completion) {
    if (!completion) return;
    auto* header = adapter_ ? adapter_->headerEditor() : nullptr;
    const UIImagePtr image = header ? header->choosedImage() : nullptr;
    // No newly chosen picture is a success with an empty path, reported at once and without an
    // upload.
    if (!image) {
        completion(true, "");
        return;
    }
    MCDishPictureUpload::upload(image, std::move(completion));
}

void MCEditDishVC::sendChangeDishNotification(const std::shared_ptr<MCMerchantMenuDish>& dish) {
    // Without a dish the notification still goes out, with empty user info, so the dish key can be
    // missing.
    Json info = Json::object();
    if (dish) {
        Json record = kt_dictionary(*dish);
        // The dictionary leaves out the fields replies carry under other
        // names; the saved dish is told whole.
        if (!record.is_object()) record = Json::object();
        // Missing values go in as JSON null, so these three keys are present either way.
        record["dishName"] = dish->dishName() ? Json(*dish->dishName()) : Json(nullptr);
        record["dishNo"] = dish->dishNo ? Json(*dish->dishNo) : Json(nullptr);
        record["dishPic"] = dish->dishPic ? Json(*dish->dishPic) : Json(nullptr);
        info[kMCEditDishChangedDishKey] = std::move(record);
    }
    NSNotificationCenter::defaultCenter().postNotificationName(kMCEditDishChangeNotification, nullptr, info);
}
