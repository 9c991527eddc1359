// A saver framework's request on the command line: which arguments are one, and the window
// they name.
#include <gtest/gtest.h>

#include "host/framework_request.h"

namespace {

// Runs a table of argument lists and environment strings through host::framework_request and
// checks three results: whether the arguments are a request, whether an error text came back, and
// which window was named. A malformed window still counts as a request, with the error filled in,
// while "/s" or a lone -window-id gives neither a request nor an error.
struct Case {
    std::vector<std::string> args;
    const char* env;     // XSCREENSAVER_WINDOW, or nullptr
    bool request;        // the arguments are a framework's request
    unsigned long window;
    bool error;
};

TEST(FrameworkRequest, TheArgumentsAndTheWindowTheyName) {
    const Case cases[] = {
        {{"-root"}, nullptr, true, 0, false},
        {{"--root"}, "0x2a00003", true, 0x2a00003, false},
        {{"-root"}, "44040195", true, 44040195, false},
        {{"-root"}, "", true, 0, false},
        {{"-root"}, "window", true, 0, true},
        {{"-window-id", "0x400001"}, nullptr, true, 0x400001, false},
        {{"--window-id", "4194305"}, "0x999", true, 4194305, false},
        {{"-window-id", "0x"}, nullptr, true, 0, true},
        {{"-window-id", "12ab"}, nullptr, true, 0, true},
        {{"-window-id", "0"}, nullptr, true, 0, true},
        {{"-window-id", "0x40000000"}, nullptr, true, 0, true},
        {{"-window-id"}, nullptr, false, 0, false},
        {{"/s"}, "0x400001", false, 0, false},
        {{}, "0x400001", false, 0, false},
        {{"-root", "/s"}, nullptr, false, 0, false},
    };
    for (const Case& c : cases) {
        std::string what;
        for (const std::string& a : c.args) what += a + " ";
        std::string error;
        const std::optional<host::FrameworkRequest> r = host::framework_request(c.args, c.env, error);
        EXPECT_EQ(r.has_value(), c.request) << what;
        EXPECT_EQ(!error.empty(), c.error) << what << error;
        // A refused window such as "0x40000000" still yields a request, so its 0 in the table only
        // fills the column and is not compared.
        if (r && !c.error) {
            EXPECT_EQ(r->window, c.window) << what;
        }
    }
}

}  // namespace
