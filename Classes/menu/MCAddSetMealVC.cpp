/*
 * Runs the set-meal form from loading to saving. A record fetched by id fills the header fields
 * and addMenuDish_, which the table callbacks read for rows, heights and the members' total. The
 * ordering menu replaces that list through setAddMenuDish, and Save writes fields and members back
 * into the same record before handing it to MCSaveEditedDish. A late finding goes through
 * takeFoundSetMeal into both form and record, so the two stay in step. Prices are yuan text in the
 * form and whole fen in the record.
 */
#include "Classes/menu/MCAddSetMealVC.h"

#include "Classes/core/MCHttpUtil.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/MCRegisterScreen.h"
#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/kits/UIColor+KQExtension.h"
#include "Classes/menu/MCAddNewDishFooterCell.h"
#include "Classes/menu/MCDishManager.h"
#include "Classes/menu/MCDishPictureUpload.h"
#include "Classes/menu/MCEditDishVC.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/ordering/MCMerchantMenuVC.h"
#include "Classes/ordering/MCMenuLoadHud.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSDecimalNumber.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/RemoteImageLoader.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Classes/ordering/MCDishTotalPriceAndCount.h"

#include <algorithm>

namespace {
constexpr double kMessageSeconds = 1.5;
constexpr double kHeaderHeight = 65;
constexpr double kFooterHeight = 44;
constexpr double kChooseFooterHeight = 60;

// The price field's text for a stored set meal.
std::string storedPriceText(const MCMerchantMenuDish& meal) {
    // The record's price is in fen, so it is shifted two places to yuan: 16800 becomes 168 and
    // shows as "168", 9800 shows as "98.00". A missing price counts as 0.
    return MCAddNewDishHeaderView::storedPriceText(
        NSNumber(meal.dishPrice.value_or(NSNumber(0)).decimalValue().multiplyingByPowerOf10(-2)));
}

} // namespace

void MCAddSetMealVC::registerStoryboard() {
    MCRegisterScreen<MCAddSetMealVC>(kStoryboardName, kStoryboardIdentifier);
}

// ---- set-up ---------------------------------------------------------------------

void MCAddSetMealVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    // OutdishId has to be set before the view loads: the title is chosen here once, and loadDatas
    // below decides by the same test whether to fetch anything.
    setTitle(std::string(OutdishId && !OutdishId->empty() ? "编辑套餐" : "添加套餐"));
    saveItem_ = UIBarButtonItem::itemWithTitle(
        "保存", UIBarButtonItemStyle::Plain,
        KQWhileAlive(this, [](const auto& self, UIBarButtonItem&) { self->Save(); }));
    navigationItem()->setRightBarButtonItem(saveItem_);
    setup();
    // The first callback names the set meal to watch for and gives nothing until a loaded record
    // has an id, so a new set meal takes no findings. The second gives the form's present values,
    // from which changed fields are told, and the third puts a found record into the form.
    foundFields_.watch(
        *this,
        [this]() -> std::optional<std::string> {
            if (!menuDishFromNet_ || !menuDishFromNet_->dishId || menuDishFromNet_->dishId->empty()) return std::nullopt;
            return menuDishFromNet_->dishId;
        },
        [this] { return formFields(); },
        [this](const MCMerchantMenuDish& found, const MCFoundDishFields::Take& take) { takeFoundSetMeal(found, take); });
    // Comes after setup() and watch(), because it reveals the table that setup() builds and its
    // reply ends in foundFields_.opened().
    loadDatas();
}

void MCAddSetMealVC::viewWillAppear(bool animated) {
    MCBaseVC::viewWillAppear(animated);
    foundFields_.shown();
}

