/*
 * Gathers the bytes of a print job, decodes them into lines of styled cells, draws those as a
 * picture and saves the results. receive fills open_ and restarts the idle timer; the timer or a
 * direct call leads to finishJob, which decodes, numbers, saves, stores and then reports the job.
 * Decoder walks the bytes once with the current modes and column as its state: put adds the cells
 * and endLine closes the lines. The renderer works from the decoded ticket alone, so layout
 * decisions such as wrapping belong in the decoder.
 */
#include "Platform/Device/SimulatedThermalPrinter.h"

#include "Platform/Foundation/TextEncoding.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <regex>

namespace fs = std::filesystem;

// A tab shows up here as the spaces it was expanded to, unlike in DecodedTicket::text, which keeps
// the tab itself.
std::string PrintedLine::text() const {
    std::string out;
    for (const auto& c : cells) out += c.character;
    return out;
}

// Starting at 1 gives a fed line without cells the height of a normal line in the picture.
int PrintedLine::heightScale() const {
    int h = 1;
    for (const auto& c : cells) h = std::max(h, c.heightScale);
    return h;
}

namespace {

constexpr std::uint8_t ESC = 0x1B;
constexpr std::uint8_t GS = 0x1D;

// The style for the characters that follow. It carries over line ends until a command changes it;
// the defaults are what ESC @ restores.
struct Modes {
    int heightScale = 1;
    int widthScale = 1;
    bool bold = false;
    bool fontB = false;
    bool reverse = false;
    bool upsideDown = false;
    bool rotated = false;
};

// Length of the GB 18030 character at `i` (1, 2 or 4), or 0 when the bytes
// there are no character.
std::size_t gb18030Length(const Bytes& b, std::size_t i) {
    const std::uint8_t c = b[i];
    if (c < 0x80) return 1;
    // 0x80 and 0xFF start no character, and a lead byte at the very end has no partner.
    if (c == 0x80 || c == 0xFF || i + 1 >= b.size()) return 0;
    const std::uint8_t d = b[i + 1];
    if ((d >= 0x40 && d <= 0x7E) || (d >= 0x80 && d <= 0xFE)) return 2;
    // A digit as second byte marks the four-byte form: 81 30 81 30 gives 4, while C4 E3 was
    // already answered with 2. Only the form is checked here; whether the code stands for a
    // character shows in the conversion.
    if (d >= 0x30 && d <= 0x39 && i + 3 < b.size() && b[i + 2] >= 0x81 && b[i + 2] <= 0xFE && b[i + 3] >= 0x30 &&
        b[i + 3] <= 0x39)
        return 4;
    return 0;
}

// Good for one run: run moves the result out, and modes and column are not reset between calls.
class Decoder {
public:
    DecodedTicket run(const Bytes& b) {
        std::size_t i = 0;
        while (i < b.size()) {
            const std::uint8_t c = b[i];
            if (c == ESC || c == GS) {
                // command takes at least one byte, so the loop always moves on.
                i += command(b, i);
            } else if (c == '\n') {
                out_.text += '\n';
                endLine();
                ++i;
            } else if (c == '\r') {
                // Kept in the text only; it neither ends the line nor moves the column.
                out_.text += '\r';
                ++i;
            } else if (c == '\t') {
                out_.text += '\t';
                // Stops lie every 8 columns: from column 5 the stop is (5 / 8 + 1) * 8 = 8, so
                // three normal-width spaces are put. A full line gets none.
                const int stop = (column_ / 8 + 1) * 8;
                while (column_ < stop && column_ < kThermalPrinterColumns) put(" ", 1);
                ++i;
            } else if (c < 0x20 || c == 0x7F) {
                ++i;   // NUL and other controls print nothing
            } else {
                const std::size_t n = gb18030Length(b, i);
                if (n == 0) {
                    ++out_.undecodableCharacters;
                    out_.text += "\xEF\xBF\xBD";
                    put("\xEF\xBF\xBD", 2);
                    // Only one byte is skipped, so a valid character starting at the next byte is
                    // still found.
                    ++i;
                    continue;
                }
                const std::string bytes(reinterpret_cast<const char*>(&b[i]), n);
                auto utf8 = n == 1 ? std::optional<std::string>(bytes) : TextEncoding::toUtf8(bytes, "GB18030");
                // Well-formed bytes that convert to nothing: counted once, and all n bytes are
                // passed over.
                if (!utf8) {
                    ++out_.undecodableCharacters;
                    utf8 = "\xEF\xBF\xBD";
                }
                out_.text += *utf8;
                put(*utf8, n == 1 ? 1 : 2);
                i += n;
            }
        }
        // Data that ends without a line feed still prints its last line.
        if (!line_.cells.empty()) endLine();
        return std::move(out_);
    }

private:
    // Handles the command at i; returns how many bytes it took.
    std::size_t command(const Bytes& b, std::size_t i) {
        const bool esc = b[i] == ESC;
        // A lone ESC or GS as the last byte counts as one unknown command.
        if (i + 1 >= b.size()) {
            ++out_.unknownCommands;
            return 1;
        }
        const std::uint8_t op = b[i + 1];
        // Handled ahead of the others because it has no argument and may be the last two bytes.
        // Only the modes are reset; cells already in the line stay.
        if (esc && op == '@') {
            modes_ = Modes{};
            out_.commands.push_back("ESC @");
            return 2;
        }
        const bool hasArg = i + 2 < b.size();
        // With the argument missing, both switches are skipped and the command ends up as unknown,
        // so this 0 is not acted on.
        const int n = hasArg ? b[i + 2] : 0;
        auto note = [&](const char* name) {
            out_.commands.push_back(std::string(esc ? "ESC " : "GS ") + name + " " + std::to_string(n));
        };
        if (hasArg && esc) {
            switch (op) {
            case 'M': modes_.fontB = (n & 1) != 0; note("M"); return 3;
            // Only the lowest bit counts in these switches, so the digit characters '0' (48) and
            // '1' (49) work like 0 and 1.
            case 'E': modes_.bold = (n & 1) != 0; note("E"); return 3;
            case '{': modes_.upsideDown = (n & 1) != 0; note("{"); return 3;
            case 'V': modes_.rotated = (n & 1) != 0; note("V"); return 3;
            case 'd':
                note("d");
                // The pending line counts as the first of the n: with text waiting, n = 3 gives
                // that line and two blank ones. n = 0 prints waiting text and otherwise adds
                // nothing.
                if (!line_.cells.empty() || n > 0) endLine();
                for (int k = 1; k < n; ++k) endLine();
                return 3;
            default: break;
            }
        }
        if (hasArg && !esc) {
            switch (op) {
            case '!':
                // Each half of the byte holds a multiplier less one: 0x01 is double height at
                // normal width, 0x11 doubles both. Values go up to 16 here; put limits them to 8.
                modes_.heightScale = (n & 0x0F) + 1;
                modes_.widthScale = ((n >> 4) & 0x0F) + 1;
                note("!");
                return 3;
            case 'B': modes_.reverse = (n & 1) != 0; note("B"); return 3;
            default: break;
            }
        }
        // An argument of an unknown command is not skipped: it is read next as ordinary data.
        ++out_.unknownCommands;
        return 2;
    }

