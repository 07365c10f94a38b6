/*
 * Runs the screen as one table whose rows, heights and header all follow status_. Loading turns
 * the queried groups into frames in dataSource_, which the normal and sort modes show; edit()
 * derives editeDataSource_ from them for its own rows. A deletion goes through the group's record,
 * and a reply of "10" leads on from popView to the chooser and then to transfer. Answers arrive in
 * callbacks after the calling method has returned, so these are tied to alive_, to KQWhileAlive or
 * to a weak pointer.
 */
#include "Classes/menu/MCCategaryManagerVC.h"
#include "Classes/core/MCContentKey.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCAlertView.h"
#include "Classes/kits/KQPopupView.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/menu/MCCategaryManagerDetailVC.h"
#include "Classes/menu/MCChangeDishGroupParam.h"
#include "Classes/menu/MCDishCategoryGroupInfoChooseVC.h"
#include "Classes/menu/MCDishManager.h"
#include "Classes/menu/MCMenuConfirmPopup.h"
#include "Classes/menu/MCMenuListSupport.h"
#include "Classes/menu/MCModeHeader.h"
#include "Classes/menu/MCSortGroupParam.h"
#include "Classes/menu/MCTransferDishGroupParam.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"

#include <algorithm>

// The hasViewController test keeps a repeated call from registering this screen's factory twice;
// the segue and the detail screen are handed on at each call. The detail screen has to be
// registered too, since didSelectRowAtIndexPath instantiates it by identifier.
void MCCategaryManagerVC::registerStoryboard() {
    auto sb = UIStoryboard::storyboardWithName(kStoryboardName);
    if (!sb->hasViewController(kStoryboardIdentifier))
        sb->registerViewController(kStoryboardIdentifier, [] { return std::make_shared<MCCategaryManagerVC>(); });
    sb->registerSegue("MCDishMainVC", "toCategaryVC", kStoryboardIdentifier);
    MCCategaryManagerDetailVC::registerStoryboard();
}

MCCategaryManagerVC::~MCCategaryManagerVC() {
    // The popup is held only weakly and may still be showing when the screen goes, so it is taken
    // down here, without an animation.
    if (auto popup = popup_.lock()) popup->hideAnimation(false);
}

void MCCategaryManagerVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("菜品类别"));
    view()->setBackgroundColor(rgb(244, 244, 244));

    // The list has to exist before the cell factories, setTableView and the layout call below,
    // which all go through list_.
    makeList();
    list_->registerCellFactory(MCSortCategaryCell::kReuseIdentifier,
                                    [](const std::string&) { return std::make_shared<MCSortCategaryCell>(); });
    list_->registerCellFactory(MCEditeCategaryCell::kReuseIdentifier,
                                    [](const std::string&) { return std::make_shared<MCEditeCategaryCell>(); });

    makeAddBar("添加类别", [this] { addCategary(); });
    // The separator starts with no width. Tag 1 is how viewDidLayoutSubviews finds it again to
    // stretch it, so the two numbers must stay the same.
    auto line = std::make_shared<UIView>(CGRectMake(0, 0, 0, 1));
    line->setBackgroundColor(rgb(230, 230, 230));
    line->setTag(1);
    addNewView_->insertSubviewAtIndex(line, 0);
    addNewButton_->layer()->setCornerRadius(4);

    setTableView();
    // Called directly so that the list, the bar and the button get their frames at once, without
    // waiting for the next layout pass.
    viewDidLayoutSubviews();
}

void MCCategaryManagerVC::setTableView() {
    list_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    list_->setShowsVerticalScrollIndicator(false);
    list_->setBounces(false);
    list_->setAllowsSelection(true);
}

// Also runs on the way back from a pushed screen. clickBtn and popView show the navigation bar
// before they push, and this hides it again if the list is still in a working mode.
void MCCategaryManagerVC::viewWillAppear(bool animated) {
    MCBaseVC::viewWillAppear(animated);
    setNavigationBarHidden(status_ != MCSortableListStatus::Normal);
    loadData();
}

