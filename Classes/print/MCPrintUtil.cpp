#include "Classes/print/MCPrintUtil.h"

#include "Classes/kits/MCCommon.h"
#include "Classes/kits/MCFigure.h"

#include "Classes/core/MCAccount.h"
#include "Classes/print/MCPrintCommand.h"
#include "Platform/Foundation/NSDecimalNumber.h"
#include "Platform/Foundation/UTF16.h"

#include <algorithm>
#include <limits>

namespace {

const std::string kPrintUtilCRLF = "\r\n";

bool endsWithCRLF(const std::string& s) { return s.size() >= 2 && s.compare(s.size() - 2, 2, kPrintUtilCRLF) == 0; }

// The next character of a UTF-8 text: its byte length and half-width columns
// (1 below U+007F, 4 beyond the basic plane, 2 otherwise). A byte that starts
// no valid character counts as one U+FFFD.
struct Step {
    std::size_t bytes;
    std::size_t columns;
};

Step nextCharacter(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return {1, c < 127 ? 1u : 2u};
    std::size_t n = 0;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) n = 3;
    else if (c >= 0xF0 && c <= 0xF4) n = 4;
    if (n == 0 || i + n > s.size()) return {1, 2};
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return {1, 2};
    const auto c1 = static_cast<unsigned char>(s[i + 1]);
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F))
        return {1, 2};   // overlong forms, surrogates, beyond U+10FFFF
    return {n, n == 4 ? 4u : 2u};
}

// Whether the half-width length of the text is at most the limit; stops
// counting once past it.
bool fitsWithin(std::string_view s, std::size_t limit) {
    if (s.size() <= limit / 2) return true;   // no byte stands for more than two columns
    std::size_t w = 0;
    for (std::size_t i = 0; i < s.size();) {
        const Step st = nextCharacter(s, i);
        i += st.bytes;
        w += st.columns;
        if (w > limit) return false;
    }
    return true;
}

std::size_t plainLength(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return UTF16::length(s);
    return s.size();   // ASCII: one unit a byte
}

std::string spaces(std::size_t n) { return std::string(n, ' '); }


// The decimal value as text with exactly two decimals; the value must have
// at most two.
std::string twoDecimals(const NSDecimalNumber& value) {
    std::string text = value.stringValue();
    const auto point = text.find('.');
    if (point == std::string::npos) return text + ".00";
    const std::size_t decimals = text.size() - point - 1;
    if (decimals < 2) text.append(2 - decimals, '0');
    return text;
}

std::string yuanOf(const NSDecimalNumber& fen) {
    // Whole fen (the usual case) are written directly.
    if (const auto whole = fen.int64Value(); whole && *whole > std::numeric_limits<std::int64_t>::min()) {
        const std::int64_t v = *whole;
        const std::uint64_t a = static_cast<std::uint64_t>(v < 0 ? -v : v);
        std::string text = v < 0 ? "-" : "";
        text += std::to_string(a / 100);
        text += '.';
        text += static_cast<char>('0' + a % 100 / 10);
        text += static_cast<char>('0' + a % 10);
        return text;
    }
    return twoDecimals(fen.multiplyingByPowerOf10(-2).rounding(2, NSRoundingMode::Bankers));
}

NSDecimalNumber fenOf(const std::optional<NSNumber>& fen) { return fen ? fen->decimalValue() : NSDecimalNumber(); }

// A count past what a figure holds (held at NSInteger's ends) prints "--".
std::string countText(NSInteger n) { return figureText(n); }

void removeControls(std::string& text) {
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }),
               text.end());
}

// Printable formatted name (name with its attributes) and plain name.
std::string printName(const MCOrderDetailDishList& line) {
    std::string name = line.formatDishNameWithAttrComboForPrint();
    removeControls(name);
    return name;
}
std::string plainName(const MCOrderDetailDishList& line) { return MCPrintUtil::printableText(line.dishName); }

bool hasEntries(const std::optional<MCOrderDetailDishListArray>& list) {
    return list && std::any_of(list->begin(), list->end(), [](const auto& l) { return l != nullptr; });
}

// A piece padded to the count column: 29 - 2 x its plain length spaces (none
// from 15 units on), then CR LF; a piece that already ends in CR LF as it is.
void appendPaddedPiece(std::string& out, const std::string& piece) {
    if (piece.empty()) return;
    out += piece;
    if (endsWithCRLF(piece)) return;
    const std::size_t length = plainLength(piece);
    if (length >= 1 && length <= 14) out.append(29 - 2 * length, ' ');
    out += kPrintUtilCRLF;
}