    void put(const std::string& character, int columns) {
        const int width = columns * std::clamp(modes_.widthScale, 1, 8);
        // A cell is not split across lines: a wide character at double width takes 4 columns, so
        // at column 30 it goes to the next line (34 > 32). The largest cell is 2 * 8 = 16 columns,
        // which fits an empty line.
        if (column_ + width > kThermalPrinterColumns && !line_.cells.empty()) endLine();
        PrintedCell cell;
        cell.character = character;
        // Already includes the width multiplier; the renderer divides it out again.
        cell.columns = width;
        cell.heightScale = std::clamp(modes_.heightScale, 1, 8);
        cell.widthScale = std::clamp(modes_.widthScale, 1, 8);
        cell.bold = modes_.bold;
        cell.fontB = modes_.fontB;
        cell.reverse = modes_.reverse;
        cell.upsideDown = modes_.upsideDown;
        cell.rotated = modes_.rotated;
        line_.cells.push_back(std::move(cell));
        column_ += width;
    }

    void endLine() {
        out_.lines.push_back(std::move(line_));
        // A moved-from line has no dependable content, so it is set to empty explicitly.
        line_ = {};
        column_ = 0;
    }

    DecodedTicket out_;
    Modes modes_;
    PrintedLine line_;
    int column_ = 0;
};

} // namespace

// A new decoder for each call, so modes left on by one job do not reach the next.
DecodedTicket decodeThermalPrinterBytes(const Bytes& bytes) { return Decoder().run(bytes); }