// Lays out by hand; the null tests let it run before viewDidLoad has made the list and the bar. In
// a view of 375 x 667 the bar sits at y = 607 and is 60 high, and the button in it is 345 x 40 at
// (15, 10). The max calls keep sizes from going negative in a very small view.
void MCCategaryManagerVC::viewDidLayoutSubviews() {
    const CGRect b = view()->bounds();
    const double w = b.size.width, h = b.size.height;
    if (list_) list_->setFrame(CGRectMake(0, 0, w, std::max(0.0, h - tableViewBottom_)));
    if (addNewView_) {
        addNewView_->setFrame(CGRectMake(0, h - kAddBarHeight, w, kAddBarHeight));
        if (UIView* line = addNewView_->viewWithTag(1)) line->setFrame(CGRectMake(0, 0, w, 1));
        addNewButton_->setFrame(CGRectMake(15, 10, std::max(0.0, w - 30), kAddBarHeight - 20));
    }
}

// Made at the first call and reused afterwards, so callers may ask for it at any time and never
// get a second placeholder. It is given loadData as its action.
KQLoadingHud* MCCategaryManagerVC::loadHud() {
    if (!loadHud_)
        loadHud_ = MCCentredListPlaceholder(*this, kLoadHudHeight, "暂无数据", "no_data_img", alive_, [this] { loadData(); });
    return loadHud_.get();
}

// ---- loading ----

void MCCategaryManagerVC::fillGroups(const std::vector<std::shared_ptr<MCDishCategoryGroupInfo>>& groups) {
    // Null groups are skipped, so a row's index is its place in dataSource_, not in the answer.
    // Each frame gets its width and group before the reload, because heightForRowAtIndexPath reads
    // the row height from the frame.
    dataSource_.clear();
    const double width = UIScreen::mainScreen().bounds().size.width;
    for (const auto& group : groups) {
        if (!group) continue;
        auto frame = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCCategaryFrame>(width);
        frame->setDishGroup(group);
        dataSource_.push_back(frame);
    }
    // Undoes the hiding that reloadData does after an empty answer.
    list_->setHidden(false);
    list_->reloadData();
}

// Empties the rows before asking, so a failed load leaves no old rows on screen. The add bar stays
// hidden until a good reply arrives in normal mode. reloadData differs in keeping the current rows
// until it has an answer.
void MCCategaryManagerVC::loadData() {
    addNewView_->setHidden(true);
    dataSource_.clear();
    list_->reloadData();
    MCQueryDishGroupsUnderHud(view(), alive_, [this](const MCDishManager::Code& code, const auto& groups) {
        // The add bar shows with or without groups: a store without
        // any makes its first one there.
        if (code == kReplyOk && status_ == MCSortableListStatus::Normal) addNewView_->setHidden(false);
        if (code == kReplyOk && groups && !groups->empty()) {
            loadHud()->setStatus(KQHudStatus::Done);
            fillGroups(*groups);
        } else {
            // Reached by a failed query as well as by a good one with no groups; the code passed
            // on tells the two apart.
            loadHud()->setStatus(MCNothingListedStatus(code));
        }
    });
}

// The refresh behind reloadRows. A failed query returns before anything is touched, so the rows on
// screen stay as they were.
void MCCategaryManagerVC::reloadData() {
    MCQueryDishGroupsUnderHud(view(), alive_, [this](const MCDishManager::Code& code, const auto& groups) {
        if (code != kReplyOk) return;
        dataSource_.clear();
        if (groups && !groups->empty()) {
            loadHud()->setStatus(KQHudStatus::Done);
            fillGroups(*groups);
        } else {
            list_->setHidden(true);
            loadHud()->setStatus(KQHudStatus::Empty);
        }
    });
}

// ---- the table ----

NSInteger MCCategaryManagerVC::numberOfRowsInSection(UITableView&, NSInteger) {
    // Only the edit mode counts the filtered list; normal and sort both show dataSource_. The row
    // lookups in the other table methods have to make the same choice, or an index would point
    // into the wrong list.
    return static_cast<NSInteger>(status_ == MCSortableListStatus::Edit ? editeDataSource_.size() : dataSource_.size());
}

