// The print manager's two ticket writers: the kitchen ticket and the
// customer bill, assembled from MCPrintUtil's texts and written to a printer
// connection command by command.

#include "Classes/core/MCAccount.h"
#include "Classes/kits/MCDateUtil.h"
#include "Classes/order/MCGetOrderDetailResult.h"
#include "Classes/print/MCPrintCommand.h"
#include "Classes/print/MCPrintManager.h"
#include "Classes/print/MCPrintUtil.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSUserDefaults.h"

#include <cmath>

namespace {

const std::string kCRLF = "\r\n";

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Command and text travel in one call, so each piece of a ticket names the print mode it needs.
void write(MCPrintConnection& conn, int command, const std::string& text) {
    conn.sendCommond(MCPrintUtil::printCommand(command), MCPrintEncoding::gb18030(text));
}

// "yyyy-MM-dd HH:mm" in the device's time zone and locale, through the
// shared formatter; the last text is kept for its second (copies of a ticket
// and the two tickets of an order print the same time).
std::string printTimeText(const NSDate& time) {
    const auto util = MCDateUtil::sharedInstance();
    struct Last {
        std::weak_ptr<MCDateUtil> util;
        double second = -1;
        std::string text;
    };
    thread_local Last last;
    const double second = std::floor(time.timeIntervalSince1970());
    // Formats again when the second has changed or the shared date object is another one. On a
    // thread's first call the weak pointer is empty, so the text is always worked out then.
    if (last.util.lock() != util || last.second != second) {
        last.text = util->longDate(util->dateTimeFormatter().stringFromDate(time));
        last.util = util;
        last.second = second;
    }
    return last.text;
}

// The order's desk and phone texts, worked out from its cleaned fields.
std::string cleanDeskFormat(const MCOrderInfo& order) {
    MCOrderInfo clean;
    clean.deskType = MCPrintUtil::printableText(order.deskType);
    clean.deskNo = MCPrintUtil::printableText(order.deskNo);
    return clean.deskFormatStr();
}

std::string cleanPhoneFormat(const MCOrderInfo& order) {
    MCOrderInfo clean;
    // A missing phone number stays unset in the copy instead of becoming a cleaned text.
    if (order.userPhone) clean.userPhone = MCPrintUtil::printableText(order.userPhone);
    return clean.phoneNumberFormatStr();
}

std::string orderNumberLines(const MCOrderInfo& order) {
    std::string out = "订单号：" + MCPrintUtil::printableText(order.orderId) + kCRLF;
    // Only a source of exactly "100" adds the second line; an unset source counts as empty and
    // adds nothing.
    if (order.orderSource.value_or("") == "100") out += "来自糯米\r\n";
    return out;
}

} // namespace

// The device name matters for employees only. One that is unset or has nothing printable left
// falls back to the general name, so the ticket's terminal line is never blank.
std::string MCTicketSettings::terminalNameFor(std::int64_t loginType, const std::optional<std::string>& deviceName) {
    if (loginType != MCLoginTypeEmployee) return "老板终端";
    const std::string name = MCPrintUtil::printableText(deviceName);
    return name.empty() ? "全功能终端" : name;
}

std::int64_t MCPrintManager::printFont() const {
    auto defaults = NSUserDefaults::standardUserDefaults();
    // A key never stored means font 1, the double-height choice; the integer alone could not tell
    // a missing value from a stored 0.
    if (defaults->objectForKey(kMCPrinterFontKey).is_null()) return 1;
    return defaults->integerForKey(kMCPrinterFontKey);
}

MCTicketSettings MCPrintManager::currentTicketSettings() const {
    const auto account = MCAccount::currentAccountForReading();
    MCTicketSettings settings;
    settings.printFont = printFont();
    settings.terminalName = MCTicketSettings::terminalNameFor(account->loginType, account->deviceName);
    settings.hasPayFunction = account->hasFuncType(kMCFunctionPay);
    // The print time is the moment of this call. Tickets written with the same settings object
    // therefore show the same time.
    settings.printTime = NSDate::now();
    return settings;
}

void MCPrintManager::printCookingTicketForOrder(const std::shared_ptr<MCOrderInfo>& order,
                                                const std::shared_ptr<MCPrintConnection>& conn,
                                                const std::string& type) {
    // Both pointers are checked before *conn is formed, since the overload called below takes a
    // reference and cannot check it.
    if (!order || !conn) return;
    printCookingTicketForOrder(order, *conn, type, currentTicketSettings());
}

void MCPrintManager::printORderTicker(const std::shared_ptr<MCGetOrderDetailResult>& detail,
                                      const std::shared_ptr<MCPrintConnection>& conn) {
    if (!detail || !conn) return;
    printORderTicker(*detail, *conn, currentTicketSettings());
}

