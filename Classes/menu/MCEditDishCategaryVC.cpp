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
    field->setMaxLength(kMaxNameLength);
    auto caption = std::make_shared<UILabel>(CGRectMake(0, 0, 50, 50));
    caption->setText(std::string("类别名"));
    caption->setFont(UIFont::systemFontOfSize(14));
    caption->setTextColor(rgb(68, 68, 68));
    caption->setTextAlignment(NSTextAlignment::Center);
    field->setLeftView(caption);
    view()->addSubview(field);
    edit_ = field;
    if (groupInfo && groupInfo->dishGroupName) field->textField()->setText(*groupInfo->dishGroupName);

    auto line = std::make_shared<UIImageView>(CGRectMake(0, CGRectGetMaxY(field->frame()), width, 1));
    line->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    line->setBackgroundColor(rgb(216, 216, 216));
    view()->addSubview(line);
}

void MCEditDishCategaryVC::viewDidAppear(bool animated) {
    MCBaseVC::viewDidAppear(animated);
    outcome_.screenShown();
}

namespace {

// Finds out through the group list whether the group was saved: a renamed
// group carries the new name, a new one is listed under its name (the store
// keeps group names apart).
MCChangeOutcome::Check checkGroupSaved(std::optional<std::string> groupId, std::string name) {
    return [groupId, name](MCChangeOutcome::Found found) {
        return MCDishManager::sharedInstance()->queryDishGroups(
                   [groupId, name, found](const MCDishManager::Code& code, const auto&, const auto& groups) {
                       if (code != "00" || !groups) {
                           found(MCFound::CannotTell, "");
                           return;
                       }
                       for (const auto& g : *groups) {
                           if (!g) continue;
                           if (groupId && g->idStr == groupId) {
                               found(g->dishGroupName == name ? MCFound::Happened : MCFound::NotFound, "");
                               return;
                           }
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
    if (!field || KQChangeRunning(saveHud_)) return;
    view()->endEditing(true);
    const std::string name = field->text();
    if (name.empty()) {
        showTextHud("请输入类别名！", view(), 0.5);
        return;
    }
    // Over the window, so the message outlasts the screen's slide out and the
    // back button waits for the answer.
    auto hud = showChangeHud("正在保存，请稍候...", view());
    saveHud_ = hud;
    saveItem_->setEnabled(false);
    // However the save ends (a lost answer looked up, a wait stopped), the
    // save button comes back when its HUD has gone.
    if (hud)
        hud->completionBlock = KQWhileAlive(this, [](const auto& self) {
            self->saveItem_->setEnabled(true);
        });

    const auto account = MCAccount::currentAccount();
    const auto entId = account ? account->entId : std::nullopt;
    const bool rename = groupInfo != nullptr;
    auto finish = KQWhileAlive(this, [rename, name](const auto& self, const MCDishManager::Code& code) { self->finishSaving(code, rename, name); });
    // The save made: from its answer, or found by the check.
    MCChangeOutcome::Happened happened = [weak = weak_from_this(), finish](const std::shared_ptr<ProgressHud>& shown) {
        if (shown)
            hideWithError(shown, "保存成功");
        else if (auto self = weak.lock())
            showTextHud("保存成功", self->view(), 1.5);
        finish(std::string("00"));
    };
    auto send = [this, weak = weak_from_this(), hud, happened, finish, rename, name, entId]() -> MCHttpUtil::Operation {
        outcome_.setCheck(checkGroupSaved(rename ? groupInfo->idStr : std::nullopt, name));
        auto done = [weak, hud, happened, finish](const MCDishManager::Code& code) {
            auto self = std::static_pointer_cast<MCEditDishCategaryVC>(weak.lock());
            if (self && self->outcome_.unknown(code.value_or(""), hud, happened)) return;
            if (code == "00") {
                happened(hud);
                return;
            }
            hideWithError(hud, "保存失败！");
            finish(code);
        };
        MCDishManager::Operation operation;
        if (rename) {
            MCRenameDishGroupParam param;
            param.entId = entId;
            param.groupId = groupInfo->idStr;
            param.groupName = name;
            operation = MCDishManager::sharedInstance()->renameDishGroup(param, done);
        } else {
            MCAddDishGroupParam param;
            param.groupName = name;
            param.entId = entId;
            operation = MCDishManager::sharedInstance()->addDishGroup(param, done);
        }
        // Nobody is signed in: nothing was sent and no answer will come.
        if (operation.nothingSent()) {
            hideWithError(hud, "保存失败！");
            finishSaving(std::nullopt, rename, name);
        }
        return operation;
    };
    outcome_.send(hud, happened, send, KQWhileAlive(this, [](const auto& self) {
                      self->saveItem_->setEnabled(true);
                  }));
}

void MCEditDishCategaryVC::finishSaving(const std::optional<std::string>& code, bool rename, const std::string& name) {
    saveItem_->setEnabled(true);
    if (code != "00") return;
    if (rename)
        if (auto d = delegate.lock()) d->renameGroup(groupInfo, name);
    UINavigationController* nav = navigationController();
    if (nav && nav->topViewController().get() == this) nav->popViewControllerAnimated(true);
}
