#include "Classes/order/MCOrderInfo.h"
#include "Classes/kits/MCCommon.h"

#include <limits>
#include "Classes/kits/KTRecordDefinition.h"

namespace {

// Byte offsets of the UTF-16 unit boundaries of a UTF-8 text: entry i is where
// unit i starts; a character of two units has no boundary between them (-1).
// Invalid bytes count as one unit each.
std::vector<long> utf16Boundaries(const std::string& s) {
    std::vector<long> out;
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (i + len > s.size()) len = 1;
        out.push_back(static_cast<long>(i));
        if (len == 4) out.push_back(-1); // the second half of a surrogate pair
        i += len;
    }
    out.push_back(static_cast<long>(s.size()));
    return out;
}


} // namespace

std::string MCOrderInfo::deskFormatStr() const {
    std::string out;
    const std::string type = deskType.value_or("");
    std::string number = deskNo.value_or("");
    if (type == "1") out = "包间";
    else if (type == "2") out = "大厅";
    else if (type == "5" && !number.empty()) {
        const NSInteger n = kt::leadingInteger(number);
        number = (n >= 0 && n < 10) ? "0" + std::to_string(n) : std::to_string(n);
    }
    if (!number.empty()) out = out.empty() ? number : out + " - " + number;
    return out;
}

std::string MCOrderInfo::phoneNumberFormatStr() const {
    if (!userPhone || userPhone->empty()) return "";
    const std::string& phone = *userPhone;
    const auto b = utf16Boundaries(phone);
    if (b.size() != 12 || b[3] < 0 || b[7] < 0) return phone; // not 11 units, or a cut inside a character
    return phone.substr(0, b[3]) + "-" + phone.substr(b[3], b[7] - b[3]) + "-" + phone.substr(b[7]);
}

std::string MCOrderInfo::orderUserNameFormat() const { return "顾客 " + phoneNumberFormatStr(); }

std::string MCOrderInfo::orderIdFormat() const { return "订单号：" + orderNo.value_or(""); }

// Every line of the order and of its sub-orders counts once, priced as the
// order's totals price it (MCDishLineAmount): a line with side dishes at the
// dish with its side dishes, a side dish added later (a line of a sub-order
// naming its main line) at its own price. The count is the lines' portions.
MCOrderPriceAndCount MCOrderInfo::orderPriceAndCount() const {
    MCOrderPriceAndCount total;
    NSDecimalNumber price;
    auto addLines = [&total, &price](const std::optional<MCOrderDetailDishListArray>& lines) {
        if (!lines) return;
        for (const auto& line : *lines) {
            if (!line) continue;
            total.count = saturatingAdd(total.count, line->num);
            price = price.adding(MCDishLineAmount(*line, line->num));
        }
    };
    addLines(dishList);
    if (subOrderList)
        for (const auto& sub : *subOrderList)
            if (sub) addLines(sub->dishList);
    // Whole fen, cut toward zero; absurd server counts saturate.
    total.price = NSNumber(price).longLongValue();
    return total;
}

bool MCOrderInfo::isAllPrintd() const {
    if (print.value_or("") != MCPrintFlag::Printed) return false;
    if (!subOrderList) return true;
    for (const auto& sub : *subOrderList)
        if (!sub || sub->print.value_or("") != MCPrintFlag::Printed) return false;
    return true;
}

std::string MCOrderInfo::remarkFormatStr() const {
    if (remarkFormatStr_) return *remarkFormatStr_;
    const std::string r = remark.value_or("");
    const std::string s = servingInfo.value_or("");
    const std::string n = note.value_or("");
    const std::string l2 = n.empty() ? s : s + " " + n;
    std::string text = r;
    if (!r.empty() && !l2.empty()) text += "\r\n";
    text += l2;
    if (text.empty()) text = "无";
    remarkFormatStr_ = text;
    return text;
}

bool MCOrderInfo::isHistory() const {
    const std::string st = status.value_or("");
    return st == MCOrderStatus::Finished || st == MCOrderStatus::Cancelled;
}

std::string MCOrderInfo::formatedBlockStr() const {
    if (!block || block->empty()) return std::to_string(orderPriceAndCount().count) + "道菜";
    std::string dishes, staples, seats;
    for (const auto& b : *block) {
        if (!b) continue;
        const std::string name = b->blockName.value_or("");
        const std::string count = std::to_string(b->blockCount);
        if (name == "菜品") dishes = count + "道菜";
        else if (name == "主食") staples = count + "份主食";
        else if (name == "餐位") seats = count + "份餐位";
    }
    std::string out = dishes;
    if (!out.empty()) out += " ";
    out += staples;
    if (!out.empty()) out += " ";
    out += seats;
    return out;
}

NSInteger MCOrderInfo::formatedPayStatus() const {
    const std::string flag = payFlag.value_or("");
    if (flag == MCPayFlag::Paid) return 1;
    if (flag == MCPayFlag::Unpaid) return 0;
    const std::string op = operator_.value_or("");
    if (op == "0") return 0;
    if (op == "1") return 1;
    return 0;
}

KT_RECORD_DEFINE(MCOrderInfo)
