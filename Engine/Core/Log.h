#pragma once
// The engine's log: information, warnings, errors and exceptions.
//
// Safe from any thread (the ad network calls back on threads of its own). Lines go to every
// installed sink; without one they go to standard error. Tests install a LogCapture to assert on
// the lines they expect and to keep expected errors out of the output.
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/CurrentInstance.h"

namespace Engine {

namespace detail {
// The log's one lock, over its sinks and the captures' lines. Recursive, as the captures' list is
// read under it while a line is written.
struct LogLock {
    void lock();
    void unlock();
};
}  // namespace detail

enum class LogLevel { Info, Warning, Error, Exception };

std::string_view ToString(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
// Logs the exception's message (what() for std::exception, a placeholder for anything else).
void Exception(std::exception_ptr error);
void Exception(const std::exception& error);
void Write(LogLevel level, std::string_view text);
}  // namespace Log

// Captures every line written while it lives, instead of printing them. Nests: the newest capture
// still alive receives the lines.
class LogCapture {
public:
    LogCapture() = default;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    // Lines of one level, in the order they were written.
    std::vector<std::string> Texts(LogLevel level) const;
    bool Contains(LogLevel level, std::string_view text) const;
    void Clear();

private:
    friend void Log::Write(LogLevel, std::string_view);
    std::vector<LogLine> lines;
    CurrentInstance<LogCapture, detail::LogLock>::Entry entry{*this};
};

}  // namespace Engine
