/*
 * Loads, draws and changes the list of recommended dishes. loadDatas fills dataSource_ and
 * groupId_ from one reply, and the table callbacks, the removal, the sort and the add flow work
 * from those two. status_ switches the same table between normal rows and sort rows, so the row,
 * height and header callbacks have to agree on it. Answers arrive later than the calls that asked
 * for them: code that touches the screen then goes through alive_, and a removed row is looked up
 * again by dish id. viewDidLoad must have built the list and the add bar before loadDatas runs.
 */
#include "Classes/menu/MCSpecialDishesVC.h"
#include "Classes/kits/MCCommon.h"
#include "Classes/core/MCContentKey.h"

#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/menu/MCCategaryManagerDetailVC.h"
#include "Classes/menu/MCDishEditorRoute.h"
#include "Classes/menu/MCDishManager.h"
#include "Classes/core/MCRecordKey.h"
#include "Classes/menu/MCMenuListSupport.h"
#include "Classes/menu/MCModeHeader.h"
#include "Classes/menu/MCSelectDishVC.h"
#include "Classes/menu/MCSortParam.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSDecimalNumber.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/RemoteImageLoader.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

#include <algorithm>

namespace {


// Cuts at each comma and keeps empty pieces: "12,7" gives "12" and "7", "12,,7" gives three
// pieces, and an empty text gives one empty piece, so the result always has an element. Spaces are
// not trimmed, so callers compare the pieces exactly as they were written.
std::vector<std::string> splitIds(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // Without a further comma the length is npos, which makes substr take the rest: for "12,7"
        // the second round starts at 3 and takes "7".
        out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// "12.50" from "1250": exact, two decimals; nullopt for a text that is no number.
std::optional<std::string> yuanText(const std::optional<std::string>& fen) {
    if (!fen) return std::nullopt;
    auto value = NSDecimalNumber::fromString(*fen);
    if (!value) return std::nullopt;
    // Moving the point by -2 turns 1250 into 12.5; the minimum of two decimals then pads it to
    // "12.50".
    return kq_toDecimalStringMinFloatCount(NSNumber(value->multiplyingByPowerOf10(-2)), 2);
}

} // namespace

// ---- row ----

MCSpecialDishesCell::MCSpecialDishesCell() : UITableViewCell(UITableViewCellStyle::Default, kReuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    disheIcon_ = std::make_shared<UIImageView>();
    disheIcon_->setClipsToBounds(true);
    contentView()->addSubview(disheIcon_);
    disheName_ = std::make_shared<UILabel>();
    disheName_->setFont(UIFont::systemFontOfSize(16));
    disheName_->setTextColor(rgb(42, 42, 42));
    contentView()->addSubview(disheName_);
    priceDesc_ = std::make_shared<UILabel>();
    contentView()->addSubview(priceDesc_);
    cancel_ = UIButton::buttonWithType(UIButtonType::Custom);
    cancel_->setTitle("不再推荐", UIControlStateNormal);
    cancel_->titleLabel()->setFont(UIFont::systemFontOfSize(13));
    cancel_->setTitleColor(rgb(230, 67, 64), UIControlStateNormal);
    cancel_->layer()->setBorderWidth(0.5);
    cancel_->layer()->setBorderColor(rgb(230, 67, 64));
    cancel_->layer()->setCornerRadius(3);
    // The handler holds the cell as a plain pointer, so the button must not be tapped after its
    // cell is gone.
    cancel_->addTarget(this, [this](UIControl&) { cancelRecommended(*cancel_); }, UIControlEventTouchUpInside);
    contentView()->addSubview(cancel_);
    line_ = std::make_shared<UIView>();
    line_->setBackgroundColor(rgb(230, 230, 230));
    contentView()->addSubview(line_);
}

// Built from three runs because one label has to show three sizes. A missing price also ends as
// "--", since yuanText returns nullopt for it too; a missing unit leaves the bare slash, as in
// "￥12.50/".
NSAttributedStringPtr MCSpecialDishesCell::priceText(const std::optional<std::string>& fen,
                                                     const std::optional<std::string>& unit) {
    const UIColorPtr colour = rgb(0, 83, 175);
    auto attrs = [&colour](double size) {
        NSTextAttributes a;
        a.font = UIFont::systemFontOfSize(size);
        a.foregroundColor = colour;
        return a;
    };
    auto text = NSAttributedString::make("￥", attrs(11));
    text->appendString(yuanText(fen).value_or("--"), attrs(17));
    text->appendString("/" + unit.value_or(""), attrs(12));
    return text;
}

// Cells are reused, so both picture branches set the margin and the hidden flag; setting them in
// one branch alone would leave the previous dish's layout on the row.
void MCSpecialDishesCell::setDish(const MCSpecialDishesModelAllDishJa& dish) {
    disheName_->setText(dish.dishName.value_or(""));
    priceDesc_->setAttributedText(priceText(dish.dishPrice, dish.dishUnit));
    const std::string pic = dish.dishPic.value_or("");
    if (!pic.empty()) {
        // 10 before the picture, 50 for the picture and 10 after it, matching its frame in
        // layoutSubviews.
        letfMargin_ = 70;
        disheIcon_->setHidden(false);
        setImageWithURL(*disheIcon_, MCCategaryDetailCell::pictureURL(pic));
    } else {
        letfMargin_ = 10;
        // A download started for the dish shown before could otherwise still arrive and put its
        // picture into this row.
        cancelImageLoad(*disheIcon_);
        disheIcon_->setHidden(true);
    }
    // The text frames depend on letfMargin_, so the row has to be laid out again even when its
    // size stays the same.
    setNeedsLayout();
}

// The cell keeps neither its dish nor its row: it passes itself on, and the screen finds the row
// through the table. With the delegate gone the tap does nothing.
void MCSpecialDishesCell::cancelRecommended(UIButton&) {
    if (auto d = delegate.lock()) d->neverRecommandByClickCellSub(*this);
}

// The 90 taken off the text width are the button's 70, its 10 to the edge and a gap of 10: at a
// width of 320 with a picture, the text runs from 70 to 230 and the button starts at 240. max
// keeps the width from going negative while the row is still narrow.
void MCSpecialDishesCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const CGRect b = contentView()->bounds();
    const double w = b.size.width, h = b.size.height;
    disheIcon_->setFrame(CGRectMake(10, (h - 50) / 2, 50, 50));
    cancel_->setFrame(CGRectMake(w - 10 - 70, (h - 28) / 2, 70, 28));
    const double textWidthLeft = std::max(0.0, w - 90 - letfMargin_);
    disheName_->setFrame(CGRectMake(letfMargin_, 14, textWidthLeft, 24));
    priceDesc_->setFrame(CGRectMake(letfMargin_, 42, textWidthLeft, 24));
    line_->setFrame(CGRectMake(0, h - 1, w, 1));
}

