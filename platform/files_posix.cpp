// Files and folders on POSIX systems: program paths become '/'-separated, reads refuse anything
// but regular files, writes go through a temporary file and rename.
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
    out.clear();
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused just below.
    int fd = ::open(path.native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return ReadStatus::CannotOpen;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return ReadStatus::NotRegularFile;
    }
    std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
    if (size > static_cast<std::uint64_t>(PTRDIFF_MAX)) {
        ::close(fd);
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

static bool writeAll(int fd, const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t put = ::write(fd, bytes, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

struct Replacement {
    std::string target;
    std::string temporary;
    int fd = -1;
    bool failed = false;
};

Replacement* beginReplacement(const FilePath& path, WriteStatus* status)
{
    const std::string& target = path.native;
    struct stat existing;
    if (::lstat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
        (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        *status = WriteStatus::TargetReadOnly; // a file the user made read-only stays as it is
        return nullptr;
    }
    static unsigned counter = 0;
    Replacement* replacement = new Replacement{target, {}, -1, false};
    for (int attempt = 0; attempt < 100 && replacement->fd < 0; ++attempt) {
        replacement->temporary = temporaryPathBeside(target, static_cast<unsigned long>(::getpid()), counter++);
        replacement->fd = ::open(replacement->temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (replacement->fd < 0 && errno != EEXIST)
            break;
    }
    if (replacement->fd < 0) {
        delete replacement;
        *status = WriteStatus::CannotCreateTemporary;
        return nullptr;
    }
    *status = WriteStatus::Ok;
    return replacement;
}

bool writeReplacement(Replacement* replacement, const void* data, std::size_t size)
{
    if (!replacement->failed && !writeAll(replacement->fd, data, size))
        replacement->failed = true;
    return !replacement->failed;
}

WriteStatus commitReplacement(Replacement* replacement)
{
    if (::close(replacement->fd) != 0)
        replacement->failed = true;
    WriteStatus status = WriteStatus::Ok;
    if (replacement->failed)
        status = WriteStatus::WriteFailed;
    else if (::rename(replacement->temporary.c_str(), replacement->target.c_str()) != 0)
        status = WriteStatus::ReplaceFailed;
    if (status != WriteStatus::Ok)
        ::unlink(replacement->temporary.c_str());
    delete replacement;
    return status;
}

void abandonReplacement(Replacement* replacement)
{
    ::close(replacement->fd);
    ::unlink(replacement->temporary.c_str());
    delete replacement;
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
    sortNamesIgnoringCase(handle->names);
    if (!findNextFile(handle, out)) {
        delete handle;
        return nullptr;
    }
    return handle;
}

} // namespace plat
