/*
 * Shows the account's stores in a table and runs the sign-in for the one whose button is pressed.
 * viewDidLoad() copies the stores and the current store's id out of the account, and the table
 * callbacks work from those copies. A press arrives through the cell's delegate, is turned back
 * into a row, clears local data and starts a chain of callbacks held by signinOutcome_. Each step
 * of the chain begins in the success branch of the one before, and the same reply object is handed
 * along to the end.
 */
#include "Classes/core/MCCompanySelectVC.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCAccountManager.h"
#include "Classes/core/MCBossSiginParam.h"
#include "Classes/core/MCBossSigninVC.h"
#include "Classes/core/MCContentKey.h"
#include "Classes/core/MCDBManager.h"
#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/coupon/MCCouponManager.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"

MCCompanySelectVC::MCCompanySelectVC(std::optional<std::string> phone) : phoneNo_(std::move(phone)) {}

std::shared_ptr<MCCompanySelectVC> MCCompanySelectVC::initWithCompanysWithPhone(const std::optional<std::string>& phone) {
    return std::make_shared<MCCompanySelectVC>(phone);
}

void MCCompanySelectVC::viewDidLoad() {
    view()->setBackgroundColor(UIColor::clearColor());
    MCBaseVC::viewDidLoad();
    setTitle(std::string("选择企业"));

    auto account = MCAccount::currentAccount();
    // Null entries are left out, so the row and selection code can use each element without a
    // check. An account without a store list gives an empty table.
    allCompanys_.clear();
    if (account->severalCompanyInfos)
        for (const auto& c : *account->severalCompanyInfos)
            if (c) allCompanys_.push_back(c);
    // A copy taken once at load: the check marks compare against it and do not follow later
    // changes to the account.
    entId_ = account->entId;

    const double width = UIScreen::mainScreen().bounds().size.width;
    allCompanysTableView_ = std::make_shared<UITableView>(view()->bounds(), UITableViewStyle::Plain);
    allCompanysTableView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    allCompanysTableView_->setBackgroundColor(rgb(240, 240, 240));
    allCompanysTableView_->setBackgroundView(nullptr);
    allCompanysTableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    allCompanysTableView_->setBounces(false);
    allCompanysTableView_->setAccessibilityIdentifier("companySelect.table");

    auto header = std::make_shared<UIView>(CGRectMake(0, 0, width, kHeaderHeight));
    header->setBackgroundColor(rgb(240, 240, 240));
    auto label = std::make_shared<UILabel>(CGRectMake(10, 0, width - 20, kHeaderHeight));
    label->setFont(UIFont::systemFontOfSize(14));
    label->setTextColor(UIColor::grayColor());
    label->setTextAlignment(NSTextAlignment::Center);
    label->setLineBreakMode(NSLineBreakMode::ByTruncatingTail);
    label->setText(std::string("请选择您需要登录的企业"));
    header->addSubview(label);
    // As the table's own header view the prompt scrolls with the rows; it is separate from section
    // headers, whose height is 0 here.
    allCompanysTableView_->setTableHeaderView(header);

    auto footer = std::make_shared<UIView>(CGRectMake(0, 0, width, 0));
    footer->setBackgroundColor(UIColor::whiteColor());
    allCompanysTableView_->setTableFooterView(footer);

    // shared_from_this() needs the controller to be owned by a shared_ptr already, which is why
    // this is done here and not in the constructor. The table receives weak pointers, so it does
    // not keep its owner alive.
    auto self = std::static_pointer_cast<MCCompanySelectVC>(shared_from_this());
    allCompanysTableView_->setDataSource(std::weak_ptr<UITableViewDataSource>(self));
    allCompanysTableView_->setDelegate(std::weak_ptr<UITableViewDelegate>(self));
    view()->addSubview(allCompanysTableView_);
    allCompanysTableView_->reloadData();
}

NSInteger MCCompanySelectVC::numberOfRowsInSection(UITableView&, NSInteger) {
    return static_cast<NSInteger>(allCompanys_.size());
}