std::optional<double> MCCategaryManagerVC::heightForRowAtIndexPath(UITableView&, const NSIndexPath& path) {
    if (status_ != MCSortableListStatus::Normal) return 50.0;
    // A negative row is raised to 0 before the cast to an unsigned type. A row past the end gets
    // the fixed height of 50 instead of an access out of range.
    const auto row = static_cast<std::size_t>(std::max<NSInteger>(0, path.row));
    return row < dataSource_.size() ? dataSource_[row]->contentSize.height : 50.0;
}

std::optional<double> MCCategaryManagerVC::heightForHeaderInSection(UITableView&, NSInteger) {
    return status_ == MCSortableListStatus::Normal ? 50.0 : 70.0;
}

std::shared_ptr<UITableViewCell> MCCategaryManagerVC::cellForRowAtIndexPath(UITableView& table, const NSIndexPath& path) {
    const auto row = static_cast<std::size_t>(std::max<NSInteger>(0, path.row));
    // Needs the screen to be owned by a shared_ptr already; otherwise shared_from_this throws.
    auto self = shared_from_this();
    if (status_ == MCSortableListStatus::Edit) {
        auto cell = std::dynamic_pointer_cast<MCEditeCategaryCell>(
            table.dequeueReusableCellWithIdentifier(MCEditeCategaryCell::kReuseIdentifier));
        if (!cell) cell = std::make_shared<MCEditeCategaryCell>();
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        if (row < editeDataSource_.size()) cell->groupName()->setText(editeDataSource_[row]->dishGroupName.value_or(""));
        // The tag carries the row to clickBtn, which uses it as an index into editeDataSource_.
        // Any change to that list must therefore be followed by a reload, or the tags point at the
        // wrong groups.
        cell->editeBtn()->setTag(path.row);
        cell->deleteBtn()->setTag(path.row);
        // The aliasing constructor shares ownership with self while pointing at the delegate base
        // of this object, so no second control block is made for the screen.
        cell->delegate = std::shared_ptr<MCEditeCategaryCellDelegate>(self, static_cast<MCEditeCategaryCellDelegate*>(this));
        return cell;
    }
    if (status_ == MCSortableListStatus::Sort) {
        // Stays empty when the row has no frame or the frame no group; a group without a name
        // gives "" instead, so sortCell can tell the two cases apart.
        std::optional<std::string> name;
        if (row < dataSource_.size() && dataSource_[row]->dishGroup())
            name = dataSource_[row]->dishGroup()->dishGroupName.value_or("");
        return sortCell(table, path, name);
    }
    auto cell = MCCategaryCell::cellWithTableView(table);
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    if (row < dataSource_.size()) cell->setFrameData(dataSource_[row]);
    return cell;
}

std::shared_ptr<UIView> MCCategaryManagerVC::viewForHeaderInSection(UITableView& table, NSInteger) {
    const double w = table.bounds().size.width;
    // Wraps a member function together with alive_, because the header's buttons hold the action
    // and may be used after this call returns.
    auto action = [this](void (MCCategaryManagerVC::*fn)()) { return MCWhileAlive(this, alive_, fn); };
    if (status_ == MCSortableListStatus::Normal) {
        auto header = MCModeHeader::normal(w, rgb(230, 230, 230));
        MCModeHeader::addTitle(*header, "全部类别");
        MCModeHeader::addLinks(*header, this, w - 10, 15, 15, rgb(39, 105, 185),
                               {{"编辑", action(&MCCategaryManagerVC::edit)}, {"排序", action(&MCCategaryManagerVC::sort)}});
        return header;
    }

    // The two working modes share one done button but not its effect: sorting sends the order
    // through sureSort, while editing just goes back to the main mode. Sorting also passes
    // backToMainReloadData as a second action, as its moves have changed the order of dataSource_;
    // editing has none.
    const double doneSize = status_ == MCSortableListStatus::Sort ? 14 : 15;
    const MCModeHeader::Button done{"完成", doneSize, MCModeHeader::paddedWidth("完成", doneSize),
                                    action(status_ == MCSortableListStatus::Sort ? &MCCategaryManagerVC::sureSort
                                                                                 : &MCCategaryManagerVC::backToMain)};
    if (status_ == MCSortableListStatus::Sort)
        return MCModeHeader::working(w, this, "按住类别后上下拖动可调整排序", 13, done,
                                     action(&MCCategaryManagerVC::backToMainReloadData));
    return MCModeHeader::working(w, this, "编辑类别", 16, done);
}

