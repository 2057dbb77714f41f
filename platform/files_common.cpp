// Files and folders, the parts every backend shares: failure phrases, file names, the replacement
// of a file through a temporary one beside it, and the order a folder search delivers its names in.
//
// Implemented features:
//  [X] Phrases for read and write failures, as the tools print them
//  [X] Replacement: refused for a read-only target, a new temporary file beside the target
//      (another name when one is taken), every write checked, renamed over the target only when
//      all of it was written and closed, the temporary file removed on any failure
//  [X] Every temporary file being written known, so that a stop removes them all; none begun, and
//      none renamed into place, once a stop has been asked for
//  [X] Folder-search order: sorted without regard to case, as an NTFS folder lists names
//  [X] Typed paths with names of the program's own at their end (looked up as program names)
//  [X] Folders made outermost first, each one already there passed over
//  [ ] The system calls themselves (files_posix.cpp, files_win32.cpp)
#include "platform/files.h"
#include "platform/files_internal.h"

#include <algorithm>
#include "platform/stop.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

namespace plat {

std::vector<std::uint8_t>& threadLoadBuffer()
{
    thread_local std::vector<std::uint8_t> buffer;
    return buffer;
}

const char* describeReadStatus(ReadStatus status)
{
    switch (status) {
    case ReadStatus::Ok: return "read";
    case ReadStatus::CannotOpen: return "cannot be opened";
    case ReadStatus::NotRegularFile: return "is not a regular file";
    case ReadStatus::ReadFailed: return "could not be read";
    case ReadStatus::TooLarge: return "is too large";
    }
    return "could not be read";
}

FilePath nativePathWithProgramNames(const std::string& path, unsigned programNames)
{
    FilePath result = nativePath(path);
    // Back from the end over programNames names: each begins after a folder separator.
    std::size_t from = path.size();
    for (unsigned name = 0; name < programNames && from > 0; ++name) {
        const std::size_t separator = lastFolderSeparator(path.substr(0, name == 0 ? from : from - 1));
        from = separator == std::string::npos ? 0 : separator + 1;
    }
    result.programNamesFrom = programNames == 0 ? std::string::npos : from;
    return result;
}

std::string fileNameOf(const std::string& nativePath)
{
    const std::size_t separator = lastFolderSeparator(nativePath);
    return separator == std::string::npos ? nativePath : nativePath.substr(separator + 1);
}

bool makeFolders(const FilePath& path, std::string& problem)
{
    const std::string& native = path.native;
    // Each folder the path names, outermost first; the first separator is not looked for at the
    // start, so that a path from the root does not try to make "".
    std::size_t end = 0;
    do {
        end = native.find_first_of(kNativeFolderSeparators, end + 1);
        const std::string folder = native.substr(0, end);
        const int refused = makeFolder(folder);
        if (refused == 0 || isFolder(folder))
            continue;
        problem = refused == EEXIST ? folder + " is there and is not a folder" : std::strerror(refused);
        return false;
    } while (end != std::string::npos);
    return true;
}

WriteStatus replaceFileContents(const FilePath& path, const void* data, std::size_t size)
{
    WriteStatus status;
    Replacement* replacement = beginReplacement(path, &status);
    if (!replacement)
        return status;
    writeReplacement(replacement, data, size);
    return commitReplacement(replacement);
}

const char* describeWriteStatus(WriteStatus status)
{
    switch (status) {
    case WriteStatus::Ok: return "written";
    case WriteStatus::CannotCreateTemporary: return "cannot create a file in the output folder";
    case WriteStatus::WriteFailed: return "write failed (disk full?)";
    case WriteStatus::TargetReadOnly: return "the existing file is read-only";
    case WriteStatus::ReplaceFailed: return "cannot replace the existing file";
    case WriteStatus::TooLarge: return "the file would be larger than this process may write";
    case WriteStatus::Stopped: return "not written: the program was stopped";
    }
    return "write failed";
}

struct Replacement {
    std::string target;
    std::string temporary;
    int file = -1;
    bool failed = false;
    bool tooLarge = false;
};

namespace {

// The temporary files being written, so that a stop can remove them. Creating one and renaming
// one into place happen under the lock, so none is made or put in place while a stop removes them.
struct Unfinished {
    std::mutex lock;
    std::set<std::string> temporaries;
    bool closed = false; // after removeUnfinishedReplacements: no file begun or put in place
};

Unfinished& unfinished()
{
    static Unfinished* files = new Unfinished; // never destroyed: a stop may come at exit
    return *files;
}

} // namespace

void removeUnfinishedReplacements()
{
    Unfinished& files = unfinished();
    std::lock_guard<std::mutex> hold(files.lock);
    files.closed = true;
    for (const std::string& temporary : files.temporaries)
        removeFile(temporary);
    files.temporaries.clear();
}

Replacement* beginReplacement(const FilePath& path, WriteStatus* status)
{
    bool readOnly = false;
    const std::string target = replacementTarget(path, &readOnly);
    if (readOnly) {
        *status = WriteStatus::TargetReadOnly; // a file the user made read-only stays as it is
        return nullptr;
    }
    static std::atomic<unsigned> counter = 0; // the converter writes from several threads
    Replacement* replacement = new Replacement{target, {}, -1, false, false};
    Unfinished& files = unfinished();
    std::unique_lock<std::mutex> hold(files.lock);
    if (files.closed || stopRequested()) {
        delete replacement;
        *status = WriteStatus::Stopped;
        return nullptr;
    }
    for (int attempt = 0; attempt < 100 && replacement->file < 0; ++attempt) {
        replacement->temporary = temporaryPathBeside(target, currentProcessId(), counter++);
        bool taken = false;
        replacement->file = createNewFile(replacement->temporary, &taken);
        if (replacement->file < 0 && !taken)
            break;
    }
    if (replacement->file < 0) {
        delete replacement;
        *status = WriteStatus::CannotCreateTemporary;
        return nullptr;
    }
    files.temporaries.insert(replacement->temporary);
    *status = WriteStatus::Ok;
    return replacement;
}

bool writeReplacement(Replacement* replacement, const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    if (stopRequested())
        replacement->failed = true; // the file would not be put in place anyway
    while (!replacement->failed && size > 0) {
        const long put = writeSome(replacement->file, bytes, size);
        if (put <= 0) {
            replacement->failed = true;
            replacement->tooLarge = put < 0 && errno == EFBIG;
            break;
        }
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return !replacement->failed;
}

// Removes the temporary file of a replacement that is not put in place.
static void dropTemporary(Replacement* replacement)
{
    Unfinished& files = unfinished();
    std::lock_guard<std::mutex> hold(files.lock);
    removeFile(replacement->temporary);
    files.temporaries.erase(replacement->temporary);
}

WriteStatus commitReplacement(Replacement* replacement)
{
    if (!closeFile(replacement->file))
        replacement->failed = true;
    WriteStatus status = WriteStatus::Ok;
    if (stopRequested())
        status = WriteStatus::Stopped;
    else if (replacement->failed)
        status = replacement->tooLarge ? WriteStatus::TooLarge : WriteStatus::WriteFailed;
    if (status == WriteStatus::Ok) {
        Unfinished& files = unfinished();
        std::lock_guard<std::mutex> hold(files.lock);
        if (files.closed)
            status = WriteStatus::Stopped; // its temporary file is gone already
        else if (!renameOver(replacement->temporary, replacement->target))
            status = WriteStatus::ReplaceFailed;
        if (status == WriteStatus::Ok || files.closed)
            files.temporaries.erase(replacement->temporary);
    }
    if (status != WriteStatus::Ok)
        dropTemporary(replacement);
    delete replacement;
    return status;
}

void abandonReplacement(Replacement* replacement)
{
    closeFile(replacement->file);
    dropTemporary(replacement);
    delete replacement;
}

std::string temporaryPathBeside(const std::string& target, unsigned long processId, unsigned serial)
{
    const std::size_t separator = lastFolderSeparator(target);
    const std::string folder = separator == std::string::npos ? std::string() : target.substr(0, separator + 1);
    char name[64];
    std::snprintf(name, sizeof name, ".vantorel-%lu-%u.tmp", processId, serial);
    return folder + name;
}

unsigned char foldCase(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

namespace {

bool lessIgnoringCase(const std::string& a, const std::string& b)
{
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char ca = foldCase(static_cast<unsigned char>(a[i]));
        unsigned char cb = foldCase(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b; // names equal but for case: still one stable order
}

} // namespace

void sortNamesIgnoringCase(std::vector<std::string>& names)
{
    std::sort(names.begin(), names.end(), lessIgnoringCase);
}

FolderListing listFolder(const FilePath& folder, const std::string& mask, std::vector<std::string>& files,
                         std::vector<std::string>* folders)
{
    files.clear();
    if (folders)
        folders->clear();
    const FolderListing listing = collectFolderEntries(folder, mask, files, folders);
    sortNamesIgnoringCase(files);
    if (folders)
        sortNamesIgnoringCase(*folders);
    return listing;
}

FindHandle* deliverFirstName(FindHandle* handle, FindData* out)
{
    sortNamesIgnoringCase(handle->names);
    if (!findNextFile(handle, out)) {
        delete handle;
        return nullptr;
    }
    return handle;
}

bool findNextFile(FindHandle* handle, FindData* out)
{
    if (!handle || handle->next >= handle->names.size())
        return false;
    out->fileName = handle->names[handle->next++];
    return true;
}

void findClose(FindHandle* handle)
{
    delete handle;
}

} // namespace plat
