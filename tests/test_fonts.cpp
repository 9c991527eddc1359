// Every test process, and every program a test starts, sees only the fonts the project
// installs, through the tests' own fontconfig set-up (tests/fonts.conf.in), so that golden
// images do not change with whatever else a machine has. It is set here rather than in
// ctest's ENVIRONMENT, which gtest_discover_tests cuts at the first variable. A set-up the
// environment names already is kept.
#include <cstdlib>

namespace {

const bool kTestFonts = setenv("FONTCONFIG_FILE", VORN_TEST_FONTCONFIG_FILE, 0) == 0;

}  // namespace