void MCAddSetMealVC::setup() {
    const CGRect b = view()->bounds();
    const double width = UIScreen::mainScreen().bounds().size.width;
    auto table = std::make_shared<UITableView>(b, UITableViewStyle::Plain);
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    table->setBackgroundColor(rgb(245, 245, 245));
    // Hidden until loadDatas shows it: at once for a new set meal, after a successful reply for a
    // stored one, so nobody edits empty fields that the reply would then overwrite.
    table->setHidden(true);
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    table->setDataSource(static_cast<UITableViewDataSource*>(this));
    table->setDelegate(static_cast<UITableViewDelegate*>(this));
    view()->addSubview(table);
    // A weak reference, as the view hierarchy owns the table. Users of table_ and header_
    // therefore check for null first.
    table_ = table;

    auto header = std::make_shared<MCAddNewDishHeaderView>(CGRectMake(0, 0, width, 0));
    header->setNeedShowDishNoEditor(false);
    header->hideUnderLine(false);
    // The delegate pointer shares ownership with this screen but points at its delegate base, and
    // the header keeps it weakly, so no cycle arises. shared_from_this() needs the screen to be
    // owned by a shared_ptr already, which rules out doing this in the constructor.
    header->setDelegate(std::weak_ptr<MCAddNewDishHeaderViewDelegate>(std::shared_ptr<MCAddNewDishHeaderViewDelegate>(
        shared_from_this(), static_cast<MCAddNewDishHeaderViewDelegate*>(this))));
    // The header is created with height 0 and gets its fitting height before it becomes the
    // table's header view.
    header->setFrame(CGRectMake(0, 0, width, header->compressedFittingSize(width).height));
    table->setTableHeaderView(header);
    header_ = header;

    // Held by a strong member because updateTableFooter takes it off the table and may put it back
    // later; chooseButton_ is weak and lives as long as this view.
    chooseFooter_ = std::make_shared<UIView>(CGRectMake(0, 0, width, kChooseFooterHeight));
    chooseFooter_->setBackgroundColor(UIColor::clearColor());
    auto choose = UIButton::buttonWithType(UIButtonType::Custom);
    choose->setFrame(CGRectMake(10, 20, width - 20, 39));
    choose->setTitle(std::string("选择套餐内包含的菜品"), UIControlStateNormal);
    choose->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    choose->titleLabel()->setFont(UIFont::systemFontOfSize(16));
    choose->setBackgroundColor(rgb(50, 177, 108));
    choose->addAction(
        KQWhileAlive(this, [](const auto& self, UIControl&) { self->Choosing(); }),
        UIControlEventTouchUpInside);
    chooseFooter_->addSubview(choose);
    chooseButton_ = choose;
    updateTableFooter();
}

void MCAddSetMealVC::updateTableFooter() {
    auto table = table_.lock();
    if (!table) return;
    const bool isNew = !OutdishId || OutdishId->empty();
    // A new set meal keeps the choose button even after members are picked. A stored one has it
    // just while its list is empty, since the section header then offers 修改 instead. Each change
    // of addMenuDish_ must be followed by this call.
    table->setTableFooterView(isNew || addMenuDish_.empty() ? chooseFooter_ : nullptr);
}

KQLoadingHud* MCAddSetMealVC::loadHud() {
    // Created on first use and then reused, so a repeated failure changes the status of the same
    // hud. Its callback runs loadDatas again.
    if (!loadHud_) {
        loadHud_ = MCAddMenuLoadHud(*view(), this, KQWhileAlive(this, [](const auto& self) { self->loadDatas(); }));
    }
    return loadHud_.get();
}

// ---- loading ---------------------------------------------------------------------

void MCAddSetMealVC::loadDatas() {
    auto table = table_.lock();
    // Without an id there is nothing to fetch: the empty form is shown at once and no request is
    // made.
    if (!OutdishId || OutdishId->empty()) {
        if (table) table->setHidden(false);
        return;
    }
    auto hud = showHud("正在请求，请稍候...", view());
    // The table stays hidden after a failure, and the form appears once a later loadDatas
    // succeeds.
    auto failed = KQWhileAlive(this, [](const auto& self) { self->loadHud()->setStatus(KQHudStatus::NoNetwork); });
    auto loaded = KQWhileAlive(this, [](const auto& self, const std::shared_ptr<MCMerchantMenuDish>& meal) {
            self->loadHud()->setStatus(KQHudStatus::Done);
            auto t = self->table_.lock();
            if (t) t->setHidden(false);
            self->menuDishFromNet_ = meal;
            // The list is copied but its entries are shared pointers, so the editor and
            // menuDishFromNet_ refer to the same member records. A reply without a list gives an
            // empty one, which brings the choose button back through updateTableFooter.
            self->addMenuDish_ = meal->setMealDishList.value_or(MCMerchantMenuDishArray{});
            if (auto* h = self->header()) {
                h->dishNameEditor()->textField()->setText(meal->dishName().value_or(""));
                h->dishPriceEditor()->textField()->setText(storedPriceText(*meal));
                h->dishCommentTextView()->setText(meal->dishInfo.value_or(""));
                if (meal->saveDishPic && !meal->saveDishPic->empty()) {
                    h->showStoredPicture(MCHttpUtil::URLWithPath(BuildSettings::pictureRoot(), *meal->saveDishPic));
                }
            }
            self->updateTableFooter();
            if (t) t->reloadData();
            // Comes last, when the fields and members hold the loaded values, because the person's
            // changes are told from the form as it loaded. Called earlier, the filling itself
            // would look like an edit.
            self->foundFields_.opened();
        });
    MCDishManager::querSetMealDetail(
        *OutdishId, [hud, failed, loaded](const MCDishManager::Code& code, const std::shared_ptr<MCMerchantMenuDish>& meal) {
            // Success needs both the code "00" and a record, as loaded() dereferences it. The
            // progress hud is captured by itself, apart from the screen, and is closed on either
            // path.
            if (code != "00" || !meal) {
                hideWithError(hud, "失败!");
                failed();
                return;
            }
            if (hud) hud->hide(true);
            loaded(meal);
        });
}

