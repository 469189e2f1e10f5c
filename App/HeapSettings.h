#pragma once
// How the C heap gives memory back, set once as the game starts (App::Startup does).
namespace App {

// Blocks of this many bytes or more (decoded images, the frame, scaled copies, sounds) are mapped
// apart from the heap and returned to the system as soon as they are freed.
inline constexpr int LargeBlockBytes = 128 * 1024;

// glibc raises the threshold above to the size of the largest block freed so far: once a level's
// picture had been decoded and freed, every later image and copy of a few megabytes went into
// the heap and stayed resident after it was freed. A fixed threshold keeps them apart. Nothing
// where the C library has no such setting (the browser).
void UseHeapSettings();

}  // namespace App