// Each non-empty piece of the text wrapped at `max`, padded to the count column.
void appendPaddedPieces(std::string& out, const std::string& text, std::size_t max) {
    if (fitsWithin(text, 2 * max)) return appendPaddedPiece(out, text);
    for (const auto& piece : MCPrintUtil::clipsDishNameForCookingTick(text, max)) appendPaddedPiece(out, piece);
}

// Each piece of the text wrapped at `max` followed by CR LF.
void appendPieces(std::string& out, const std::string& text, std::size_t max, bool skipEmpty) {
    if (fitsWithin(text, 2 * max)) {
        if (skipEmpty && text.empty()) return;
        out += text;
        out += kPrintUtilCRLF;
        return;
    }
    for (const auto& piece : MCPrintUtil::clipsDishNameForCookingTick(text, max)) {
        if (skipEmpty && piece.empty()) continue;
        out += piece;
        out += kPrintUtilCRLF;
    }
}

// The name lines of the bill: non-empty pieces, each closed by CR LF unless it
// already ends so.
void appendNameLines(std::string& out, const std::string& text, std::size_t max) {
    if (fitsWithin(text, 2 * max)) {
        if (text.empty()) return;
        out += text;
        if (!endsWithCRLF(text)) out += kPrintUtilCRLF;
        return;
    }
    for (const auto& piece : MCPrintUtil::clipsDishNameForCookingTick(text, max)) {
        if (piece.empty()) continue;
        out += piece;
        if (!endsWithCRLF(piece)) out += kPrintUtilCRLF;
    }
}

// A value right-aligned in an 8-column field.
void appendField(std::string& out, const std::string& value) {
    const std::size_t length = plainLength(value);
    if (length >= 1 && length <= 7) out.append(8 - length, ' ');
    out += value;
}

// The bill's number row: count, unit price and total under 数量, 单价, 总价.
// The number row of `count` portions of the line at its unit price.
void appendNumberRow(std::string& out, const MCOrderDetailDishList& line, NSInteger count) {
    out.append(8, ' ');
    appendField(out, countText(count));
    std::int64_t fen = 0, total = 0;
    const bool whole = !line.dishPriceByFen || line.dishPriceByFen->kind() == NSNumber::Kind::Integer;
    if (line.dishPriceByFen) fen = line.dishPriceByFen->longLongValue();
    if (!checkedFigure(count)) {
        appendField(out, yuanOf(fenOf(line.dishPriceByFen)));
        appendField(out, kMCNoFigure);
    } else if (whole && !__builtin_mul_overflow(fen, static_cast<std::int64_t>(count), &total)) {
        appendField(out, yuanOf(NSDecimalNumber(fen)));   // whole fen: no decimal arithmetic needed
        appendField(out, yuanOf(NSDecimalNumber(total)));
    } else {
        const NSDecimalNumber price = fenOf(line.dishPriceByFen);
        appendField(out, yuanOf(price));
        appendField(out, yuanOf(price.multiplying(NSDecimalNumber(static_cast<std::int64_t>(count)))));
    }
    out += kPrintUtilCRLF;
}

// How many of a side dish the line holds: a side dish's count is per portion
// of its main line, so the kitchen makes, and the diner pays for, the main
// line's count times the side dish's.
NSInteger sideDishPortions(const MCOrderDetailDishList& line, const MCOrderDetailDishList& side) {
    NSInteger n;
    if (__builtin_mul_overflow(line.num, side.num, &n))
        return (line.num < 0) == (side.num < 0) ? std::numeric_limits<NSInteger>::max()
                                                 : std::numeric_limits<NSInteger>::min();
    return n;
}

// Plain: no side dishes, no set-meal members, not a side line.
bool isPlainLine(const MCOrderDetailDishList& line) {
    return !line.orderDishListId && !hasEntries(line.subDishList) && !hasEntries(line.setMealDishList);
}

// Whether `line` may be added into the held line: the dish-line equality, and
// both plain lines of the same price and kind, so that no line with side
// dishes disappears into an earlier one and no total is priced wrongly.
bool mergeable(const MCOrderDetailDishList& held, const MCOrderDetailDishList& line) {
    if (held.groupType != line.groupType || held.dishType != line.dishType) return false;
    if (!held.dishName || !line.dishName || *held.dishName != *line.dishName) return false;
    if (!isPlainLine(held) || !isPlainLine(line)) return false;
    if (!held.isEqual(&line)) return false;
    if (held.dishPriceByFen.has_value() != line.dishPriceByFen.has_value()) return false;
    return !held.dishPriceByFen || held.dishPriceByFen->decimalValue() == line.dishPriceByFen->decimalValue();
}

