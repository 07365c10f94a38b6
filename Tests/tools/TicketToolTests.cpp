// build/ticket: the bytes of one ticket as the print manager writes them.

#include "Platform/Foundation/BuildPaths.h"
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the built ticket program as a separate process and judges it by its exit code, standard
// output and standard error. Good orders are compared byte for byte with stored files from the
// tickets directory, using a fixed printing time so the result can repeat. Help must succeed with
// nothing on standard error, while bad input must give exit code 2, a message and no ticket bytes.
fs::path ticketsDir() { return fs::path(buildpaths::sourceDir()) / "Tests/Classes/print/tickets"; }

std::string ticketToolReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// An exit code of -1 means that the program did not end normally: it did not start, ran too long
// or crashed.
struct ToolRun {
    int exitCode = -1;
    std::string out, err;
};

ToolRun runTicket(const std::vector<std::string>& args) {
    QProcess process;
    QStringList list;
    // Arguments go to the program without a shell, so an empty one, or a time with a space in it,
    // arrives as a single argument.
    for (const auto& a : args) list << QString::fromStdString(a);
    process.start(QString::fromStdString(std::string(buildpaths::binaryDir()) + "/ticket"), list);
    ToolRun run;
    if (!process.waitForFinished(30000)) return run;   // a bound, not a wait on the clock
    // After a crash exitCode() has no meaning, so -1 takes its place and cannot pass for a 0 or a
    // 2.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    const QByteArray out = process.readAllStandardOutput();
    const QByteArray err = process.readAllStandardError();
    // Copied by size, as a ticket is binary: taken as a C string it would end at the first zero
    // byte.
    run.out.assign(out.constData(), static_cast<std::size_t>(out.size()));
    run.err.assign(err.constData(), static_cast<std::size_t>(err.size()));
    return run;
}

// The time is printed on the ticket, so without a fixed one the output would differ from the
// stored files on each run.
const std::string kTime = "2026-12-14 16:05:09";

} // namespace

TEST(TicketTool, WritesTheBytesOfTheProgramsTicketBuilders) {
    struct Case {
        std::vector<std::string> args;
        std::string golden;
    };
    const std::string sample = (ticketsDir() / "sample-order.json").string();
    const std::string paid = (ticketsDir() / "paid-sub-orders.json").string();
    const std::string sides = (ticketsDir() / "side-dishes.json").string();
    const std::vector<Case> cases = {
        {{"kitchen", sample, "--time", kTime}, "sample-order.kitchen-large.bin"},
        {{"kitchen", sample, "--font", "standard", "--time", kTime}, "sample-order.kitchen-standard.bin"},
        {{"bill", sample, "--no-pay", "--time", kTime}, "sample-order.bill-no-pay.bin"},
        {{"kitchen", paid, "--sub", "add", "--time", kTime}, "paid-sub-orders.kitchen-add.bin"},
        {{"kitchen", paid, "--employee", "收银台", "--sub", "all", "--time", kTime}, "paid-sub-orders.kitchen-all-employee.bin"},
        // Side dishes counted per portion of their dish, in the kitchen and on the bill.
        {{"kitchen", sides, "--time", kTime}, "side-dishes.kitchen-all.bin"},
        {{"bill", sides, "--time", kTime}, "side-dishes.bill.bin"},
    };
    // EXPECT lets the remaining tickets be compared after one differs, and the file name tells
    // which it was.
    for (const auto& c : cases) {
        const ToolRun run = runTicket(c.args);
        EXPECT_EQ(run.exitCode, 0) << c.golden << ": " << run.err;
        EXPECT_EQ(run.out, ticketToolReadFile(ticketsDir() / c.golden)) << c.golden;
    }

    // The readable form, with an empty employee, which is accepted as a value.
    const ToolRun text = runTicket({"kitchen", sample, "--time", kTime, "--text", "--employee", ""});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    // rfind with position 0 can only match at the start, so this asks whether the text begins this
    // way.
    EXPECT_EQ(text.out.rfind("[init]点菜单\n\n[double]         大厅 - 08\n\n[init]订单号：8888888888888\n", 0), 0u) << text.out;
    // The seconds are dropped in print: 16:05:09 becomes 16:05.
    EXPECT_NE(text.out.find("[init]印单时间：2026-12-14 16:05\n印单：全功能终端\n"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find('\r'), std::string::npos);
}

TEST(TicketTool, HelpPrintsTheUsageAndSucceeds) {
    for (const std::string flag : {"--help", "-h"}) {
        const ToolRun run = runTicket({flag});
        EXPECT_EQ(run.exitCode, 0) << flag << ": " << run.err;
        EXPECT_EQ(run.out.rfind("usage: ticket kitchen|bill REPLY.json", 0), 0u) << flag << ": " << run.out;
        EXPECT_NE(run.out.find("--time      the time of printing"), std::string::npos) << flag << ": " << run.out;
        EXPECT_TRUE(run.err.empty()) << flag << ": " << run.err;
    }
}

TEST(TicketTool, BadInputGetsAClearErrorAndExitCodeTwo) {
    // The process id keeps test processes running at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("ticket-tool-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Writes a file and returns its path, so the table below can create its input in place. The
    // stream closes within the statement, before the program reads the file.
    auto file = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    };
    const std::string sample = (ticketsDir() / "sample-order.json").string();
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Building the table writes the input files; missing.json is named but never written. Of the
    // two bad times, one has the right form but a day that February lacks, and the other has no
    // seconds. A flag at the end of the line has no value to take.
    const std::vector<Case> cases = {
        {{}, "usage"},
        {{"receipt", sample}, "kitchen or bill"},
        {{"bill", (dir / "missing.json").string()}, "cannot read"},
        {{"bill", file("cut.json", "{\"orderInfo\": {\"orderId\": \"1\"")}, "is no JSON"},
        {{"bill", file("array.json", "[1, 2]")}, "not a JSON object"},
        {{"bill", file("no-order.json", "{\"entName\": \"店\"}")}, "\"orderInfo\" is missing"},
        {{"kitchen", file("text-order.json", "{\"orderInfo\": \"8888\"}")}, "\"orderInfo\" is missing or no object"},
        {{"kitchen", sample, "--sub", "some"}, "--sub takes all or add"},
        {{"kitchen", sample, "--font"}, "--font takes large or standard"},
        {{"kitchen", sample, "--time", "2026-02-30 10:00:00"}, "is no time"},
        {{"kitchen", sample, "--time", "2026-12-14 16:05"}, "is no time"},
        {{"kitchen", sample, "--employee"}, "--employee takes"},
        {{"kitchen", sample, "--copies", "2"}, "unknown argument"},
    };
    for (const auto& c : cases) {
        const ToolRun run = runTicket(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_TRUE(run.out.empty()) << c.message;
        // Only a part of the message is compared, so the rest of its wording may change.
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // Reached even after failed cases, because the loop uses EXPECT and never returns early.
    fs::remove_all(dir);
}
