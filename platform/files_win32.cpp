// Files and folders on Windows: the program's backslash paths as they stand, the C runtime's
// binary file I/O, replacement by MoveFileExA, and the folder search by FindFirstFileA.
//
// Implemented features:
//  [X] Program paths kept with their backslashes; native paths as given (ANSI code page), with
//      '\', '/' and a drive's ':' as folder separators
//  [X] Whole-file read of regular files only (a folder or a device such as NUL is refused)
//  [X] Write to a new temporary file in the target's folder, then MoveFileExA over the target with
//      MOVEFILE_REPLACE_EXISTING (a plain rename fails when the target exists); a target with
//      FILE_ATTRIBUTE_READONLY is refused, as a file without write bits is on POSIX
//  [X] FindFirstFileA/FindNextFileA: every match but "." and "..", sorted without regard to case
//  [ ] Long paths (\\?\ prefix) and wide-character names (the program's paths are ANSI strings)
#include "platform/files.h"
#include "platform/files_internal.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace plat {

FilePath programPath(const std::string& path)
{
    return FilePath{path};
}

FilePath nativePath(const std::string& path)
{
    return FilePath{path};
}

const char kNativeFolderSeparators[] = "\\/";

std::size_t lastFolderSeparator(const std::string& nativePath)
{
    return nativePath.find_last_of("\\/:");
}

static bool isFolder(const std::string& path)
{
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

ReadStatus readWholeFile(const FilePath& path, std::vector<std::uint8_t>& out)
{
    out.clear();
    std::FILE* file = std::fopen(path.native.c_str(), "rb");
    if (!file) // the C runtime cannot open a folder at all
        return isFolder(path.native) ? ReadStatus::NotRegularFile : ReadStatus::CannotOpen;
    struct _stat64 info;
    if (::_fstat64(::_fileno(file), &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {
        std::fclose(file);
        return ReadStatus::NotRegularFile;
    }
    std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
    if (size > static_cast<std::uint64_t>(PTRDIFF_MAX)) {
        std::fclose(file);
        return ReadStatus::TooLarge;
    }
    out.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < out.size()) {
        std::size_t got = std::fread(out.data() + done, 1, out.size() - done, file);
        if (got == 0) {
            if (std::ferror(file)) {
                std::fclose(file);
                out.clear();
                return ReadStatus::ReadFailed;
            }
            break; // the file shrank since the size was taken: keep what it still holds
        }
        done += got;
    }
    out.resize(done);
    std::fclose(file);
    return ReadStatus::Ok;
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
    DWORD attributes = ::GetFileAttributesA(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
        (attributes & FILE_ATTRIBUTE_READONLY)) {
        *status = WriteStatus::TargetReadOnly; // a file the user made read-only stays as it is
        return nullptr;
    }
    static unsigned counter = 0;
    Replacement* replacement = new Replacement{target, {}, -1, false};
    for (int attempt = 0; attempt < 100 && replacement->fd < 0; ++attempt) {
        replacement->temporary =
            temporaryPathBeside(target, static_cast<unsigned long>(::GetCurrentProcessId()), counter++);
        replacement->fd = ::_open(replacement->temporary.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                                  _S_IREAD | _S_IWRITE);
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
    const char* bytes = static_cast<const char*>(data);
    while (!replacement->failed && size > 0) {
        unsigned piece = static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30));
        int put = ::_write(replacement->fd, bytes, piece);
        if (put <= 0) {
            replacement->failed = true;
            break;
        }
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return !replacement->failed;
}

WriteStatus commitReplacement(Replacement* replacement)
{
    if (::_close(replacement->fd) != 0)
        replacement->failed = true;
    WriteStatus status = WriteStatus::Ok;
    if (replacement->failed)
        status = WriteStatus::WriteFailed;
    else if (!::MoveFileExA(replacement->temporary.c_str(), replacement->target.c_str(), MOVEFILE_REPLACE_EXISTING))
        status = WriteStatus::ReplaceFailed;
    if (status != WriteStatus::Ok)
        ::DeleteFileA(replacement->temporary.c_str());
    delete replacement;
    return status;
}

void abandonReplacement(Replacement* replacement)
{
    ::_close(replacement->fd);
    ::DeleteFileA(replacement->temporary.c_str());
    delete replacement;
}

FindHandle* findFirstFile(const std::string& pattern, FindData* out)
{
    WIN32_FIND_DATAA entry;
    HANDLE search = ::FindFirstFileA(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return nullptr;
    FindHandle* handle = new FindHandle;
    do {
        const char* name = entry.cFileName;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
            handle->names.emplace_back(name);
    } while (::FindNextFileA(search, &entry));
    ::FindClose(search);
    sortNamesIgnoringCase(handle->names);
    if (!findNextFile(handle, out)) {
        delete handle;
        return nullptr;
    }
    return handle;
}

} // namespace plat