// All texts are put together before the first write, then sent piece by piece in print order.
// Initialise serves as the way back to plain text after a double-height piece, so a piece moved
// elsewhere still prints right as long as it keeps its own command.
void MCPrintManager::printCookingTicketForOrder(const std::shared_ptr<MCOrderInfo>& order, MCPrintConnection& conn,
                                                const std::string& type, const MCTicketSettings& settings) {
    if (!order) return;
    const MCOrderInfo& o = *order;
    const std::string thinLine = kMCPrintThinRule + kCRLF;

    // Any type other than "all" gets the added-dishes title, while the type itself is passed on
    // unchanged to getAllPrintInfo.
    const std::string title = type == "all" ? "点菜单\r\n\r\n" : "加菜单\r\n\r\n";
    const std::string desk = MCPrintUtil::orderDesk(o.deskType, o.deskNo);
    const std::string deskLine = MCPrintUtil::getTableFill(desk) + desk + "\r\n\r\n";

    const std::string paid = MCPrintUtil::getMenuTicket(MCPrintUtil::getAllPrintInfo(order, type, true), true);
    const std::string unpaid = MCPrintUtil::getMenuTicket(MCPrintUtil::getAllPrintInfo(order, type, false), false);
    // The blank line is put in only between two non-empty parts; if just one has dishes, the body
    // is that part alone.
    const std::string body = paid + (!paid.empty() && !unpaid.empty() ? kCRLF : "") + unpaid;

    const std::string orderBlock =
        orderNumberLines(o) + "入座时间：" + MCPrintUtil::printableText(o.arrivedTime) + kCRLF;

    const std::string serving = MCPrintUtil::printableText(o.servingInfo);
    const std::string note = MCPrintUtil::printableText(o.note);
    // The space goes in only when both are there; with one empty, the sum is simply the other. The
    // remark below is joined in the same way, with a line break: remark "A", serving "B" and note
    // "C" give "A", then "B C" on the next line.
    const std::string pair = !serving.empty() && !note.empty() ? serving + " " + note : serving + note;
    const std::string remark = MCPrintUtil::printableText(o.remark);
    const std::string remarkText = !remark.empty() && !pair.empty() ? remark + kCRLF + pair : remark + pair;

    const std::string footer = "印单时间：" + printTimeText(settings.printTime) + "\r\n印单：" +
                               MCPrintUtil::printableText(std::string_view(settings.terminalName)) + kCRLF + kMCPrintThickRule +
                               "\r\n\r\n\r\n.\r\n\r\n";
    // Only the value 1 prints the column heading, the dishes and the remark in double height; any
    // other value prints them plain. The desk line is double height either way.
    const int font = settings.printFont == 1 ? MCPrintCommand::DoubleHeight : MCPrintCommand::Initialise;

    write(conn, MCPrintCommand::Initialise, title);
    write(conn, MCPrintCommand::DoubleHeight, deskLine);
    write(conn, MCPrintCommand::Initialise, orderBlock);
    write(conn, MCPrintCommand::Initialise, thinLine);
    write(conn, font, "项目                     数量\r\n");
    write(conn, MCPrintCommand::Initialise, thinLine);
    write(conn, font, body);
    // A body that already ends in the thin rule gets no second one.
    if (!endsWith(body, thinLine)) write(conn, MCPrintCommand::Initialise, thinLine);
    // The closing rule belongs to the remark, so without one both are left out and two rules do
    // not meet.
    if (!remarkText.empty()) {
        write(conn, font, "备注：" + remarkText + kCRLF);
        write(conn, MCPrintCommand::Initialise, thinLine);
    }
    write(conn, MCPrintCommand::Initialise, footer);
}

// Unlike the kitchen ticket, the bill is gathered into one text and sent with a single write,
// since no part of it changes the print mode. Without an order nothing is written at all.
void MCPrintManager::printORderTicker(const MCGetOrderDetailResult& detail, MCPrintConnection& conn,
                                      const MCTicketSettings& settings) {
    if (!detail.orderInfo) return;
    const MCOrderInfo& o = *detail.orderInfo;
    const std::string welcome = "欢迎光临" + MCPrintUtil::printableText(detail.entName);
    std::string text;
    // The fill is worked out from the text it stands before, so both uses must get the same
    // string; changing one alone would shift the line.
    text += MCPrintUtil::getTableFill(welcome) + welcome + kCRLF;
    text += MCPrintUtil::getTableFill("消费单") + "消费单\r\n";
    text += orderNumberLines(o);
    text += kMCPrintThinRule;
    text += MCPrintUtil::getTicketMenu(detail.orderInfo, settings.hasPayFunction);
    text += "手机号码：" + cleanPhoneFormat(o) + kCRLF;
    text += "入座时间：" + MCDateUtil::sharedInstance()->longDate(MCPrintUtil::printableText(o.receiveOrderTime)) + kCRLF;
    text += "印单时间：" + printTimeText(settings.printTime) + kCRLF;
    text += "桌号：" + cleanDeskFormat(o) + kCRLF;
    text += kMCPrintThinRule;
    text += "本店地址：" + MCPrintUtil::printableText(detail.entAddress) + kCRLF;
    text += "电话号码：" + MCPrintUtil::printableText(detail.entPhone) + kCRLF;
    text += kMCPrintThickRule;
    text += MCPrintUtil::getTableFill("谢谢惠顾") + "谢谢惠顾\r\n\r\n\r\n.\r\n\r\n";
    write(conn, MCPrintCommand::Initialise, text);
}
