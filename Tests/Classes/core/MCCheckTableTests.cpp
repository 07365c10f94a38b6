// docs/decisions.md's table "What each check compares" says, row by row, what
// a lost answer's check reads and compares, and names the request path of the
// row. These tests hold that table to the list of paths the program sends
// (MCServerPaths): every path a row names is a change the list declares with
// a check (an update or a creation), and every such change is named by a row
// or stands below among the changes that have no check.

#include "Classes/core/MCServerPaths.h"
#include "Platform/Foundation/BuildPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Changes whose outcome cannot be read from the server: a lost answer says
// 无法确认 and the next send asks before it goes again. They have no row.
const std::map<std::string, std::string> kChangesWithoutCheck = {
    // The cloud terminal's print: no read tells whether a ticket came out
    // (kCloudPrintCannotTell, then kCloudPrintResend).
    {"order/orderPrint.action", "a cloud terminal print is not read back"},
    // 意见反馈: the server offers no read of the feedback it holds.
    {"web/catering/addFeedBack.action", "feedback is not read back"},
    // 短信提醒: the reminder goes to the diners as SMS; nothing reads it back.
    {"web/catering/remindReturnCouponEnd.action", "an SMS reminder is not read back"},
};

const char* const kHeading = "### What each check compares";
const char* const kPathColumn = "Path";

struct Row {
    int line = 0;         // in the file, from 1
    std::string request;  // the first cell, naming the row
    std::vector<std::string> paths;
};

struct Table {
    std::vector<Row> rows;
    std::vector<std::string> faults; // what could not be read
};

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A table line's cells; a "|" inside backticks belongs to its cell.
std::vector<std::string> cellsOf(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    bool quoted = false;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '`') quoted = !quoted;
        if (c == '|' && !quoted) {
            cells.push_back(trimmed(cell));
            cell.clear();
        } else {
            cell += c;
        }
    }
    return cells;
}

// The paths of a Path cell: backticked, separated by commas. Anything else in
// the cell is a fault (a path written without backticks would go unchecked).
std::vector<std::string> pathsOf(const std::string& cell, std::string& fault) {
    std::vector<std::string> paths;
    std::size_t at = 0;
    while (at < cell.size()) {
        if (cell[at] == ' ' || cell[at] == ',') {
            ++at;
            continue;
        }
        const auto close = cell[at] == '`' ? cell.find('`', at + 1) : std::string::npos;
        if (close == std::string::npos) {
            fault = "the Path cell holds more than backticked paths: \"" + cell + "\"";
            return paths;
        }
        paths.push_back(cell.substr(at + 1, close - at - 1));
        at = close + 1;
    }
    return paths;
}

// The first table under the heading, its Path column read.
Table readTable(const std::string& markdown) {
    Table table;
    std::istringstream in(markdown);
    std::string line;
    int number = 0;
    bool underHeading = false;
    std::optional<std::size_t> pathColumn;
    bool headerRead = false;
    while (std::getline(in, line)) {
        ++number;
        if (!underHeading) {
            underHeading = trimmed(line) == kHeading;
            continue;
        }
        const bool tableLine = line.rfind('|', 0) == 0;
        if (!tableLine) {
            if (headerRead) break; // the table has ended
            if (line.rfind("#", 0) == 0) break;
            continue;
        }
        const auto cells = cellsOf(line);
        if (!headerRead) {
            headerRead = true;
            const auto it = std::find(cells.begin(), cells.end(), kPathColumn);
            if (it == cells.end()) {
                table.faults.push_back("the table has no \"Path\" column");
                return table;
            }
            pathColumn = static_cast<std::size_t>(it - cells.begin());
            continue;
        }
        if (!cells.empty() && cells[0].find_first_not_of("-: ") == std::string::npos) continue; // |---|
        Row row{number, cells.empty() ? "" : cells[0], {}};
        if (*pathColumn >= cells.size()) {
            table.faults.push_back("line " + std::to_string(number) + " has no Path cell");
            continue;
        }
        std::string fault;
        row.paths = pathsOf(cells[*pathColumn], fault);
        if (!fault.empty()) table.faults.push_back("line " + std::to_string(number) + ": " + fault);
        table.rows.push_back(std::move(row));
    }
    if (!underHeading) table.faults.push_back(std::string("no heading \"") + kHeading + "\"");
    else if (!headerRead) table.faults.push_back("no table under the heading");
    return table;
}

