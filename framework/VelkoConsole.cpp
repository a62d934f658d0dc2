/*
 * Writes text to a stdio stream in the current colour and hands a copy of each piece to an
 * optional hook. Marked-up lines are cut at their tags: the text between tags goes through the
 * ordinary write calls, while colour tags change the shared foreground colour that the next write
 * picks up. Stream, colour and ANSI setting live in one process-wide device.
 */
#include "framework/VelkoConsole.h"

#include "framework/FormatArguments.h"

#include <fmt/format.h>

#include <array>
#include <atomic>
#include <cctype>
#include <mutex>
#include <unistd.h>

namespace VelkoCore {

std::function<void(std::string_view)> VelkoConsole::OnWriteLog;

namespace {

constexpr std::array<std::string_view, 16> kColorNames = {
    "Black", "DarkBlue", "DarkGreen", "DarkCyan", "DarkRed", "DarkMagenta", "DarkYellow", "Gray",
    "DarkGray", "Blue", "Green", "Cyan", "Red", "Magenta", "Yellow", "White",
};

// ANSI foreground codes in ConsoleColor order.
constexpr std::array<int, 16> kAnsiCodes = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};

// The mutex covers the stream, the ANSI flag and the output itself. The colour is atomic instead,
// so it can be read and set without waiting for a write in progress.
struct ConsoleDevice {
    std::mutex mutex;
    std::FILE* stream = stdout;
    bool ansi = ::isatty(::fileno(stdout)) == 1;
    std::atomic<ConsoleColor> color{ConsoleColor::Gray};
};

ConsoleDevice& Device()
{
    static ConsoleDevice device;
    return device;
}

void DeviceWrite(std::string_view text)
{
    ConsoleDevice& device = Device();
    // Held across the colour code, the text and the reset, so pieces from different threads do not
    // mix within one another.
    std::lock_guard lock(device.mutex);
    if (device.stream == nullptr) {
        return;
    }
    if (device.ansi) {
        std::fprintf(device.stream, "\x1b[%dm", kAnsiCodes[static_cast<int>(device.color.load())]);
    }
    std::fwrite(text.data(), 1, text.size(), device.stream);
    if (device.ansi) {
        // The terminal is reset after every piece; the chosen colour persists only in the device
        // and is sent again with the next piece.
        std::fputs("\x1b[0m", device.stream);
    }
}

// Writes a piece of a colour line: formatted when there are arguments.
void WritePiece(std::string_view piece, const std::vector<std::string>& arguments)
{
    if (piece.empty()) {
        return;
    }
    // Without arguments the text skips formatting, so braces in it are printed as they are.
    if (arguments.empty()) {
        VelkoConsole::Write(piece);
    } else {
        VelkoConsole::Write(piece, arguments);
    }
}

} // namespace

std::string_view ConsoleColorName(ConsoleColor color)
{
    const int index = static_cast<int>(color);
    // An enum can hold a number outside the sixteen names, so the index is checked before the
    // lookup.
    return index >= 0 && index < 16 ? kColorNames[index] : std::string_view("Gray");
}

std::optional<ConsoleColor> ParseConsoleColor(std::string_view name)
{
    for (std::size_t i = 0; i < kColorNames.size(); ++i) {
        const std::string_view candidate = kColorNames[i];
        // Equal lengths let the loop below use one index for both texts.
        if (candidate.size() != name.size()) {
            continue;
        }
        bool same = true;
        for (std::size_t c = 0; c < name.size() && same; ++c) {
            // std::tolower is undefined for negative values other than EOF, which a plain char may
            // hold, hence the casts.
            same = std::tolower(static_cast<unsigned char>(candidate[c]))
                == std::tolower(static_cast<unsigned char>(name[c]));
        }
        if (same) {
            return static_cast<ConsoleColor>(i);
        }
    }
    return std::nullopt;
}

void VelkoConsole::Write(std::optional<std::string_view> text)
{
    if (text) {
        DeviceWrite(*text);
    }
    // The hook runs after the device lock has been released, and also when the output is
    // discarded.
    if (OnWriteLog) {
        OnWriteLog(text ? *text : std::string_view("null"));
    }
}

