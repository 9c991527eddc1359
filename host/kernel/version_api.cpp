// The version calls of win16.h (VER): a file's version block is resource 1 of type
// RT_VERSION in the module image its executable carries.
#include <algorithm>
#include <cstring>
#include <string>

#include "host/api_guard.h"
#include "host/kernel/module_file.h"
#include "host/kernel/version_block.h"
#include "host/win16.h"

namespace {

bool version_block_of(LPCSTR lpszFileName, std::vector<uint8_t>& block) {
    if (!lpszFileName || !*lpszFileName) return false;
    host::ModuleImage image;
    std::string error;
    if (host::read_module_file(lpszFileName, image, error) != host::ModuleFileResult::Read) return false;
    const host::ImageResource* version = image.version_block();
    if (!version || version->data.size() < 4) return false;
    block = version->data;
    return true;
}

}  // namespace

DWORD WINAPI GetFileVersionInfoSize(LPCSTR lpszFileName, DWORD FAR* lpdwHandle) try {
    if (lpdwHandle) *lpdwHandle = 0;
    std::vector<uint8_t> block;
    return version_block_of(lpszFileName, block) ? static_cast<DWORD>(block.size()) : 0;
} WIN16_FAILS(0)

BOOL WINAPI GetFileVersionInfo(LPCSTR lpszFileName, DWORD /*dwHandle*/, DWORD cbBuf, void FAR* lpvData) try {
    std::vector<uint8_t> block;
    if (!lpvData || cbBuf < 4 || !version_block_of(lpszFileName, block)) return FALSE;
    // A smaller buffer gets the start of the block, as in Windows. Its own length is cut to
    // what was copied, so that VerQueryValue never looks past the buffer.
    const size_t copied = std::min<size_t>(cbBuf, block.size());
    std::memcpy(lpvData, block.data(), copied);
    if (copied < block.size()) {
        auto* bytes = static_cast<uint8_t*>(lpvData);
        bytes[0] = LOBYTE(static_cast<WORD>(copied));
        bytes[1] = HIBYTE(static_cast<WORD>(copied));
    }
    return TRUE;
} WIN16_FAILS(FALSE)

BOOL WINAPI VerQueryValue(const void FAR* lpvBlock, LPCSTR lpszSubBlock, void FAR* FAR* lplpBuffer, UINT FAR* lpcb) try {
    if (!lpvBlock || !lpszSubBlock || !lplpBuffer || !lpcb) return FALSE;
    const auto* block = static_cast<const uint8_t*>(lpvBlock);
    // The block's own length bounds every look inside it.
    const size_t size = static_cast<size_t>(block[0] | block[1] << 8);
    host::VersionValue value;
    if (!host::find_version_value(block, size, lpszSubBlock, value)) return FALSE;
    *lplpBuffer = const_cast<uint8_t*>(value.data);
    *lpcb = value.size;
    return TRUE;
} WIN16_FAILS(FALSE)