// ---- a finding from elsewhere --------------------------------------------------------

Json MCAddSetMealVC::formFields() {
    auto* h = header();
    if (!h) return Json::object();
    // The members go through the same parameter builder a save uses, in a temporary record that
    // carries nothing else, so this value follows the member list alone. With no "comboDishlist"
    // in the result it is a null Json.
    MCMerchantMenuDish members;
    members.setMealDishList = addMenuDish_;
    return Json{{"name", h->dishNameEditor()->textField()->text()},
                {"price", h->dishPriceEditor()->textField()->text()},
                {"intro", h->dishCommentTextView()->text()},
                {"picture", h->choosedImage() != nullptr},
                {"members", MCDishManager::dishParameters(members, "", false).value("comboDishlist", Json())}};
}

void MCAddSetMealVC::takeFoundSetMeal(const MCMerchantMenuDish& found, const MCFoundDishFields::Take& take) {
    auto* h = header();
    // The record a save under way sends, and the next save starts from.
    const auto& record = menuDishFromNet_;
    // Both are needed: each field taken below is written to the form and to the record. Changing
    // one alone would let the next save send a value that the person does not see.
    if (!h || !record) return;
    if (take("name")) {
        h->dishNameEditor()->textField()->setText(found.dishName().value_or(""));
        record->setDishName(found.dishName());
    }
    if (take("price")) {
        h->dishPriceEditor()->textField()->setText(storedPriceText(found));
        record->dishPrice = found.dishPrice;
    }
    if (take("intro")) {
        h->dishCommentTextView()->setText(found.dishInfo.value_or(""));
        record->dishInfo = found.dishInfo;
        // Loading reads the description from dishInfo while readForm writes it to intro, so the
        // found text goes into both.
        record->intro = found.dishInfo;
    }
    // A found record without a picture leaves the present one in place, and an unchanged path is
    // not loaded again.
    if (take("picture") && found.saveDishPic && !found.saveDishPic->empty() &&
        found.saveDishPic != record->saveDishPic) {
        h->showStoredPicture(MCHttpUtil::URLWithPath(BuildSettings::pictureRoot(), *found.saveDishPic));
        record->saveDishPic = found.saveDishPic;
    }
    // The members are the editor's own records: the ordering menu's 修改 marks them.
    if (take("members") && found.setMealDishList) {
        addMenuDish_ = MCEditDishVC::editingCopy(found)->setMealDishList.value_or(MCMerchantMenuDishArray{});
        // The record gets the same new member pointers as the editor's list. Footer and rows are
        // refreshed afterwards, since the list may have become empty or stopped being so.
        record->setMealDishList = addMenuDish_;
        updateTableFooter();
        reloadSetMealTable();
    }
}

// ---- members ---------------------------------------------------------------------

void MCAddSetMealVC::setAddMenuDish(const MCMerchantMenuDishArray& members) {
    // Replaces the list and the choose footer but not the rows: a caller follows it with
    // reloadSetMealTable, or the table goes on showing the earlier members and total.
    addMenuDish_ = members;
    updateTableFooter();
}

void MCAddSetMealVC::reloadSetMealTable() {
    if (auto t = table_.lock()) t->reloadData();
}

NSDecimalNumber MCAddSetMealVC::membersTotal() const {
    const auto total = MCOrderManager::sharedInstance()->totalSetmealPriceWithDish(addMenuDish_);
    // When no total can be had, a default NSDecimalNumber is returned, so callers need no null
    // check.
    return total && total->totalPrice ? *total->totalPrice : NSDecimalNumber();
}

void MCAddSetMealVC::Choosing() { openMenu(false); }
void MCAddSetMealVC::modifyMeal() { openMenu(true); }

