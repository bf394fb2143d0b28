// Finding or making the per-user private directory, with nothing of the toolkit.
#include "util/runtime_dir.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace {

constexpr mode_t PRIVATE_MODE = 0700;
constexpr const char* DEFAULT_TEMP_DIR = "/tmp";
constexpr const char* FALLBACK_PREFIX = "/brk-midi-pedal-";

bool IsAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

bool IsPrivateDirectory(const std::string& path, uid_t uid, bool followLink)
{
    struct stat info {};
    if ((followLink ? stat(path.c_str(), &info) : lstat(path.c_str(), &info)) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == uid && (info.st_mode & 07777) == PRIVATE_MODE;
}

std::optional<std::string> ChoosePrivateDirectory(const std::string& runtimeDir, const std::string& tempDir,
                                                  uid_t uid)
{
    // The session's runtime directory is the user's own by contract; still, only take it
    // when it really is, and otherwise make a private one like any other case.
    if (IsAbsolute(runtimeDir) && IsPrivateDirectory(runtimeDir, uid, true))
        return WithoutTrailingSlashes(runtimeDir);

    const std::string root = IsAbsolute(tempDir) ? WithoutTrailingSlashes(tempDir) : DEFAULT_TEMP_DIR;
    const std::string directory = (root == "/" ? std::string() : root) + FALLBACK_PREFIX + std::to_string(uid);
    if (mkdir(directory.c_str(), PRIVATE_MODE) != 0 && errno != EEXIST)
        return std::nullopt;
    // Made just now or found: in a shared temporary directory anyone may have put something
    // at this name first, so it must be a real directory of ours that nobody else can enter.
    if (!IsPrivateDirectory(directory, uid, false))
        return std::nullopt;
    return directory;
}

std::optional<std::string> PrivateRuntimeDirectory()
{
    return ChoosePrivateDirectory(Variable("XDG_RUNTIME_DIR"), Variable("TMPDIR"), getuid());
}

std::optional<std::string> ChooseHandoffDirectory(const std::string& runtimeDir, const std::string& tempDir,
                                                  uid_t uid, const std::string& socketName)
{
    // An empty runtime directory skips straight to the fallback in the given temporary folder.
    // A directory that cannot be trusted ends the search: someone may be in the way on purpose.
    for (const auto& [runtime, temp] : {std::pair{runtimeDir, tempDir}, std::pair{std::string(), tempDir},
                                        std::pair{std::string(), std::string(DEFAULT_TEMP_DIR)}}) {
        const std::optional<std::string> directory = ChoosePrivateDirectory(runtime, temp, uid);
        if (!directory || FitsSocketAddress(*directory + "/" + socketName))
            return directory;
    }
    return std::nullopt;
}

std::optional<std::string> PrivateHandoffDirectory(const std::string& socketName)
{
    return ChooseHandoffDirectory(Variable("XDG_RUNTIME_DIR"), Variable("TMPDIR"), getuid(), socketName);
}

bool FitsSocketAddress(const std::string& path)
{
    // The address holds the path and its terminating NUL.
    return path.size() < sizeof(sockaddr_un{}.sun_path);
}