// ---- screen ----

void MCSpecialDishesVC::registerStoryboard() {
    auto sb = UIStoryboard::storyboardWithName(kStoryboardName);
    // Keeps a repeated call from registering the screen a second time.
    if (!sb->hasViewController(kStoryboardIdentifier))
        sb->registerViewController(kStoryboardIdentifier, [] { return std::make_shared<MCSpecialDishesVC>(); });
    sb->registerSegue("MCDishMainVC", "toSpecialDishesVC", kStoryboardIdentifier);
    // addSpecialDishes instantiates the selection screen from this same storyboard, so it has to
    // be registered as well.
    MCSelectDishVC::registerStoryboard();
}

void MCSpecialDishesVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("推荐特色菜"));
    view()->setBackgroundColor(rgb(244, 244, 244));
    makeList();
    makeAddBar("添加特色菜", [this] { addSpecialDishes(); });
    // Run by hand so that the list and the bar made above get their frames without waiting for the
    // next layout pass.
    viewDidLayoutSubviews();
}

// Both cell factories have to be registered before loadDatas reloads the table, because the cells
// are dequeued by these identifiers.
void MCSpecialDishesVC::viewWillAppear(bool animated) {
    MCBaseVC::viewWillAppear(animated);
    list_->registerCellFactory(MCSpecialDishesCell::kReuseIdentifier,
                               [](const std::string&) { return std::make_shared<MCSpecialDishesCell>(); });
    list_->registerCellFactory(MCSortCategaryCell::kReuseIdentifier,
                               [](const std::string&) { return std::make_shared<MCSortCategaryCell>(); });
    // loadDatas leaves status_ alone, so a screen that comes back in the middle of sorting is
    // still in the sort mode and keeps its bar hidden.
    setNavigationBarHidden(status_ != MCSortableListStatus::Normal);
    loadDatas();
}

