/*
 * Builds a one-field form for a group's name and saves it either as a rename or as a new group,
 * depending on whether groupInfo is set. A save goes through the MCChangeOutcome of a record kept
 * in record_, which is given both the request to send and a check that looks the name up in the
 * group list. Success leads to saved(), which tells the delegate of a rename and leaves the
 * screen. groupInfo must be set before the view loads, because the title and the prefilled text
 * are chosen then.
 */
#include "Classes/menu/MCEditDishCategaryVC.h"

#include "Classes/core/MCAccount.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/core/MCChangeOutcome.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/menu/MCAddDishGroupParam.h"
#include "Classes/menu/MCDishManager.h"
#include "Classes/menu/MCRenameDishGroupParam.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIWindow.h"

namespace {


} // namespace

void MCEditDishCategaryVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setUpView();
}

void MCEditDishCategaryVC::setUpView() {
    setTitle(std::string(groupInfo ? "重命名" : "添加类别"));
    view()->setBackgroundColor(rgb(246, 246, 246));

    saveItem_ = UIBarButtonItem::itemWithTitle(
        "保存", UIBarButtonItemStyle::Plain,
        KQWhileAlive(this, [](const auto& self, UIBarButtonItem&) { self->saveCategary(); }));
    navigationItem()->setRightBarButtonItem(saveItem_);

    const double width = view()->bounds().size.width;
    auto field = std::make_shared<MCAdvanceEditField>(CGRectMake(0, 0, width, 50));
    field->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    field->setBackgroundColor(UIColor::whiteColor());
    // The limit is set before the stored name is filled in below, so that text meets a field that
    // already knows its maximum.
    field->setMaxLength(kMaxNameLength);
    auto caption = std::make_shared<UILabel>(CGRectMake(0, 0, 50, 50));
    caption->setText(std::string("类别名"));
    caption->setFont(UIFont::systemFontOfSize(14));
    caption->setTextColor(rgb(68, 68, 68));
    caption->setTextAlignment(NSTextAlignment::Center);
    field->setLeftView(caption);
    view()->addSubview(field);
    // edit_ is weak: the view owns the field as its subview, which is why readers of edit() test
    // for nullptr.
    edit_ = field;
    if (groupInfo && groupInfo->dishGroupName) field->textField()->setText(*groupInfo->dishGroupName);

    auto line = std::make_shared<UIImageView>(CGRectMake(0, CGRectGetMaxY(field->frame()), width, 1));
    line->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    line->setBackgroundColor(rgb(216, 216, 216));
    view()->addSubview(line);
}

namespace {

// Finds out through the group list whether the group was saved: a renamed
// group carries the new name, a new one is listed under its name (the store
// keeps group names apart).
MCChangeOutcome::Check checkGroupSaved(std::optional<std::string> groupId, std::string name) {
    // Id and name are captured by value, so the check refers to the name that was sent, whatever
    // the field holds by then. The returned bool tells whether the list query could be started.
    return [groupId, name](MCChangeOutcome::Found found) {
        return MCDishManager::sharedInstance()->queryDishGroups(
                   [groupId, name, found](const MCDishManager::Code& code, const auto&, const auto& groups) {
                       // A failed query or an absent list proves nothing about the save, so it is
                       // reported as CannotTell, not as NotFound.
                       if (code != "00" || !groups) {
                           found(MCFound::CannotTell, "");
                           return;
                       }
                       for (const auto& g : *groups) {
                           if (!g) continue;
                           // A rename is judged by id first. If group 7 was to become "Soups",
                           // finding id 7 named "Soups" means Happened, while id 7 still named
                           // "Soup" means NotFound. Another group's name is not considered.
                           if (groupId && g->idStr == groupId) {
                               found(g->dishGroupName == name ? MCFound::Happened : MCFound::NotFound, "");
                               return;
                           }
                           // A new group has no id known here, so its name is the only thing to
                           // match.
                           if (!groupId && g->dishGroupName == name) {
                               found(MCFound::Happened, "");
                               return;
                           }
                       }
                       // The group to rename is not there any more.
                       if (groupId)
                           found(MCFound::CannotTell, "此类别已不存在");
                       else
                           found(MCFound::NotFound, "");
                   }) != nullptr;
    };
}

} // namespace

