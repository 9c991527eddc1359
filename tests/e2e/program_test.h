// What the end-to-end tests share: the built program's path (VORN_EXE, which the build
// defines), the limit for what a program shows or does, and the colours they look for.
#pragma once

#include <chrono>
#include <cstdint>

#include "tests/e2e/image.h"

#ifndef VORN_EXE
#error "VORN_EXE must name the built program"
#endif

namespace e2e {

using namespace std::chrono_literals;

// Generous: these are checks of behaviour, not of speed.
inline constexpr std::chrono::seconds kLimit{10};
inline constexpr uint32_t kWhite = rgb(255, 255, 255);
inline constexpr uint32_t kNavy = rgb(0, 0, 128);
inline constexpr uint32_t kRed = rgb(255, 0, 0);

}  // namespace e2e
