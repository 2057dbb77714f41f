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

// ASCII letters folded to upper case, as the search compares names.
unsigned char foldCase(unsigned char c);
// Sorts without regard to case (names equal but for case by their bytes), as an NTFS folder lists them.
void sortNamesIgnoringCase(std::vector<std::string>& names);

} // namespace plat