std::shared_ptr<MCOrderDetailDishList> findLine(const std::optional<MCOrderDetailDishListArray>& lines,
                                                const std::string& dishListId) {
    if (!lines) return nullptr;
    for (const auto& l : *lines)
        if (l && l->dishListId && *l->dishListId == dishListId) return l;
    return nullptr;
}

} // namespace

// ---- commands and bytes ----------------------------------------------------------------

Bytes MCPrintUtil::printCommand(int index) { return MCPrintCommand::bytes(index); }

std::optional<Bytes> MCPrintUtil::dataFromString(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return MCPrintEncoding::gb18030(*text);
}

// ---- fills -------------------------------------------------------------------------------

std::string MCPrintUtil::getFill(std::string_view text) {
    const std::size_t length = plainLength(text);
    return length >= 1 && length <= 7 ? spaces(8 - length) : std::string();
}

std::string MCPrintUtil::fillBlank(std::int32_t n) { return n >= 1 && n <= 28 ? spaces(29 - n) : std::string(); }

std::string MCPrintUtil::getTableFill(std::string_view text) {
    const std::size_t length = plainLength(text);
    return length <= 15 ? spaces(16 - length) : std::string();
}

std::string MCPrintUtil::orderDesk(const std::optional<std::string>& deskType,
                                   const std::optional<std::string>& deskNo) {
    const std::string type = printableText(deskType);
    std::string number = printableText(deskNo);
    // Only a one-digit number gets its leading zero ("8" -> "08"); "08" and
    // "001" are printed as the store numbered them.
    if (number.size() == 1 && number[0] >= '0' && number[0] <= '9') number = "0" + number;
    if (type == "1") return "包间 - " + number;
    if (type == "2") return "大厅 - " + number;
    if (type == "5") return number;
    return "";
}

std::vector<std::string> MCPrintUtil::clipsDishNameForCookingTick(const std::optional<std::string>& text,
                                                                  std::size_t maxLineLength) {
    return clipsDishNameForCookingTick(text, maxLineLength, std::nullopt, 0);
}

std::vector<std::string> MCPrintUtil::clipsDishNameForCookingTick(const std::optional<std::string>& text,
                                                                  std::size_t maxLineLength,
                                                                  const std::optional<std::string>& secondLineSpaceStr,
                                                                  long currentLine) {
    (void)currentLine;   // the line count only numbers the pieces; it changes none of them
    const std::size_t limit = maxLineLength > std::numeric_limits<std::size_t>::max() / 4
                                  ? std::numeric_limits<std::size_t>::max() / 2
                                  : 2 * maxLineLength;
    const std::string prefix = secondLineSpaceStr.value_or("");
    std::vector<std::string> pieces;
    std::string rest = text.value_or("");
    std::size_t prefixBytes = 0;   // the continuation prefix at the start of `rest`
    for (;;) {
        if (fitsWithin(rest, limit)) {
            pieces.push_back(std::move(rest));
            break;
        }
        // The shortest prefix, in whole characters, that reaches the width;
        // it always takes at least one character of the text itself, so the
        // wrapping ends whatever the width and the continuation prefix.
        std::size_t cut = 0, width = 0;
        while (cut < rest.size()) {
            const Step st = nextCharacter(rest, cut);
            cut += st.bytes;
            width += st.columns;
            if (width >= limit && cut > prefixBytes) break;
        }
        pieces.push_back(rest.substr(0, cut));
        if (cut >= rest.size()) break;   // nothing left: no empty or prefix-only piece
        rest = prefix + rest.substr(cut);
        prefixBytes = prefix.size();
    }
    return pieces;
}

std::string MCPrintUtil::lineString(const std::optional<std::string>& text, long maxLineLength) {
    std::string out;
    appendNameLines(out, text.value_or(""), maxLineLength < 0 ? 0 : static_cast<std::size_t>(maxLineLength));
    return out;
}

std::string MCPrintUtil::cookingDishNumStrWithBlankPadding(NSInteger count) {
    const std::string digits = countText(count);
    return fillBlank(static_cast<std::int32_t>(digits.size())) + digits + kPrintUtilCRLF;
}

// ---- amounts and cleaning ----------------------------------------------------------------

