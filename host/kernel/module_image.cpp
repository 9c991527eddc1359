/*
 * Converts a module definition to one flat byte image and back. Writer appends little-endian
 * fields to a growing buffer, and Reader takes them back from a bounded span. write_module_image
 * lays out header, exports and resources in turn, sending each resource through the layout
 * function for its type; parse_module_image reads the same fields in the same order, so the two
 * must change together. Resource data stays as raw bytes after parsing, and ModuleImage looks it
 * up by type and name.
 */
#include "host/kernel/module_image.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "host/kernel/strings.h"
#include "host/kernel/version_block.h"

namespace host {

namespace {

constexpr char magic[8] = {'W', 'I', 'N', '1', '6', 'M', 'O', 'D'};
constexpr uint16_t format_version = 1;

// Win16 passes either a string pointer or a number in the pointer's low 16 bits, so values up to
// 0xFFFF must never be dereferenced. Null counts as ordinal 0.
bool is_int_resource(LPCSTR id) { return reinterpret_cast<uintptr_t>(id) <= 0xFFFF; }

class Writer {
public:
    void byte(uint8_t b) { m_out.push_back(b); }
    // Low byte first, and bits above the sixteenth are dropped: 0x1234 goes out as 34 12. Callers
    // check the range beforehand where it matters.
    void word(uint32_t w) {
        byte(static_cast<uint8_t>(w & 0xFF));
        byte(static_cast<uint8_t>((w >> 8) & 0xFF));
    }
    void dword(uint32_t d) {
        word(d & 0xFFFF);
        word(d >> 16);
    }
    void bytes(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        m_out.insert(m_out.end(), b, b + n);
    }
    // A NUL-terminated string, as the binary dialog template has them.
    void sz(LPCSTR s) {
        // Null is written as an empty string, a lone zero byte, so the field still takes its
        // place.
        if (s) bytes(s, std::strlen(s));
        byte(0);
    }
    bool string(std::string_view s) {
        // The length has to fit its WORD. A longer string is refused before anything is written,
        // so no cut-off length gets into the buffer.
        if (s.size() > 0xFFFF) return false;
        word(static_cast<uint32_t>(s.size()));
        bytes(s.data(), s.size());
        return true;
    }
    // The leading byte tells the forms apart: ordinal 5 becomes 00 05 00, and the name "AB"
    // becomes 01 02 00 41 42. Only the string form can fail, and by then its kind byte is already
    // written, so the caller must drop the buffer.
    bool id(LPCSTR id) {
        if (is_int_resource(id)) {
            byte(0);
            word(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(id)));
            return true;
        }
        byte(1);
        return string(id);
    }
    std::vector<uint8_t>& out() { return m_out; }

private:
    std::vector<uint8_t> m_out;
};

// Reads from a span, refusing anything that would go past its end.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool bytes(size_t n, const uint8_t*& p) {
        // m_at never exceeds m_size, so the subtraction cannot wrap, whereas m_at + n could for a
        // huge n. A refused read leaves the position where it was.
        if (n > m_size - m_at) return false;
        // The pointer refers into the caller's data and is valid only as long as that is.
        p = m_data + m_at;
        m_at += n;
        return true;
    }
    bool byte(uint8_t& b) {
        const uint8_t* p;
        if (!bytes(1, p)) return false;
        b = p[0];
        return true;
    }
    bool word(uint16_t& w) {
        const uint8_t* p;
        if (!bytes(2, p)) return false;
        w = static_cast<uint16_t>(p[0] | p[1] << 8);
        return true;
    }
    bool dword(uint32_t& d) {
        uint16_t lo, hi;
        if (!word(lo) || !word(hi)) return false;
        d = static_cast<uint32_t>(lo) | static_cast<uint32_t>(hi) << 16;
        return true;
    }
    bool string(std::string& s) {
        uint16_t n;
        const uint8_t* p;
        if (!word(n) || !bytes(n, p)) return false;
        s.assign(reinterpret_cast<const char*>(p), n);
        return true;
    }
    bool id(ResourceId& id) {
        uint8_t kind;
        if (!byte(kind)) return false;
        if (kind == 0) {
            // The unused field is reset as well, because ResourceId's equality compares all its
            // members.
            id = {true, 0, {}};
            return word(id.ordinal);
        }
        // A kind other than 0 or 1 fails just like a short read, so the parser reports both as
        // damage.
        if (kind != 1) return false;
        id = {false, 0, {}};
        return string(id.name);
    }
    size_t left() const { return m_size - m_at; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// The predefined control classes have one-byte codes in a binary template.
int class_code(LPCSTR cls) {
    static const char* const names[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};
    for (int i = 0; i < 6; ++i) {
        if (cls && ansi_equal_nocase(cls, names[i])) return 0x80 + i;
    }
    return -1;
}

// lpData is untyped, so lpszType alone decides which structure it is read as; a resource whose
// type and data disagree would be misread. Failure shows in `error`, not in the empty result.
std::vector<uint8_t> resource_data(const RESOURCE16& r, std::string& error) {
    if (r.lpszType == RT_MENU && r.lpData) return layout_menu_template(*static_cast<const MENUTEMPLATE16*>(r.lpData), error);
    if (r.lpszType == RT_DIALOG && r.lpData) return layout_dialog_template(*static_cast<const DLGTEMPLATE16*>(r.lpData), error);
    if (r.lpszType == RT_VERSION && r.lpData) return layout_version_block(*static_cast<const VERSIONINFO16*>(r.lpData), error);
    error = "resource " + ResourceId::of(r.lpszName).label() + " is of a type the image cannot hold";
    return {};
}

}  // namespace

