/*
 * Gives one program run a Windows directory and a memory display, and keeps what the run leaves to
 * check. The constructor points WIN16_WINDIR at a new folder, so the script and CONTROL.INI are
 * prepared between construction and run. The runtime exists only inside run, which copies messages
 * and final counts into the scenario for later reading.
 */
#include "tests/support/scenario.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

namespace test {

std::filesystem::path make_temp_dir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    // mkdtemp writes the chosen name over the X's, so it needs a writable, terminated buffer.
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return {};
    return buf.data();
}

Scenario::Scenario(host::Size screen, int scale) : m_display(screen, m_script, scale) {
    m_windir = make_temp_dir("vorn-scenario");
    setenv("WIN16_WINDIR", m_windir.c_str(), 1);
}

Scenario::~Scenario() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_windir, ec);
}

void Scenario::write_ini(const std::string& content) {
    std::ofstream(m_windir / "CONTROL.INI", std::ios::binary) << content;
}

std::string Scenario::read_ini() const {
    std::ifstream in(m_windir / "CONTROL.INI", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int Scenario::run(const std::string& tail, host::Presentation presentation) {
    // Being static, this counts runs across all Scenario objects in the process.
    static bool ran = false;
    if (ran) {
        ADD_FAILURE() << "a second program run in one process: run each scenario test in a process of its own "
                         "(ctest does; with the binary alone, use --gtest_filter for one test)";
        return -1;
    }
    ran = true;
    host::Runtime runtime(m_display, presentation, m_display.screen_size());
    m_runtime = &runtime;
    if (m_entry) runtime.set_entry(m_entry);
    if (m_module) runtime.set_module(*m_module);
    runtime.set_message_hook([this](HWND h, UINT m, WPARAM w, LPARAM l) { m_messages.push_back({h, m, w, l}); });
    int code = runtime.run_program(tail);
    // The counts are copied out while the local runtime still exists.
    m_at_program_end = runtime.at_program_end();
    runtime.set_message_hook(nullptr);
    m_runtime = nullptr;
    return code;
}

int Scenario::count_messages(UINT message) const {
    int n = 0;
    for (const Delivered& d : m_messages) n += d.message == message;
    return n;
}

bool Scenario::uniform(uint32_t value) const {
    for (uint32_t p : m_display.pixels()) {
        if (p != value) return false;
    }
    return true;
}

}  // namespace test
