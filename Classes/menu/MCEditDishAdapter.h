#pragma once
// The table of the edit dish screen: the dish header above it (name, number,
// price, description, picture) and four sections - unit and dish groups; one
// row per attribute group with the "添加其他属性" button; the per-combination
// prices; the side dishes. It holds the values the rows' screens change and
// recomputes the per-combination prices whenever the attribute groups change,
// keeping the prices already set for the combinations that remain.
//
// The attribute list always starts with "规格" and "口味" (the dish's own
// groups of those names, else fresh ones offering nothing); at most five
// groups may be listed.

#include "Classes/kits/KQBaseTableViewAdapter.h"
#include "Classes/kits/KQPopupView.h"
#include "Classes/menu/MCAddNewDishHeaderView.h"
#include "Classes/menu/MCCombinationPrices.h"
#include "Classes/menu/MCDishCategoryGroupInfo.h"
#include "Classes/menu/MCDishUnit.h"
#include "Classes/menu/MCEditDishCellItem.h"
#include "Classes/menu/MCEditDishGroupData.h"
#include "Classes/ordering/MCMerchantMenuDish.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCDishNewAttrGroupAlert;

class MCEditDishAdapterSupport {
public:
    virtual ~MCEditDishAdapterSupport() = default;
    // The dish being edited; nullptr for a new one.
    virtual std::shared_ptr<MCMerchantMenuDish> editDish() = 0;
};

class MCEditDishAdapter : public KQBaseTableViewAdapter, public MCAddNewDishHeaderViewDelegate {
public:
    using AttrGroups = std::vector<std::shared_ptr<MCMerchantMenuDishSubProperty>>;
    using PriceList = std::vector<std::shared_ptr<MCMerchantMenuDishPriceProperty>>;
    using GroupList = std::vector<std::shared_ptr<MCDishCategoryGroupInfo>>;

    static constexpr std::size_t kMaxAttrGroups = 5;
    static constexpr std::size_t kSubtitleMaxUnits = 10;
    static constexpr double kTooManySeconds = 1.5;

    void initWithViewController(const std::shared_ptr<UIViewController>& actionVC, CellConfiger cellConfig) override;
    void setupViews();
    void setupData();

    std::shared_ptr<MCMerchantMenuDish> editDish() const;
    std::shared_ptr<UIViewController> context() override { return actionVC(); }

    // ---- current values ----
    const std::shared_ptr<MCDishUnit>& currentDishUnit() const { return currentDishUnit_; }
    void setCurrentDishUnit(const std::shared_ptr<MCDishUnit>& unit);
    const GroupList& checkedCategoryGroups() const { return checkedCategoryGroups_; }
    void setCheckedCategoryGroups(const GroupList& groups);
    // The two default groups while unset.
    const AttrGroups& currentDishAttr();
    void setCurrentDishAttr(const AttrGroups& groups);
    const std::optional<PriceList>& currentPriceProperties() const { return currentPriceProperties_; }
    void setCurrentPriceProperties(const PriceList& prices);
    const MCMerchantMenuDishArray& currentSubDishes() const { return currentSubDishes_; }
    void setCurrentSubDishes(const MCMerchantMenuDishArray& dishes);

    void refershUnitItem();
    void refershCategoryItem();
    void refershSubDishItem();
    void refershDishAttrGroup();
    // Recomputes the per-combination prices from the offered options, the
    // known prices and the price typed in the price field (MCCombinationPrices,
    // a combination whose key is empty skipped). Known prices of combinations
    // no longer offered are set aside for the time the editor is open:
    // offered again, a combination takes its price and id back (a current
    // price of the same key wins over one set aside). More combinations than
    // MCCombinationPrices::kMaxCombinations are refused with its text in the
    // key window, and the prices stay as they were.
    void updateAttrPrices();
    void addNewDishAttribute();
    static AttrGroups createDefaultAttrGroups();
    // A subtitle of more than 10 UTF-16 units: its first 9 (never half a
    // character) and "...".
    static std::string shortened(const std::string& text);
    // The price field's text as whole fen (nullopt when it is no amount).
    std::optional<std::int64_t> typedPriceFen() const;

    // ---- rows and views ----
    MCAddNewDishHeaderView* headerEditor() const { return headerEditor_.lock().get(); }
    const std::shared_ptr<MCEditDishCellItem>& unitItem() const { return unitItem_; }
    const std::shared_ptr<MCEditDishCellItem>& categoryGroupItem() const { return categoryGroupItem_; }
    const std::shared_ptr<MCEditDishCellItem>& subDishItem() const { return subDishItem_; }
    const std::shared_ptr<MCEditDishCellItem>& dishAttrPriceSettingItem() const { return dishAttrPriceSettingItem_; }
    const std::shared_ptr<MCEditDishGroupData>& dishAttrGroup() const { return dishAttrGroup_; }
    const std::shared_ptr<KQPopupView>& popupView() const { return popupView_; }
    MCDishNewAttrGroupAlert* newAttrGroupAlert() const;

    void scrollViewWillBeginDragging(UIScrollView& scrollView) override;
    std::optional<double> heightForFooterInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UIView> viewForFooterInSection(UITableView& tableView, NSInteger section) override;

private:
    std::shared_ptr<MCEditDishGroupData> section(NSInteger index) const;
    void reload();
    void newAttrGroupAlertClicked(MCDishNewAttrGroupAlert& alert, NSInteger tag);
    std::shared_ptr<MCEditDishCellItem> attrRow(const std::shared_ptr<MCMerchantMenuDishSubProperty>& group) const;

    std::shared_ptr<MCEditDishCellItem> unitItem_, categoryGroupItem_, subDishItem_, dishAttrPriceSettingItem_;
    std::shared_ptr<MCEditDishGroupData> dishAttrGroup_;
    std::weak_ptr<MCAddNewDishHeaderView> headerEditor_;
    std::shared_ptr<KQPopupView> popupView_;

    std::shared_ptr<MCDishUnit> currentDishUnit_;
    GroupList checkedCategoryGroups_;
    std::optional<AttrGroups> currentDishAttr_;
    std::optional<PriceList> currentPriceProperties_;
    PriceList setAsidePrices_; // known prices of combinations not offered now
    MCMerchantMenuDishArray currentSubDishes_;
};