void MCAddSetMealVC::openMenu(bool modify) {
    auto screen = UIStoryboard::storyboardWithName("Order")->instantiateViewControllerWithIdentifier("MCMerchantMenuVC");
    auto menu = std::dynamic_pointer_cast<MCMerchantMenuVC>(screen);
    if (menu) {
        // Type and members are set before the push, so the menu has them when it appears. Choosing
        // opens it with the type alone; modifyMeal also passes the present members.
        menu->setType(std::string(MCMerchantMenuVC::kSetMealType));
        if (modify) {
            // The ids are written through the shared pointers into the editor's own member
            // records, not into copies. A parentDishId already there is kept, and null members or
            // sides are skipped.
            for (const auto& member : addMenuDish_)
                if (member && member->subDishList)
                    for (const auto& side : *member->subDishList)
                        if (side && (!side->parentDishId || side->parentDishId->empty()))
                            side->parentDishId = side->dishId.value_or("");
            menu->setModifyDishes(addMenuDish_);
        }
    }
    if (auto nav = navigationController(); nav && screen) nav->pushViewController(screen, true);
}

// ---- save ------------------------------------------------------------------------

bool MCAddSetMealVC::readForm(MCMerchantMenuDish& meal, bool tell) {
    auto* h = header();
    if (!h) return false;
    // Lets each check end in one statement: the result is false either way, and the message
    // appears only when `tell` is set.
    const auto refuse = [this, tell](const char* text) {
        if (tell) showTextHud(text, view(), kMessageSeconds);
        return false;
    };
    const std::string name = h->dishNameEditor()->textField()->text();
    const std::string priceText = h->dishPriceEditor()->textField()->text();
    const auto yuan = NSDecimalNumber::fromString(priceText);
    // Turns yuan text into whole fen: "98.5" gives 9850. Text that is no number or has more than
    // two decimals, such as "9.999", gives no value and is refused rather than rounded.
    const auto fen = yuan && yuan->decimalPlaces() <= 2 ? yuan->multiplyingByPowerOf10(2).int64Value() : std::nullopt;
    // Tests whether fen has a value, not what it is, so a price of "0" passes.
    if (name.empty() || priceText.empty() || !fen) return refuse("菜品名与价格不能为空");
    // Nothing is written to `meal` until name and price have passed. The members are checked after
    // the writing, so a refusal for an empty list leaves the form's values in `meal`.
    meal.setDishName(name);
    // setup() turns the number field off, so this editor sends an empty number.
    meal.dishNo = h->isNeedShowDishNoEditor() ? h->dishNoEditor()->textField()->text() : std::string();
    meal.dishPrice = NSNumber(*fen);
    meal.intro = h->dishCommentTextView()->text();
    meal.setMealDishList = addMenuDish_;
    if (addMenuDish_.empty()) return refuse("套餐包含菜品不能为空！");
    return true;
}

void MCAddSetMealVC::Save() {
    // One save at a time: a second tap while the first is under way would
    // upload and send the dish twice.
    if (saving_.running() || !header()) return;
    // A pointer to the loaded record, not a copy: readForm writes the form straight into it.
    auto meal = menuDishFromNet_;
    if (!meal) {
        // The record of a new set meal is kept between attempts, so a retry after a refusal or
        // failed save goes on with the same object instead of starting another.
        if (!newSetMeal_) {
            newSetMeal_ = std::make_shared<MCMerchantMenuDish>();
            newSetMeal_->dishType = 1;
        }
        meal = newSetMeal_;
    }
    if (!readForm(*meal, true)) return;
    // Taken once at the start, so a picture picked while this save runs does not change what it
    // uploads.
    const auto image = header()->choosedImage();
    MCSaveEditedDish(
        *this, saving_, meal, "套餐",
        [image](auto done) {
            if (!image)
                done(true, "");
            else
                MCDishPictureUpload::upload(image, std::move(done));
        },
        popToViewController(),
        [](bool updated) {
            // Posted for an update alone; adding a new set meal sends no notification from here.
            if (updated) NSNotificationCenter::defaultCenter().postNotificationName(kMCEditDishChangeNotification);
        },
        // What the form holds now, in the form a save sends.
        [this, meal] {
            // Reads the form into a copy and without messages, so looking at the present content
            // neither alters the record being saved nor shows anything. A form that cannot be
            // saved gives an empty string.
            MCMerchantMenuDish now = *meal;
            return readForm(now, false) ? MCDishSentContent(now) : std::string();
        });
}

// ---- table -------------------------------------------------------------------------

NSInteger MCAddSetMealVC::numberOfRowsInSection(UITableView&, NSInteger) {
    return static_cast<NSInteger>(addMenuDish_.size());
}

