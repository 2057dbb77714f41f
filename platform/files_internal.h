// What the files backends share inside the platform layer.
#pragma once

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

// The system calls a replacement makes (files_common.cpp holds its logic), one set per backend.
// A regular file at path that the user made read-only (a folder or a missing file is not).
bool isReadOnlyFile(const std::string& path);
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

// ASCII letters folded to upper case, as the search compares names.
unsigned char foldCase(unsigned char c);
// Sorts the names a search found without regard to case (names equal but for case by their
// bytes), as an NTFS folder lists them, and delivers the first into out; with none, frees the
// handle and gives null, as findFirstFile does for a search that matches nothing.
FindHandle* deliverFirstName(FindHandle* handle, FindData* out);
// Sorts names without regard to case, as the search delivers them.
void sortNamesIgnoringCase(std::vector<std::string>& names);

} // namespace plat