void MCCategaryManagerVC::didSelectRowAtIndexPath(UITableView&, const NSIndexPath& path) {
    // Taps open a group in normal mode only. The row is tested as a signed number first, so the
    // cast cannot turn a negative one into a large index.
    if (status_ != MCSortableListStatus::Normal || path.row < 0 ||
        static_cast<std::size_t>(path.row) >= dataSource_.size())
        return;
    auto detail = std::dynamic_pointer_cast<MCCategaryManagerDetailVC>(
        UIStoryboard::storyboardWithName(kStoryboardName)->instantiateViewControllerWithIdentifier("MCCategaryManagerDetailVC"));
    if (!detail) return;
    // The detail screen gets the same group object that the frame holds, not a copy.
    detail->groupInfo = dataSource_[static_cast<std::size_t>(path.row)]->dishGroup();
    if (UINavigationController* nav = navigationController()) nav->pushViewController(detail, true);
}

// ---- modes ----

void MCCategaryManagerVC::edit() {
    scrollToTop();
    // Rebuilt at every entry, leaving out system groups and frames without a group. Only the
    // pointers are copied, so a name changed through this list also changes in the frame that
    // shares the group. It is filled before the mode is entered, because numberOfRowsInSection
    // reads it once the mode is Edit.
    editeDataSource_.clear();
    for (const auto& frame : dataSource_)
        if (frame->dishGroup() && !MCCategaryFrame::isSystemGroup(*frame->dishGroup()))
            editeDataSource_.push_back(frame->dishGroup());
    enterWorkingMode(MCSortableListStatus::Edit);
    list_->reloadData();
}

// ---- sorting ----

void MCCategaryManagerVC::sureSort() {
    // The order sent is the present order of dataSource_, top row first: rows with the ids "7",
    // "3" and "9" give exactly that list. A row without a group or id adds "", so there is one
    // entry per row.
    std::vector<std::string> ids;
    for (const auto& frame : dataSource_) ids.push_back(frame->dishGroup() ? frame->dishGroup()->idStr.value_or("") : "");
    postOrder([](const MCSendPermit& permit, const std::string& order, MCDishManager::CodeCallback done) {
        return MCDishManager::sharedInstance()->sortDishGroup(permit, order, std::move(done));
    }, MCSortGroupParam::groupOrderText(ids), "排序成功！");
}

// ---- renaming and deleting ----

void MCCategaryManagerVC::clickBtn(UIButton& button, std::int64_t type) {
    // The tag is the row set in cellForRowAtIndexPath. It is checked against the list because the
    // button may come from a cell laid out before the list got shorter. Type 1 renames, type 2
    // deletes, and other types do nothing.
    const NSInteger i = button.tag();
    if (i < 0 || static_cast<std::size_t>(i) >= editeDataSource_.size()) return;
    const auto group = editeDataSource_[static_cast<std::size_t>(i)];
    if (type == 1) {
        // The edit mode hides the navigation bar, and the pushed editor would come up without one.
        setNavigationBarHidden(false);
        auto editor = std::make_shared<MCEditDishCategaryVC>();
        editor->groupInfo = group;
        // Makes this screen the editor's delegate, which is how a new name gets back to
        // renameGroup.
        editor->delegate =
            std::shared_ptr<MCEditDishCategaryVCDelegate>(shared_from_this(), static_cast<MCEditDishCategaryVCDelegate*>(this));
        if (UINavigationController* nav = navigationController()) nav->pushViewController(editor, true);
    } else if (type == 2) {
        deleteGroup(group);
    }
}

