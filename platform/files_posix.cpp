// Files and folders on POSIX systems: program paths become '/'-separated, reads refuse anything
// but regular files, and the system calls of the replacement (whose logic is in files_common.cpp).
//
// Implemented features:
//  [X] Program paths with '\' mapped to '/'; native paths as given, '/' the only separator
//  [X] On a missing entry, the program's names looked up again without regard to ASCII case, one
//      folder at a time (readdir), so that content made on Windows opens; nothing extra otherwise
//  [X] Whole-file read of regular files only, opened without blocking so a FIFO is refused; a
//      buffer too small is replaced, not grown, by one advised for huge pages
//  [X] Temporary files made with O_EXCL | O_NOFOLLOW, renamed over the target (a link at the
//      target is replaced, not written through); a file without write bits counts as read-only
//  [X] Folder search by readdir, '*' and '?' matched without regard to ASCII case
//  [X] Folders made by mkdir, as the user's umask allows
//  [X] What stands at a path (stat), and the path as found in other case
//  [ ] Locking against other writers of the same target (the last rename wins)
#include "platform/files.h"
#include "platform/files_internal.h"
#include "platform/memory.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

FilePath programPath(const std::string& path)
{
    FilePath result{path, 0};
    std::replace(result.native.begin(), result.native.end(), '\\', '/');
    return result;
}

FilePath nativePath(const std::string& path)
{
    return FilePath{path};
}

const char kNativeFolderSeparators[] = "/";

std::size_t lastFolderSeparator(const std::string& nativePath)
{
    return nativePath.rfind('/');
}

static bool sameNameIgnoringCase(const char* a, const std::string& b)
{
    std::size_t i = 0;
    for (; a[i] && i < b.size(); ++i)
        if (foldCase(static_cast<unsigned char>(a[i])) != foldCase(static_cast<unsigned char>(b[i])))
            return false;
    return a[i] == 0 && i == b.size();
}

// The entry of a folder (given as a path ending in '/', or empty for the working folder) that
// name stands for: name itself when an entry of that spelling is there (whatever it is, a dangling
// link too); else the first, in folder-search order, of the entries equal to it but for ASCII
// case, never "." or ".." nor a name holding a backslash; else name.
static std::string entryNamed(const std::string& folder, const std::string& name)
{
    struct stat info;
    if (::lstat((folder + name).c_str(), &info) == 0 || errno != ENOENT)
        return name;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return name;
    std::vector<std::string> matches;
    while (struct dirent* entry = ::readdir(dir)) {
        const char* found = entry->d_name;
        if (std::strcmp(found, ".") != 0 && std::strcmp(found, "..") != 0 && !std::strchr(found, '\\') &&
            sameNameIgnoringCase(found, name))
            matches.emplace_back(found);
    }
    ::closedir(dir);
    if (matches.empty())
        return name;
    sortNamesIgnoringCase(matches);
    return matches.front();
}

// The path as the file system knows it, for a path that missed as spelled: each of its program
// names looked up in the folder found so far (entryNamed); "", "." and ".." stand as they are, so
// a name found is always one entry of the folder it was looked up in.
static std::string pathAsFound(const FilePath& path)
{
    const std::string& spelled = path.native;
    std::string found;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(spelled.find('/', start), spelled.size());
        std::string name = spelled.substr(start, end - start);
        if (start >= path.programNamesFrom && !name.empty() && name != "." && name != "..")
            name = entryNamed(found, name);
        found += name;
        if (end == spelled.size())
            return found;
        found += '/';
        start = end + 1;
    }
}

// Whether a miss of path may be a spelling in other case: it has program names and the miss is
// a missing entry.
static bool mayBeOtherCase(const FilePath& path, int error)
{
    return path.programNamesFrom != std::string::npos && error == ENOENT;
}

namespace {
thread_local std::string tReadFailureReason;
thread_local bool tReadFailureWasShortage = false;

// The open failed for want of a resource of the process or the system, not for the file's sake.
bool isShortage(int error)
{
    return error == EMFILE || error == ENFILE || error == ENOMEM;
}
} // namespace

const std::string& lastReadFailureReason()
{
    return tReadFailureReason;
}

bool lastReadFailureWasShortage()
{
    return tReadFailureWasShortage;
}

ReadStatus readWholeFile(const FilePath& path, std::vector<std::uint8_t>& out)
{
    tReadFailureReason.clear();
    tReadFailureWasShortage = false;
    // out is emptied on every failure; on success only bytes past what it held are zeroed
    // before the read, so a buffer reused from file to file is read over as it stands.
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused just below.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
#if defined(__EMSCRIPTEN__)
    // The browser build's node file system opens without O_NONBLOCK: a FIFO is refused before.
    struct stat before;
    if (::stat(path.native.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
        out.clear();
        return ReadStatus::NotRegularFile;
    }
#endif
    int fd = ::open(path.native.c_str(), flags);
    if (fd < 0 && mayBeOtherCase(path, errno)) {
        const std::string found = pathAsFound(path);
        if (found != path.native)
            fd = ::open(found.c_str(), flags);
    }
    if (fd < 0) {
        tReadFailureReason = std::strerror(errno);
        tReadFailureWasShortage = isShortage(errno);
        out.clear();
        return ReadStatus::CannotOpen;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        out.clear();
        return ReadStatus::NotRegularFile;
    }
    std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
    if (size > static_cast<std::uint64_t>(PTRDIFF_MAX)) {
        ::close(fd);
        out.clear();
        return ReadStatus::TooLarge;
    }
    if (out.capacity() < size) {
        // What out held is read over: its storage is replaced rather than grown (nothing copied),
        // and the new one asked for huge pages before the zero-fill first touches it.
        std::vector<std::uint8_t>().swap(out);
        out.reserve(static_cast<std::size_t>(size));
        adviseHugePages(out.data(), out.capacity());
    }
    out.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < out.size()) {
        ssize_t got = ::read(fd, out.data() + done, out.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            tReadFailureReason = std::strerror(errno);
            ::close(fd);
            out.clear();
            return ReadStatus::ReadFailed;
        }
        if (got == 0)
            break; // the file shrank since fstat: keep what it still holds
        done += static_cast<std::size_t>(got);
    }
    out.resize(done);
    ::close(fd);
    return ReadStatus::Ok;
}