Bytes renderThermalTicketPNG(const DecodedTicket& ticket) {
    constexpr int kDot = kThermalPrinterDotsPerColumn;   // dots per half-width column
    constexpr int kLine = 2 * kDot + 6;                  // a normal line with its spacing
    constexpr int kMargin = 24;
    constexpr int kWidth = kThermalPrinterColumns * kDot;   // 384 dots: 48 mm at 8 dots/mm
    int height = 2 * kMargin;
    // Must match the steps of y in the drawing loop. A normal and a double-height line give 48 +
    // 30 + 60 = 138 dots.
    for (const auto& line : ticket.lines) height += kLine * line.heightScale();

    // 8 dots of paper on each side make the picture 384 + 16 = 400 wide. A ticket without lines
    // still gets the height of one.
    QImage image(kWidth + 2 * 8, std::max(height, 2 * kMargin + kLine), QImage::Format_RGB32);
    image.fill(QColor(251, 250, 246));
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor ink(24, 24, 28);

    QFont base("WenQuanYi Micro Hei");
    base.setStyleHint(QFont::SansSerif);
    // The printer has this one font: what it lacks (an emoji in a dish's
    // name) is not borrowed from the screen's fallback fonts.
    base.setStyleStrategy(QFont::NoFontMerging);
    base.setPixelSize(2 * kDot - 2);

    int y = kMargin;
    for (const auto& line : ticket.lines) {
        const int lineHeight = kLine * line.heightScale();
        int x = 8;
        for (const auto& cell : line.cells) {
            const int w = cell.columns * kDot;
            const int h = kLine * cell.heightScale;
            // Cells stand on the bottom of the line: in a 60-dot line a normal 30-dot cell starts
            // 30 dots down.
            const QRect box(x, y + lineHeight - h, w, h);
            QFont font = base;
            font.setBold(cell.bold);
            // Three quarters of the size in whole numbers: 22 * 3 / 4 = 16. The cell keeps its
            // width.
            if (cell.fontB) font.setPixelSize((2 * kDot - 2) * 3 / 4);
            p.setFont(font);
            // Filled before the painter is turned or scaled, so the dark box covers the cell
            // exactly.
            if (cell.reverse) p.fillRect(box, ink);
            p.setPen(cell.reverse ? QColor(251, 250, 246) : ink);
            p.save();
            // Draw in a normal-size box, then stretch it as the printer does.
            p.translate(box.center());
            // The origin is now the centre of the cell, so each glyph turns in place and the order
            // of the cells stays as received.
            if (cell.upsideDown) p.rotate(180);
            if (cell.rotated) p.rotate(90);
            // The printer's font is fixed-width: a glyph wider than its
            // cell (m, W) is narrowed to fit.
            const QString text = QString::fromStdString(cell.character);
            // The unstretched cell: a wide character at double width has w = 48 and bw = 24, and
            // the scaling below brings it back to 48.
            const int bw = w / cell.widthScale, bh = kLine;
            const int advance = QFontMetrics(font).horizontalAdvance(text);
            const double squeeze = advance > bw ? double(bw) / advance : 1.0;
            p.scale(cell.widthScale * squeeze, cell.heightScale);
            // The box is widened by as much as the scaling narrows it: with bw = 12 and an advance
            // of 18 it becomes about 18 wide. The extra dot makes up for the cut to a whole
            // number.
            const int dw = int(bw / squeeze) + 1;
            p.drawText(QRect(-dw / 2, -bh / 2, dw, bh), Qt::AlignCenter, text);
            p.restore();
            x += w;
        }
        y += lineHeight;
    }
    // The torn edge of the roll.
    p.setPen(QColor(200, 200, 200));
    for (int tx = 0; tx < image.width(); tx += 8) p.drawLine(tx, image.height() - 4, tx + 4, image.height() - 1);
    // The painter has to let go of the image before it is saved.
    p.end();

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(png.begin(), png.end());
}

// --- the printer ------------------------------------------------------------

SimulatedThermalPrinter::SimulatedThermalPrinter(std::string name) : name_(std::move(name)) {}

SimulatedThermalPrinter::~SimulatedThermalPrinter() {
    // The task holds this. A job still open goes away unsaved, so finishJob must be called first
    // to keep it.
    if (idleTask_) RunLoop::main().cancel(idleTask_);
}

void SimulatedThermalPrinter::setJobIdleSeconds(double seconds) {
    // Zero, negative and NaN values are ignored. A timer already running keeps its old delay; the
    // new one applies from the next receive.
    if (seconds > 0) idleSeconds_ = seconds;
}

