#pragma once
// Checks of what must hold, in every build: a failed one logs an error naming the file, the line
// and what went wrong (and how to put it right), and the caller takes its safe way out instead of
// going on into undefined behaviour. Unlike assert, it is never compiled out, so the builds the
// suite runs see every failure that a player's would.
//
//   if (!ENGINE_CHECK(current != nullptr, "no world is running: construct an Engine::World first"))
//       return Idle();
#include <string_view>

namespace Engine::detail {
// Logs "File.cpp:12: message" (the file relative to the source tree) and returns false.
bool CheckFailed(const char* file, int line, std::string_view message);
}  // namespace Engine::detail

// True when the condition holds; otherwise logs and gives false.
#define ENGINE_CHECK(condition, message) \
    (static_cast<bool>(condition) || ::Engine::detail::CheckFailed(__FILE__, __LINE__, (message)))