void MCCategaryManagerVC::renameGroup(const std::shared_ptr<MCDishCategoryGroupInfo>& groupInfo, const std::string& newName) {
    // Only updates the names held here and redraws; it sends no request. Groups are matched by id,
    // so groupInfo need not be the same object as the one in the list.
    if (!groupInfo) return;
    for (const auto& group : editeDataSource_)
        if (group && group->idStr == groupInfo->idStr) group->dishGroupName = newName;
    list_->reloadData();
}

namespace {

// The group of that id in the list, or nullptr.
const MCDishCategoryGroupInfo* listedGroup(const MCDishCategoryGroupInfoList& groups,
                                           const std::optional<std::string>& groupId) {
    // Null entries are passed over. The pointer returned is owned by the list, so it must not be
    // kept longer than the list.
    const auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g && g->idStr == groupId; });
    return g == groups.end() ? nullptr : g->get();
}

// The dish ids a listed group holds.
std::vector<std::string> dishIdsOf(const MCDishCategoryGroupInfo* group) {
    // A group that is not listed and one without dish ids give the same result, the split of an
    // empty text.
    return MCSplitIds(group ? group->dishIds.value_or("") : "");
}

// Finds out through the group list whether the groups are as `done` says a
// landed change leaves them.
MCChangeOutcome::Check checkGroupList(std::function<bool(const MCDishCategoryGroupInfoList& groups)> done) {
    // Returns whether the query could be started, while the finding itself comes later through
    // `found`. A failed query or a missing list counts as CannotTell, not as NotFound, since it
    // says nothing about the change. `done` is captured by value because it is used after this
    // function has returned.
    return [done](MCChangeOutcome::Found found) {
        return MCDishManager::sharedInstance()->queryDishGroups(
                   [done, found](const MCDishManager::Code& code, const auto&, const auto& groups) {
                       if (code != kReplyOk || !groups) {
                           found(MCFound::CannotTell, "");
                           return;
                       }
                       found(done(*groups) ? MCFound::Happened : MCFound::NotFound, "");
                   }) != nullptr;
    };
}

// The same for the one group `groupId` (nullptr when it is not listed).
MCChangeOutcome::Check checkGroups(std::optional<std::string> groupId,
                                   std::function<bool(const MCDishCategoryGroupInfo* group)> done) {
    return checkGroupList([groupId, done](const MCDishCategoryGroupInfoList& groups) {
        return done(listedGroup(groups, groupId));
    });
}

} // namespace

bool MCCategaryManagerVC::changing() const {
    // The record stays set after its change has ended, so its presence alone is not enough and the
    // outcome is asked whether it is still running.
    return MCSortableListVC::changing() || (groupRecord_ && groupRecord_->outcome().running());
}

