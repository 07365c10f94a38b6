#pragma once
// The ticket printing kit: class operations only.
//
// Lower half: printer commands, text to printer bytes (GB 18030-2000,
// MCPrintCommand.h) and the arithmetic of the 32-column thermal line: fills,
// centring, the count column, wrapping of dish names, the desk text.
//
// Upper half: which dish lines of an order go on a ticket (collected from the
// order and its sub-orders, merged, sorted) and the texts of those lines on
// the kitchen ticket and on the customer bill. The print manager assembles
// whole tickets from them (MCPrintManager+Tickets.cpp).
//
// Widths: the half-width length counts each UTF-16 unit below 127 as one
// column and every other unit as two (a character outside the basic plane is
// four). The plain length counts UTF-16 units. Lines end with CR LF.
//
// Text that comes from the server or from people (names, remarks, notes,
// addresses, phones, ids) is cleaned of C0 control characters and DEL field
// by field before any layout (printableText), so no text can reach the
// printer as a command.

#include "Classes/order/MCOrderDetailDishList.h"
#include "Classes/order/MCOrderInfo.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline const std::string kMCPrintThinRule = "--------------------------------";
inline const std::string kMCPrintThickRule = "================================";

class MCPrintUtil {
public:
    MCPrintUtil() = delete;

    // ---- commands and bytes ----
    // The 3 bytes of the command table's entry (0 to 13); empty outside it.
    static Bytes printCommand(int index);
    // GB 18030-2000 bytes of the text; none for an absent text.
    static std::optional<Bytes> dataFromString(const std::optional<std::string>& text);

    // ---- fills (runs of spaces; out-of-range input gives "") ----
    // 8 - L spaces for a plain length L of 1 to 7.
    static std::string getFill(std::string_view text);
    // 29 - n spaces for n of 1 to 28.
    static std::string fillBlank(std::int32_t n);
    // 16 - L spaces for a plain length L of 0 to 15: centres a title of
    // full-width characters.
    static std::string getTableFill(std::string_view text);

    // The desk text of the kitchen ticket: "包间 - N" (type "1"), "大厅 - N"
    // (type "2"), N alone (type "5"), "" otherwise. A number of one ASCII
    // digit gets a leading "0"; longer numbers stay as they are.
    static std::string orderDesk(const std::optional<std::string>& deskType, const std::optional<std::string>& deskNo);

    // Cuts the text into pieces of 2 x maxLineLength half-width columns: the
    // shortest prefix reaching the width, then the rest wrapped again. Steps
    // go by whole characters, so a piece may be one or three columns wider
    // where a wide character straddles the limit. An absent or empty text
    // gives one empty piece.
    static std::vector<std::string> clipsDishNameForCookingTick(const std::optional<std::string>& text,
                                                                std::size_t maxLineLength);
    // The same, every piece after the first starting with the prefix (the
    // prefixed rest is measured whole). currentLine numbers the first piece's
    // line; the following pieces count on from it.
    static std::vector<std::string> clipsDishNameForCookingTick(const std::optional<std::string>& text,
                                                                std::size_t maxLineLength,
                                                                const std::optional<std::string>& secondLineSpaceStr,
                                                                long currentLine);
    // The non-empty pieces, each closed by CR LF (unless it already ends so).
    static std::string lineString(const std::optional<std::string>& text, long maxLineLength);
    // The count right-aligned to column 29, then CR LF.
    static std::string cookingDishNumStrWithBlankPadding(NSInteger count);

    // ---- amounts and cleaning ----
    // Fen as yuan with exactly two decimals ("12.50", "0.05", "-3.00"); exact
    // decimal arithmetic, rounded half to even; absent is "0.00".
    static std::string yuanText(const std::optional<NSNumber>& fen);
    // The text without C0 control characters (U+0000-001F) and DEL.
    static std::string printableText(std::string_view text);
    static std::string printableText(const std::string& text) { return printableText(std::string_view(text)); }
    static std::string printableText(const std::optional<std::string>& text);

    // ---- dish lines of a ticket ----
    // The lines to print: the order's own lines and those of its sub-orders
    // that pass the ticket type ("all" or another text, "add") and the paid
    // flag; side lines get their main line as parent; equal plain lines are
    // merged; sorted by groupType, keeping the collected order within a kind.
    // The order's records are never changed: a line whose parent is linked
    // or into which another is merged is a copy; the other lines are the
    // order's own records, to be read only.
    static MCOrderDetailDishListArray getAllPrintInfo(const std::shared_ptr<MCOrderInfo>& order,
                                                      const std::string& type, bool isPay);

    // Kitchen ticket: the heading (paid / unpaid) and the text of each line;
    // "" for no lines.
    static std::string getMenuTicket(const MCOrderDetailDishListArray& lines, bool isPay);
    static std::string getDishTicket(const MCOrderDetailDishList& line);
    static std::string metDishForCookingPrint(const MCOrderDetailDishList& line);

    // Customer bill: the body from the column header to the totals. The
    // second form reads the store's "pay" function from the session.
    static std::string getTicketMenu(const std::shared_ptr<MCOrderInfo>& order, bool hasPayFunction);
    static std::string getTicketMenu(const std::shared_ptr<MCOrderInfo>& order);
    static std::string getMenu(const MCOrderDetailDishList& line);
};
