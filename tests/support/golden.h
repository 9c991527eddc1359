// Golden images: a part of the screen compared exactly with a reference PNG in
// tests/golden/. A missing reference is written and the test fails, so that a person
// looks at it; a mismatch writes NAME-actual.png beside the reference. VORN_REBASELINE=1
// rewrites the references instead.
#pragma once

#include <string>

#include "host/display/memory/memory_display.h"
#include "host/geometry.h"

namespace test {

// Empty when the area matches its reference; otherwise what is wrong, for the failure.
std::string compare_golden(const std::string& name, const host::MemoryDisplay& display, const host::Rect& area);

}  // namespace test