void MCCategaryManagerVC::deleteGroup(const std::shared_ptr<MCDishCategoryGroupInfo>& group) {
    // Refused while an order, a deletion or a move is under way. The record is chosen by the
    // group's id before the change starts, and changing() then watches that record.
    if (!group || changing()) return;
    const auto groupId = group->idStr;
    groupRecord_ = MCRecordKey::group(groupId.value_or(""));
    if (!groupRecord_) return; // a row without a group: nothing to delete
    groupRecord_->outcome().change(
        *this,
        {.busyText = "正在删除，请稍候...",
         .kind = MCChangeKind::Update,
         .content = groupId.value_or(""),
         .label = group->dishGroupName.value_or(""),
         // A lost answer: the group list tells whether the group is gone.
         .check = checkGroups(groupId, [](const MCDishCategoryGroupInfo* listed) { return listed == nullptr; }),
         .send = [group](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             // The callback tests for an unknown outcome first, so that a lost answer goes to the
             // check above and is not reported as a failure. The reply "10" ends in neither
             // happened() nor failed(): the HUD is hidden and popView takes over, provided the
             // screen still exists.
             return MCDishManager::sharedInstance()->deleteDishGroup(reply.permit(), group->idStr, [reply, group](const MCDishManager::Code& code) {
                 if (reply.unknown(code)) return;
                 if (code == kReplyOk) {
                     reply.happened();
                 } else if (code == std::optional<std::string>("10")) {
                     // The group still holds dishes: the screen offers to move them first.
                     if (reply.hud()) reply.hud()->hide(true);
                     if (auto screen = reply.screen<MCCategaryManagerVC>()) screen->popView(group);
                 } else {
                     reply.failed("删除失败!");
                 }
             });
         },
         .successText = "删除成功!",
         .happened =
             [this, group](const MCChangeOutcome::Hud&) {
                 // The two lists are matched in different ways. The group was taken from
                 // editeDataSource_, so its pointer is enough there; dataSource_ may have been
                 // loaded again since and hold other objects for the same group, so it is matched
                 // by id.
                 editeDataSource_.erase(std::remove(editeDataSource_.begin(), editeDataSource_.end(), group),
                                        editeDataSource_.end());
                 dataSource_.erase(std::remove_if(dataSource_.begin(), dataSource_.end(),
                                                  [&](const auto& frame) {
                                                      return frame->dishGroup() && frame->dishGroup()->idStr == group->idStr;
                                                  }),
                                   dataSource_.end());
                 list_->reloadData();
             }});
}

void MCCategaryManagerVC::popView(const std::shared_ptr<MCDishCategoryGroupInfo>& group) {
    // Takes down an earlier popup first, as popup_ can follow only one and the destructor hides
    // only that one.
    if (auto old = popup_.lock()) old->hideAnimation(false);
    const auto confirm = MCMenuConfirmPopup::make("删除类别",
                                                  "需要将该类别下的菜品放入其他类别才能删除!", "放入其他类别");
    auto& alert = confirm.alert;
    auto& popup = confirm.popup;
    popup_ = popup;
    // The button's action captures the popup weakly; a strong pointer held by the popup's own
    // alert could keep both alive.
    std::weak_ptr<KQPopupView> weakPopup = popup;
    alert->setAlertBtnAction(KQWhileAlive(this, [weakPopup, group](const auto& self, MCAlertView&, UIButton&, NSInteger index) {
        auto shown = weakPopup.lock();
        if (!shown) return;
        // The left button only closes the popup; any other index goes on to choose the target
        // groups.
        if (index == MCAlertButton::Left) {
            shown->hideAnimation(true);
            return;
        }
        // The chooser is pushed from the completion of the hiding, so the popup is gone before the
        // next screen comes. Each nested callback is wrapped again, since the screen may go away
        // between the steps.
        shown->hideAnimation(true, KQWhileAlive(self, [group](const auto& self, KQPopupView&) {
            self->setNavigationBarHidden(false);
            auto chooser = std::make_shared<MCDishCategoryGroupInfoChooseVC>();
            chooser->groupId = group->idStr;
            // The chooser starts with an empty selection, so nothing counts as chosen beforehand.
            chooser->setCheckedGroupInfos(std::make_shared<MCDishCategoryGroupInfoList>());
            chooser->finishChoose = KQWhileAlive(
                self, [group](const auto& self, const auto& vc, const MCDishCategoryGroupInfoList& chosen) {
                    self->transfer(group, vc, chosen);
                });
            if (UINavigationController* nav = self->navigationController()) nav->pushViewController(chooser, true);
        }));
    }));
    confirm.showOver(*this);
}