std::string replacementTarget(const FilePath& path, bool* readOnly)
{
    std::string target = path.native;
    struct stat existing;
    int there = ::lstat(target.c_str(), &existing);
    if (there != 0 && mayBeOtherCase(path, errno)) {
        target = pathAsFound(path);
        there = target == path.native ? -1 : ::lstat(target.c_str(), &existing);
    }
    *readOnly = there == 0 && S_ISREG(existing.st_mode) && (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    return target;
}

int makeFolder(const std::string& path)
{
    return ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
}

bool isFolder(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

unsigned long currentProcessId()
{
    return static_cast<unsigned long>(::getpid());
}

int createNewFile(const std::string& path, bool* taken)
{
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    *taken = file < 0 && errno == EEXIST;
    return file;
}

long writeSome(int file, const void* data, std::size_t size)
{
    ssize_t put;
    do
        put = ::write(file, data, size);
    while (put < 0 && errno == EINTR);
    return static_cast<long>(put);
}

bool closeFile(int file)
{
    return ::close(file) == 0;
}

bool renameOver(const std::string& from, const std::string& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0;
}

void removeFile(const std::string& path)
{
    ::unlink(path.c_str());
}

// '*' matches any run of bytes, '?' one byte; letters match without regard to case.
static bool matchesMask(const char* mask, const char* name)
{
    const char* starMask = nullptr;
    const char* starName = nullptr;
    while (*name) {
        if (*mask == '*') {
            starMask = ++mask;
            starName = name;
        } else if (*mask == '?' || (*mask && foldCase(static_cast<unsigned char>(*mask)) ==
                                                 foldCase(static_cast<unsigned char>(*name)))) {
            ++mask;
            ++name;
        } else if (starMask) {
            mask = starMask;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*mask == '*')
        ++mask;
    return *mask == 0;
}

FindHandle* findFirstFile(const std::string& pattern, FindData* out)
{
    std::size_t cut = pattern.rfind('\\');
    std::string folder = cut == std::string::npos ? std::string(".") : pattern.substr(0, cut == 0 ? 1 : cut);
    std::string mask = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
    const FilePath folderPath = programPath(folder);
    DIR* dir = ::opendir(folderPath.native.c_str());
    if (!dir && mayBeOtherCase(folderPath, errno))
        dir = ::opendir(pathAsFound(folderPath).c_str());
    if (!dir)
        return nullptr;
    FindHandle* handle = new FindHandle;
    while (struct dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        if (std::strchr(name, '\\'))
            continue; // would become more than one path component
        if (matchesMask(mask.c_str(), name))
            handle->names.emplace_back(name);
    }
    ::closedir(dir);
    return deliverFirstName(handle, out);
}

FolderListing collectFolderEntries(const FilePath& folder, const std::string& mask, std::vector<std::string>& files,
                                   std::vector<std::string>* folders)
{
    DIR* dir = ::opendir(folder.native.c_str());
    if (!dir) {
        struct stat info;
        const bool folderThere = ::stat(folder.native.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        return folderThere ? FolderListing::CannotOpen : FolderListing::NotAFolder;
    }
    const int at = ::dirfd(dir);
    while (struct dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || std::strchr(name, '\\'))
            continue;
        struct stat info;
        if (::fstatat(at, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone since the folder was read
        if (S_ISDIR(info.st_mode)) {
            if (folders)
                folders->emplace_back(name);
            continue;
        }
        struct stat target;
        if (S_ISLNK(info.st_mode) && ::fstatat(at, name, &target, 0) == 0 && S_ISDIR(target.st_mode))
            continue; // a link to a folder is neither walked nor read as a model
        if (matchesMask(mask.c_str(), name))
            files.emplace_back(name);
    }
    ::closedir(dir);
    return FolderListing::Listed;
}

std::string pathOnDisk(const FilePath& path)
{
    struct stat info;
    if (::lstat(path.native.c_str(), &info) == 0 || !mayBeOtherCase(path, errno))
        return path.native;
    return pathAsFound(path);
}

PathKind pathKind(const FilePath& path)
{
    struct stat info;
    if (::stat(pathOnDisk(path).c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? PathKind::Missing : PathKind::NoAccess;
    if (S_ISREG(info.st_mode))
        return PathKind::File;
    return S_ISDIR(info.st_mode) ? PathKind::Folder : PathKind::Other;
}

bool standardErrorIsTerminal()
{
#if defined(__EMSCRIPTEN__)
    return false; // emscripten's streams all say they are terminals; node's and the page's are not
#else
    return ::isatty(STDERR_FILENO) == 1;
#endif
}

} // namespace plat
