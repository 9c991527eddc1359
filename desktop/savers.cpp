/* Finding the screen savers: every file of the system directory and of the Windows
   directory whose module description starts with "SCRNSAVE:", listed by the name after it. */
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "desktop/desktop.h"

BOOL SaverName(LPCSTR lpszDescription, LPSTR lpszName, int cbName)
{
    static const char szPrefix[] = "SCRNSAVE:";
    const char* p;

    if (std::strncmp(lpszDescription, szPrefix, sizeof szPrefix - 1) != 0)
        return FALSE;
    p = lpszDescription + sizeof szPrefix - 1;
    while (*p == ' ')
        p++;
    if (*p == '\0' || lstrlen(p) >= cbName)
        return FALSE;
    lstrcpy(lpszName, p);
    return TRUE;
}

/* The savers of one folder, added to the list unless already in it. A file whose path holds
   a double quote could not be named on a command line, so it is passed over. */
static void AddFolder(const char* lpszFolder, std::vector<SAVER>& savers)
{
    std::error_code ec;
    std::filesystem::directory_iterator it(lpszFolder, ec);
    if (ec)
        return;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::error_code type_ec;
        if (!it->is_regular_file(type_ec))
            continue;
        const std::string path = std::filesystem::weakly_canonical(it->path(), type_ec).string();
        if (type_ec || path.size() >= SAVER_PATH_LEN || path.find('"') != std::string::npos)
            continue;
        char szDescription[256];
        SAVER saver;
        if (!GetModuleDescription(path.c_str(), szDescription, sizeof szDescription) ||
            !SaverName(szDescription, saver.szName, sizeof saver.szName))
            continue;
        lstrcpy(saver.szPath, path.c_str());
        const bool known = std::any_of(savers.begin(), savers.end(),
                                       [&](const SAVER& s) { return std::strcmp(s.szPath, saver.szPath) == 0; });
        if (!known)
            savers.push_back(saver);
        if (ec)
            break;
    }
}

int FindSavers(SAVER FAR* lpSavers, int nMax)
{
    std::vector<SAVER> savers;
    char szFolder[SAVER_PATH_LEN];
    UINT n;

    n = GetSystemDirectory(szFolder, sizeof szFolder);
    if (n > 0 && n < sizeof szFolder)
        AddFolder(szFolder, savers);
    n = GetWindowsDirectory(szFolder, sizeof szFolder);
    if (n > 0 && n < sizeof szFolder)
        AddFolder(szFolder, savers);

    std::sort(savers.begin(), savers.end(), [](const SAVER& a, const SAVER& b) {
        const int c = lstrcmpi(a.szName, b.szName);
        return c != 0 ? c < 0 : std::strcmp(a.szPath, b.szPath) < 0;
    });
    const int count = (int)std::min(savers.size(), (size_t)(nMax > 0 ? nMax : 0));
    std::copy(savers.begin(), savers.begin() + count, lpSavers);
    return count;
}
