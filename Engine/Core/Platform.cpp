#include "Engine/Core/Platform.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include <fmt/format.h>

namespace Engine::Portable {

namespace {

// The significant digits of a number's text: "-9.02823e+10" has six.
std::size_t SignificantDigits(const std::string& text) {
    std::string digits;
    for (const char c : text) {
        if (c == 'e') break;
        if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) digits += c;
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return std::max<std::size_t>(digits.size(), 1);
}

// The number std::to_chars writes: the shortest digits that read back as the value, in whichever
// of the fixed and exponent forms is shorter. The fixed form of a float from 2^24 on (an integer)
// spells out its exact value, a different number from its shortest digits padded with zeros.
std::string StandardNumber(float value) {
    std::string shortest = fmt::format("{}", value);
    if (!(std::fabs(value) >= 0x1p24f)) return shortest;
    const std::size_t digits = SignificantDigits(shortest);
    const std::size_t exponentForm = digits + (digits > 1 ? 1 : 0) + 4;  // "d.ddde+dd"
    const std::string whole = fmt::format("{:.0f}", std::fabs(value));
    if (whole.size() > exponentForm) return shortest;
    return (value < 0 ? "-" : "") + whole;
}

}  // namespace

std::to_chars_result FloatToChars(char* first, char* last, float value) {
    const std::string text = StandardNumber(value);
    if (text.size() > static_cast<std::size_t>(last - first)) return {last, std::errc::value_too_large};
    return {std::copy(text.begin(), text.end(), first), std::errc{}};
}

std::from_chars_result DoubleFromChars(const char* first, const char* last, double& value) {
    // strtod wants the text terminated, and reads the C locale's '.', which the program never changes.
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const double read = std::strtod(text.c_str(), &end);
    const char* stop = first + (end - text.c_str());
    if (stop == first) return {first, std::errc::invalid_argument};
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    value = read;
    return {stop, std::errc{}};
}

}  // namespace Engine::Portable
