#pragma once
// "已下单": the order a table-side submit just placed. It loads the order,
// shows desk, dishes, total, number and time, and sends the kitchen ticket by
// itself once (Bluetooth kitchen printer or the store's cloud terminal). With
// no kitchen printer it shows a notice linking to the printer settings and
// tries again each time the screen shows until one print succeeded.
// An order found by the check of a submit whose answer was lost may be
// another device's identical order: the page says so and, unless the order's
// print mark says its kitchen ticket is printed (已打印厨房单, nothing
// printed), asks 是否打印厨房单？ (打印 / 暂不打印) instead of printing by
// itself; after 暂不打印 it says 厨房单未打印 and keeps 打印. Such a page tells
// its opener once the person has seen it (an action on the filled page, or
// a ticket printed), or that it left before that. ← or a swipe back counts
// only once the filled page has stood in view, no slide running, for
// kSeenAfterSeconds: a tap meant for the screen before it, landing on the
// page as it slides in, is no reading of it.
// A ticket on the cloud terminal goes under the order's cloud print record
// (MCOrderPrintActions): an answer lost on the way is said plainly, the page
// says 打印结果无法确认 and keeps 打印, and prints nothing more by itself
// while that outcome is unknown; 打印 asks first, as the order's detail does.

#include "Classes/kits/MCBaseVC.h"
#include "Classes/order/MCOrderInfo.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class MCPlaceOrderSuccessVC : public MCBaseVC {
public:
    static constexpr const char* kStoryboardIdentifier = "MCPlaceOrderSuccessVC";
    static constexpr int kKitchenRole = 2;

    static void registerStoryboard();

    std::optional<std::string> orderInfoId; // set by the opener
    bool foundByCheck = false;               // set by the opener: asks before printing
    // Set by the opener of a found order: `seen` once the person acted on
    // the filled page (打印, 暂不打印, 查看订单, 收款 at once; ← or a swipe
    // back once it stood in view kSeenAfterSeconds) or a ticket was printed;
    // `lost` once the page left the stack before that. At most one of them
    // runs, once.
    std::function<void()> seen;
    std::function<void()> lost;
    // Set by the opener: a line naming what stayed in the cart, unsent.
    std::string keptNote;
    // Set by the opener: ← goes back to this screen while it is on the stack
    // (the menu holding what stayed in the cart), else to the root.
    std::weak_ptr<UIViewController> backTarget;
    std::shared_ptr<MCOrderInfo> orderInfo;
    // -1 nothing decided yet (or left to the person's 打印), 0 print when the
    // screen next shows, 1 printed.
    int printFlag = -1;

    void gathering();
    void detail();
    void toLink();
    void backToRoot();
    void doPrint();

    UILabel* isPrice() const { return isPrice_.get(); }
    UIView* noLinkView() const { return noLinkView_.get(); }
    UILabel* noticeLabel() const { return noticeLabel_.get(); }
    UIButton* linkPrint() const { return linkPrint_.get(); }
    double noLinkWidth() const { return noLinkWidth_; }
    UILabel* deskName() const { return deskName_.get(); }
    double dishTop() const { return dishTop_; }
    UILabel* dish() const { return dish_.get(); }
    UILabel* amount() const { return amount_.get(); }
    UILabel* orderId() const { return orderId_.get(); }
    UILabel* time() const { return time_.get(); }
    UIButton* gatheringBtn() const { return gatheringBtn_.get(); }
    UIButton* detailBtn() const { return detailBtn_.get(); }
    UIView* askPrintView() const { return askPrintView_.get(); }
    UIButton* printBtn() const { return printBtn_.get(); }
    UIButton* skipPrintBtn() const { return skipPrintBtn_.get(); }
    UILabel* askPrintLabel() const { return askPrintLabel_.get(); }
    UILabel* maybeOtherLabel() const { return maybeOtherLabel_.get(); }
    UILabel* keptLabel() const { return keptLabel_.get(); }

    static constexpr const char* kAskPrint = "是否打印厨房单？";
    static constexpr const char* kNotPrinted = "厨房单未打印";
    static constexpr const char* kPrinted = "已打印厨房单";
    static constexpr const char* kPrintUnknown = "打印结果无法确认";
    static constexpr const char* kMaybeOther = "此订单可能是其他设备提交的相同订单";
    // How long the filled page stands in view after its slide before a back
    // tap or a swipe counts as the person having seen it.
    static constexpr double kSeenAfterSeconds = 0.5;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void willMoveToParentViewController(UIViewController* parent) override;
    std::string className() const override { return "MCPlaceOrderSuccessVC"; }

private:
    // The person acted on the filled page, or a ticket was printed.
    void markSeen();
    void markLost();
    void leftStack();
    // Whether the filled page shows on top of its navigation, no slide
    // running.
    bool inView();
    // Looks, while the page shows, for how long it has been in view, until
    // that is long enough (a found order's page only).
    void watchInView();
    void lookInView();
    bool inViewLongEnough();
    void fillScreen();
    void showPrinted();
    // Prints now, or shows the notice when no kitchen printer is linked.
    void printOrShowNoPrinter();
    // The page's own print (on filling, on showing again): none while the
    // order's cloud kitchen ticket has an unknown outcome.
    void printByItself();
    bool cloudPrintUnknown() const;
    // The ticket may be out or not: 打印 stays for the person.
    void showPrintUnknown();

    std::shared_ptr<ProgressHud> hud_;
    std::shared_ptr<ProgressHud> printHud_; // the cloud print's busy HUD
    bool printAsked_ = false;               // 打印 was tapped
    std::optional<double> inViewSince_;     // in view since (the run loop's clock)
    bool inViewLongEnough_ = false;
    bool lookingInView_ = false;            // a look is scheduled
    bool backTapped_ = false;               // ← decided: seen or not, no later look counts
    std::shared_ptr<UILabel> isPrice_;
    std::shared_ptr<UIView> noLinkView_;
    std::shared_ptr<UILabel> noticeLabel_;
    std::shared_ptr<UIButton> linkPrint_;
    double noLinkWidth_ = 0;
    std::shared_ptr<UILabel> deskName_;
    double dishTop_ = 37;
    std::shared_ptr<UILabel> dish_;
    std::shared_ptr<UILabel> amount_;
    std::shared_ptr<UILabel> orderId_;
    std::shared_ptr<UILabel> time_;
    std::shared_ptr<UIButton> gatheringBtn_;
    std::shared_ptr<UIButton> detailBtn_;
    std::shared_ptr<UIView> askPrintView_;
    std::shared_ptr<UIButton> printBtn_;
    std::shared_ptr<UIButton> skipPrintBtn_;
    std::shared_ptr<UILabel> askPrintLabel_;
    std::shared_ptr<UILabel> maybeOtherLabel_;
    std::shared_ptr<UILabel> keptLabel_;
};
