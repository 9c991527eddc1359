// Runs the program's real WinMain on the memory display: a fresh Windows directory, a
// CONTROL.INI to start from, a script of input, and everything the host can tell
// afterwards (pixels, presents, windows, counts, the messages each window received).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/display/memory/input_script.h"
#include "host/display/memory/memory_display.h"
#include "host/runtime.h"
#include "tests/support/in_child.h"
#include "tests/support/message_log.h"

namespace test {

using Delivered = Logged;

class Scenario {
public:
    // `scale` is the display's (Display::scale), as on a high-DPI desktop.
    explicit Scenario(host::Size screen = {1024, 768}, int scale = 1);
    ~Scenario();

    host::InputScript& script() { return m_script; }
    host::MemoryDisplay& display() { return m_display; }
    const std::filesystem::path& windir() const { return m_windir; }

    // Writes CONTROL.INI before the run.
    void write_ini(const std::string& content);
    std::string read_ini() const;

    // Runs the program with this command tail; gives its exit code. A process runs one
    // program only, as the program keeps its state in process-wide variables.
    int run(const std::string& tail = "/s", host::Presentation presentation = host::Presentation::FullScreen);

    // Runs this entry point instead of the program's WinMain.
    void set_entry(host::Runtime::ProgramEntry entry) { m_entry = entry; }
    // Runs a module of the test's own (with the procedures its entry hands the host) in
    // place of the program's.
    void set_module(const MODULEDEF16& definition) { m_module = &definition; }

    // While the run is going: the runtime (for windows and queue), or nullptr.
    host::Runtime* runtime() const { return m_runtime; }
    const MessageLog& messages() const { return m_messages; }
    // What the program held when its WinMain returned, before the runtime destroyed what
    // it left: the leak checks read these.
    const host::Accounting& at_program_end() const { return m_at_program_end; }
    int count_messages(UINT message) const;

    // The pixel at (x, y) as 0x00RRGGBB.
    uint32_t pixel(int x, int y) const { return m_display.pixel(x, y); }
    // True when the whole screen is this one colour.
    bool uniform(uint32_t pixel) const;

private:
    host::InputScript m_script;
    host::MemoryDisplay m_display;
    std::filesystem::path m_windir;
    host::Runtime* m_runtime = nullptr;
    host::Runtime::ProgramEntry m_entry = nullptr;
    const MODULEDEF16* m_module = nullptr;
    MessageLog m_messages;
    host::Accounting m_at_program_end;
};

// A fresh, empty folder under the system's temporary directory.
std::filesystem::path make_temp_dir(const std::string& prefix);

}  // namespace test
