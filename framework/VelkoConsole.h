// VelkoConsole: the process console with foreground colours, and the writer
// of console lines with colour markup ("<Red>text</Red>").
//
// The console device writes to a stdio stream (stdout unless changed), with
// ANSI colour codes when the stream is a terminal. Threads: writes may come
// from any thread; the console flush loop is the only writer in practice.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace VelkoCore {

// The sixteen standard console colours, with their usual numbering.
enum class ConsoleColor : int {
    Black = 0,
    DarkBlue = 1,
    DarkGreen = 2,
    DarkCyan = 3,
    DarkRed = 4,
    DarkMagenta = 5,
    DarkYellow = 6,
    Gray = 7,
    DarkGray = 8,
    Blue = 9,
    Green = 10,
    Cyan = 11,
    Red = 12,
    Magenta = 13,
    Yellow = 14,
    White = 15,
};

// "Gray" etc.
std::string_view ConsoleColorName(ConsoleColor color);
// The colour of that name, matched without regard to case; none for any
// other text (a text of digits is never a colour).
std::optional<ConsoleColor> ParseConsoleColor(std::string_view name);

class VelkoConsole {
public:
    // Receives a copy of every piece written (a hook for a host application).
    // Set it before writing starts; it runs on the writing thread.
    static std::function<void(std::string_view)> OnWriteLog;

    // Writes `text` as is; OnWriteLog gets the text ("null" when `text` is
    // none).
    static void Write(std::optional<std::string_view> text);
    // Writes `format` filled with `arguments` ("{0}" placeholders); a
    // malformed format is written as is.
    static void Write(std::string_view format, const std::vector<std::string>& arguments);
    // Ends the line; OnWriteLog gets "\n".
    static void WriteLine();

    // Finds the first '<' at or after `startIndex` and the first '>' after
    // it. Found: `command` = the text between them, `prevIndex` = index of
    // the '<', result = index just after the '>'. Otherwise `command` = none,
    // `prevIndex` = -1, result -1.
    static int FindCommand(std::string_view format, int startIndex, int& prevIndex, std::optional<std::string>& command);

    // Writes one line with colour markup: "<Colour>" sets and pushes a
    // colour, "</Colour>" pops it when it is the top of the stack (else it
    // is dropped), any other command is written back literally. The colour
    // in force before the line is restored at its end.
    static void WriteColorLine(std::string_view format, const std::vector<std::string>& arguments);

    // The console's current foreground colour (Gray at start).
    static ConsoleColor ForegroundColor();
    static void SetForegroundColor(ConsoleColor color);

    // Where console text goes; null discards it. `ansiColours` adds colour
    // escape codes. The default is stdout, coloured when it is a terminal.
    static void SetOutput(std::FILE* stream, bool ansiColours);
};

} // namespace VelkoCore
