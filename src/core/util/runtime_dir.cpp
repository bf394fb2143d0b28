// Finding or making the per-user private directory, with nothing of the toolkit.
#include "core/util/runtime_dir.h"

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/util/translation.h"

namespace midi_pedal {

namespace {

constexpr mode_t PRIVATE_MODE = 0700;
constexpr const char* DEFAULT_TEMP_DIR = "/tmp";
constexpr const char* FALLBACK_PREFIX = "/brk-midi-pedal-";
// Below the home directory, as the XDG base directories' default state folder has it: the
// default, not $XDG_STATE_HOME, which a cron job or a hook does not set.
constexpr const char* STATE_FOLDERS[] = {".local", "state", "brk-midi-pedal"};
constexpr const char* RUNTIME_PREFIX = "runtime-";
// A host name is at most 64 bytes; a shared (NFS) home keeps each host's locks and socket
// apart, as a socket serves one machine only.
constexpr std::size_t HOST_NAME_MAX_BYTES = 64;

bool IsAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The host's name as a file name: anything but [A-Za-z0-9.-] becomes "_".
std::string HostPart(const std::string& host)
{
    std::string part;
    for (char c : host.substr(0, HOST_NAME_MAX_BYTES)) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            (c == '.' && !part.empty());
        part += plain ? c : '_';
    }
    return part.empty() ? std::string("localhost") : part;
}

bool IsDirectoryOf(const std::string& path, uid_t uid)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == uid;
}

// Makes `directory` with mode 0700 when missing; true when it then is a real directory of
// `uid` with that mode (a link, someone else's or one open to others is refused as found).
bool MakePrivate(const std::string& directory, uid_t uid)
{
    if (mkdir(directory.c_str(), PRIVATE_MODE) != 0 && errno != EEXIST)
        return false;
    return IsPrivateDirectory(directory, uid, false);
}

// The state folder under a home that is `uid`'s own; none when it cannot be made there.
std::optional<std::string> UnderHome(const std::string& home, uid_t uid, const std::string& host)
{
    if (!IsAbsolute(home) || !IsDirectoryOf(home, uid))
        return std::nullopt;
    std::string path = WithoutTrailingSlashes(home);
    if (path == "/")
        path.clear();
    // The folders on the way are the user's own business (".local" may well be a link they
    // made); only the last one, which holds the locks, must be private.
    for (const char* folder : STATE_FOLDERS) {
        path += "/";
        path += folder;
        if (mkdir(path.c_str(), PRIVATE_MODE) != 0 && errno != EEXIST)
            return std::nullopt;
    }
    path += "/";
    path += RUNTIME_PREFIX + HostPart(host);
    if (!MakePrivate(path, uid))
        return std::nullopt;
    return path;
}

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string PasswordHome(uid_t uid)
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return std::string();
    return found->pw_dir;
}

std::string HostName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return std::string();
    return name;
}

}  // namespace

bool IsPrivateDirectory(const std::string& path, uid_t uid, bool followLink)
{
    struct stat info {};
    if ((followLink ? stat(path.c_str(), &info) : lstat(path.c_str(), &info)) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == uid && (info.st_mode & 07777) == PRIVATE_MODE;
}

LockDirectory ChooseLockDirectory(const std::string& home, const std::string& passwordHome, uid_t uid,
                                  const std::string& host, const std::string& tempRoot)
{
    for (const std::string& candidate : {home, passwordHome})
        if (std::optional<std::string> directory = UnderHome(candidate, uid, host))
            return LockDirectory{std::move(directory), {}};

    // No usable home (a system account's "/nonexistent", a read-only one). In a folder that
    // everybody may write to, anyone may have put something at this name first: then there
    // is no place the user's processes can be sure to share, and that is said.
    const std::string root = IsAbsolute(tempRoot) ? WithoutTrailingSlashes(tempRoot) : DEFAULT_TEMP_DIR;
    const std::string fallback = (root == "/" ? std::string() : root) + FALLBACK_PREFIX + std::to_string(uid);
    if (MakePrivate(fallback, uid))
        return LockDirectory{fallback, {}};
    struct stat info {};
    if (lstat(fallback.c_str(), &info) != 0)
        return LockDirectory{std::nullopt, fallback + ": " + std::strerror(errno)};
    if (info.st_uid != uid)
        // TRANSLATORS: a folder's path; the programs keep their locks in it, and cannot.
        return LockDirectory{std::nullopt, FormatText(Translate("%s belongs to another user"), fallback.c_str())};
    // TRANSLATORS: a folder's path; the programs keep their locks in it, and cannot.
    return LockDirectory{std::nullopt, FormatText(Translate("%s is not a private folder"), fallback.c_str())};
}

LockDirectory UserLockDirectory()
{
    const uid_t uid = getuid();
    const std::string given = Variable(LOCK_DIR_VARIABLE);
    if (!given.empty()) {
        if (IsAbsolute(given) && MakePrivate(WithoutTrailingSlashes(given), uid))
            return LockDirectory{WithoutTrailingSlashes(given), {}};
        // TRANSLATORS: a folder's path; the programs keep their locks in it, and cannot.
        return LockDirectory{std::nullopt, FormatText(Translate("%s is not a private folder"), given.c_str())};
    }
    // HOME is the environment's to say, and two processes of one user may be given two:
    // only the password database's home is the same for all of them.
    return ChooseLockDirectory(std::string(), PasswordHome(uid), uid, HostName(), DEFAULT_TEMP_DIR);
}

bool FitsSocketAddress(const std::string& path)
{
    // The address holds the path and its terminating NUL.
    return path.size() < sizeof(sockaddr_un{}.sun_path);
}

}  // namespace midi_pedal