void MCEditDishCategaryVC::saveCategary() {
    UITextField* field = edit() ? edit()->textField() : nullptr;
    // A second tap is ignored while this record's change is running, so one screen does not start
    // two saves at once.
    if (!field || (record_ && record_->outcome().running())) return;
    view()->endEditing(true);
    const std::string name = field->text();
    // An empty name stops here, before a record is chosen or the button is disabled.
    if (name.empty()) {
        showTextHud("请输入类别名！", view(), 0.5);
        return;
    }
    const auto account = MCAccount::currentAccount();
    const auto entId = account ? account->entId : std::nullopt;
    const bool rename = groupInfo != nullptr;
    const auto groupId = rename ? groupInfo->idStr : std::nullopt;
    // The group's own record, unless an earlier save of this screen is still
    // unknown or under way: then it goes under that one, which checks first.
    if (!record_ || !record_->unsettled())
        record_ = rename ? MCRecordKey::group(groupId.value_or("")) : MCRecordKey::newGroup(name);
    // Without a record there is no outcome to run the save under, so it ends before anything is
    // sent.
    if (!record_) {
        showTextHud("保存失败！", view(), 0.5);
        return;
    }
    MCChangeOutcome& outcome = record_->outcome();
    // However the save ends, the save button comes back.
    saveItem_->setEnabled(false);
    // Shared by the success path, the ended callback and the case where the change never starts.
    auto enable = [this] { saveItem_->setEnabled(true); };
    // Over the window, so the message outlasts the screen's slide out and the
    // back button waits for the answer.
    const bool started = outcome.change(
        *this,
        {.busyText = "正在保存，请稍候...",
         .kind = rename ? MCChangeKind::Update : MCChangeKind::Creation,
         .content = name,
         .contentNow = [this] { return edit() ? edit()->textField()->text() : std::string(); },
         .label = name,
         .check = checkGroupSaved(groupId, name),
         .send = [rename, entId, groupId, name](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             // The unknown case must be sorted out first: a code that reply.unknown() accepts is
             // neither success nor failure, and treating it as failed would lose the need to
             // check. Of the remaining codes, only "00" counts as saved.
             auto done = [reply](const MCDishManager::Code& code) {
                 if (reply.unknown(code)) return;
                 if (code == "00")
                     reply.happened();
                 else
                     reply.failed("保存失败！");
             };
             if (rename) {
                 MCRenameDishGroupParam param;
                 param.entId = entId;
                 param.groupId = groupId;
                 param.groupName = name;
                 return MCDishManager::sharedInstance()->renameDishGroup(reply.permit(), param, done);
             }
             MCAddDishGroupParam param;
             param.groupName = name;
             param.entId = entId;
             return MCDishManager::sharedInstance()->addDishGroup(reply.permit(), param, done);
         },
         .successText = "保存成功",
         .happened = [this, enable, name](const MCChangeOutcome::Hud&) {
             enable();
             // Passes on the name captured when the save began, not the field's present text.
             saved(name);
         },
         .failureText = "保存失败！",
         .ended = enable});
    // When change() returns false, the button disabled above is enabled again here.
    if (!started) enable();
}

// Runs after a successful save. The delegate gets the record as it stands along with the new name,
// since groupInfo is not updated here.
void MCEditDishCategaryVC::saved(const std::string& name) {
    if (groupInfo)
        if (auto d = delegate.lock()) d->renameGroup(groupInfo, name);
    UINavigationController* nav = navigationController();
    // Pops only while this screen is on top; otherwise the pop would remove whichever screen had
    // been pushed over it.
    if (nav && nav->topViewController().get() == this) nav->popViewControllerAnimated(true);
}