void VelkoConsole::Write(std::string_view format, const std::vector<std::string>& arguments)
{
    const std::string text = FormatArguments(format, arguments);
    DeviceWrite(text);
    if (OnWriteLog) {
        OnWriteLog(text);
    }
}

void VelkoConsole::WriteLine()
{
    DeviceWrite("\n");
    if (OnWriteLog) {
        OnWriteLog("\n");
    }
}

int VelkoConsole::FindCommand(std::string_view format, int startIndex, int& prevIndex, std::optional<std::string>& command)
{
    command.reset();
    prevIndex = -1;
    // A line that ends in a tag brings the next search here with startIndex equal to the length;
    // that is the normal end, not an error.
    if (startIndex < 0 || static_cast<std::size_t>(startIndex) >= format.size()) {
        return -1;
    }
    const std::size_t open = format.find('<', static_cast<std::size_t>(startIndex));
    if (open == std::string_view::npos) {
        return -1;
    }
    const std::size_t close = format.find('>', open);
    if (close == std::string_view::npos) {
        return -1;
    }
    // For "a<Red>b" from index 0 the '<' is at 1 and the '>' at 5, so the command is "Red",
    // prevIndex is 1 and the result is 6.
    command = std::string(format.substr(open + 1, close - open - 1));
    prevIndex = static_cast<int>(open);
    return static_cast<int>(close + 1);
}

void VelkoConsole::WriteColorLine(std::string_view format, const std::vector<std::string>& arguments)
{
    const ConsoleColor startColor = ForegroundColor();
    // Holds only colours opened on this line; when it runs empty, startColor applies again.
    std::vector<ConsoleColor> stack;

    int searchFrom = 0;
    int prevIndex = -1;
    std::optional<std::string> command;
    while (true) {
        const int next = FindCommand(format, searchFrom, prevIndex, command);
        if (next < 0 || !command) {
            break;
        }
        // Every piece gets the full argument list, so placeholder numbers count across the whole
        // line and do not restart after a tag.
        WritePiece(format.substr(static_cast<std::size_t>(searchFrom),
                       static_cast<std::size_t>(prevIndex - searchFrom)),
            arguments);

        const std::string& word = *command;
        if (!word.empty() && word[0] == '/') {
            std::optional<ConsoleColor> closing = ParseConsoleColor(std::string_view(word).substr(1));
            if (closing) {
                // Only the innermost colour can be closed: in "<Red><Blue>x</Red>" the closing tag
                // prints nothing and Blue stays on top.
                if (!stack.empty() && stack.back() == *closing) {
                    stack.pop_back();
                    SetForegroundColor(stack.empty() ? startColor : stack.back());
                }
            } else {
                // The empty argument list keeps braces inside an unknown tag from being formatted.
                WritePiece("<" + word + ">", {});
            }
        } else if (std::optional<ConsoleColor> opening = ParseConsoleColor(word)) {
            SetForegroundColor(*opening);
            stack.push_back(*opening);
        } else {
            WritePiece("<" + word + ">", {});
        }
        searchFrom = next;
    }

    SetForegroundColor(startColor);
    if (static_cast<std::size_t>(searchFrom) < format.size()) {
        WritePiece(format.substr(static_cast<std::size_t>(searchFrom)), arguments);
    }
    WriteLine();
}

ConsoleColor VelkoConsole::ForegroundColor() { return Device().color.load(); }

void VelkoConsole::SetForegroundColor(ConsoleColor color) { Device().color.store(color); }

void VelkoConsole::SetOutput(std::FILE* stream, bool ansiColours)
{
    ConsoleDevice& device = Device();
    // Waits for a write in progress, so a piece is not split between two streams. The old stream
    // is neither flushed nor closed here.
    std::lock_guard lock(device.mutex);
    device.stream = stream;
    device.ansi = ansiColours;
}

} // namespace VelkoCore