bool hasCheck(MCPathKind kind) { return kind == MCPathKind::Update || kind == MCPathKind::Creation; }

// What does not match between the rows, the list and the changes without a
// check; empty when they agree.
std::vector<std::string> mismatches(const std::vector<Row>& rows, const std::vector<MCServerPath>& listed,
                                    const std::map<std::string, std::string>& withoutCheck) {
    std::map<std::string, MCPathKind, std::less<>> kinds;
    for (const auto& p : listed) kinds.emplace(std::string(p.path), p.kind);
    std::vector<std::string> faults;
    std::set<std::string> named;
    for (const auto& row : rows) {
        // The row's first words, cut between characters.
        std::size_t cut = std::min<std::size_t>(row.request.size(), 40);
        while (cut > 0 && cut < row.request.size() && (static_cast<unsigned char>(row.request[cut]) & 0xC0) == 0x80) --cut;
        const std::string where = "line " + std::to_string(row.line) + " (" + row.request.substr(0, cut) + "): ";
        if (row.paths.empty()) faults.push_back(where + "names no request path");
        for (const auto& path : row.paths) {
            named.insert(path);
            const auto kind = kinds.find(path);
            if (kind == kinds.end())
                faults.push_back(where + path + " is not a listed path");
            else if (!hasCheck(kind->second))
                faults.push_back(where + path + " is not listed as an update or a creation");
            if (withoutCheck.count(path)) faults.push_back(where + path + " is also listed as a change without a check");
        }
    }
    for (const auto& [path, why] : withoutCheck) {
        const auto kind = kinds.find(path);
        if (kind == kinds.end() || !hasCheck(kind->second))
            faults.push_back(path + " (without a check: " + why + ") is not listed as an update or a creation");
    }
    for (const auto& p : listed) {
        const std::string path(p.path);
        if (hasCheck(p.kind) && !named.count(path) && !withoutCheck.count(path))
            faults.push_back(path + " is a change that no row names and that is not listed as without a check");
    }
    return faults;
}

std::string decisions() {
    const auto file = std::filesystem::path(buildpaths::sourceDir()) / "docs/decisions.md";
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    return all;
}

} // namespace

