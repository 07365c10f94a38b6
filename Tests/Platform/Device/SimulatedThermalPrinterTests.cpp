/*
 * Tests a simulated receipt printer at three levels. decodeThermalPrinterBytes() turns a byte
 * stream into text, lines, cells and counts; renderThermalTicketPNG() draws the result;
 * SimulatedThermalPrinter gathers received slices into a job, which ends after an idle time or by
 * finishJob() and is then decoded and saved. The idle time passes only as the tests move the clock
 * with testenv::advance().
 */
#include "Platform/Device/SimulatedThermalPrinter.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/TextEncoding.h"
#include "Platform/Qt/QtApplicationHost.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>

#include <algorithm>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

Bytes gb(const std::string& utf8) {
    const std::string b = TextEncoding::fromUtf8(utf8, "GB18030").value();
    return Bytes(b.begin(), b.end());
}
// The left side is taken by value and extended, so chains that start with kInit or kLarge leave
// those constants unchanged.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// kInit decodes as ESC @ followed by a zero byte that prints nothing; kLarge is GS ! 1, which
// doubles the height and keeps the width.
const Bytes kInit = {0x1B, 0x40, 0x00}, kLarge = {0x1D, 0x21, 0x01};

std::vector<std::string> lineTexts(const DecodedTicket& t) {
    std::vector<std::string> out;
    for (const auto& l : t.lines) out.push_back(l.text());
    return out;
}

// Rows of the picture that hold ink (anything clearly darker than paper).
int inkedRows(const QImage& image, int from, int to) {
    // The range leaves out its end and is cut at the picture's height. The break counts a row
    // once, however many dark pixels it has. Grey runs from 0 for black to 255 for white.
    int rows = 0;
    for (int y = from; y < to && y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                ++rows;
                break;
            }
    return rows;
}

} // namespace

