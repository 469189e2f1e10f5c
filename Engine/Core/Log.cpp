/*
 * Sends each log line to one place. The level and exception calls all end in Write, which holds
 * the log's one lock while it appends the line to the current LogCapture or, without one, prints
 * it to standard error. The capture's readers take the same lock and return copies, so a test can
 * read while other threads log.
 */
#include "Engine/Core/Log.h"

#include <cstdio>
#include <mutex>

namespace Engine {
namespace {
// Created on the first call, so code that runs while statics are still being set up can log as
// well.
std::recursive_mutex& LogMutex() {
    // Never destroyed: threads may still log while the program ends.
    static std::recursive_mutex& mutex = *new std::recursive_mutex;
    return mutex;
}
detail::LogLock logLock;
using Lock = std::lock_guard<detail::LogLock>;
}  // namespace

void detail::LogLock::lock() { LogMutex().lock(); }
void detail::LogLock::unlock() { LogMutex().unlock(); }

std::string_view ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Exception: return "exception";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
    Lock guard(logLock);
    if (LogCapture* capture = CurrentInstance<LogCapture, detail::LogLock>::Get()) {
        capture->lines.push_back({level, std::string(text)});
        return;
    }
    // A string_view need not end in a zero byte, so each text is passed with its length.
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(ToString(level).size()), ToString(level).data(),
                 static_cast<int>(text.size()), text.data());
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }
void Log::Exception(const std::exception& error) { Write(LogLevel::Exception, error.what()); }

void Log::Exception(std::exception_ptr error) {
    try {
        // Rethrowing is how the type behind an exception_ptr is found; the pointer must not be
        // null.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Exception(e);
    } catch (...) {
        Write(LogLevel::Exception, "unknown exception");
    }
}

std::vector<LogLine> LogCapture::Lines() const {
    Lock guard(logLock);
    return lines;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    Lock guard(logLock);
    std::vector<std::string> texts;
    for (const LogLine& line : lines)
        if (line.level == level) texts.push_back(line.text);
    return texts;
}

// Matches the whole text: "load" does not find "load failed".
bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    Lock guard(logLock);
    for (const LogLine& line : lines)
        if (line.level == level && line.text == text) return true;
    return false;
}

void LogCapture::Clear() {
    Lock guard(logLock);
    lines.clear();
}

}  // namespace Engine
