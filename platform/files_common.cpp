// Files and folders, the parts every backend shares: failure phrases, whole-buffer replacement,
// and the order a folder search delivers its names in.
#include "platform/files.h"
#include "platform/files_internal.h"

#include <algorithm>
#include <cstdio>

namespace plat {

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

std::string fileNameOf(const std::string& nativePath)
{
    const std::size_t separator = lastFolderSeparator(nativePath);
    return separator == std::string::npos ? nativePath : nativePath.substr(separator + 1);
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
    }
    return "write failed";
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
