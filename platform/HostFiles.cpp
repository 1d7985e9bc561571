/*
 * Turns the game's device paths into paths on a POSIX host and finds the folders they land in.
 * mapDevicePath picks a base folder, splits the rest of the name into parts and looks each one up
 * on disk, ignoring case. The data root is worked out anew on each call: the override first, then
 * the environment, then the executable's folder.
 */
#include "platform/HostFiles.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace host {
namespace {

std::string gDataRootOverride;

bool isDir(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The entry of dir whose name equals part ignoring case, preferring an exact match.
std::string matchEntry(const std::string& dir, const std::string& part) {
    // An exact name wins without a scan. Otherwise the first entry readdir yields is taken, so
    // names differing only in case resolve in directory order.
    if (exists(dir + "/" + part)) return part;
    DIR* d = opendir(dir.c_str());
    if (!d) return part;
    // Without a match the caller's spelling comes back, so a file yet to be created keeps it.
    std::string found = part;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, part.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

bool startsWithNoCase(const char* s, const char* prefix) {
    size_t n = std::char_traits<char>::length(prefix);
    return strncasecmp(s, prefix, n) == 0;
}

}  // namespace

std::string executableDir() {
    std::vector<char> buf(4096);
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return ".";
    // readlink writes no terminator, so the length comes from n.
    std::string path(buf.data(), static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    // For "/game" the slash is at 0, and one character is kept so that the result is "/" and not
    // empty.
    return slash == std::string::npos ? "." : path.substr(0, slash ? slash : 1);
}

std::string dataRoot() {
    if (!gDataRootOverride.empty()) return gDataRootOverride;
    const char* env = std::getenv("KORVANE_DATA");
    if (env && *env) {
        std::string root = env;
        while (root.size() > 1 && root.back() == '/') root.pop_back();
        return root;
    }
    return executableDir() + "/data";
}

void setDataRoot(const std::string& path) { gDataRootOverride = path; }

bool mapDevicePath(const char* devicePath, std::string& hostPath) {
    if (!devicePath || !*devicePath) return false;
    std::string base;
    const char* rest = devicePath;
    if (startsWithNoCase(devicePath, kDeviceDataFolder)) {
        base = dataRoot();
        rest += std::char_traits<char>::length(kDeviceDataFolder);
    } else {
        // The empty name was refused above, so reading index 1 below meets at worst the
        // terminator.
        if (devicePath[0] == '\\' || devicePath[0] == '/') return false;
        // "X:..." is an absolute path of the device; nothing on this host stands for it.
        if (devicePath[1] == ':') return false;
        base = ".";
    }
    std::vector<std::string> parts;
    std::string part;
    for (const char* p = rest;; ++p) {
        // The terminator ends a part just as a separator does, so the last part is checked and
        // stored before the loop breaks.
        if (*p == '\\' || *p == '/' || *p == 0) {
            if (part == "..") return false;
            if (!part.empty() && part != ".") parts.push_back(part);
            part.clear();
            if (*p == 0) break;
        } else {
            part += *p;
        }
    }
    if (parts.empty()) return false;
    std::string path = base;
    for (size_t i = 0; i < parts.size(); ++i) {
        path += "/";
        // path already ends in the new '/', which substr takes off again. With base "/d" and parts
        // "GFX", "a.vobj", an existing "/d/gfx" is found first and the file is then sought inside
        // it. Below a folder that does not exist, parts are added as spelled.
        path += isDir(path.substr(0, path.size() - 1)) ? matchEntry(path.substr(0, path.size() - 1), parts[i])
                                                       : parts[i];
    }
    hostPath = path;
    return true;
}

bool pathMissing(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a link whose target is gone still counts as present.
    if (lstat(path.c_str(), &st) == 0) return false;
    return errno == ENOENT || errno == ENOTDIR;
}

bool syncFile(std::FILE* file) {
    // The order matters: fflush hands the stdio buffer to the system, and fsync can only push out
    // what the system already has.
    return file && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
}

std::string runtimeDir() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && *xdg && isDir(xdg)) return xdg;
    std::string dir = "/tmp/korvane3-" + std::to_string(getuid());
    mkdir(dir.c_str(), 0700);
    return dir;
}

}  // namespace host
