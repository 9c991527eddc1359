// GetModuleDescription: the description a module file carries, read from the file without
// running it, as the desktop settings read the description of each screen saver they list.
#include <algorithm>
#include <cstring>
#include <string>

#include "host/api_guard.h"
#include "host/kernel/module_file.h"
#include "host/win16.h"

int WINAPI GetModuleDescription(LPCSTR lpszFile, LPSTR lpszBuffer, int cbBuffer) try {
    if (!lpszBuffer || cbBuffer <= 0) return 0;
    lpszBuffer[0] = '\0';
    if (!lpszFile || !*lpszFile) return 0;
    host::ModuleImage image;
    std::string error;
    if (host::read_module_file(lpszFile, image, error) != host::ModuleFileResult::Read) return 0;
    const size_t count = std::min(image.description.size(), static_cast<size_t>(cbBuffer) - 1);
    std::memcpy(lpszBuffer, image.description.data(), count);
    lpszBuffer[count] = '\0';
    return static_cast<int>(count);
} WIN16_FAILS(0)
