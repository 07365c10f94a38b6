// An order detail reply from bytes to the bytes a printer is sent: mapped
// whole as the order screens map it, then written as the customer bill and as
// the kitchen tickets of every kind ("all", "add"), paid and unpaid, in the
// large and the standard font, through a connection that keeps the bytes.

#include "fuzz/FuzzSupport.h"

#include "Classes/order/MCGetOrderDetailResult.h"
#include "Classes/print/MCPrintConnection.h"
#include "Classes/print/MCPrintManager.h"
#include "Classes/print/MCPrintUtil.h"
#include "Classes/print/MCTicketSettings.h"
#include "Platform/Foundation/JsonValue.h"

#include <string>

namespace {

class KeptBytes : public MCPrintConnection {
public:
    void sendCommond(const Bytes& command, const Bytes& data) override {
        written += command.size() + data.size();
    }
    std::size_t written = 0;
};

// A count held at the end of a 64-bit integer is no count: it prints "--".
// (Texts of the reply may hold those digits themselves: then nothing is told.)
std::string_view g_input;
void clamped(const std::string& ticket) {
    for (const char* end : {"9223372036854775807", "9223372036854775808"})
        if (ticket.find(end) != std::string::npos && g_input.find(end) == std::string_view::npos)
            fuzz::fail("a ticket with a count held at an integer's end");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    g_input = fuzz::text(data, size);
    const JsonParseResult reply = parseJson(g_input);
    if (!reply.ok()) return 0;
    const Json& value = *reply.value;
    auto detail = MCGetOrderDetailResult::kt_instanceWithDictionary(value.is_object() && value.contains("data")
                                                                        ? value["data"]
                                                                        : value);
    if (!detail) return 0;
    for (const std::int64_t font : {0, 1}) {
        MCTicketSettings settings;
        settings.printFont = font;
        settings.hasPayFunction = font == 1;
        KeptBytes bill;
        MCPrintManager::printORderTicker(*detail, bill, settings);
        if (!detail->orderInfo) continue;
        for (const char* type : {"all", "add"}) {
            KeptBytes kitchen;
            MCPrintManager::printCookingTicketForOrder(detail->orderInfo, kitchen, type, settings);
            for (const bool paid : {false, true}) {
                const auto lines = MCPrintUtil::getAllPrintInfo(detail->orderInfo, type, paid);
                clamped(MCPrintUtil::getMenuTicket(lines, paid));
                for (const auto& line : lines)
                    if (!line) fuzz::fail("a ticket line that is no record");
            }
        }
        clamped(MCPrintUtil::getTicketMenu(detail->orderInfo, font == 1));
    }
    return 0;
}