std::string MCPrintUtil::yuanText(const std::optional<NSNumber>& fen) { return yuanOf(fenOf(fen)); }

std::string MCPrintUtil::printableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) continue;
        out += c;
    }
    return out;
}

std::string MCPrintUtil::printableText(const std::optional<std::string>& text) {
    return text ? printableText(std::string_view(*text)) : std::string();
}

// ---- dish lines of a ticket ----------------------------------------------------------------

MCOrderDetailDishListArray MCPrintUtil::getAllPrintInfo(const std::shared_ptr<MCOrderInfo>& order,
                                                        const std::string& type, bool isPay) {
    MCOrderDetailDishListArray result;
    if (!order) return result;
    const bool all = type == "all";
    const bool mainPrinted = order->print.value_or("") == MCPrintFlag::Printed;

    std::vector<const MCOrderInfo*> parts{order.get()};
    if (order->subOrderList)
        for (const auto& sub : *order->subOrderList)
            if (sub) parts.push_back(sub.get());

    // The order's records are never changed: a line is copied before its
    // parent is linked or another line's count is added to it.
    auto ownCopy = [](const std::shared_ptr<MCOrderDetailDishList>& line) {
        auto copy = std::make_shared<MCOrderDetailDishList>(*line);
        copy->parentDishList.reset();
        return copy;
    };
    struct Collected {
        std::shared_ptr<MCOrderDetailDishList> line;
        bool copied = false;
    };
    std::vector<Collected> collected;
    for (const MCOrderInfo* part : parts) {
        const NSInteger status = part->formatedPayStatus();
        const bool take = isPay ? status == 1 && (all || !mainPrinted)
                                : status == 0 && (all || part->print.value_or("") != MCPrintFlag::Printed);
        if (!take || !part->dishList) continue;
        for (const auto& line : *part->dishList)
            if (line) collected.push_back({line, false});
    }

    for (auto& c : collected) {
        if (!c.line->orderDishListId || c.line->orderDishListId->empty()) continue;
        std::shared_ptr<MCOrderDetailDishList> parent;
        for (const MCOrderInfo* part : parts) {
            parent = findLine(part->dishList, *c.line->orderDishListId);
            if (parent) break;
        }
        c.line = ownCopy(c.line);
        c.copied = true;
        c.line->parentDishList = parent;
    }

    std::vector<Collected> kept;
    for (auto& c : collected) {
        auto held = std::find_if(kept.begin(), kept.end(), [&](const auto& h) { return mergeable(*h.line, *c.line); });
        if (held == kept.end()) {
            kept.push_back(std::move(c));
            continue;
        }
        if (!held->copied) {
            held->line = ownCopy(held->line);
            held->copied = true;
        }
        // Merged counts past what a figure holds stay at the end, which
        // prints as "--", never as a wrapped or clamped count.
        held->line->num = checkedAdd(held->line->num, c.line->num).value_or(std::numeric_limits<NSInteger>::max());
    }
    for (auto& k : kept) result.push_back(std::move(k.line));

    std::stable_sort(result.begin(), result.end(), [](const auto& a, const auto& b) { return a->groupType < b->groupType; });
    return result;
}

std::string MCPrintUtil::getMenuTicket(const MCOrderDetailDishListArray& lines, bool isPay) {
    std::string out;
    bool any = false;
    for (const auto& line : lines) {
        if (!line) continue;
        if (!any) {
            out += isPay ? "以下菜品已支付\r\n" : "以下菜品未支付\r\n";
            out += kMCPrintThinRule + kPrintUtilCRLF;
            any = true;
        }
        out += getDishTicket(*line);
    }
    return out;
}

std::string MCPrintUtil::getDishTicket(const MCOrderDetailDishList& line) {
    if (line.dishType == 1) return metDishForCookingPrint(line);
    std::string out;
    std::string name = printName(line);
    std::string second;
    const auto parent = line.parentDishList.lock();
    if (parent) {
        name = "配菜:" + name;
        second = printName(*parent);
    }
    appendPaddedPieces(out, name, 14);
    if (parent) appendPaddedPieces(out, second, 14);
    const std::string count = cookingDishNumStrWithBlankPadding(line.num);
    out += count;
    const bool sideLine = line.orderDishListId && !line.orderDishListId->empty();
    if (hasEntries(line.subDishList) && !sideLine) {
        out += "配菜:\r\n";
        for (const auto& side : *line.subDishList) {
            if (!side) continue;
            appendPaddedPieces(out, "  " + plainName(*side), 14);
            out += cookingDishNumStrWithBlankPadding(sideDishPortions(line, *side));
        }
        out += kMCPrintThinRule + kPrintUtilCRLF;
    }
    return out;
}