TEST(MCCheckTable, EveryRowNamesListedChangesAndEveryCheckedChangeHasARow) {
    const std::string text = decisions();
    ASSERT_FALSE(text.empty()) << "docs/decisions.md not read";
    const Table table = readTable(text);
    ASSERT_TRUE(table.faults.empty()) << joined(table.faults);
    ASSERT_FALSE(table.rows.empty());
    const auto faults = mismatches(table.rows, MCServerPaths::all(), kChangesWithoutCheck);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// The comparison catches each way the table and the list part: the real rows
// and list, each with one fault put in.
TEST(MCCheckTable, ARowOrAListedChangeOutOfStepIsNamed) {
    const Table table = readTable(decisions());
    ASSERT_TRUE(table.faults.empty()) << joined(table.faults);
    const auto rowNaming = [](std::vector<Row>& rows, const std::string& path) -> Row* {
        for (auto& row : rows)
            if (std::find(row.paths.begin(), row.paths.end(), path) != row.paths.end()) return &row;
        return nullptr;
    };
    struct Case {
        const char* what;
        std::function<void(std::vector<Row>&, std::vector<MCServerPath>&, std::map<std::string, std::string>&)> fault;
        const char* named; // a fault names this
    };
    const std::vector<Case> cases = {
        {"a row's path left out",
         [&](auto& rows, auto&, auto&) {
             Row* row = rowNaming(rows, "order/updateDish.action");
             ASSERT_NE(row, nullptr);
             std::erase(row->paths, "order/updateDish.action");
         },
         "order/updateDish.action is a change that no row names"},
        {"a row without any path",
         [&](auto& rows, auto&, auto&) {
             Row* row = rowNaming(rows, "lhmc/cancelAuth.action");
             ASSERT_NE(row, nullptr);
             row->paths.clear();
         },
         "names no request path"},
        {"a path no list holds",
         [](auto& rows, auto&, auto&) { rows.front().paths.push_back("order/updateDishes.action"); },
         "order/updateDishes.action is not a listed path"},
        {"a read named as the request",
         [](auto& rows, auto&, auto&) { rows.front().paths.push_back("order/queryDishInfoById.action"); },
         "order/queryDishInfoById.action is not listed as an update or a creation"},
        {"a repeat-harmless request named",
         [](auto& rows, auto&, auto&) { rows.front().paths.push_back("web/catering/uploadFile.action"); },
         "web/catering/uploadFile.action is not listed as an update or a creation"},
        {"a change without a check given a row",
         [](auto& rows, auto&, auto&) { rows.front().paths.push_back("order/orderPrint.action"); },
         "order/orderPrint.action is also listed as a change without a check"},
        {"a new change in the list",
         [](auto&, auto& listed, auto&) {
             listed.push_back({"order/mergeOrders.action", MCPathKind::Creation, false});
         },
         "order/mergeOrders.action is a change that no row names"},
        {"a change without a check no longer listed",
         [](auto&, auto&, auto& without) { without["order/printAgain.action"] = "a print"; },
         "order/printAgain.action (without a check: a print) is not listed"},
    };
    for (const Case& c : cases) {
        std::vector<Row> rows = table.rows;
        std::vector<MCServerPath> listed = MCServerPaths::all();
        std::map<std::string, std::string> without = kChangesWithoutCheck;
        c.fault(rows, listed, without);
        const auto faults = mismatches(rows, listed, without);
        EXPECT_TRUE(std::any_of(faults.begin(), faults.end(),
                                [&](const std::string& f) { return f.find(c.named) != std::string::npos; }))
            << c.what << ":\n" << joined(faults);
    }
}

TEST(MCCheckTable, ThePathsAreReadFromThePathColumnOnly) {
    struct Case {
        const char* what;
        std::string markdown;
        std::vector<std::vector<std::string>> paths; // per row
        const char* fault;                           // nullptr: none
    };
    const std::string heading = std::string(kHeading) + "\n\n";
    const std::string header = "| Request | Path | Read | Compared |\n|---|---|---|---|\n";
    const std::vector<Case> cases = {
        {"two paths, and a backticked read in another column",
         heading + header + "| a (`x`) | `a/one.action`, `a/two.action` | `queryA` | all |\n",
         {{"a/one.action", "a/two.action"}},
         nullptr},
        {"a path without backticks",
         heading + header + "| a | a/one.action | r | c |\n",
         {{}},
         "more than backticked paths"},
        {"no Path column", heading + "| Request | Read | Compared |\n|---|---|---|\n| a | r | c |\n", {}, "no \"Path\" column"},
    };
    for (const Case& c : cases) {
        const Table table = readTable(c.markdown);
        std::vector<std::vector<std::string>> paths;
        for (const auto& row : table.rows) paths.push_back(row.paths);
        EXPECT_EQ(paths, c.paths) << c.what;
        if (c.fault) {
            ASSERT_FALSE(table.faults.empty()) << c.what;
            EXPECT_NE(table.faults.front().find(c.fault), std::string::npos) << c.what << ": " << table.faults.front();
        } else {
            EXPECT_TRUE(table.faults.empty()) << c.what << ": " << joined(table.faults);
        }
    }
}
