/*
 * Plain value types whose constexpr operators work component by component and return new values.
 * Nothing here clamps or normalizes, and == compares floats exactly, so two results that differ
 * only by rounding are unequal.
 */
#pragma once
// Small value types shared by the engine and the game: positions, sizes and colours.
#include <cmath>

namespace Engine {

struct Vector2 {
    float x = 0, y = 0;

    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr bool operator==(Vector2, Vector2) = default;
    // For {3, 4} this is sqrt(9 + 16) = 5.
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;

    static constexpr Vector3 One() { return {1, 1, 1}; }
    friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr bool operator==(Vector3, Vector3) = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    // Drops z without projecting or scaling: {1, 2, 3} gives {1, 2}.
    constexpr Vector2 XY() const { return {x, y}; }
};

// Four channels from 0 to 1: red, green, blue, alpha.
struct Color {
    // A default colour is opaque black, not transparent, because alpha starts at 1.
    float r = 0, g = 0, b = 0, a = 1;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    friend constexpr bool operator==(Color, Color) = default;
};

}  // namespace Engine
