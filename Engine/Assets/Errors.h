#pragma once
// The errors of content loading.
#include <stdexcept>
#include <string>

namespace Engine {

// Bad content: a file that is not what its type needs. The message names the file and, where there
// is one, the field. Resources turns it into one error line and a missing asset; readers of plain
// records (stored preferences) catch it and fall back to a new record.
class ContentError : public std::runtime_error {
public:
    explicit ContentError(const std::string& message) : std::runtime_error(message) {}
};

// Content that should be there by its path and is not ("Level 7 not found").
class InvalidPathException : public std::runtime_error {
public:
    explicit InvalidPathException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Engine
