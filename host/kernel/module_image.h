// The module image: the module definition and the resources as the build carries them in
// a section of the executable, so that a file's identity can be read without running it.
//
// Layout, little-endian, strings as a WORD length and that many ANSI bytes:
//     "WIN16MOD", WORD format (1)
//     name, description
//     WORD exe type, WORD expected Windows version, WORD flags, WORD heap, WORD stack
//     WORD export count, then per export: WORD ordinal, name
//     WORD resource count, then per resource: type id, name id, DWORD size, the bytes
// An id is a BYTE 0 and a WORD ordinal, or a BYTE 1 and a string. Dialogs are kept in the
// 16-bit binary dialog-template format, the version block in the 16-bit version format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/win16.h"

namespace host {

// The section of the executable that holds the image.
inline constexpr const char* module_section_name = ".win16.module";

struct ResourceId {
    bool is_ordinal = true;
    uint16_t ordinal = 0;
    std::string name;

    static ResourceId of(LPCSTR id);
    bool operator==(const ResourceId&) const = default;
    // "DLG_ENTERPASSWORD", or "#1" for an ordinal.
    std::string label() const;
};

struct ImageExport {
    uint16_t ordinal = 0;
    std::string name;
};

struct ImageResource {
    ResourceId type;
    ResourceId name;
    std::vector<uint8_t> data;
};

struct ModuleImage {
    std::string name;
    std::string description;
    uint16_t exe_type = 0;
    uint16_t expected_version = 0;
    uint16_t flags = 0;
    uint16_t heap_size = 0;
    uint16_t stack_size = 0;
    std::vector<ImageExport> exports;
    std::vector<ImageResource> resources;

    const ImageResource* find(const ResourceId& type, const ResourceId& name) const;
    // The version block, resource 1 of RT_VERSION; nullptr when there is none.
    const ImageResource* version_block() const;
};

// The image of a module definition and its resources. Empty, with the reason in `error`,
// when something in it cannot be laid out.
std::vector<uint8_t> write_module_image(const MODULEDEF16& definition, std::string& error);

// Reads an image of `size` bytes. Every count and length is checked against what is left,
// so a damaged or foreign image gives false with the reason in `error`, never a read
// outside it.
bool parse_module_image(const uint8_t* data, size_t size, ModuleImage& image, std::string& error);

// A menu template in the 16-bit binary format of RT_MENU resources (LoadMenuIndirect's).
std::vector<uint8_t> layout_menu_template(const MENUTEMPLATE16& menu, std::string& error);

// A dialog template in the 16-bit binary format of RT_DIALOG resources.
std::vector<uint8_t> layout_dialog_template(const DLGTEMPLATE16& dialog, std::string& error);

}  // namespace host