std::string MCPrintUtil::metDishForCookingPrint(const MCOrderDetailDishList& line) {
    std::string out;
    appendPieces(out, printName(line), 13, true);
    out += cookingDishNumStrWithBlankPadding(line.num);
    if (hasEntries(line.setMealDishList)) {
        out += "包含菜品：\r\n";
        for (const auto& member : *line.setMealDishList) {
            if (!member) continue;
            appendPieces(out, "　" + printName(*member), 13, false);
            out += cookingDishNumStrWithBlankPadding(member->num);
            if (!hasEntries(member->subDishList)) continue;
            out += "　配菜:\r\n";
            for (const auto& side : *member->subDishList) {
                if (!side) continue;
                appendPieces(out, "　　" + printName(*side), 13, false);
                out += cookingDishNumStrWithBlankPadding(side->num);
            }
        }
    }
    out += kMCPrintThinRule + kPrintUtilCRLF;
    return out;
}

std::string MCPrintUtil::getTicketMenu(const std::shared_ptr<MCOrderInfo>& order) {
    return getTicketMenu(order, MCAccount::currentAccountForReading()->hasFuncType(kMCFunctionPay));
}

std::string MCPrintUtil::getTicketMenu(const std::shared_ptr<MCOrderInfo>& order, bool hasPayFunction) {
    std::string out = "项目        数量    单价    总价\r\n" + kMCPrintThinRule;
    const auto section = [&](bool paid) {
        const auto lines = getAllPrintInfo(order, "all", paid);
        if (lines.empty()) return;
        out += paid ? "\r\n以下菜品已支付\r\n" : "\r\n以下菜品未支付\r\n";
        out += kMCPrintThinRule;
        for (const auto& line : lines) out += getMenu(*line);
        out += kMCPrintThinRule;
    };
    section(true);
    section(false);
    const MCOrderInfo empty;
    const MCOrderInfo& o = order ? *order : empty;
    out += "合计金额：￥" + yuanText(o.summaryPriceByFen) + kPrintUtilCRLF;
    if (hasPayFunction) {
        const NSDecimalNumber oneFen(1);
        if (o.payDiscount && o.payDiscount->decimalValue() >= oneFen)
            out += "优惠金额：￥-" + yuanText(o.payDiscount) + kPrintUtilCRLF;
        out += "在线支付：￥" + yuanText(o.payAmount) + kPrintUtilCRLF;
        if (o.refundAmount && o.refundAmount->decimalValue() >= oneFen)
            out += "退款金额：￥-" + yuanText(o.refundAmount) + kPrintUtilCRLF;
    }
    out += kMCPrintThinRule;
    return out;
}

std::string MCPrintUtil::getMenu(const MCOrderDetailDishList& line) {
    std::string out;
    std::string name = printName(line);
    std::string second;
    if (const auto parent = line.parentDishList.lock()) {
        name = "配菜:" + name;
        second = printName(*parent);
    }
    if (!name.empty()) {
        appendNameLines(out, name, 15);
        if (!second.empty()) appendNameLines(out, second, 15);
    }
    if (line.dishType == 1 && line.setMealDishList) {
        for (const auto& member : *line.setMealDishList) {
            if (!member) continue;
            appendPieces(out, "　" + printName(*member) + " " + countText(member->num) + "份", 15, false);
            if (!hasEntries(member->subDishList)) continue;
            std::vector<std::shared_ptr<MCOrderDetailDishList>> sides;
            for (const auto& s : *member->subDishList)
                if (s) sides.push_back(s);
            std::string text = "　　配菜：";
            for (std::size_t i = 0; i < sides.size(); ++i) {
                text += plainName(*sides[i]);
                if (sides[i]->num >= 2) text += countText(sides[i]->num) + "份";
                if (i + 1 < sides.size()) text += " ";
            }
            for (const auto& piece : clipsDishNameForCookingTick(text, 15, std::string("　　　　　"), 0))
                out += piece + kPrintUtilCRLF;
        }
    }
    appendNumberRow(out, line, line.num);
    if (hasEntries(line.subDishList)) {
        out += "配菜:\r\n";
        for (const auto& side : *line.subDishList) {
            if (!side) continue;
            appendNameLines(out, "  " + printName(*side), 15);
            appendNumberRow(out, *side, sideDishPortions(line, *side));
        }
    }
    return out;
}
