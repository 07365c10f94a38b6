/*
 * Runs the screen on which the options and side dishes of one dish are picked. viewDidLoad builds
 * the views, turns dish_ into the sections of dataSource_, restores earlier counts and chips and
 * sets the confirm title. From then on a tap on a side dish leads straight to
 * updateConfirmBtnTitle, and a tap on a chip leads there through adjustTempAttrCombo. The outcome
 * is kept in tempAttrCombo_ and tempPrice_, and confirmBtnClick hands the dish over only while a
 * price is set. The dish and the old side dishes have to be set before the view loads, as their
 * setters rebuild nothing.
 */
#include "Classes/ordering/MCMerchantMenuSubDishVC.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/core/MCCollectionReusableSimpleView.h"
#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/ordering/MCMerchantDishPropertyCell.h"
#include "Classes/ordering/MCMerchantMenuCell.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"

#include <algorithm>

namespace {


// These are group types, not positions in dataSource_: with two attribute sections, the side
// dishes are section 2 but still type 1. The layout tests for the same 1 to put items two to a
// row.
constexpr NSInteger kAttributeSection = 0;
constexpr NSInteger kSideDishSection = 1;
constexpr double kMerchantMenuSubDishVCMargin = 15;
constexpr double kHudSeconds = 2.0;


// Empty parts are kept, so the number of parts is always one more than the number of separators:
// "a||b" gives "a", "" and "b", and an empty text gives one empty part. The caller relies on this
// when it compares the count with the number of groups.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

} // namespace

// Copies the dish because this screen writes counts and the combination into it. A null dish is
// allowed and leaves the grid without sections.
void MCMerchantMenuSubDishVC::setDish(const std::shared_ptr<MCMerchantMenuDish>& dish) {
    dish_ = dish ? dish->copy() : nullptr;
}

void MCMerchantMenuSubDishVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("请选择"));
    // The views come first, because initData writes the title into a label that setup creates. The
    // side dishes' old counts follow, before the confirm title is worked out from them.
    setup();
    initData();
    // A changed line's side dishes keep their counts (the last entry of an id wins).
    if (dish_ && dish_->auxiliary && oldSubDish_)
        for (const auto& side : *dish_->auxiliary)
            for (const auto& old : *oldSubDish_)
                if (side && old && side->dishId == old->dishId) side->setNum(old->num());
    // The stored chips must be picked before the combination is read back from the grid. In the
    // other order updateConfirmBtnTitle would overwrite or clear dish_->attrCombo while it was
    // still needed here.
    if (auto grid = collectionView_.lock(); grid && dish_) collectionView(*grid, *dish_);
    adjustTempAttrCombo();
}

void MCMerchantMenuSubDishVC::setup() {
    view()->setBackgroundColor(UIColor::whiteColor());

    auto top = std::make_shared<UIView>(CGRectZero);
    view()->addSubview(top);
    topWrapper_ = top;
    auto name = std::make_shared<UILabel>(CGRectZero);
    top->addSubview(name);
    dishNameLabel_ = name;

    auto bottom = std::make_shared<UIView>(CGRectZero);
    view()->addSubview(bottom);
    bottomWrapper_ = bottom;
    auto line = std::make_shared<UIView>(CGRectZero);
    line->setBackgroundColor(rgb(230, 230, 230));
    bottom->addSubview(line);
    bottomWrapperSeparatorLine_ = line;
    auto confirm = UIButton::buttonWithType(UIButtonType::System);
    confirm->setTitle(std::string("确定"), UIControlStateNormal);
    confirm->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    confirm->setBackgroundColor(rgb(50, 177, 108));
    confirm->addTarget(this, [this](UIControl& sender) { confirmBtnClick(dynamic_cast<UIButton*>(&sender)); },
                       UIControlEventTouchUpInside);
    bottom->addSubview(confirm);
    confirmBtn_ = confirm;

    // The screen serves as both data source and delegate of the grid; as the delegate it also
    // tells the layout the group types.
    auto grid = MCDishOptionGrid(std::make_shared<MCMerchantMenuSubDishLayout>(), kHeaderIdentifier, this, this);
    grid->registerCellFactory(MCMerchantMenuCell::kReuseIdentifier, [] { return MCMerchantMenuCell::loadFromNib(); });
    view()->addSubview(grid);
    collectionView_ = grid;
    // Gives the new views their frames at once instead of leaving them at zero size until the
    // first layout pass.
    viewDidLayoutSubviews();
}

