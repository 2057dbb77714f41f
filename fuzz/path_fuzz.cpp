// Fuzz target for the file layer's lookup of the program's names without regard to case: the
// input builds a small folder tree (names that differ in case, ".", "..", names holding
// backslashes, links inside and outside it, dangling ones) twice, in two scratch folders and in
// opposite orders, then looks paths up in both through the public plat:: functions (programPath,
// nativePathWithProgramNames, readWholeFile, findFirstFile, replaceFileContents). Each answer must
// be the one a plain model of the rule gives: a name as spelled when the folder has it; else, of
// the folder's own entries equal to it but for ASCII case and holding no backslash, the first in
// the folder search's order; never "." or "..", never an entry of another folder; and the same in
// both trees, whatever order their folders list their entries in.
//
// Input: entries, four bytes each (kind, parent folder, two of name; a link takes one more, its
// target), until a byte 0xFF; then queries, each a byte of flags and components, the rest.
#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_file.h"
#include "platform/files.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Names from few letters, so that names equal but for case, "." and ".." come up often.
std::string nameFrom(std::uint8_t a, std::uint8_t b)
{
    static const char kLetters[] = {'a', 'A', 'b', 'B', '.', '\\'};
    std::string name(1, kLetters[a % 6]);
    const unsigned more = (a / 6) % 3; // 0 to 2 more letters
    if (more >= 1)
        name += kLetters[b % 6];
    if (more >= 2)
        name += kLetters[(b / 6) % 6];
    return name;
}

enum class Kind { File, Folder, Link };

struct Entry {
    Kind kind;
    std::size_t parent; // index into the folders: 0 is the tree's root
    std::string name;
    std::uint8_t target; // a link's: an earlier entry, the file outside the tree, or nothing
};

struct Tree {
    std::vector<Entry> entries;
    std::vector<std::string> folders{""}; // each folder's path below the root, "" the root
    std::vector<std::string> paths;       // each entry's path below the root
};

struct Query {
    std::uint8_t flags;
    std::vector<std::string> names;
};

// What a folder of the tree is after one try at making it: entries whose name cannot be made
// (".", "..", one taken) are left out of both trees alike.
Tree treeFrom(const std::uint8_t*& data, const std::uint8_t* end)
{
    Tree tree;
    while (end - data >= 4 && *data != 0xFF && tree.entries.size() < 16) {
        Entry entry{static_cast<Kind>(data[0] % 3), data[1] % tree.folders.size(), nameFrom(data[2], data[3]), 0};
        data += 4;
        if (entry.kind == Kind::Link) {
            if (data == end)
                break;
            entry.target = *data++;
        }
        const std::string& parent = tree.folders[entry.parent];
        const std::string path = parent.empty() ? entry.name : parent + "/" + entry.name;
        if (entry.name == "." || entry.name == ".." || std::find(tree.paths.begin(), tree.paths.end(), path) != tree.paths.end())
            continue;
        if (entry.kind == Kind::Folder)
            tree.folders.push_back(path);
        tree.entries.push_back(entry);
        tree.paths.push_back(path);
    }
    if (data != end && *data == 0xFF)
        ++data;
    return tree;
}

// The tree in root: folders first, outermost first; then files and links in the order given or
// its reverse, so the two trees' folders list their entries in different orders.
void build(const Tree& tree, const std::string& root, const std::string& outside, bool reversed)
{
    FUZZ_CHECK(fs::create_directory(root));
    for (std::size_t i = 0; i < tree.entries.size(); ++i)
        if (tree.entries[i].kind == Kind::Folder)
            FUZZ_CHECK(fs::create_directory(root + "/" + tree.paths[i]));
    for (std::size_t n = 0; n < tree.entries.size(); ++n) {
        const std::size_t i = reversed ? tree.entries.size() - 1 - n : n;
        const Entry& entry = tree.entries[i];
        const std::string path = root + "/" + tree.paths[i];
        if (entry.kind == Kind::File) {
            std::ofstream(path, std::ios::binary) << "file " << tree.paths[i];
        } else if (entry.kind == Kind::Link) {
            // An absolute target, so that both trees' links point into their own tree.
            const std::size_t choice = entry.target % (tree.entries.size() + 2);
            const std::string target = choice < tree.entries.size() ? root + "/" + tree.paths[choice]
                                       : choice == tree.entries.size() ? outside
                                                                       : root + "/missing";
            std::error_code error;
            fs::create_symlink(target, path, error);
            FUZZ_CHECK(!error);
        }
    }
}

