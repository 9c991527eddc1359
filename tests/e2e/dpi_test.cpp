// A high-DPI X11 desktop: with Xft.dpi 192 in the root window's resources the password
// dialog on screen is exactly twice its 96-dpi size; a server that only says it is 192 dpi
// (Xvfb -dpi 192, no Xft.dpi) changes nothing. Also how the resources' text becomes a factor.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "config/config.h"
#include "host/display/sdl/x11_resources.h"
#include "host/geometry.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/png.h"
#include "tests/e2e/program_test.h"
#include "tests/e2e/session.h"
#include "tests/e2e/x_client.h"
#include "tests/e2e/xvfb.h"

namespace e2e {
namespace {

using host::Rect;

// A point of the password dialog's caption bar at 96 dpi, right of its system-menu box.
constexpr int kCaptionX = 240;
constexpr int kCaptionY = 165;

TEST(XResources, XftDpiGivesTheWholeFactorOver96) {
    struct Case {
        const char* resources;
        int scale;
    };
    const Case cases[] = {
        {nullptr, 1},
        {"", 1},
        {"Xcursor.size:\t24\n", 1},
        {"Xft.dpi:\t96\n", 1},
        {"Xft.dpi:\t143\n", 1},
        {"Xft.dpi:\t144\n", 2},  // 1.5 rounds up
        {"Xft.dpi:\t192\n", 2},
        {"Xft.antialias:\t1\nXft.dpi: 288\nXft.hinting: 1\n", 3},
        {"*dpi:\t192\n", 2},  // a looser binding matches as well
        {"Xft.dpi:\t191.6\n", 2},
        {"Xft.dpi:\t0\n", 1},
        {"Xft.dpi:\t-192\n", 1},
        {"Xft.dpi:\tlarge\n", 1},
        {"Xft.dpi:\t\n", 1},
        {"Xft.dpi:\t1e9\n", host::sdl::max_scale},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::sdl::scale_from_resources(c.resources), c.scale) << (c.resources ? c.resources : "(none)");
    }
}

// The dialog on screen: the rectangle inside its black edge, found from a point of the
// caption along the navy band of the frame (up to the band's top row, along it either way,
// and down its right column). nullopt when the caption is not there.
std::optional<Rect> dialog_inside_edge(const Image& shot, int x, int y) {
    auto is = [&](int px, int py, uint32_t colour) {
        return px >= 0 && py >= 0 && px < shot.width && py < shot.height && shot.at(px, py) == colour;
    };
    if (!is(x, y, kNavy)) return std::nullopt;
    int top = y;
    while (is(x, top - 1, kNavy)) --top;
    --top;
    while (is(x, top, kWhite)) --top;
    if (!is(x, top, kNavy)) return std::nullopt;
    while (is(x, top - 1, kNavy)) --top;
    int left = x;
    while (is(left - 1, top, kNavy)) --left;
    int right = x;
    while (is(right + 1, top, kNavy)) ++right;
    int bottom = top;
    while (is(right, bottom + 1, kNavy)) ++bottom;
    return Rect{left, top, right + 1, bottom + 1};
}

struct Shown {
    std::string error;  // empty when the dialog was found
    Rect dialog;
};

// Starts Xvfb with `options`, merges `resources` (when given) into the root window's
// resources with xrdb, runs the locked saver, opens the password dialog with a key and
// measures it. `seed_scale` says where to look for the caption. The screenshot goes to
// `shot_name` in the output folder.
Shown password_dialog_on(const XvfbOptions& options, const std::string& resources, int seed_scale,
                       const std::string& shot_name) {
    Shown run;
    std::unique_ptr<Xvfb> server;
    std::unique_ptr<XClient> x;
    if (std::string error = start_white_screen(server, x, options); !error.empty()) return {error, {}};
    ScratchDir windir;
    Environment env = saver_environment(*server, windir.path());
    if (!resources.empty()) {
        const std::string file = windir.path() + "/Xresources";
        std::ofstream(file) << resources;
        std::string error;
        auto xrdb = ChildProcess::spawn(find_program("xrdb"), {"-merge", file}, env, windir.path() + "/xrdb.err", error);
        if (!xrdb) return {"xrdb did not start: " + error, {}};
        std::optional<int> code = xrdb->wait_exit(kLimit);
        if (code != 0) return {"xrdb failed: " + xrdb->stderr_text(), {}};
    }
    char stored[PASSWORD_MAX + 1] = "secret";
    ScramblePassword(stored);
    std::ofstream(windir.path() + "/CONTROL.INI", std::ios::binary)
        << "[Screen Saver.Vorn]\r\nPWProtected=1\r\nSpeed=200\r\nPassword=" << stored << "\r\n";
    x->move_pointer(500, 400);
    std::string error;
    auto saver = ChildProcess::spawn(VORN_EXE, {"/s"}, env, windir.path() + "/stderr", error);
    if (!saver) return {"the saver did not start: " + error, {}};
    const bool first_frame = wait_until([&] {
        Image shot = x->capture();
        uint32_t p = shot.at(5, shot.height - 8);
        return p != kWhite && p != 0;
    }, kLimit);
    if (!first_frame) return {"no first frame; stderr: " + saver->stderr_text(), {}};
    x->tap_key("a");
    const int sx = kCaptionX * seed_scale;
    const int sy = kCaptionY * seed_scale;
    std::optional<Rect> found;
    wait_until([&] { return (found = dialog_inside_edge(x->capture(), sx, sy)).has_value(); }, kLimit);
    Image shot = x->capture();
    EXPECT_TRUE(write_png(output_path(shot_name + ".png"), shot));
    if (!found) return {"no dialog at (" + std::to_string(sx) + ", " + std::to_string(sy) + "); stderr: " + saver->stderr_text(), {}};
    run.dialog = *found;
    return run;
}

TEST(HighDpi, ThePasswordDialogIsTwiceItsSizeWithXftDpi192AndUnchangedWithout) {
    if (find_program("xrdb").empty()) GTEST_SKIP() << "xrdb is not installed (Debian: x11-xserver-utils)";
    const Shown plain = password_dialog_on({}, "", 1, "dpi-96-password");
    ASSERT_EQ(plain.error, "");
    // The server's own DPI alone is not the desktop's scale.
    XvfbOptions server_dpi;
    server_dpi.extra = {"-dpi", "192"};
    const Shown unset = password_dialog_on(server_dpi, "", 1, "dpi-192-unset-password");
    ASSERT_EQ(unset.error, "");
    EXPECT_EQ(unset.dialog, plain.dialog);

    XvfbOptions high = server_dpi;
    high.screen = "2048x1536x24";
    const Shown scaled = password_dialog_on(high, "Xft.dpi:\t192\n", 2, "dpi-192-password");
    ASSERT_EQ(scaled.error, "");
    const Rect d = plain.dialog;
    // The edge is a pixel at 96 dpi and two here, so the inside is exactly twice as well.
    EXPECT_EQ(scaled.dialog, (Rect{d.left * 2, d.top * 2, d.right * 2, d.bottom * 2}));
    EXPECT_EQ(scaled.dialog.width(), 2 * d.width());
    EXPECT_EQ(scaled.dialog.height(), 2 * d.height());
}

}  // namespace
}  // namespace e2e
