#include "Engine/Core/Log.h"

#include <cstdio>
#include <mutex>

namespace Engine {
namespace {
std::mutex logMutex;
LogCapture* capture = nullptr;
}  // namespace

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
    std::lock_guard lock(logMutex);
    if (capture) {
        capture->lines.push_back({level, std::string(text)});
        return;
    }
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(ToString(level).size()), ToString(level).data(),
                 static_cast<int>(text.size()), text.data());
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }
void Log::Exception(const std::exception& error) { Write(LogLevel::Exception, error.what()); }

void Log::Exception(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Exception(e);
    } catch (...) {
        Write(LogLevel::Exception, "unknown exception");
    }
}

LogCapture::LogCapture() {
    std::lock_guard lock(logMutex);
    outer = capture;
    capture = this;
}

LogCapture::~LogCapture() {
    std::lock_guard lock(logMutex);
    capture = outer;
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(logMutex);
    return lines;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::lock_guard lock(logMutex);
    std::vector<std::string> texts;
    for (const LogLine& line : lines)
        if (line.level == level) texts.push_back(line.text);
    return texts;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(logMutex);
    for (const LogLine& line : lines)
        if (line.level == level && line.text == text) return true;
    return false;
}

void LogCapture::Clear() {
    std::lock_guard lock(logMutex);
    lines.clear();
}

}  // namespace Engine