unsigned char folded(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : static_cast<unsigned char>(c);
}

bool equalIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return folded(x) == folded(y); });
}

// A folder search's order: by the names with letters folded, a shorter name first, then bytes.
bool searchOrder(const std::string& a, const std::string& b)
{
    std::string fa, fb;
    for (char c : a)
        fa += static_cast<char>(folded(c));
    for (char c : b)
        fb += static_cast<char>(folded(c));
    return fa != fb ? fa < fb : a < b;
}

// A folder's entries, "." and ".." left out; none for what is not a folder.
std::vector<std::string> entriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator(); it.increment(error))
        names.push_back(it->path().filename().string());
    return names;
}

bool thereAsSpelled(const std::string& path)
{
    // A path the system cannot reach for another cause (a file standing as a folder, a loop of
    // links) is looked up in a "folder" that lists nothing, and so also stands as spelled.
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// The model: the path below base the lookup must reach for names, the first lookedUpFrom of them
// standing as typed.
std::string modelPath(const std::string& base, const std::vector<std::string>& names, std::size_t lookedUpFrom)
{
    std::string found = base;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string name = names[i];
        if (i >= lookedUpFrom && !name.empty() && name != "." && name != ".." && !thereAsSpelled(found + "/" + name)) {
            std::vector<std::string> matches;
            for (const std::string& entry : entriesOf(found))
                if (equalIgnoringCase(entry, name) && entry.find('\\') == std::string::npos)
                    matches.push_back(entry);
            if (!matches.empty())
                name = *std::min_element(matches.begin(), matches.end(), searchOrder);
            // never a name of another folder, never "." or ".."
            FUZZ_CHECK(equalIgnoringCase(name, names[i]) && name != "." && name != "..");
        }
        found += "/" + name;
    }
    return found;
}