// The grid gets what the two bars leave: in a view 568 high it starts at 60 and is 453 high. The
// max calls keep widths and heights from turning negative while the view is still very small or
// has no size.
void MCMerchantMenuSubDishVC::viewDidLayoutSubviews() {
    const CGRect b = view()->bounds();
    const double W = b.size.width, H = b.size.height;
    if (auto top = topWrapper_.lock()) top->setFrame(CGRectMake(0, 0, W, kTopBarHeight));
    if (auto name = dishNameLabel_.lock()) name->setFrame(CGRectMake(kMerchantMenuSubDishVCMargin, 0, std::max(0.0, W - 2 * kMerchantMenuSubDishVCMargin), kTopBarHeight));
    if (auto bottom = bottomWrapper_.lock()) bottom->setFrame(CGRectMake(0, H - kBottomBarHeight, W, kBottomBarHeight));
    if (auto line = bottomWrapperSeparatorLine_.lock()) line->setFrame(CGRectMake(0, 0, W, 0.5));
    if (auto confirm = confirmBtn_.lock()) confirm->setFrame(CGRectMake(25, 10, std::max(0.0, W - 50), kBottomBarHeight - 20));
    if (auto grid = collectionView_.lock())
        grid->setFrame(CGRectMake(0, kTopBarHeight, W, std::max(0.0, H - kTopBarHeight - kBottomBarHeight)));
}

void MCMerchantMenuSubDishVC::initData() {
    // Sections are appended below, so a second call without this would show them twice.
    dataSource_.clear();
    if (!dish_) return;
    if (dish_->propsList)
        for (const auto& group : *dish_->propsList) {
            if (!group) continue;
            auto offered = group->availableList();
            if (offered.empty()) continue;
            auto section = std::make_shared<MCMerchantMenuCollectionGroup>();
            section->groupType = kAttributeSection;
            section->header = group->name;
            section->dataList.emplace(offered.begin(), offered.end());
            dataSource_.push_back(section);
        }
    if (dish_->auxiliary && !dish_->auxiliary->empty()) {
        auto section = std::make_shared<MCMerchantMenuCollectionGroup>();
        section->groupType = kSideDishSection;
        section->header = std::string("配菜");
        // dataList is an optional and has to hold a list before the loop can append to it. The
        // entries are the same objects as in dish_->auxiliary, so a count raised through the grid
        // is also raised in the dish that is priced and handed over.
        section->dataList.emplace();
        for (const auto& side : *dish_->auxiliary)
            if (side) section->dataList->push_back(side);
        dataSource_.push_back(section);
    }

    // The title is one text in three styles: the name, the price in blue and the unit in small
    // grey type. A missing name leaves the first piece empty and a missing price is shown as 0.
    NSTextAttributes nameStyle;
    nameStyle.font = UIFont::systemFontOfSize(17);
    nameStyle.foregroundColor = UIColor::colorWithWhite(0, 0.95);
    auto text = NSAttributedString::make(dish_->dishName().value_or(""), nameStyle);
    NSTextAttributes priceStyle;
    priceStyle.font = UIFont::systemFontOfSize(17);
    priceStyle.foregroundColor = rgb(22, 94, 181);
    text->appendString(" " + mc_toCurrencyStringByPowerMH(dish_->dishPrice.value_or(NSNumber(0))), priceStyle);
    NSTextAttributes unitStyle;
    unitStyle.font = UIFont::systemFontOfSize(13);
    unitStyle.foregroundColor = UIColor::colorWithWhite(0, 0.56);
    text->appendString("/" + dish_->dishUnit() + " 起", unitStyle);
    if (auto name = dishNameLabel_.lock()) name->setAttributedText(text);
}

// Splits the stored combination at "|" and looks for part i among the options of section i: for
// "a|b" that is "a" in section 0 and "b" in section 1. If the number of parts differs from the
// number of groups, nothing is picked, because the parts could not be assigned to groups. A part
// that matches no option leaves its section without a pick.
void MCMerchantMenuSubDishVC::collectionView(UICollectionView& grid, const MCMerchantMenuDish& dish) {
    if (!dish.attrCombo || dish.attrCombo->empty()) return;
    const auto parts = split(*dish.attrCombo, '|');
    if (!dish.propsList || parts.size() != dish.propsList->size()) return;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto s = section(static_cast<NSInteger>(i));
        if (!s || (*s)->groupType != kAttributeSection || !(*s)->dataList) continue;
        const auto& options = *(*s)->dataList;
        for (std::size_t k = 0; k < options.size(); ++k) {
            auto option = std::dynamic_pointer_cast<MCMerchantMenuDishSubPropertyItem>(options[k]);
            if (option && option->optionName == parts[i]) {
                grid.selectItemAtIndexPath(NSIndexPath::indexPathForItem(static_cast<NSInteger>(k), static_cast<NSInteger>(i)),
                                           false, UICollectionViewScrollPositionNone);
                // One pick per section is the rule, so the first option with the name wins.
                break;
            }
        }
    }
}

