// Message order as data: a log of (window, message, wParam, lParam) and named expected
// sequences to compare it with, where any part of an expected entry may be a wildcard. A
// mismatch prints both sequences whole, by message name, and the first row that differs.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/win16.h"

namespace test {

struct Logged {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

using MessageLog = std::vector<Logged>;

// One expected entry: the message, and wParam, lParam and window only where they are given.
struct Expect {
    UINT message;
    std::optional<WPARAM> wParam = std::nullopt;
    std::optional<LPARAM> lParam = std::nullopt;
    std::optional<HWND> hwnd = std::nullopt;
};

// For an entry that names lParam but not wParam: {WM_SIZE, any, MAKELPARAM(320, 200)}.
inline constexpr std::nullopt_t any = std::nullopt;

using Sequence = std::vector<Expect>;

// The message's name ("WM_PAINT"), or its number in hex when it has none here.
std::string message_name(UINT message);
// The log one entry a line, by name.
std::string describe(const MessageLog& log);

// Success when `log` is exactly `expected`, entry by entry.
testing::AssertionResult matches(const MessageLog& log, const Sequence& expected);

// The entries of `log` from `from` (inclusive) to `to` (exclusive), clamped to the log.
MessageLog slice(const MessageLog& log, size_t from, size_t to = static_cast<size_t>(-1));
// The entries for one window, or of the given messages only.
MessageLog only_window(const MessageLog& log, HWND hwnd);
MessageLog only_messages(const MessageLog& log, const std::vector<UINT>& messages);

}  // namespace test