std::shared_ptr<UITableViewCell> MCAddSetMealVC::cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& path) {
    auto cell = MCAddNewDishFooterCell::cellWithTable(tableView);
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    for (auto* label : {cell->dishName(), cell->dishDesc()}) {
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumScaleFactor(0.5);
    }
    const auto row = static_cast<std::size_t>(path.row);
    // The list can be shorter than the table last counted, between setAddMenuDish and the reload;
    // such a row gets a null dish instead of reading past the end.
    cell->setDish(row < addMenuDish_.size() ? addMenuDish_[row] : nullptr);
    return cell;
}

std::optional<double> MCAddSetMealVC::heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& path) {
    // Row height depends on the dish, so a separate cell from the nib is filled and laid out just
    // to be measured. The dish must be set before layoutIfNeeded, and cellHeight read after it.
    auto cell = MCAddNewDishFooterCell::cellFromNib();
    const auto row = static_cast<std::size_t>(path.row);
    cell->setDish(row < addMenuDish_.size() ? addMenuDish_[row] : nullptr);
    cell->layoutIfNeeded();
    (void)tableView;
    return cell->cellHeight();
}

std::optional<double> MCAddSetMealVC::heightForHeaderInSection(UITableView&, NSInteger) {
    // Height 0 here goes with the null view from viewForHeaderInSection: with no members neither
    // the heading nor its 修改 button takes room.
    return addMenuDish_.empty() ? 0 : kHeaderHeight;
}

std::optional<double> MCAddSetMealVC::heightForFooterInSection(UITableView&, NSInteger) {
    return addMenuDish_.empty() ? 0 : kFooterHeight;
}

std::shared_ptr<UIView> MCAddSetMealVC::viewForHeaderInSection(UITableView&, NSInteger) {
    if (addMenuDish_.empty()) return nullptr;
    const double width = UIScreen::mainScreen().bounds().size.width;
    auto v = std::make_shared<UIView>(CGRectMake(0, 0, width, kHeaderHeight));
    v->setBackgroundColor(UIColor::clearColor());
    // The white bar fills the lower 50 of the 65 points, leaving a clear gap of 15 below the dish
    // header.
    auto bar = std::make_shared<UIView>(CGRectMake(0, kHeaderHeight - 50, width, 50));
    bar->setBackgroundColor(UIColor::whiteColor());
    v->addSubview(bar);
    auto line = std::make_shared<UIView>(CGRectMake(0, 0, width, 0.5));
    line->setBackgroundColor(rgb(216, 216, 216));
    bar->addSubview(line);
    auto label = std::make_shared<UILabel>(CGRectMake(10, 10, 200, 30));
    label->setText(std::string("套餐包含菜品"));
    label->setFont(UIFont::systemFontOfSize(15));
    label->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.56));
    bar->addSubview(label);
    auto modify = UIButton::buttonWithType(UIButtonType::Custom);
    // The bar is 50 high; 15 above and 12 below leave the button 23. At a width of 320 it starts
    // at x 238 and ends 12 short of the edge.
    modify->setFrame(CGRectMake(width - 12 - 70, 15, 70, 50 - 15 - 12));
    modify->setTitle(std::string("修改"), UIControlStateNormal);
    modify->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    modify->setTitleColor(colorWithString("#155eb5"), UIControlStateNormal);
    modify->layer()->setBorderColor(colorWithString("#155eb5"));
    modify->layer()->setBorderWidth(0.5);
    modify->addAction(
        KQWhileAlive(this, [](const auto& self, UIControl&) { self->modifyMeal(); }),
        UIControlEventTouchUpInside);
    bar->addSubview(modify);
    return v;
}

std::shared_ptr<UIView> MCAddSetMealVC::viewForFooterInSection(UITableView&, NSInteger) {
    if (addMenuDish_.empty()) return nullptr;
    const double width = UIScreen::mainScreen().bounds().size.width;
    auto v = std::make_shared<UIView>(CGRectMake(0, 0, width, 45));
    v->setBackgroundColor(UIColor::whiteColor());
    auto label = std::make_shared<UILabel>(CGRectMake(15, 15, width - 30, 15));
    label->setTextAlignment(NSTextAlignment::Right);
    label->setFont(UIFont::systemFontOfSize(17));
    // Worked out when the table asks for this view, so a changed member list shows its new total
    // after the next reload.
    label->setText("原价：" + mc_toCurrencyStringByPowerMH(NSNumber(membersTotal())));
    v->addSubview(label);
    return v;
}

void MCAddSetMealVC::scrollViewWillBeginDragging(UIScrollView& scrollView) {
    // Ends editing for the whole window, so the keyboard closes whichever field has it. A table
    // that is in no window has nothing to end.
    if (auto* window = scrollView.window()) window->endEditing(true);
}