TEST(SimulatedThermalPrinterTests, DecodesCommandsAndGB18030TextOnThirtyTwoColumns) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::string text;
        std::vector<std::string> lines;
    };
    // A line has 32 columns. Sixteen wide characters fill it (16 x 2 = 32), so the seventeenth
    // wraps; after 31 narrow ones a single column is left, and the wide character moves down
    // whole. Such wraps show in the lines but add no line break to the text, and neither does
    // print and feed.
    const Case cases[] = {
        {"plain line", kInit + gb("Hello\r\n"), "Hello\r\n", {"Hello"}},
        {"a rule fills the line; the next text starts a new one", kInit + gb(std::string(32, '-')) + kLarge + gb("大厅 - 07\r\n"),
         std::string(32, '-') + "大厅 - 07\r\n", {std::string(32, '-'), "大厅 - 07"}},
        {"wide characters take two columns", gb("一二三四五六七八九十一二三四五六七\r\n"),
         "一二三四五六七八九十一二三四五六七\r\n", {"一二三四五六七八九十一二三四五六", "七"}},
        {"a wide character never straddles the edge", gb(std::string(31, 'a') + "字"),
         std::string(31, 'a') + "字", {std::string(31, 'a'), "字"}},
        {"blank lines are fed", gb("a\r\n\r\nb"), "a\r\n\r\nb", {"a", "", "b"}},
        {"four-byte characters", gb("𠀀x\r\n"), "𠀀x\r\n", {"𠀀x"}},
        {"print and feed", gb("a") + Bytes{0x1B, 0x64, 0x01} + gb("b"), "ab", {"a", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedTicket t = decodeThermalPrinterBytes(c.bytes);
        EXPECT_EQ(t.text, c.text);
        EXPECT_EQ(lineTexts(t), c.lines);
        EXPECT_EQ(t.undecodableCharacters, 0);
        EXPECT_EQ(t.unknownCommands, 0);
    }
}

TEST(SimulatedThermalPrinterTests, ModesFollowTheCommandsAndInitialiseResetsThem) {
    // Line one is tall and bold, kInit clears both for line two, line three gets four modes at
    // once, and an unknown command comes before the last line.
    const Bytes bytes = kLarge + Bytes{0x1B, 0x45, 0x01} + gb("大\r\n") + kInit + gb("小\r\n") +
                        Bytes{0x1D, 0x42, 0x01, 0x1B, 0x7B, 0x01, 0x1B, 0x4D, 0x01, 0x1B, 0x56, 0x01} + gb("r\r\n") +
                        Bytes{0x1B, 0x99, 0x01} + gb("z");
    const DecodedTicket t = decodeThermalPrinterBytes(bytes);
    ASSERT_EQ(t.lines.size(), 4u);
    const PrintedCell& big = t.lines[0].cells[0];
    EXPECT_EQ(big.heightScale, 2);
    EXPECT_EQ(big.widthScale, 1);
    EXPECT_TRUE(big.bold);
    const PrintedCell& small = t.lines[1].cells[0];
    EXPECT_EQ(small.heightScale, 1);
    EXPECT_FALSE(small.bold);
    const PrintedCell& r = t.lines[2].cells[0];
    EXPECT_TRUE(r.reverse && r.upsideDown && r.fontB && r.rotated);
    // Known commands are listed in stream order with their parameter in decimal; the unknown one
    // is only counted.
    EXPECT_EQ(t.commands, (std::vector<std::string>{"GS ! 1", "ESC E 1", "ESC @", "GS B 1", "ESC { 1", "ESC M 1", "ESC V 1"}));
    // An unknown command is skipped (its two bytes; the control byte after
    // it prints nothing).
    EXPECT_EQ(t.unknownCommands, 1);
    EXPECT_EQ(t.lines[3].text(), "z");
}

TEST(SimulatedThermalPrinterTests, BytesThatAreNoCharacterPrintAsReplacementsAndLoseNothingElse) {
    // 0x81 opens a longer character, but 0x20 cannot continue it, so the space survives. 0xFF
    // cannot start a character, and the final 0xB0 lacks its second byte. Each of the three gives
    // one U+FFFD, which is EF BF BD in UTF-8.
    const DecodedTicket t = decodeThermalPrinterBytes(Bytes{'a', 0x81, 0x20, 'b', 0xFF, 'c', 0xB0});
    // The literal is split before the c, which would otherwise be read as one more digit of the
    // hex escape.
    EXPECT_EQ(t.text, "a\xEF\xBF\xBD b\xEF\xBF\xBD" "c\xEF\xBF\xBD");
    EXPECT_EQ(t.undecodableCharacters, 3);
}

TEST(SimulatedThermalPrinterTests, AJobEndsWhenThePrinterFallsIdleAndIsSavedAsBytesTextAndPicture) {
    const fs::path folder = fs::path(testenv::dataDirectory()) / "printer-tickets-unit";
    fs::remove_all(folder);
    SimulatedThermalPrinter printer("Kitchen/../一号");
    printer.setTicketsFolder(folder);
    // Slash, dot, dot and slash each become an underscore, so the name stays a single folder
    // inside the tickets folder.
    ASSERT_EQ(printer.printerFolder(), folder / "Kitchen____一号");
    // A ticket from an earlier run is never overwritten.
    fs::create_directories(*printer.printerFolder());
    // Number 7 is already taken on disk, so the first job of this printer must be number 8.
    std::ofstream(*printer.printerFolder() / "ticket-0007.png") << "old";

    // 20-byte slices cut GB 18030 characters in two: the job is decoded whole.
    const Bytes ticket = kInit + gb("   消费单\r\n") + kLarge + gb("合计：￥36.00\r\n") + kInit + gb("谢谢惠顾\r\n");
    for (std::size_t i = 0; i < ticket.size(); i += 20)
        printer.receive(Bytes(ticket.begin() + i, ticket.begin() + std::min(ticket.size(), i + 20)));
    testenv::advance(printer.jobIdleSeconds() - 0.5);
    EXPECT_TRUE(printer.jobs().empty());
    printer.receive(gb("x\r\n"));   // more bytes keep the job open
    // The wait runs from the latest bytes, not from the first slice, so the job is still open
    // here.
    testenv::advance(printer.jobIdleSeconds() - 0.5);
    EXPECT_TRUE(printer.jobs().empty());
    testenv::advance(1);
    ASSERT_EQ(printer.jobs().size(), 1u);
    const PrintJob& job = printer.jobs()[0];
    EXPECT_EQ(job.decoded.text, "   消费单\r\n合计：￥36.00\r\n谢谢惠顾\r\nx\r\n");
    EXPECT_EQ(job.number, 8);
    ASSERT_TRUE(job.bytesFile && job.textFile && job.pngFile);
    EXPECT_EQ(job.pngFile->filename(), "ticket-0008.png");
    std::ifstream text(*job.textFile, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(text), {}), job.decoded.text);
    EXPECT_EQ(fs::file_size(*job.bytesFile), job.bytes.size());

    // The picture: a 58 mm roll (384 dots of print), each printed line
    // inked, the double-height line twice as tall as the others.
    QImage png(QString::fromStdString(job.pngFile->string()));
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.width(), 384 + 16);
    const int top = 24, line = 30;
    EXPECT_GT(inkedRows(png, top, top + line), 8);
    const int tall = inkedRows(png, top + line, top + 3 * line);
    const int normal = inkedRows(png, top + 3 * line, top + 4 * line);
    EXPECT_GT(tall, normal * 3 / 2);
    // The four lines take 1 + 2 + 1 + 1 = 5 line heights, so ink must end before row 24 + 150 =
    // 174. The bottom 6 rows are left out of the check.
    EXPECT_EQ(inkedRows(png, top + 5 * line, png.height() - 6), 0);   // nothing below the last line

    // A second job gets the next number; finishJob() ends one at once.
    printer.receive(gb("again\r\n"));
    printer.finishJob();
    ASSERT_EQ(printer.jobs().size(), 2u);
    EXPECT_EQ(printer.jobs()[1].number, 9);
}

