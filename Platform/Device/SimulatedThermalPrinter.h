#pragma once
// A 58 mm Bluetooth thermal printer that prints into files: it decodes the
// ESC/POS commands the app sends and GB 18030 text, lays the text out on
// 32-column lines (384 dots: 12 per ASCII column, 24 per wide character), and
// keeps each job as the bytes received, the decoded text and a PNG picture
// drawn as the roll would come out of the printer.
//
// A job is what arrives between two idle gaps: it ends when no byte has come
// for jobIdleSeconds() of the run loop's clock, when the printer is
// disconnected or powered off, or when finishJob() is called.
//
// Commands understood (each three bytes): ESC @ (initialise, the following NUL
// is skipped like any NUL), ESC M n (font A/B), GS ! n (character size; the
// low bits give the height), ESC E n (bold), ESC { n (upside down), GS B n
// (reverse), ESC V n (90-degree rotation), ESC d n (print and feed n lines).
// Any other ESC or GS sequence is counted as unknown and its two bytes
// skipped.

#include "Platform/Device/CoreBluetooth.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Types.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct PrintedCell {
    std::string character;   // UTF-8
    int columns = 1;         // 1 for ASCII, 2 otherwise
    int heightScale = 1;     // GS ! height multiplier
    int widthScale = 1;      // GS ! width multiplier
    bool bold = false;
    bool fontB = false;
    bool reverse = false;
    bool upsideDown = false;
    bool rotated = false;
};

struct PrintedLine {
    std::vector<PrintedCell> cells;
    std::string text() const;
    int heightScale() const;   // the tallest character of the line (1 when empty)
};

struct DecodedTicket {
    std::string text;                 // every text character received, CR and LF included
    std::vector<PrintedLine> lines;   // as printed: 32 columns, wrapped and fed
    std::vector<std::string> commands;   // the commands met, in order ("ESC @", "GS ! 1", ...)
    int unknownCommands = 0;
    int undecodableCharacters = 0;    // bytes that are no GB 18030 character (printed as U+FFFD)
};

// Decodes what a printer received.
DecodedTicket decodeThermalPrinterBytes(const Bytes& bytes);
// The ticket as a PNG picture of the paper roll (384 dots wide).
Bytes renderThermalTicketPNG(const DecodedTicket& ticket);

inline constexpr int kThermalPrinterColumns = 32;
inline constexpr int kThermalPrinterDotsPerColumn = 12;

struct PrintJob {
    int number = 0;                // 1, 2, ... per printer and folder
    Bytes bytes;
    DecodedTicket decoded;
    double startedAt = 0;          // run loop clock
    std::optional<std::filesystem::path> pngFile;   // where it was saved, if it was
    std::optional<std::filesystem::path> textFile;
    std::optional<std::filesystem::path> bytesFile;
};

class SimulatedThermalPrinter {
public:
    explicit SimulatedThermalPrinter(std::string name);
    ~SimulatedThermalPrinter();
    SimulatedThermalPrinter(const SimulatedThermalPrinter&) = delete;
    SimulatedThermalPrinter& operator=(const SimulatedThermalPrinter&) = delete;

    const std::string& name() const { return name_; }

    // Bytes arriving from the central (one write).
    void receive(const Bytes& data);
    // Ends the job under way, if any.
    void finishJob();
    bool hasOpenJob() const { return open_.has_value(); }

    const std::vector<PrintJob>& jobs() const { return jobs_; }

    double jobIdleSeconds() const { return idleSeconds_; }
    void setJobIdleSeconds(double seconds);

    // Where finished jobs are saved: <folder>/<printer name>/ticket-NNNN.bin,
    // .txt and .png. None (the default): jobs are only kept in memory.
    void setTicketsFolder(std::optional<std::filesystem::path> folder) { folder_ = std::move(folder); }
    // The printer's own folder inside the tickets folder (its name with every
    // character that is not a letter, digit, "-" or "_" made "_").
    std::optional<std::filesystem::path> printerFolder() const;

    // Called after each finished job (after it was saved).
    std::function<void(const PrintJob&)> onJob;

private:
    void save(PrintJob& job);
    int nextJobNumber();

    std::string name_;
    std::optional<PrintJob> open_;
    std::vector<PrintJob> jobs_;
    double idleSeconds_ = 2.0;
    RunLoop::TaskId idleTask_ = 0;
    std::optional<std::filesystem::path> folder_;
    int lastNumber_ = 0;
};