std::shared_ptr<UITableViewCell> MCCompanySelectVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                         const NSIndexPath& path) {
    const auto& company = allCompanys_.at(static_cast<std::size_t>(path.row));
    auto cell = MCCompanySelectCell::creatCell(tableView, company->shortName.value_or(""));
    // Set for each row, because a reused cell brings along the values of its former row.
    cell->delegate = std::static_pointer_cast<MCCompanySelectVC>(shared_from_this());
    // Both ids must be present and equal. Comparing the optionals directly would also mark a store
    // without an id when the account has none.
    cell->checkedImage()->setHidden(!(company->entId && entId_ && *company->entId == *entId_));
    return cell;
}

void MCCompanySelectVC::didSelectCompanyButtonAtUITableViewCell(MCCompanySelectCell& cell) {
    // The row is looked up at the moment of the press, since a cell can serve different rows over
    // time. No path is found for a cell the table is not showing.
    const auto path = allCompanysTableView_->indexPathForCell(cell);
    if (!path || path->row < 0 || static_cast<std::size_t>(path->row) >= allCompanys_.size()) return;
    // One sign-in at a time: nothing is wiped under the one that runs.
    if (signinOutcome_.running()) return;

    // The previous store's local data goes before anything is sent.
    MCCouponManager::sharedInstance()->cleanDownloadReturnCouponHistory();
    // These deletions are not tied to the result of the sign-in: nothing here restores the data if
    // the server then refuses.
    auto db = MCDBManager::sharedInstance();
    db->deleteAllCoupunRules();
    db->deleteALlActivity();
    auto defaults = NSUserDefaults::standardUserDefaults();
    defaults->removeObjectForKey(kMCActivityStatusKey);
    defaults->synchronize();

    // Copies the shared pointer, so the callbacks keep this store's record alive whatever happens
    // to the list.
    const auto company = allCompanys_[static_cast<std::size_t>(path->row)];
    MCBossSiginParam param;
    param.phone = phoneNo_;
    // The token is that of the session still open; the account is not changed until the server has
    // accepted the new store.
    param.tokenId = MCAccount::currentAccount()->token;
    param.entId = company->entId;
    // A separate copy for the callbacks, which therefore do not need the controller to read
    // phoneNo_.
    const auto phone = phoneNo_;
    // A stop leaves the list to choose again.
    signinOutcome_.change(
        *this,
        {.kind = MCChangeKind::RepeatHarmless,
         .content = MCContentKey({{"entId", company->entId.value_or("")}}),
         .label = company->shortName.value_or(""),
         .check = MCDeclaredCheck::repeatHarmless(),
         .send = [param, phone, company](const MCChangeOutcome::Reply& reply) {
             return MCAccountManager::sharedInstance()->bossDoSiginWithParam(reply.permit(), param, [reply, phone, company](const std::string& code) {
                 // A refusal ends the chain before the account is touched, so the previous store
                 // stays the current one.
                 if (!isMCHttpSucces(code)) return MCBossSigninVC::endRefusedSignin(reply, code);
                 auto account = MCAccount::currentAccount();
                 account->adminNo = phone;
                 account->entShortName = company->shortName;
                 account->entId = company->entId;
                 // Saved before the push registration starts, so the steps after it find the new
                 // store in the current account.
                 account->save();
                 MCRemotePushNotificationManager::sharedInstance()->reRegisterToServer(reply.permit(), [reply](bool registered) {
                     // The account already names the new store at this point, and a failed
                     // registration does not turn it back; it only ends the chain with this
                     // message.
                     if (!registered) return reply.failed("注册消息中心失败，请稍候再试");
                     MCBossSigninVC::refreshActivity();
                     // No callback is passed, so the chain goes on without waiting for a result.
                     MCAccountManager::sharedInstance()->tallwickPushRegisterLHMCCallback(reply.permit(), nullptr);
                     // Reads the id back from the current account, where the step above has stored
                     // the chosen store's id.
                     MCAccountManager::sharedInstance()->loadPrintFontSettingFromServer(MCAccount::currentAccount()->entId);
                     // The HUD stays: the root switch removes the whole screen.
                     MCBossSigninVC::sendProfileStep(reply, nullptr);
                 });
             });
         }});
}
