// The stand-ins that the browser build uses where its standard library lacks a feature, checked
// here against the library that has it.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cfloat>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Engine/Core/Platform.h"

using namespace Engine;

namespace {

// Writes a float as its shortest text and reads that text back as a double, using either the
// portable pair of functions or the standard pair for both halves.
double ThroughText(float value, bool portable) {
    std::array<char, 32> buffer{};
    const auto written = portable ? Portable::FloatToChars(buffer.data(), buffer.data() + buffer.size(), value)
                                  : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
    EXPECT_EQ(written.ec, std::errc{});
    double read = -1;
    const auto parsed = portable ? Portable::DoubleFromChars(buffer.data(), written.ptr, read)
                                 : std::from_chars(buffer.data(), written.ptr, read);
    EXPECT_EQ(parsed.ec, std::errc{});
    // The reader must use up the whole text, not stop at a part it doesn't understand.
    EXPECT_EQ(parsed.ptr, written.ptr);
    return read;
}

// Stored floats go to JSON as the double of their shortest text: the browser's files must read
// and compare exactly as the native ones.
TEST(Portable, FloatThroughShortestTextGivesTheSameDoubleAsTheStandardLibrary) {
    // Covers both zeros, the largest finite float, the smallest normal one and, with 1e-45f, the
    // smallest subnormal.
    std::vector<float> values{0.1f, 0.0f, -0.0f, 1.0f, 1e20f, 3.4028235e38f, FLT_MIN, 1e-45f, -7.25f, 0.3f};
    std::mt19937 bits(7);
    while (values.size() < 20000) {
        // Random bit patterns reach every exponent, which an even spread of values would not. NaN
        // and infinity are skipped.
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
        if (std::isfinite(value)) values.push_back(value);
    }
    // Whole floats, where the fixed form may spell out more digits than the shortest.
    std::uniform_real_distribution<float> large(1e6f, 1e13f);
    while (values.size() < 40000) values.push_back(large(bits));
    for (const float value : values) {
        const double standard = ThroughText(value, false);
        const double portable = ThroughText(value, true);
        // Compared as bits because 0.0 == -0.0 would hide a lost sign.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(portable), std::bit_cast<std::uint64_t>(standard)) << value;
    }
}

TEST(Portable, TextThatDoesNotFitOrIsNoNumberIsAnError) {
    std::array<char, 4> small{};
    // "0.123456" needs eight characters and the buffer has four.
    EXPECT_EQ(Portable::FloatToChars(small.data(), small.data() + small.size(), 0.123456f).ec,
              std::errc::value_too_large);
    double value = 5;
    const std::string text = "x1";
    EXPECT_EQ(Portable::DoubleFromChars(text.data(), text.data() + text.size(), value).ec, std::errc::invalid_argument);
    // A failed read leaves the caller's value as it was.
    EXPECT_EQ(value, 5);
    const std::string huge = "1e999";
    EXPECT_EQ(Portable::DoubleFromChars(huge.data(), huge.data() + huge.size(), value).ec,
              std::errc::result_out_of_range);
}

TEST(Portable, AtomicSharedPtrSwapsOnlyWhatItWasExpectedToHoldAndTellsWhatItHolds) {
    const auto first = std::make_shared<const int>(1);
    const auto second = std::make_shared<const int>(2);
    Portable::AtomicSharedPtr<const int> pointer(first);

    std::shared_ptr<const int> expected = second;
    // The pointer holds first, not the expected second, so nothing is swapped and expected is
    // overwritten with first. The same call then succeeds.
    EXPECT_FALSE(pointer.compare_exchange_strong(expected, second));
    EXPECT_EQ(expected, first);
    EXPECT_TRUE(pointer.compare_exchange_strong(expected, second));
    EXPECT_EQ(expected, first);

    std::shared_ptr<const int> current;
    // Passing the same pointer as expected and desired makes the exchange a plain read: on a
    // mismatch current receives what is held, and on a match nothing changes.
    pointer.compare_exchange_strong(current, current);
    EXPECT_EQ(current, second);
    // The weak form may fail without a mismatch, so it is retried until it succeeds. Current still
    // holds second afterwards, and the next exchange therefore fails and loads the null.
    while (!pointer.compare_exchange_weak(current, nullptr)) {}
    pointer.compare_exchange_strong(current, current);
    EXPECT_EQ(current, nullptr);
}

}  // namespace