// Sends one request that moves the dishes of the group to all the chosen groups. The group itself
// is not deleted here; that takes another deleteGroup once it is empty.
void MCCategaryManagerVC::transfer(const std::shared_ptr<MCDishCategoryGroupInfo>& group,
                                   const std::shared_ptr<MCDishCategoryGroupInfoChooseVC>& chooser,
                                   const std::vector<std::shared_ptr<MCDishCategoryGroupInfo>>& chosen) {
    // One move at a time (keys and direct calls: the HUD over the window
    // takes the taps, its message too); a second would move the dishes twice.
    if (!group || !chooser || changing()) return;
    // Without a target the dishes would be left in no group at all.
    if (chosen.empty()) {
        showTextHud("请选择类别!", chooser->view(), 1.5);
        return;
    }
    // The request is put together in full before the change starts, and the send step captures a
    // copy of it. Without a current account entId stays unset.
    MCTransferDishGroupParam param;
    if (auto account = MCAccount::currentAccount()) param.entId = account->entId;
    param.oldGroupId = group->idStr;
    // Null entries are dropped. The same ids serve twice: joined for the request, so "12" and "7"
    // become "12,7", and as a list for the check after a lost answer.
    std::vector<std::string> ids;
    for (const auto& g : chosen)
        if (g) ids.push_back(g->idStr.value_or(""));
    param.changeGroupIds = MCChangeDishGroupParam::joinedIds(ids);
    // Weak, so that the pending change does not keep the chooser alive after the user has left it.
    std::weak_ptr<UIViewController> weakChooser = chooser;
    // The change is the chooser's: its HUD covers the window over it, and a
    // move found made pops it.
    groupRecord_ = MCRecordKey::group(group->idStr.value_or(""));
    if (!groupRecord_) return; // no group to empty
    groupRecord_->outcome().change(
        *chooser,
        {.busyText = "正在保存，请稍候...",
         .kind = MCChangeKind::Update,
         .content = MCContentKey({{"oldGroupId", param.oldGroupId.value_or("")}, {"newGroupIds", param.changeGroupIds.value_or("")}}),
         .label = group->dishGroupName.value_or(""),
         // A lost answer: the group list tells whether the dishes have left
         // the group (it holds none) and each group chosen holds the dishes
         // it held when the move was sent.
         .check = checkGroupList([oldGroupId = param.oldGroupId, targets = ids, moving = dishIdsOf(group.get())](
                                     const MCDishCategoryGroupInfoList& groups) {
             // Suppose the group held dishes 1 and 2 and the targets are B and C. The move counts
             // as made only if the group now lists none and both B and C list 1 and 2; if C lists
             // just 1, the result is false. The dishes compared are those known when the move was
             // sent, as the group no longer lists them afterwards.
             if (!dishIdsOf(listedGroup(groups, oldGroupId)).empty()) return false;
             for (const auto& target : targets) {
                 const auto held = dishIdsOf(listedGroup(groups, target));
                 for (const auto& dish : moving)
                     if (std::find(held.begin(), held.end(), dish) == held.end()) return false;
             }
             return true;
         }),
         .send = [param](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             return MCDishManager::sharedInstance()->transferDishGroup(reply.permit(), param, [reply](const MCDishManager::Code& code) {
                 // As with a deletion, the unknown outcome is tested before the code is compared,
                 // or a lost answer would be shown as a failed save.
                 if (reply.unknown(code)) return;
                 if (code != kReplyOk)
                     reply.failed("保存失败!");
                 else
                     reply.happened();
             });
         },
         .happened =
             [weakChooser](const MCChangeOutcome::Hud& shown) {
                 if (shown) shown->hide(true);
                 auto screen = weakChooser.lock();
                 if (!screen) return;
                 // Pops only while the chooser is on top; otherwise the pop would remove whatever
                 // screen has come over it. Back on the list, viewWillAppear loads the groups
                 // again.
                 if (UINavigationController* nav = screen->navigationController())
                     if (nav->topViewController() == screen) nav->popViewControllerAnimated(true);
             }});
}

void MCCategaryManagerVC::addCategary() {
    // The editor gets neither a group nor a delegate, unlike in clickBtn. A new group shows up
    // through the load in viewWillAppear when the editor is left.
    auto editor = std::make_shared<MCEditDishCategaryVC>();
    if (UINavigationController* nav = navigationController()) nav->pushViewController(editor, true);
}