void SimulatedThermalPrinter::receive(const Bytes& data) {
    // An empty write neither opens a job nor prolongs one.
    if (data.empty()) return;
    if (!open_) {
        open_.emplace();
        open_->startedAt = RunLoop::main().now();
    }
    // Decoding waits for the end of the job, so a command or character split over two writes comes
    // together again.
    open_->bytes.insert(open_->bytes.end(), data.begin(), data.end());
    // Each write starts the wait afresh: with 2 s of idle time, writes at 0 s and 1.5 s end the
    // job at 3.5 s.
    if (idleTask_) RunLoop::main().cancel(idleTask_);
    // The printer lives as long as its peripheral, which cancels this in its
    // destructor; the task never outlives it.
    idleTask_ = RunLoop::main().after(idleSeconds_, [this] {
        // Cleared first, so finishJob does not try to cancel the task it is running in.
        idleTask_ = 0;
        finishJob();
    });
}

void SimulatedThermalPrinter::finishJob() {
    if (idleTask_) RunLoop::main().cancel(idleTask_);
    idleTask_ = 0;
    if (!open_) return;
    PrintJob job = std::move(*open_);
    // Emptied before onJob runs, so data arriving from within the callback opens a new job.
    open_.reset();
    job.decoded = decodeThermalPrinterBytes(job.bytes);
    job.number = nextJobNumber();
    // Comes before the job is stored, so the copy in jobs_ and the one onJob sees have their file
    // paths.
    save(job);
    jobs_.push_back(std::move(job));
    // The reference points into jobs_ and may become invalid when a later job is added; a callback
    // that needs the job longer must copy it.
    if (onJob) onJob(jobs_.back());
}

std::optional<fs::path> SimulatedThermalPrinter::printerFolder() const {
    if (!folder_) return std::nullopt;
    std::string safe;
    for (unsigned char c : name_) {
        // Bytes from 0x80 up are kept so that UTF-8 names stay readable. "Shop 1/A" becomes
        // "Shop_1_A", and as dots are replaced too, ".." cannot lead out of the folder.
        const bool ok = c >= 0x80 || std::isalnum(c) || c == '-' || c == '_';
        safe.push_back(ok ? static_cast<char>(c) : '_');
    }
    // The limit is in bytes, not characters. An empty name would give the tickets folder itself,
    // hence the fixed name.
    if (safe.empty() || safe.size() > 120) safe = safe.empty() ? "printer" : safe.substr(0, 120);
    return *folder_ / safe;
}

int SimulatedThermalPrinter::nextJobNumber() {
    // Numbers go on from the tickets already in the folder, so a restarted
    // program never overwrites one.
    if (auto dir = printerFolder(); dir && lastNumber_ == 0) {
        std::error_code ec;
        static const std::regex pattern(R"(ticket-(\d{4,9})\.\w+)");
        // A folder that does not exist yet sets ec, the loop is skipped and numbering starts at 1.
        for (fs::directory_iterator it(*dir, ec), end; !ec && it != end; it.increment(ec)) {
            std::smatch m;
            const std::string file = it->path().filename().string();
            // At most nine digits match, so stoi cannot overflow an int. The three files of a
            // ticket share a number; with ticket-0007.png as the highest, the next job is 8.
            if (std::regex_match(file, m, pattern)) lastNumber_ = std::max(lastNumber_, std::stoi(m[1].str()));
        }
    }
    return ++lastNumber_;
}

void SimulatedThermalPrinter::save(PrintJob& job) {
    auto dir = printerFolder();
    // Without a folder the three file fields stay empty, and no picture is drawn.
    if (!dir) return;
    std::error_code ec;
    fs::create_directories(*dir, ec);
    if (ec) {
        std::fprintf(stderr, "printer %s: cannot make %s: %s\n", name_.c_str(), dir->c_str(), ec.message().c_str());
        return;
    }
    char stem[32];
    // Four digits are a minimum: 7 gives ticket-0007 and 12345 gives ticket-12345. The pattern in
    // nextJobNumber must keep matching these names.
    std::snprintf(stem, sizeof stem, "ticket-%04d", job.number);
    auto write = [&](const char* ext, const void* data, std::size_t size) -> std::optional<fs::path> {
        const fs::path file = *dir / (std::string(stem) + ext);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        // Closed before the check, so an error in writing out the last buffered bytes is noticed
        // as well.
        out.close();
        if (!out) {
            std::fprintf(stderr, "printer %s: cannot write %s\n", name_.c_str(), file.c_str());
            return std::nullopt;
        }
        return file;
    };
    // The three writes stand alone: when one fails its field stays empty and the others are still
    // tried.
    job.bytesFile = write(".bin", job.bytes.data(), job.bytes.size());
    job.textFile = write(".txt", job.decoded.text.data(), job.decoded.text.size());
    const Bytes png = renderThermalTicketPNG(job.decoded);
    job.pngFile = write(".png", png.data(), png.size());
}