TEST(SimulatedThermalPrinterTests, AFolderThatCannotBeMadeKeepsTheJobInMemory) {
    const fs::path blocker = fs::path(testenv::dataDirectory()) / "not-a-folder";
    // A plain file at this path keeps the printer from making its folder below it.
    std::ofstream(blocker) << "file";
    SimulatedThermalPrinter printer("p");
    printer.setTicketsFolder(blocker);
    printer.receive(gb("hello"));
    printer.finishJob();
    ASSERT_EQ(printer.jobs().size(), 1u);
    EXPECT_EQ(printer.jobs()[0].decoded.text, "hello");
    EXPECT_FALSE(printer.jobs()[0].pngFile);
}

namespace {

// The program's screens draw emoji from the colour emoji font; the printer's
// one font has none, so a ticket's picture shows no colour for a dish named
// with one.
TEST(SimulatedThermalPrinterTests, ATicketBorrowsNoGlyphsFromTheScreensEmojiFont) {
    const QString fixed = QStringLiteral("WenQuanYi Micro Hei");
    // The substitution has to be in place while the ticket is drawn, or the test could not show
    // that the ticket stays clear of it.
    ASSERT_TRUE(installEmojiFallback());
    const Bytes png = renderThermalTicketPNG(decodeThermalPrinterBytes(kInit + gb("面食🍜\n")));
    // Font substitutions belong to the whole process, so this family's are removed before the
    // ASSERT below can end the test early.
    QFont::removeSubstitutions(fixed);
    QImage image;
    ASSERT_TRUE(image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG"));
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The gap between the strongest and the weakest channel is 0 for any grey and 255 for
            // pure red; above 60 counts as colour, which lets faint tints pass.
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60) ++coloured;
        }
    EXPECT_EQ(coloured, 0);
}

} // namespace