// Also called directly from viewDidLoad and loadHud, when some of the views may not exist yet;
// hence the null checks. addNewButton_ is used on the strength of addNewView_ alone, so the two
// must be made together.
void MCSpecialDishesVC::viewDidLayoutSubviews() {
    const CGRect b = view()->bounds();
    const double w = b.size.width, h = b.size.height;
    if (list_) list_->setFrame(CGRectMake(0, 0, w, std::max(0.0, h - tableViewBottom_)));
    if (addNewView_) {
        addNewView_->setFrame(CGRectMake(0, h - kAddBarHeight, w, kAddBarHeight));
        addNewButton_->setFrame(CGRectMake(0, 0, w, kAddBarHeight));
    }
    if (loadHud_) loadHud_->setCenter(CGPoint{w / 2, h / 2});
}

// Made on first use and then kept. loadHud_ is set before the layout call, which can then centre
// it. The retry action goes through alive_, as the placeholder may call back after the screen is
// gone.
KQLoadingHud* MCSpecialDishesVC::loadHud() {
    if (!loadHud_) {
        loadHud_ = KQLoadingHud::listPlaceholder(
            CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, kLoadHudHeight), "暂无特色菜",
            UIImage::imageNamed("no_featured_dish"), this, KQWhileAlive(alive_, [this] { loadDatas(); }));
        view()->addSubview(loadHud_);
        viewDidLayoutSubviews();
    }
    return loadHud_.get();
}

// ---- loading ----

void MCSpecialDishesVC::loadDatas() {
    // Starts from an empty table with the add bar hidden; this method shows the bar again just
    // when dishes arrive in the normal mode. groupId_ is not cleared and keeps its last value
    // until a reply brings a group.
    addNewView_->setHidden(true);
    dataSource_.clear();
    list_->reloadData();
    auto hud = showHud("加载中，请稍候...", view());
    auto sent = MCDishManager::completionHandle(KQWhileAliveOrHide(
        alive_, hud, [this, hud](const MCDishManager::Code& code, const std::shared_ptr<MCSpecialDishesModel>& special) {
            if (hud) hud->hide(true);
            if (code != kReplyOk) {
                list_->setHidden(true);
                loadHud()->setStatus(KQHudStatus::NoNetwork);
                return;
            }
            // The reply and its dish list can both be missing even when the code is kReplyOk, so
            // each is tested before it is used.
            const bool hasDishes = special && special->allDishJa && !special->allDishJa->empty();
            if (!hasDishes) {
                list_->setHidden(true);
                loadHud()->setStatus(KQHudStatus::Empty);
                return;
            }
            loadHud()->setStatus(KQHudStatus::Done);
            list_->setHidden(false);
            // Cleared again because two loads can overlap: without this, the second answer would
            // append its rows to those of the first.
            dataSource_.clear();
            if (special->groupInfo && !special->groupInfo->empty() && special->groupInfo->front()) {
                const auto& group = *special->groupInfo->front();
                // The ids lead and the dishes follow, which gives the rows the group's order: ids
                // "7,3,9" with dishes 3, 7 and 5 give the rows 7 and 3. An id without a dish and a
                // dish outside the group are both left out.
                for (const auto& id : splitIds(group.dishIds.value_or("")))
                    for (const auto& dish : *special->allDishJa)
                        if (dish && dish->dishId == id) dataSource_.push_back(dish);
                // The removal, the new order and the dish selection all take this id along later.
                groupId_ = group.Id;
                dishGroupName_ = group.dishGroupName;
            }
            // A load can also finish in the sort mode, where the bar stays hidden.
            if (status_ == MCSortableListStatus::Normal) addNewView_->setHidden(false);
            list_->reloadData();
        }));
    // With nothing sent, no answer will come to take the HUD away, so it is hidden here.
    if (sent.nothingSent() && hud) hud->hide(false);
}

// ---- the list ----

NSInteger MCSpecialDishesVC::numberOfRowsInSection(UITableView&, NSInteger) {
    return static_cast<NSInteger>(dataSource_.size());
}

