/*
 * Turns one order into the texts and rectangles of the detail's first row. setOrderInfo keeps the
 * order, the text pass picks strings by status, pay flag, desk, diner and dish counts, and
 * adjustFrame then measures those strings and stacks the rectangles from the top down. The width
 * in contentSize has to be set before the order is given, because both passes read it; the height
 * is the last thing worked out. The two passes share showBottomGroup_ and the optional texts, so
 * the layout runs after the texts, also when there is no order.
 */
#include "Classes/order/MCOrderDetailInfoCellFrame.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/kits/MCDateUtil.h"
#include "Classes/kits/NSMutableString+KTExtention.h"
#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/order/MCOrderBlock.h"

#include <algorithm>

namespace {


// An absent text counts as 0 wide, which lets the layout treat "no text" as a label that takes no
// room.
double widthOf(const std::optional<std::string>& t, const UIFontPtr& font) {
    return t ? kt_sizeWithFont(*t, font).width : 0;
}
CGSize sizeOf(const std::optional<std::string>& t, const UIFontPtr& font) {
    return t ? kt_sizeWithFont(*t, font) : CGSize{0, 0};
}

// std::remove moves the kept characters to the front and erase cuts the rest, so "0591 123"
// becomes "0591123". Just the plain blank is dropped; tabs or dashes stay.
std::string withoutSpaces(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

} // namespace

UIFontPtr MCOrderDetailInfoCellFrame::smallFont() { return UIFont::systemFontOfSize(14); }
UIFontPtr MCOrderDetailInfoCellFrame::boldFont() { return UIFont::boldSystemFontOfSize(16); }

void MCOrderDetailInfoCellFrame::setOrderInfo(const std::shared_ptr<MCOrderInfo>& orderInfo, bool forTestPrint) {
    orderInfo_ = orderInfo;
    setupContentFrameAndFormatStringForTest(forTestPrint);
}

void MCOrderDetailInfoCellFrame::setupContentFrameAndFormatStringForTest(bool forTest) {
    // The branches below set only the texts that apply, so a frame given a second order would
    // otherwise keep strings of the first.
    fMainTitleText_ = fSubTitleText_ = fTimeTitleText_ = fPayStatusTitleText_ = std::nullopt;
    fCountTitleText_ = fPriceTitleText_ = fLeftBtnTitleText_ = fRightBtnTitleText_ = std::nullopt;
    const double W = contentSize.width;
    topSeparatorLineFrame_ = CGRectMake(0, 0, W, 0.5);
    showBottomGroup_ = !forTest;
    fIconImage_ = UIImage::imageNamed("dish_icon");
    // Without an order all texts are absent, yet the layout still has to run to give the row a
    // valid height.
    if (!orderInfo_) {
        adjustFrame();
        return;
    }
    MCOrderInfo& order = *orderInfo_;

    const std::string status = text(order.status);
    // An empty or missing stage time leaves the text absent; the field is read only after that
    // test.
    auto stageTime = [&](const std::optional<std::string>& field) {
        if (!text(field).empty()) fTimeTitleText_ = MCDateUtil::sharedInstance()->getMealTime(*field);
    };
    if (status == MCOrderStatus::NotSeated) {
        stageTime(order.receiveOrderTime);
        fRightBtnTitleText_ = "入座";
    } else if (status == MCOrderStatus::Waiting) {
        stageTime(order.userClickSeatedTime);
        fRightBtnTitleText_ = "入座";
    } else if (status == MCOrderStatus::Dining) {
        stageTime(order.arrivedTime);
        fRightBtnTitleText_ = "离店";
    } else if (status == MCOrderStatus::Finished) {
        stageTime(order.leaveShopTime);
        showBottomGroup_ = false;
    } else if (status == MCOrderStatus::Cancelled) {
        stageTime(order.updateTime);
        showBottomGroup_ = false;
    } else {
        // Any other status gets an empty time and no title for the right button, while the bottom
        // row keeps the setting from above.
        fTimeTitleText_ = "";
    }

    const std::string payFlag = text(order.payFlag);
    if (payFlag == MCPayFlag::Paid) fPayStatusTitleText_ = "已付清";
    else if (payFlag == MCPayFlag::AddedUnpaid) fPayStatusTitleText_ = "加菜未支付";
    else if (payFlag == MCPayFlag::Unpaid) fPayStatusTitleText_ = "未支付";
    // A missing or unlisted flag also offers the button. adjustFrame tests the same flag for the
    // button's rectangle, so the two conditions must change together.
    if (payFlag != MCPayFlag::Paid) fLeftBtnTitleText_ = "收款";

    const std::string desk = order.deskFormatStr();
    std::string user = order.orderUserNameFormat();
    // Has to precede the test below: a number made of blanks alone becomes empty and then counts
    // as no phone, which puts the order id in the diner's place.
    if (order.userPhone) order.userPhone = withoutSpaces(*order.userPhone);
    if (text(order.userPhone).empty()) user = order.orderIdFormat();
    if (!desk.empty()) {
        fMainTitleText_ = desk;
        fSubTitleText_ = user;
    } else {
        fMainTitleText_ = user;
        fSubTitleText_ = "";
    }

    if (order.block && !order.block->empty()) {
        std::string dish, staple, seat;
        // The texts come out as dishes, staples, seats whatever the order of the blocks. Of two
        // blocks with the same name the later one wins, and other names are ignored.
        for (const auto& b : *order.block) {
            if (!b) continue;
            const std::string name = text(b->blockName);
            const std::string count = std::to_string(b->blockCount);
            if (name == "菜品") dish = count + "道菜";
            else if (name == "主食") staple = count + "份主食";
            else if (name == "餐位") seat = count + "份餐位";
        }
        std::string counts = dish;
        appendSpaceIfHasLength(counts);
        counts += staple;
        appendSpaceIfHasLength(counts);
        counts += seat;
        fCountTitleText_ = counts;
    } else {
        fCountTitleText_ = std::to_string(order.orderPriceAndCount().count) + "道菜";
    }
    fPriceTitleText_ = mc_toCurrencyStringByPowerMH(NSNumber(static_cast<long long>(order.orderPriceAndCount().price)));
    adjustFrame();
}

// Each rectangle hangs on the bottom or right edge of one placed before it, so the statements
// cannot be reordered freely.
void MCOrderDetailInfoCellFrame::adjustFrame() {
    const double W = contentSize.width;
    const double E = W - 10;
    const UIFontPtr small = smallFont(), bold = boldFont();
    const double tw = widthOf(fTimeTitleText_, small);
    const double pw = widthOf(fPayStatusTitleText_, bold);
    const bool subEmpty = text(fSubTitleText_).empty();
    const bool hasPhone = orderInfo_ && !text(orderInfo_->userPhone).empty();

    // Keeps the title clear of the pay state. With W 375 and a pay state 50 wide, the title may
    // take 260 and ends at 305, 10 before the pay state at 315. When the phone button follows it,
    // it may take 225, ends at 270, and the button fills 280 to 305.
    const double mainMax = subEmpty ? W - pw - 100 : W - pw - 65;
    mainLabelFrame_ = CGRectMake(45, 15, std::min(widthOf(fMainTitleText_, bold), mainMax), 25);

    if (showBottomGroup_) {
        payStatusFrame_ = CGRectMake(E - pw, 15, pw, 25);
        timeLabelFrame_ = CGRectMake(E - tw, 40, tw, 25);
    } else {
        // With no bottom row the pay state is dropped and the time moves up into its line.
        payStatusFrame_ = CGRectZero;
        timeLabelFrame_ = CGRectMake(E - tw, 15, tw, 25);
    }
    phoneBtnFrame_ = CGRectZero;
    if (subEmpty)
        phoneBtnFrame_ = hasPhone ? CGRectMake(CGRectGetMaxX(mainLabelFrame_) + 10, 15, 25, 25)
                                  : CGRectMake(CGRectGetMaxX(mainLabelFrame_) + 10, 15, 0, 0);

    const CGSize countSize = sizeOf(fCountTitleText_, small);
    countLabelFrame_ = CGRectMake(45, CGRectGetMaxY(mainLabelFrame_) + 5, countSize.width, countSize.height);
    const CGSize priceSize = sizeOf(fPriceTitleText_, small);
    priceLabelFrame_ = CGRectMake(CGRectGetMaxX(countLabelFrame_) + 10, countLabelFrame_.origin.y, priceSize.width,
                                  priceSize.height);
    iconImageFrame_ = CGRectMake(10, 15, 25, CGRectGetMaxY(countLabelFrame_) - 15);
    midSeparatorLineFrame_ = CGRectMake(10, CGRectGetMaxY(countLabelFrame_) + 10, W - 10, 0.5);

    const double subW = widthOf(fSubTitleText_, small);
    if (subW > 0) {
        // The cap leaves room for the phone button: at W 375 the label ends at 330 at most and the
        // button fills 340 to 365.
        subLabelFrame_ = CGRectMake(10, CGRectGetMaxY(midSeparatorLineFrame_), std::min(subW, W - 55), 50);
        phoneBtnFrame_ = hasPhone ? CGRectMake(CGRectGetMaxX(subLabelFrame_) + 10, subLabelFrame_.origin.y, 25, 50)
                                  : CGRectMake(CGRectGetMaxX(subLabelFrame_) + 10, subLabelFrame_.origin.y, 0, 0);
        midSeparatorLine2Frame_ = CGRectMake(10, CGRectGetMaxY(subLabelFrame_), W - 10, 0.5);
    } else {
        subLabelFrame_ = CGRectMake(10, CGRectGetMaxY(midSeparatorLineFrame_), 0, 0);
        // With no diner line this line falls directly under the first one, and has a height only
        // if the buttons follow.
        midSeparatorLine2Frame_ = CGRectMake(10, subLabelFrame_.origin.y, W - 10, showBottomGroup_ ? 0.5 : 0);
    }

    if (showBottomGroup_) {
        // The button row is 45 high: 7.5 above, 30 for the button, 7.5 below.
        rightBtnFrame_ = CGRectMake(W - 80, CGRectGetMaxY(midSeparatorLine2Frame_) + 7.5, 70, 30);
        leftBtnFrame_ = text(orderInfo_ ? orderInfo_->payFlag : std::nullopt) == MCPayFlag::Paid
                            ? CGRectZero
                            : CGRectMake(W - 165, rightBtnFrame_.origin.y, 70, 30);
        bottomSeparatorLineFrame_ = CGRectMake(0, CGRectGetMaxY(rightBtnFrame_) + 7.5, W, 0.5);
    } else {
        rightBtnFrame_ = leftBtnFrame_ = CGRectZero;
        bottomSeparatorLineFrame_ = CGRectMake(0, CGRectGetMaxY(midSeparatorLine2Frame_), W, 0.5);
    }
    contentSize.height = CGRectGetMaxY(bottomSeparatorLineFrame_);
}
