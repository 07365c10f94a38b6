// ticket: writes to standard output the exact bytes the print manager writes
// to a printer for one ticket of an order (test equipment, never linked into
// the program). It calls the program's own ticket builders.
//
//   ticket kitchen|bill REPLY.json [--sub all|add] [--font large|standard]
//          [--employee DEVICE_NAME] [--no-pay] [--time "YYYY-MM-DD HH:MM:SS"] [--text]
//
// REPLY.json is an order-detail reply as the store server sends it (the
// order under "orderInfo", the store's "entName", "entAddress", "entPhone").
//   --sub       the kitchen ticket's type: all (点菜单, the default) or add (加菜单)
//   --font      the kitchen font: large (the default) or standard
//   --employee  print as an employee session with this device name (may be
//               empty); without it, as the boss
//   --no-pay    the store lacks the "pay" function (the bill's payment totals)
//   --time      the time of printing (default: now)
//   --text      the ticket decoded for a person, commands as [init], [double]
// --help (or -h) alone: this usage on standard output and exit code 0.
// Bad arguments or input: a message on standard error and exit code 2.

#include "Classes/order/MCGetOrderDetailResult.h"
#include "Classes/print/MCPrintCommand.h"
#include "Classes/print/MCPrintManager.h"
#include "Classes/print/MCTicketSettings.h"
#include "Platform/Foundation/JsonValue.h"
#include "Platform/Foundation/NSDateFormatter.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kBadInput = 2;

const char* kUsage =
    "usage: ticket kitchen|bill REPLY.json [--sub all|add] [--font large|standard]\n"
    "              [--employee DEVICE_NAME] [--no-pay] [--time \"YYYY-MM-DD HH:MM:SS\"] [--text]\n";

const char* kOptions =
    "Writes the bytes the print manager sends a printer for one ticket of an order-detail reply\n"
    "(the order under \"orderInfo\", the store's \"entName\", \"entAddress\", \"entPhone\").\n"
    "  --sub       the kitchen ticket's type: all (the default) or add\n"
    "  --font      the kitchen font: large (the default) or standard\n"
    "  --employee  print as an employee session with this device name (may be empty); else as the boss\n"
    "  --no-pay    the store lacks the payment function (the bill's payment totals)\n"
    "  --time      the time of printing (default: now)\n"
    "  --text      the ticket decoded for a person, commands as [init], [double]\n";

int fail(const std::string& message) {
    std::fprintf(stderr, "ticket: %s\n", message.c_str());
    return kBadInput;
}

// Keeps each write: the command and the text bytes.
struct RecordingConnection : MCPrintConnection {
    std::vector<std::pair<Bytes, Bytes>> writes;
    void sendCommond(const Bytes& command, const Bytes& data) override { writes.emplace_back(command, data); }
};

bool isTimeShape(const std::string& t) {
    if (t.size() != 19) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        const bool sep = i == 4 || i == 7 || i == 10 || i == 13 || i == 16;
        if (sep) {
            const char want = i == 10 ? ' ' : (i == 13 || i == 16) ? ':' : '-';
            if (c != want) return false;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

std::string personText(const std::vector<std::pair<Bytes, Bytes>>& writes) {
    std::string out;
    for (const auto& [command, data] : writes) {
        const int index = MCPrintCommand::indexOf(command);
        if (index >= 0) {
            out += std::string("[") + MCPrintCommand::name(index) + "]";
        } else {
            for (auto b : command) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "[%02X]", b);
                out += hex;
            }
        }
        auto text = MCPrintEncoding::textFromGB18030(data);
        if (!text) {
            out += "[bytes that are no GB 18030]";
            continue;
        }
        for (char c : *text)
            if (c != '\r') out += c;
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        std::fputs(kOptions, stdout);
        return 0;
    }
    if (args.size() < 2) {
        std::fputs(kUsage, stderr);
        return kBadInput;
    }
    const std::string kind = args[0];
    if (kind != "kitchen" && kind != "bill") return fail("the ticket is kitchen or bill, not \"" + kind + "\"\n" + kUsage);
    const std::string path = args[1];

    std::string sub = "all";
    MCTicketSettings settings;
    std::optional<std::string> time;
    bool asText = false;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char*) -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (a == "--sub") {
            auto v = value("--sub");
            if (!v || (*v != "all" && *v != "add")) return fail("--sub takes all or add");
            sub = *v;
        } else if (a == "--font") {
            auto v = value("--font");
            if (!v || (*v != "large" && *v != "standard")) return fail("--font takes large or standard");
            settings.printFont = *v == "large" ? 1 : 0;
        } else if (a == "--employee") {
            auto v = value("--employee");
            if (!v) return fail("--employee takes the device name (may be empty)");
            settings.terminalName = MCTicketSettings::terminalNameFor(2, *v);
        } else if (a == "--no-pay") {
            settings.hasPayFunction = false;
        } else if (a == "--time") {
            auto v = value("--time");
            if (!v) return fail("--time takes \"YYYY-MM-DD HH:MM:SS\"");
            time = *v;
        } else if (a == "--text") {
            asText = true;
        } else {
            return fail("unknown argument \"" + a + "\"\n" + kUsage);
        }
    }

    if (time) {
        NSDateFormatter formatter("yyyy-MM-dd HH:mm:ss");
        const auto date = isTimeShape(*time) ? formatter.dateFromString(*time) : std::nullopt;
        if (!date || formatter.stringFromDate(*date) != *time)
            return fail("--time \"" + *time + "\" is no time \"YYYY-MM-DD HH:MM:SS\"");
        settings.printTime = *date;
    } else {
        settings.printTime = NSDate::now();
    }

    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot read " + path);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return fail("cannot read " + path);
    const auto parsed = parseJson(buffer.str());
    if (!parsed.ok()) return fail(path + " is no JSON: " + parsed.error);
    if (!parsed.value->is_object()) return fail(path + " is no order-detail reply: not a JSON object");
    const auto orderInfo = parsed.value->find("orderInfo");
    if (orderInfo == parsed.value->end() || !orderInfo->is_object())
        return fail(path + " is no order-detail reply: \"orderInfo\" is missing or no object");
    const auto detail = MCGetOrderDetailResult::kt_instanceWithDictionary(*parsed.value);
    if (!detail || !detail->orderInfo) return fail(path + " is no order-detail reply");

    RecordingConnection conn;
    if (kind == "kitchen") MCPrintManager::printCookingTicketForOrder(detail->orderInfo, conn, sub, settings);
    else MCPrintManager::printORderTicker(*detail, conn, settings);

    if (asText) {
        const std::string text = personText(conn.writes);
        std::fwrite(text.data(), 1, text.size(), stdout);
    } else {
        for (const auto& [command, data] : conn.writes) {
            std::fwrite(command.data(), 1, command.size(), stdout);
            std::fwrite(data.data(), 1, data.size(), stdout);
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