// Rebuilds the combination from the grid's selection instead of updating it tap by tap, so
// picking, changing and clearing a chip all take the same path. With nothing picked the result is
// an empty text, not an unset value.
void MCMerchantMenuSubDishVC::adjustTempAttrCombo() {
    std::string combo;
    if (auto grid = collectionView_.lock()) {
        auto picked = grid->indexPathsForSelectedItems();
        // The selection need not come in section order, but the combination is compared as a whole
        // text. Picking "b" in section 1 and then "a" in section 0 must still give "a|b".
        std::stable_sort(picked.begin(), picked.end(),
                         [](const NSIndexPath& a, const NSIndexPath& b) { return a.section < b.section; });
        for (const auto& p : picked) {
            auto option = std::dynamic_pointer_cast<MCMerchantMenuDishSubPropertyItem>(itemAt(p));
            // Paths without an option, and options without a name, add neither text nor a
            // separator.
            if (!option || !option->optionName || option->optionName->empty()) continue;
            if (!combo.empty()) combo += "|";
            combo += *option->optionName;
        }
    }
    tempAttrCombo_ = combo;
    updateConfirmBtnTitle();
}

bool MCMerchantMenuSubDishVC::hasAttributeGroups() const { return dish_ && dish_->propsList && !dish_->propsList->empty(); }

// Decides whether the picks can be confirmed. The combination must equal the options text of an
// entry that has a price, so if only "a|b" is priced, "a" alone is not enough. A dish without
// attribute groups passes without any entry.
void MCMerchantMenuSubDishVC::updateConfirmBtnTitle() {
    bool priced = false;
    if (dish_ && dish_->priceProps)
        for (const auto& entry : *dish_->priceProps)
            if (entry && entry->price && entry->options == tempAttrCombo_.value_or("")) {
                priced = true;
                break;
            }
    auto confirm = confirmBtn_.lock();
    if (dish_ && (priced || !hasAttributeGroups())) {
        // Written before the total is asked for, so the dish already carries the present picks
        // when currentTotalPrice runs.
        dish_->attrCombo = tempAttrCombo_.value_or("");
        tempPrice_ = dish_->currentTotalPrice();
        if (confirm)
            confirm->setTitle("确定（" + mc_toCurrencyStringByPowerMH(NSNumber(*tempPrice_)) + "）", UIControlStateNormal);
    } else {
        // An unset price is the sign for confirmBtnClick that the choice is incomplete. The
        // combination is cleared with it, so the dish does not keep an earlier one that no longer
        // matches the chips.
        tempPrice_.reset();
        if (dish_) dish_->attrCombo.reset();
        if (confirm) confirm->setTitle(std::string("确定"), UIControlStateNormal);
    }
}

// With a price set, the dish goes to the finish action, and nothing happens if there is no action.
// Without a price, a message asks for the remaining options and the screen stays as it is.
void MCMerchantMenuSubDishVC::confirmBtnClick(UIButton*) {
    if (tempPrice_) {
        if (!finishChooseAction_ || !dish_) return;
        dish_->attrCombo = tempAttrCombo_.value_or("");
        // The block may pop (and release) this screen: keep both alive while it runs.
        const FinishAction action = finishChooseAction_;
        const auto dish = dish_;
        action(*this, dish);
        return;
    }
    // The message goes over the whole window, or over the screen's own view while that is in no
    // window.
    UIWindow* window = view()->window();
    showTextHud(kIncompleteMessage, window ? window->self() : view(), kHudSeconds);
}

// ---- the grid ----

const std::shared_ptr<MCMerchantMenuCollectionGroup>* MCMerchantMenuSubDishVC::section(NSInteger index) const {
    // Returns nullptr for an index outside the list. The pointer leads into dataSource_, so it
    // must not be kept across initData, which empties and refills that vector.
    if (index < 0 || static_cast<std::size_t>(index) >= dataSource_.size()) return nullptr;
    return &dataSource_[static_cast<std::size_t>(index)];
}

// Gives nullptr for a section or item outside the data. Callers need no check of their own before
// casting, since a dynamic cast of null stays null.
std::shared_ptr<KTObject> MCMerchantMenuSubDishVC::itemAt(const NSIndexPath& path) const {
    const auto s = section(path.section);
    if (!s || !(*s)->dataList || path.item() < 0 || static_cast<std::size_t>(path.item()) >= (*s)->dataList->size())
        return nullptr;
    return (*s)->dataList->at(static_cast<std::size_t>(path.item()));
}

