// What the files backends share inside the platform layer.
#pragma once

#include "platform/files.h"

#include <cstddef>
#include <string>
#include <vector>

namespace plat {

// The names a folder search found, in delivery order.
struct FindHandle {
    std::vector<std::string> names;
    std::size_t next = 0;
};

// The temporary file a replacement of target writes first: in target's folder, named after the
// process and a serial number, so concurrent writers never pick the same name.
std::string temporaryPathBeside(const std::string& target, unsigned long processId, unsigned serial);
// Removes every temporary file a replacement is writing; afterwards none is begun or put in
// place (the process is about to end after a stop).
void removeUnfinishedReplacements();

// The system calls a replacement makes (files_common.cpp holds its logic), one set per backend.
// The file a replacement of path renames over: path as spelled when an entry stands there; else
// the entry its program names give when looked up without regard to case (see FilePath), or the
// spelled name in the folder as found. *readOnly tells whether it is a regular file that the user
// made read-only (a folder or a missing file is not).
std::string replacementTarget(const FilePath& path, bool* readOnly);
unsigned long currentProcessId();
// Makes path as a new file open for writing, never through a link; -1 when it cannot, with
// *taken set when something of that name was already there.
int createNewFile(const std::string& path, bool* taken);
// Writes some of data, at least one byte unless it fails (then 0 or less); an interrupted call is
// made again.
long writeSome(int file, const void* data, std::size_t size);
// False when closing reports that earlier writes did not reach the file.
bool closeFile(int file);
// Puts from at to, replacing a file already there.
bool renameOver(const std::string& from, const std::string& to);
void removeFile(const std::string& path);

// Makes one folder: 0, or the C runtime's errno for the refusal (EEXIST: something is there).
int makeFolder(const std::string& path);
// Whether a folder stands at path (a link to one counts).
bool isFolder(const std::string& path);

// ASCII letters folded to upper case, as the search compares names.
unsigned char foldCase(unsigned char c);
// Sorts names without regard to case (names equal but for case by their bytes, so that the order
// is the same whatever order they came in), as an NTFS folder lists them.
void sortNamesIgnoringCase(std::vector<std::string>& names);
// Sorts the names a search found (sortNamesIgnoringCase) and delivers the first into out; with
// none, frees the handle and gives null, as findFirstFile does for a search that matches nothing.
FindHandle* deliverFirstName(FindHandle* handle, FindData* out);
// listFolder's system calls, one per backend: appends the entries to files and folders unsorted.
FolderListing collectFolderEntries(const FilePath& folder, const std::string& mask, std::vector<std::string>& files,
                                   std::vector<std::string>* folders);

} // namespace plat