ResourceId ResourceId::of(LPCSTR id) {
    if (is_int_resource(id)) return {true, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(id)), {}};
    return {false, 0, id};
}

std::string ResourceId::label() const {
    if (!is_ordinal) return name;
    std::string text = "#";
    text += std::to_string(ordinal);
    return text;
}

const ImageResource* ModuleImage::find(const ResourceId& type, const ResourceId& id) const {
    for (const ImageResource& r : resources) {
        // Resource names match in any case, as the resource compiler keeps them upper case.
        const bool same_name = r.name.is_ordinal == id.is_ordinal &&
                               (id.is_ordinal ? r.name.ordinal == id.ordinal : ansi_equal_nocase(r.name.name, id.name));
        // The type must match exactly, letter case included; only the name is compared without
        // case. The first match wins if there are duplicates.
        if (r.type == type && same_name) return &r;
    }
    return nullptr;
}

const ImageResource* ModuleImage::version_block() const {
    return find(ResourceId::of(RT_VERSION), ResourceId::of(MAKEINTRESOURCE(VS_VERSION_INFO)));
}

std::vector<uint8_t> layout_dialog_template(const DLGTEMPLATE16& dialog, std::string& error) {
    // The count is stored in a single byte, hence the limit.
    if (dialog.cItems < 0 || dialog.cItems > 255) {
        error = "a dialog holds at most 255 controls";
        return {};
    }
    Writer w;
    w.dword(dialog.style);
    w.byte(static_cast<uint8_t>(dialog.cItems));
    // The cast keeps the bit pattern of negative coordinates: -1 is stored as FF FF.
    for (int16_t v : {dialog.x, dialog.y, dialog.cx, dialog.cy}) w.word(static_cast<uint16_t>(v));
    w.byte(0);  // no menu
    w.byte(0);  // the dialog class
    w.sz(dialog.lpszCaption);
    // The font fields exist only when the style has this bit. Written without it, they would be
    // taken for the first control.
    if (dialog.style & DS_SETFONT) {
        w.word(dialog.wPointSize);
        w.sz(dialog.lpszFaceName);
    }
    for (int i = 0; i < dialog.cItems; ++i) {
        const DLGITEMTEMPLATE16& item = dialog.lpItems[i];
        for (int16_t v : {item.x, item.y, item.cx, item.cy, item.id}) w.word(static_cast<uint16_t>(v));
        w.dword(item.style);
        // Codes have the high bit set, which is how a template reader tells one from the first
        // letter of a class name.
        if (int code = class_code(item.lpszClass); code >= 0)
            w.byte(static_cast<uint8_t>(code));
        else
            w.sz(item.lpszClass);
        w.sz(item.lpszText);
        w.byte(0);  // no extra data
    }
    error.clear();
    // out() returns a reference, so without the move the whole buffer would be copied.
    return std::move(w.out());
}

std::vector<uint8_t> layout_menu_template(const MENUTEMPLATE16& menu, std::string& error) {
    if (menu.cItems <= 0 || !menu.lpItems) {
        error = "a menu holds at least one item";
        return {};
    }
    Writer w;
    w.word(0);  // the version
    w.word(0);  // the items start right after the header
    for (int i = 0; i < menu.cItems; ++i) {
        const MENUITEMTEMPLATE16& item = menu.lpItems[i];
        w.word(item.fuFlags);
        // A popup has no id in this format; its text follows the flags directly. Items are written
        // flat in array order with their flags unchanged, so the nesting has to be expressed by
        // the flags already in the array.
        if (!(item.fuFlags & MF_POPUP)) w.word(item.wID);
        w.sz(item.lpszText ? item.lpszText : "");
    }
    error.clear();
    return std::move(w.out());
}