NSInteger MCMerchantMenuSubDishVC::numberOfSectionsInCollectionView(UICollectionView&) {
    return static_cast<NSInteger>(dataSource_.size());
}

NSInteger MCMerchantMenuSubDishVC::numberOfItemsInSection(UICollectionView&, NSInteger index) {
    const auto s = section(index);
    return s && (*s)->dataList ? static_cast<NSInteger>((*s)->dataList->size()) : 0;
}

std::shared_ptr<UICollectionViewCell> MCMerchantMenuSubDishVC::cellForItemAtIndexPath(UICollectionView& grid,
                                                                                      const NSIndexPath& path) {
    auto item = itemAt(path);
    // The object's class, not the section's type, chooses the cell; anything that is not a dish,
    // null included, gets a chip cell.
    if (auto side = std::dynamic_pointer_cast<MCMerchantMenuDish>(item)) {
        auto cell = std::dynamic_pointer_cast<MCMerchantMenuCell>(
            grid.dequeueReusableCellWithReuseIdentifier(MCMerchantMenuCell::kReuseIdentifier, path));
        if (cell) cell->setDish(side);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<MCMerchantDishPropertyCell>(
        grid.dequeueReusableCellWithReuseIdentifier(MCMerchantDishPropertyCell::kReuseIdentifier, path));
    if (cell) cell->setSubPropertyItem(std::dynamic_pointer_cast<MCMerchantMenuDishSubPropertyItem>(item));
    return cell;
}

std::shared_ptr<UICollectionReusableView> MCMerchantMenuSubDishVC::viewForSupplementaryElementOfKind(
    UICollectionView& grid, const std::string& kind, const NSIndexPath& path) {
    auto header = MCCollectionReusableSimpleView::dequeueSectionHeader(grid, kind, kHeaderIdentifier, path, 13);
    if (!header) return nullptr;
    const auto s = section(path.section);
    header->titleLabel()->setText(s ? (*s)->header : std::nullopt);
    // Both lines are set either way, because a reused header may come from a section of the other
    // type.
    const bool sideDishes = s && (*s)->groupType == kSideDishSection;
    header->topLine()->setHidden(!sideDishes);
    header->underLine()->setHidden(!sideDishes);
    return header;
}

std::optional<CGSize> MCMerchantMenuSubDishVC::sizeForItemAtIndexPath(UICollectionView& grid, UICollectionViewLayout&,
                                                                      const NSIndexPath& path) {
    const double W = screenWidth();
    if (menuGroupTypeForSection(grid, path.section) == kSideDishSection) return CGSizeMake(W * 0.5, 70);
    // The 60 is four gaps of 15: on a screen 360 wide the chips are 100 wide, and 15 + 100 + 15 +
    // 100 + 15 + 100 + 15 makes 360 with the positions the layout gives them.
    return CGSizeMake((W - 60) / 3, 30);
}

NSInteger MCMerchantMenuSubDishVC::menuGroupTypeForSection(UICollectionView&, NSInteger index) {
    const auto s = section(index);
    // An unknown section counts as an attribute section, the same type the layout assumes when it
    // has no delegate to ask.
    return s ? (*s)->groupType : kAttributeSection;
}

void MCMerchantMenuSubDishVC::didSelectItemAtIndexPath(UICollectionView& grid, const NSIndexPath& path) {
    if (auto side = std::dynamic_pointer_cast<MCMerchantMenuDish>(itemAt(path))) {
        // A side dish is never left selected: each tap adds one portion.
        grid.deselectItemAtIndexPath(path, false);
        // The count is raised on the object shared with dish_, so the new total already includes
        // this portion. The chips have not changed, which is why only the title is refreshed and
        // the combination is not rebuilt.
        side->setNum(side->num() + 1);
        updateConfirmBtnTitle();
        return;
    }
    // Keeps one option per group by dropping the section's earlier pick; picks in other sections
    // stay. This has to happen before the combination is read, or it would hold two names for one
    // group.
    for (const auto& other : grid.indexPathsForSelectedItems())
        if (other.section == path.section && other != path) grid.deselectItemAtIndexPath(other, false);
    adjustTempAttrCombo();
}

void MCMerchantMenuSubDishVC::didDeselectItemAtIndexPath(UICollectionView& grid, const NSIndexPath& path) {
    // Clearing a chip shortens the combination, which may take the price away again. Side dishes
    // are no part of the combination, so their deselection is ignored.
    if (menuGroupTypeForSection(grid, path.section) == kAttributeSection) adjustTempAttrCombo();
}
