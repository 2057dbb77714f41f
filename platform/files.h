// Files and folders: the program's backslash paths, whole-file reads, safe replacement writes, directory search.
//
// Implemented features:
//  [X] Program paths ("Content\models\x.m3") mapped to the file system; native paths passed through
//  [X] Program names found without regard to ASCII case where the exact name is missing, as on
//      Windows (an exact name wins; of several that differ only in case, the first in search order)
//  [X] Whole-file read of regular files only (a FIFO or a folder is refused without blocking)
//  [X] One read buffer per thread that every load reads over
//  [X] Write to a temporary file in the target's folder, then rename over the target
//  [X] Directory search by a "*.ext" pattern, case-insensitive, sorted, backslash names skipped
//  [X] A typed folder's matching files and its subfolders (not links to folders), in that order
//  [X] A folder made with its missing parents; something else in the way named in the problem
//  [X] What stands at a path (nothing, a file, a folder, something else) and its spelling on disk
//  [ ] Recursive search (not needed)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// A path ready for the file system. Made only by the functions below, so every open states
// whether its path is one of the program's own strings or one a user typed.
struct FilePath {
    std::string native;
    // Where the program's own names begin in native (npos: none). Each of those names that is not
    // in its folder as spelled is looked up there without regard to ASCII case, as Windows does,
    // when an open, a folder search or a replacement misses; the names before it stand as typed.
    std::size_t programNamesFrom = std::string::npos;
};

// The program's own path: backslashes are folder separators; every name is the program's own.
FilePath programPath(const std::string& path);
// A path given by the user on a command line; used as it stands.
FilePath nativePath(const std::string& path);
// A path typed by the user whose last programNames names the program added (a texture found
// beside a typed model's folder): those are looked up as a program path's are, the rest as typed.
FilePath nativePathWithProgramNames(const std::string& path, unsigned programNames);
// Where the last folder separator of such a path stands (npos when it has none): '/' on POSIX;
// '\', '/' or a drive's ':' on Windows. What follows it is the file's name.
std::size_t lastFolderSeparator(const std::string& nativePath);
// The file's name in such a path: what follows the last folder separator, or the whole path.
std::string fileNameOf(const std::string& nativePath);
// The characters that separate the folders of such a path, the first the one to write between
// them: "/" on POSIX, "\\/" on Windows.
extern const char kNativeFolderSeparators[];

enum class ReadStatus { Ok, CannotOpen, NotRegularFile, ReadFailed, TooLarge };

// The buffer every load on this thread reads its model file, then its texture file into: its
// pages stay mapped from one file to the next instead of being taken afresh for each.
std::vector<std::uint8_t>& threadLoadBuffer();

// Reads the whole regular file into out (replacing its contents). Never blocks on a FIFO.
ReadStatus readWholeFile(const FilePath& path, std::vector<std::uint8_t>& out);
// A short phrase for a read failure, for messages ("cannot be opened", ...).
const char* describeReadStatus(ReadStatus status);
// The system's own reason for this thread's last readWholeFile that could not open or read its
// file ("No such file or directory"); "" after one that succeeded or was refused for its kind.
const std::string& lastReadFailureReason();
// Whether this thread's last readWholeFile could not open its file for want of a system resource
// (too many open files, no memory): the same read may work once other work has ended.
bool lastReadFailureWasShortage();

// TooLarge: past the file-size limit of the process; Stopped: a stop was asked for (platform/stop.h).
enum class WriteStatus { Ok, CannotCreateTemporary, WriteFailed, TargetReadOnly, ReplaceFailed, TooLarge, Stopped };

// Writes data to a new temporary file beside path and renames it over path. On any failure the
// temporary file is removed and whatever stood at path before is left untouched. A symbolic
// link at path is replaced, never written through; a read-only file at path is not replaced.
WriteStatus replaceFileContents(const FilePath& path, const void* data, std::size_t size);
const char* describeWriteStatus(WriteStatus status);

// The same replacement written in pieces: begin, write any number of times, then commit (or
// abandon). The target changes only at a successful commit.
struct Replacement;
// Null (with *status set) when the temporary file cannot be made or the target is read-only.
Replacement* beginReplacement(const FilePath& path, WriteStatus* status);
// False once any write has failed; later writes are then ignored.
bool writeReplacement(Replacement* replacement, const void* data, std::size_t size);
// Closes and renames into place, or removes the temporary file after a failed write.
WriteStatus commitReplacement(Replacement* replacement);
void abandonReplacement(Replacement* replacement);

// Makes the folder at path and each missing folder above it; a folder already there is fine. On
// failure, problem says why: which name stands there and is not a folder, or the system's reason.
bool makeFolders(const FilePath& path, std::string& problem);

// Directory search with a pattern such as "Content\models\*.m3". Names are matched without
// regard to case, delivered once each, sorted without regard to case; a name holding a
// backslash is never delivered, so a delivered name is always one path component.
struct FindData {
    std::string fileName;
};
struct FindHandle;

// Starts a search; null when nothing matches (or the folder does not exist), else fills out.
FindHandle* findFirstFile(const std::string& pattern, FindData* out);
// Delivers the next match; false at the end.
bool findNextFile(FindHandle* handle, FindData* out);
void findClose(FindHandle* handle);

// A folder given by the user (the converter's folder inputs), searched as findFirstFile searches:
// files gets the names matching mask that are not folders, folders (when given) the names of its
// subfolders, never a link to one, so that a walk down them always ends. Both sorted as the
// search sorts. NotAFolder also when nothing is there; CannotOpen for a folder that cannot be read.
enum class FolderListing { Listed, NotAFolder, CannotOpen };
FolderListing listFolder(const FilePath& folder, const std::string& mask, std::vector<std::string>& files,
                         std::vector<std::string>* folders);

// What stands at a path, links followed: nothing, a regular file, a folder, something else (a
// FIFO, a device), or NoAccess when the system will not say (a folder on the way cannot be
// searched). Program names missing as spelled are looked up as an open looks them up.
enum class PathKind { Missing, File, Folder, Other, NoAccess };
PathKind pathKind(const FilePath& path);
// The path as the file system spells it: each program name that is missing as spelled becomes the
// entry it stands for in other case, as an open finds it; names found nowhere stay as spelled.
std::string pathOnDisk(const FilePath& path);

// Whether standard error is a terminal: progress counts are shown only there.
bool standardErrorIsTerminal();

} // namespace plat
