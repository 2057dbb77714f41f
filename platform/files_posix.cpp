// Files and folders on POSIX systems: program paths become '/'-separated, reads refuse anything
// but regular files, and the system calls of the replacement (whose logic is in files_common.cpp).
//
// Implemented features:
//  [X] Program paths with '\' mapped to '/'; native paths as given, '/' the only separator
//  [X] Whole-file read of regular files only, opened without blocking so a FIFO is refused
//  [X] Temporary files made with O_EXCL | O_NOFOLLOW, renamed over the target (a link at the
//      target is replaced, not written through); a file without write bits counts as read-only
//  [X] Folder search by readdir, '*' and '?' matched without regard to ASCII case
//  [ ] Locking against other writers of the same target (the last rename wins)
#include "platform/files.h"
#include "platform/files_internal.h"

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
    FilePath result{path};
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

ReadStatus readWholeFile(const FilePath& path, std::vector<std::uint8_t>& out)
{
    // out is emptied on every failure; on success only bytes past what it held are zeroed
    // before the read, so a buffer reused from file to file is read over as it stands.
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused just below.
    int fd = ::open(path.native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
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
    out.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < out.size()) {
        ssize_t got = ::read(fd, out.data() + done, out.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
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

bool isReadOnlyFile(const std::string& path)
{
    struct stat existing;
    return ::lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
           (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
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
    DIR* dir = ::opendir(programPath(folder).native.c_str());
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

} // namespace plat
