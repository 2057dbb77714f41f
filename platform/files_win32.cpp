// Files and folders on Windows: the program's backslash paths as they stand, the C runtime's
// binary file I/O, the system calls of the replacement (whose logic is in files_common.cpp) with
// MoveFileExA, and the folder search by FindFirstFileA.
//
// Implemented features:
//  [X] Program paths kept with their backslashes; native paths as given (ANSI code page), with
//      '\', '/' and a drive's ':' as folder separators; names matched without regard to case by
//      Windows itself
//  [X] Whole-file read of regular files only (a folder or a device such as NUL is refused)
//  [X] Write to a new temporary file in the target's folder, then MoveFileExA over the target with
//      MOVEFILE_REPLACE_EXISTING (a plain rename fails when the target exists); a target with
//      FILE_ATTRIBUTE_READONLY is refused, as a file without write bits is on POSIX
//  [X] FindFirstFileA/FindNextFileA: every match but "." and "..", sorted without regard to case
//  [X] Folders made by the C runtime's _mkdir
//  [X] What stands at a path (GetFileAttributesA; a device name such as NUL is "something else")
//  [ ] Long paths (\\?\ prefix) and wide-character names (the program's paths are ANSI strings)
//  [ ] Folders made below a \\server\share prefix (its parts are not folders of their own)
#include "platform/files.h"
#include "platform/files_internal.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace plat {

FilePath programPath(const std::string& path)
{
    return FilePath{path, 0};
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

int makeFolder(const std::string& path)
{
    return ::_mkdir(path.c_str()) == 0 ? 0 : errno;
}

bool isFolder(const std::string& path)
{
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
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
    std::FILE* file = std::fopen(path.native.c_str(), "rb");
    if (!file) { // the C runtime cannot open a folder at all
        const int error = errno;
        out.clear();
        if (isFolder(path.native))
            return ReadStatus::NotRegularFile;
        tReadFailureReason = std::strerror(error);
        tReadFailureWasShortage = isShortage(error);
        return ReadStatus::CannotOpen;
    }
    struct _stat64 info;
    if (::_fstat64(::_fileno(file), &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {
        std::fclose(file);
        out.clear();
        return ReadStatus::NotRegularFile;
    }
    std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
    if (size > static_cast<std::uint64_t>(PTRDIFF_MAX)) {
        std::fclose(file);
        out.clear();
        return ReadStatus::TooLarge;
    }
    out.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < out.size()) {
        std::size_t got = std::fread(out.data() + done, 1, out.size() - done, file);
        if (got == 0) {
            if (std::ferror(file)) {
                tReadFailureReason = std::strerror(errno);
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

std::string replacementTarget(const FilePath& path, bool* readOnly)
{
    // Windows itself finds a name that differs only in case.
    DWORD attributes = ::GetFileAttributesA(path.native.c_str());
    *readOnly = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
                (attributes & FILE_ATTRIBUTE_READONLY);
    return path.native;
}

unsigned long currentProcessId()
{
    return static_cast<unsigned long>(::GetCurrentProcessId());
}

int createNewFile(const std::string& path, bool* taken)
{
    const int file = ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    *taken = file < 0 && errno == EEXIST;
    return file;
}

long writeSome(int file, const void* data, std::size_t size)
{
    // _write takes an unsigned count and returns an int: a gigabyte at a time.
    return ::_write(file, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}

bool closeFile(int file)
{
    return ::_close(file) == 0;
}

bool renameOver(const std::string& from, const std::string& to)
{
    return ::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

void removeFile(const std::string& path)
{
    ::DeleteFileA(path.c_str());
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
    return deliverFirstName(handle, out);
}

FolderListing collectFolderEntries(const FilePath& folder, const std::string& mask, std::vector<std::string>& files,
                                   std::vector<std::string>* folders)
{
    const DWORD attributes = ::GetFileAttributesA(folder.native.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return FolderListing::NotAFolder;
    WIN32_FIND_DATAA entry;
    // First the files the mask matches, by the system's own rule; then, when wanted, every subfolder.
    for (int pass = 0; pass < 2; ++pass) {
        const bool filesPass = pass == 0;
        if (!filesPass && !folders)
            break;
        HANDLE search = ::FindFirstFileA((folder.native + "\\" + (filesPass ? mask : std::string("*"))).c_str(), &entry);
        if (search == INVALID_HANDLE_VALUE)
            continue; // nothing matches
        do {
            const char* name = entry.cFileName;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                continue;
            const bool isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            const bool isLink = (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
            if (filesPass && !isFolder)
                files.emplace_back(name);
            else if (!filesPass && isFolder && !isLink)
                folders->emplace_back(name);
        } while (::FindNextFileA(search, &entry));
        ::FindClose(search);
    }
    return FolderListing::Listed;
}

std::string pathOnDisk(const FilePath& path)
{
    return path.native; // Windows finds names in any case itself
}

PathKind pathKind(const FilePath& path)
{
    const DWORD attributes = ::GetFileAttributesA(path.native.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME
                   ? PathKind::Missing
                   : PathKind::NoAccess;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return PathKind::Folder;
    struct _stat64 info;
    if (::_stat64(path.native.c_str(), &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFREG)
        return PathKind::File;
    return PathKind::Other;
}

bool standardErrorIsTerminal()
{
    return ::_isatty(_fileno(stderr)) != 0;
}

} // namespace plat
