// Test steps that must run in a process of their own: a program run (a process runs the
// program once) or steps taken as an ordinary user.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace test {

// Runs `check` in a child process and expects it to answer true. A table of program runs
// uses it for each row, since a process runs the program only once; the child says on
// stderr what went wrong, and the failure names `what`. A check made of gtest assertions
// answers !testing::Test::HasFailure(): its failures are printed by the child.
void expect_in_child(const std::string& what, const std::function<bool()>& check);

// Root passes every permission check, so a test of a file or folder the user may not write
// first becomes an ordinary user, as the program's user is. Under root: gives `owned` (with
// everything in it, when it is a folder) to the user "nobody" and becomes that user for the
// rest of the process, so call it in a child (expect_in_child). For any other user it does
// nothing. False, with the reason on standard error, when the switch could not be made.
bool become_unprivileged(const std::filesystem::path& owned = {});

}  // namespace test