std::vector<uint8_t> write_module_image(const MODULEDEF16& d, std::string& error) {
    // Must be empty from the start, since the resource loop below takes any text in it as a
    // failure.
    error.clear();
    Writer w;
    w.bytes(magic, sizeof magic);
    w.word(format_version);
    if (!w.string(d.lpszName ? d.lpszName : "") || !w.string(d.lpszDescription ? d.lpszDescription : "")) {
        error = "the module name or description is too long";
        return {};
    }
    for (uint16_t v : {d.wExeType, d.wExpectedVersion, d.wFlags, d.wHeapSize, d.wStackSize}) w.word(v);

    std::vector<const EXPORT16*> exports;
    // Both tables end at the first entry with a null name. They are gathered first because each
    // count is written ahead of its entries.
    for (const EXPORT16* e = d.lpExports; e && e->lpszName; ++e) exports.push_back(e);
    std::vector<const RESOURCE16*> resources;
    for (const RESOURCE16* r = d.lpResources; r && r->lpszName; ++r) resources.push_back(r);
    if (exports.size() > 0xFFFF || resources.size() > 0xFFFF) {
        error = "a module holds at most 65535 exports and 65535 resources";
        return {};
    }

    w.word(static_cast<uint32_t>(exports.size()));
    for (const EXPORT16* e : exports) {
        w.word(e->wOrdinal);
        if (!w.string(e->lpszName)) {
            error = "an export's name is too long";
            return {};
        }
    }
    w.word(static_cast<uint32_t>(resources.size()));
    for (const RESOURCE16* r : resources) {
        std::vector<uint8_t> data = resource_data(*r, error);
        if (!error.empty()) return {};
        if (!w.id(r->lpszType) || !w.id(r->lpszName)) {
            error = "a resource's name is too long";
            return {};
        }
        w.dword(static_cast<uint32_t>(data.size()));
        w.bytes(data.data(), data.size());
    }
    return std::move(w.out());
}

bool parse_module_image(const uint8_t* data, size_t size, ModuleImage& image, std::string& error) {
    // Starts from an empty image so nothing from an earlier parse survives. On failure it may hold
    // the parts read so far, so callers must go by the result.
    image = ModuleImage{};
    // Null data is treated as zero bytes, which fails at the magic check.
    Reader r(data, data ? size : 0);
    const uint8_t* head;
    uint16_t format = 0;
    if (!r.bytes(sizeof magic, head) || std::memcmp(head, magic, sizeof magic) != 0) {
        error = "the module section does not begin with a module image";
        return false;
    }
    if (!r.word(format) || format != format_version) {
        error = "the module image is of format " + std::to_string(format) + "; this tool reads format " +
                std::to_string(format_version);
        return false;
    }
    auto damaged = [&](const std::string& where) {
        error = "the module image is damaged: " + where + " runs past its end";
        return false;
    };
    if (!r.string(image.name) || !r.string(image.description)) return damaged("the name or description");
    for (uint16_t* v : {&image.exe_type, &image.expected_version, &image.flags, &image.heap_size, &image.stack_size})
        if (!r.word(*v)) return damaged("the header");

    uint16_t count;
    if (!r.word(count)) return damaged("the export table");
    for (uint16_t i = 0; i < count; ++i) {
        ImageExport e;
        // The index starts at 0 but messages count from 1, so a cut in the first entry is reported
        // as "export 1".
        if (!r.word(e.ordinal) || !r.string(e.name)) return damaged("export " + std::to_string(i + 1));
        image.exports.push_back(std::move(e));
    }
    if (!r.word(count)) return damaged("the resource table");
    for (uint16_t i = 0; i < count; ++i) {
        ImageResource res;
        uint32_t length;
        const uint8_t* bytes;
        // The length is checked against the remaining bytes before anything is copied, so a false
        // huge length fails here instead of causing a huge allocation.
        if (!r.id(res.type) || !r.id(res.name) || !r.dword(length) || !r.bytes(length, bytes))
            return damaged("resource " + std::to_string(i + 1));
        res.data.assign(bytes, bytes + length);
        image.resources.push_back(std::move(res));
    }
    // The linker may pad the section; anything but padding after the image is damage.
    const uint8_t* rest;
    const size_t left = r.left();
    // Taking exactly what is left always succeeds; the call serves to get the pointer. Trailing 00
    // 00 passes, while 00 07 fails and is reported as 2 bytes, zeros included.
    if (r.bytes(left, rest) && std::any_of(rest, rest + left, [](uint8_t b) { return b != 0; })) {
        error = "the module image is damaged: " + std::to_string(left) + " bytes follow its end";
        return false;
    }
    error.clear();
    return true;
}

}  // namespace host