// Every file below root (links not followed) with its bytes, to see what a write changed.
std::map<std::string, std::string> snapshot(const std::string& root)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::path& path = it->path();
        if (it->is_symlink(error))
            files[path.lexically_relative(root).string()] = "link " + fs::read_symlink(path, error).string();
        else if (it->is_regular_file(error)) {
            std::ifstream in(path, std::ios::binary);
            files[path.lexically_relative(root).string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return files;
}

// The bytes at path as the system opens it, or "(none)".
std::string contentsAt(const std::string& path)
{
    std::error_code error;
    if (!fs::is_regular_file(fs::status(path, error)))
        return "(none)";
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string joined(const std::vector<std::string>& names, char separator)
{
    std::string path;
    for (const std::string& name : names)
        path += separator + name;
    return path;
}

// One query in one tree: what it read, the names a search of its folder gave, and, after a
// replacement through it, where the new bytes went; all of it relative to the tree's root.
struct Answer {
    std::string read;
    std::vector<std::string> listed;
    std::string replaced;
    bool operator==(const Answer&) const = default;
};

Answer ask(const std::string& root, const Query& query)
{
    Answer answer;
    const std::vector<std::string>& names = query.names;
    // Which function is asked: the program's path with backslashes, or a typed path whose last
    // few names are the program's.
    const bool typed = query.flags & 1;
    const std::size_t programNames = typed ? (query.flags >> 1) % (names.size() + 1) : names.size();
    const std::size_t lookedUpFrom = names.size() - programNames;
    std::string backslashed = root;
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    const plat::FilePath path = typed ? plat::nativePathWithProgramNames(root + joined(names, '/'), static_cast<unsigned>(programNames))
                                      : plat::programPath(backslashed + joined(names, '\\'));
    // A name holding a backslash is one name only in a typed path; in the program's own, it is
    // two, and the model is given them as two.
    std::vector<std::string> modelNames;
    std::size_t modelLookedUpFrom = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t cut = typed ? std::string::npos : names[i].find('\\', start);
            modelNames.push_back(names[i].substr(start, cut == std::string::npos ? std::string::npos : cut - start));
            if (cut == std::string::npos)
                break;
            start = cut + 1;
        }
        if (i < lookedUpFrom)
            modelLookedUpFrom = modelNames.size();
    }
    const std::string expected = modelPath(root, modelNames, modelLookedUpFrom);

    std::vector<std::uint8_t> bytes;
    const plat::ReadStatus read = plat::readWholeFile(path, bytes);
    const std::string there = contentsAt(expected);
    FUZZ_CHECK((read == plat::ReadStatus::Ok) == (there != "(none)"));
    answer.read = read == plat::ReadStatus::Ok ? std::string(bytes.begin(), bytes.end()) : "(none)";
    FUZZ_CHECK(answer.read == there);

    // The search of the folder the path names, in the program's own spelling.
    if (!typed) {
        plat::FindData found;
        plat::FindHandle* search = plat::findFirstFile(backslashed + joined(names, '\\') + "\\*", &found);
        if (search) {
            do
                answer.listed.push_back(found.fileName);
            while (plat::findNextFile(search, &found));
            plat::findClose(search);
        }
        std::vector<std::string> model;
        for (const std::string& entry : entriesOf(expected))
            if (entry.find('\\') == std::string::npos)
                model.push_back(entry);
        std::sort(model.begin(), model.end(), searchOrder);
        FUZZ_CHECK(answer.listed == model);
    }

    // A replacement through the path writes the file the model finds, or the name as spelled in
    // the folder it finds, and nothing else; or, refused, changes nothing.
    // Only where that lies inside the tree: ".." may name what is above it.
    if (!(query.flags & 0x80))
        return answer;
    std::error_code error;
    const fs::path expectedPath(expected);
    const fs::path folder = fs::weakly_canonical(expectedPath.parent_path(), error);
    const std::string target = (folder / expectedPath.filename()).lexically_relative(fs::canonical(root)).string();
    if (!error && !target.empty() && target.rfind("..", 0) != 0) {
        const std::map<std::string, std::string> before = snapshot(root);
        static const char kNew[] = "replaced";
        const plat::WriteStatus status = plat::replaceFileContents(path, kNew, sizeof kNew - 1);
        std::map<std::string, std::string> after = snapshot(root);
        if (status == plat::WriteStatus::Ok) {
            FUZZ_CHECK(after.count(target) && after[target] == kNew);
            answer.replaced = target;
            after.erase(target);
            std::map<std::string, std::string> rest = before;
            rest.erase(target);
            FUZZ_CHECK(after == rest);
        } else {
            FUZZ_CHECK(after == before);
            answer.replaced = "(refused)";
        }
    }
    return answer;
}

std::vector<Query> queriesFrom(const std::uint8_t* data, const std::uint8_t* end)
{
    std::vector<Query> queries;
    while (end - data >= 2 && queries.size() < 6) {
        Query query{data[0], {}};
        const unsigned count = 1 + (data[1] & 3);
        data += 2;
        for (unsigned i = 0; i < count && end - data >= 2; ++i, data += 2)
            query.names.push_back(nameFrom(data[0], data[1]));
        queries.push_back(query);
    }
    return queries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::uint8_t* end = data + size;
    const Tree tree = treeFrom(data, end);
    const std::vector<Query> queries = queriesFrom(data, end);

    // The trees stand four folders below this process's own: a query climbs at most four times
    // (one ".." a name), so what it reaches is never changed by another process meanwhile.
    const std::string scratch = fuzzScratchFolder().string();
    const std::string outside = scratch + "/outside";
    std::ofstream(outside, std::ios::binary) << "outside";
    const std::string below = scratch + "/d/d/d";
    fs::create_directories(below);
    const std::string roots[2] = {below + "/one", below + "/two"};
    for (int i = 0; i < 2; ++i) {
        std::error_code ignored;
        fs::remove_all(roots[i], ignored);
        build(tree, roots[i], outside, i == 1);
    }
    for (const Query& query : queries) {
        Answer answers[2];
        // A file read names itself by its path below its root, the same in both trees.
        for (int i = 0; i < 2; ++i)
            answers[i] = ask(roots[i], query);
        FUZZ_CHECK(answers[0] == answers[1]);
    }
    // Nothing outside the trees was touched.
    FUZZ_CHECK(contentsAt(outside) == "outside");
    for (const std::string& root : roots) {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    return 0;
}
