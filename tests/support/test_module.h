// A module of a test's own, for tests that drive the host with procedures of their own. The
// host hands on only a module's exports, as Windows calls only exported procedures, so a
// test declares the procedures it gives the host as its module's exports.
#pragma once

#include <initializer_list>
#include <vector>

#include "host/win16.h"

// An export named after the procedure.
#define TEST_EXPORT(proc) EXPORT16{#proc, 0, reinterpret_cast<FARPROC>(&(proc))}

namespace test {

class TestModule {
public:
    explicit TestModule(std::initializer_list<EXPORT16> exports, const RESOURCE16* resources = nullptr,
                        const char* name = "test")
        : m_exports(exports) {
        m_exports.push_back(EXPORT16{nullptr, 0, nullptr});
        m_definition = MODULEDEF16{name, "Test module", EXETYPE_WINDOWS, 0x030A, MODULE_PROTMODE | MODULE_DATA_MULTIPLE,
                                   1024, 8192, m_exports.data(), resources};
    }
    TestModule(const TestModule&) = delete;
    TestModule& operator=(const TestModule&) = delete;

    const MODULEDEF16& definition() const { return m_definition; }

private:
    std::vector<EXPORT16> m_exports;
    MODULEDEF16 m_definition{};
};

}  // namespace test