// Gives the height of the cell class that cellForRowAtIndexPath returns in the same mode; both
// must switch on status_ alike.
std::optional<double> MCSpecialDishesVC::heightForRowAtIndexPath(UITableView&, const NSIndexPath&) {
    return status_ == MCSortableListStatus::Normal ? MCSpecialDishesCell::kRowHeight : MCSortCategaryCell::kRowHeight;
}

std::optional<double> MCSpecialDishesVC::heightForHeaderInSection(UITableView&, NSInteger) {
    return status_ == MCSortableListStatus::Normal ? 50.0 : 70.0;
}

// The table may ask for a row that dataSource_ no longer has, so the index is tested before each
// access. A negative row counts as row 0, and sortCell gets nullopt instead of a name for a row
// past the end.
std::shared_ptr<UITableViewCell> MCSpecialDishesVC::cellForRowAtIndexPath(UITableView& table, const NSIndexPath& path) {
    const auto row = static_cast<std::size_t>(std::max<NSInteger>(0, path.row));
    auto self = shared_from_this();
    if (status_ == MCSortableListStatus::Sort)
        return sortCell(table, path,
                        row < dataSource_.size() ? std::optional<std::string>(dataSource_[row]->dishName.value_or(""))
                                                 : std::nullopt);
    auto cell = std::dynamic_pointer_cast<MCSpecialDishesCell>(
        table.dequeueReusableCellWithIdentifier(MCSpecialDishesCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<MCSpecialDishesCell>();
    if (row < dataSource_.size()) cell->setDish(*dataSource_[row]);
    // This pointer shares ownership with the screen but points at its delegate part. The cell
    // stores it weakly, so it stays valid as long as the screen lives and does not keep the screen
    // alive.
    cell->delegate = std::shared_ptr<MCSpecialDishesCellDelegate>(self, static_cast<MCSpecialDishesCellDelegate*>(this));
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    return cell;
}

std::shared_ptr<UIView> MCSpecialDishesVC::viewForHeaderInSection(UITableView& table, NSInteger) {
    const double w = table.bounds().size.width;
    // Binds a member function to the screen together with alive_, because a header button can
    // outlast the screen it was made for.
    auto action = [this](void (MCSpecialDishesVC::*fn)()) { return MCWhileAlive(this, alive_, fn); };
    if (status_ == MCSortableListStatus::Normal) {
        auto header = MCModeHeader::normal(w, rgb(230, 230, 230));
        MCModeHeader::addTitle(*header, "特色菜品");
        MCModeHeader::addLinks(*header, this, w - 15, 0, 15, rgb(0, 83, 175), {{"排序", action(&MCSpecialDishesVC::sort)}});
        return header;
    }
    return MCModeHeader::working(w, this, "按住类别后上下拖动可调整排序", 13,
                                 {"完成", 14, MCModeHeader::paddedWidth("完成", 14), action(&MCSpecialDishesVC::sureSort)},
                                 action(&MCSpecialDishesVC::backToMainReloadData));
}

// Taps count in the normal mode only; in the sort mode the rows are there to be moved. The row is
// deselected before the range check, so a row without a dish loses its highlight too.
void MCSpecialDishesVC::didSelectRowAtIndexPath(UITableView& table, const NSIndexPath& path) {
    if (status_ != MCSortableListStatus::Normal) return;
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || static_cast<std::size_t>(path.row) >= dataSource_.size()) return;
    openEditor(dataSource_[static_cast<std::size_t>(path.row)]);
}

// ---- editing a special dish: the whole record, never the list's excerpt ----

void MCSpecialDishesVC::openEditor(const std::shared_ptr<MCSpecialDishesModelAllDishJa>& entry) {
    // The list entry supplies nothing but the id. The record is then fetched in one or two steps,
    // and the answers end in push or failed, which both take care of the HUD.
    const std::string dishId = entry->dishId.value_or("");
    if (dishId.empty()) return;
    auto hud = showHud("正在加载，请稍候...", view());
    auto push = KQWhileAliveOrHide(alive_, hud, [this, hud](const std::shared_ptr<MCMerchantMenuDish>& dish) {
        if (hud) hud->hide(true);
        auto editor = UIStoryboard::storyboardWithName(kStoryboardName)
                          ->instantiateViewControllerWithIdentifier(kMCEditDishIdentifier);
        // The dish is handed over before the push, so the editor has it when it comes on screen.
        // dynamic_cast turns a null editor into a null input, so the editor itself can be tested
        // afterwards.
        if (auto* input = dynamic_cast<MCDishEditorTarget*>(editor.get())) input->setEditDish(dish);
        if (!editor) return;
        if (UINavigationController* nav = navigationController()) nav->pushViewController(editor, true);
    });
    // Captures the HUD and not the screen, so it needs no alive_ test.
    auto failed = [hud] { hideWithError(hud, "加载失败"); };
    auto sent = MCDishManager::querSetMealDetail(
        dishId, [dishId, push, failed](const MCDishManager::Code& code, const std::shared_ptr<MCMerchantMenuDish>& dish) {
            // The reply must carry the id that was asked for. One for another dish, or without an
            // id, counts as failed, or the editor would open on the wrong record.
            if (code != kReplyOk || !dish || dish->dishId != std::optional<std::string>(dishId)) {
                failed();
                return;
            }
            // An empty group list is an answer too and goes straight to the editor; a missing one
            // leads to the second query.
            if (dish->groups) {
                push(dish);
                return;
            }
            // The answer names no groups: take them from the store's groups,
            // so a save keeps the dish in every one of them.
            auto groupsSent = MCDishManager::sharedInstance()->queryDishGroups(
                [dish, dishId, push, failed](const MCDishManager::Code& code2, const auto& all, const auto&) {
                    if (code2 != kReplyOk || !all) {
                        failed();
                        return;
                    }
                    // The loop runs to the end, so if the dish is listed more than once, the
                    // groups of its last entry stay.
                    for (const auto& listed : *all)
                        if (listed && listed->dishId == std::optional<std::string>(dishId)) dish->groups = listed->groups;
                    // A dish the store's groups do not list gets an empty list, which tells the
                    // editor "no groups" instead of "not known".
                    if (!dish->groups) dish->groups = std::vector<std::shared_ptr<MCCategaryIdAndNameInfo>>{};
                    push(dish);
                });
            // The second request needs its own test: the one at the end covers the first request,
            // and the HUD would stay up if this one were not sent.
            if (groupsSent.nothingSent()) failed();
        });
    if (sent.nothingSent()) failed();
}

// ---- adding ----

void MCSpecialDishesVC::addSpecialDishes() {
    // The list stays hidden during the query and comes back when groups arrive; otherwise the
    // placeholder takes its place with a status chosen from the code. The groups serve for this
    // test alone, as the selection screen is given groupId_.
    list_->setHidden(true);
    MCQueryDishGroupsUnderHud(view(), alive_, [this](const MCDishManager::Code& code, const auto& groups) {
        if (!(code == kReplyOk && groups && !groups->empty())) {
            loadHud()->setStatus(MCNothingListedStatus(code));
            return;
        }
        list_->setHidden(false);
        loadHud()->setStatus(KQHudStatus::Done);
        auto select = std::dynamic_pointer_cast<MCSelectDishVC>(
            UIStoryboard::storyboardWithName(kStoryboardName)->instantiateViewControllerWithIdentifier("MCSelectDishVC"));
        if (!select) return;
        // Set before the push, so the selection screen knows its target group when it appears. The
        // value is nullopt if no load has named a group yet.
        select->groupId = groupId_;
        select->setFromType(std::string("1"));
        if (UINavigationController* nav = navigationController()) nav->pushViewController(select, true);
    });
}

// ---- never recommend ----

namespace {

// The special dishes list tells whether the dish left the group: the group
// it was sent for no longer lists it. A list without that group cannot tell.
MCChangeOutcome::Check checkNoLongerRecommended(const std::string& dishId, const std::string& groupId) {
    // Returns a function that starts the query and reports later through found; its own result
    // tells whether a request was made at all.
    return [dishId, groupId](MCChangeOutcome::Found found) {
        return MCDishManager::completionHandle([dishId, groupId, found](const MCDishManager::Code& code,
                                                                        const std::shared_ptr<MCSpecialDishesModel>& special) {
                   // A list that could not be read says nothing about the removal, so it must
                   // count neither as made nor as not made.
                   if (code != kReplyOk || !special || !special->groupInfo) {
                       found(MCFound::CannotTell, "");
                       return;
                   }
                   for (const auto& group : *special->groupInfo) {
                       if (!group || group->Id != groupId) continue;
                       // Whole ids are compared: in "3,17" the dish "7" is not listed, so its
                       // removal counts as made, whereas a plain text search would find the 7
                       // inside 17.
                       const auto ids = splitIds(group->dishIds.value_or(""));
                       const bool listed = std::find(ids.begin(), ids.end(), dishId) != ids.end();
                       found(listed ? MCFound::NotFound : MCFound::Happened, "");
                       return;
                   }
                   found(MCFound::CannotTell, "");
               }) != nullptr;
    };
}

} // namespace

// Adds the running removal to the base class's own test, so a second tap on a row's button starts
// nothing while either kind of change is at work.
bool MCSpecialDishesVC::changing() const {
    return MCSortableListVC::changing() || (neverRecord_ && neverRecord_->outcome().running());
}

void MCSpecialDishesVC::neverRecommandByClickCellSub(MCSpecialDishesCell& cell) {
    const auto path = list_->indexPathForCell(cell);
    if (!path || path->row < 0 || static_cast<std::size_t>(path->row) >= dataSource_.size()) return;
    if (changing()) return;
    // The record and its ids are copied now, because a reload can clear dataSource_ before the
    // answer comes.
    const auto dish = dataSource_[static_cast<std::size_t>(path->row)];
    const std::string dishId = dish->dishId.value_or("");
    const std::string groupId = groupId_.value_or("");
    // The row that shows the dish when the removal is known made: the list
    // may have been read again since the tap.
    auto removeRow = KQWhileAlive(alive_, [this, dishId] {
        const auto it = std::find_if(dataSource_.begin(), dataSource_.end(),
                                     [&](const auto& row) { return row && row->dishId == dishId; });
        if (it == dataSource_.end()) return;
        const auto row = static_cast<NSInteger>(it - dataSource_.begin());
        // The data goes first: when rows are deleted the table asks numberOfRowsInSection again
        // and expects a count that is already one lower. The row number is worked out beforehand,
        // since erase makes the iterator invalid.
        dataSource_.erase(it);
        list_->deleteRowsAtIndexPaths({NSIndexPath::indexPathForRow(row, 0)}, UITableViewRowAnimation::Automatic);
    });
    // The removal belongs to the dish's record: a lost answer is looked up in
    // the special dishes list, and a screen opened afresh after 不再等待 checks
    // it before it sends again.
    neverRecord_ = MCRecordKey::dish(dishId);
    if (!neverRecord_) return; // no dish to remove: the list stays as it is
    neverRecord_->outcome().change(
        *this,
        {.busyText = "",
         .kind = MCChangeKind::Update,
         .content = MCContentKey({{"dishId", dishId}, {"groupId", groupId}}),
         .label = dish->dishName.value_or(""),
         .check = checkNoLongerRecommended(dishId, groupId),
         .send = [dishId, groupId](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             // Sends the same two ids that make up the content key, so the key describes exactly
             // what was asked of the server.
             return MCDishManager::neverRecommandParam(
                 reply.permit(), Json{{"dishId", dishId}, {"groupId", groupId}}, [reply](const MCDishManager::Code& code) {
                     // Has to come before the other tests: a code that leaves the result open
                     // would otherwise be reported as a refusal.
                     if (reply.unknown(code)) return;
                     if (code == kReplyOk)
                         reply.happened();
                     else
                         reply.failed("", 0); // the HUD goes, the list stays as it is
                 });
         },
         .happened =
             [removeRow](const MCChangeOutcome::Hud& shown) {
                 // The HUD is hidden here and not in removeRow, which does nothing once the screen
                 // is gone.
                 if (shown) shown->hide(true);
                 removeRow();
             }});
}

// ---- sorting ----

void MCSpecialDishesVC::sureSort() {
    // The ids are taken in the order of dataSource_, so the order sent is the one the rows have
    // now. A dish without an id keeps its place as an empty text.
    std::vector<std::string> ids;
    for (const auto& dish : dataSource_) ids.push_back(dish->dishId.value_or(""));
    // The sending step is passed as a function because the permit and the done callback come from
    // postOrder.
    postOrder(
        [](const MCSendPermit& permit, const std::string& order, MCDishManager::CodeCallback done) {
            return MCDishManager::sharedInstance()->sortDish(permit, order, std::move(done));
        },
        MCSortParam::specialOrderText(groupId_.value_or(""), ids), "排序成功");
}
