// The resource packer: packs the files a list names into the client's "XPKG" packages and writes the
// "res_hash" catalogue that names every resource with the fingerprint and size of its package. The
// package and catalogue bytes come from the same writer the tests use, so what the client reads in
// the tests is what it reads from the bundle.
//
//   respack LIST OUT_DIR MAJOR MINOR BUILD WIDTH HEIGHT
//
// LIST holds one resource per line: package, resource name, loose-file prefix and the file to pack,
// separated by tabs; a package named like its only resource is written as that file unchanged. The header words of "res_hash", at offsets 12 to 28, are MAJOR, MINOR (the
// resource version), BUILD, WIDTH and HEIGHT (the design size the update query reports); each must be
// non-zero, as the reader requires.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "EMTestPackage.h"
#include "MD5.h"

namespace {

struct Item
{
    std::string name;
    std::string prefix;
    std::string path;
};

bool fail(const char* format, const std::string& what)
{
    std::fprintf(stderr, "respack: ");
    std::fprintf(stderr, format, what.c_str());
    std::fprintf(stderr, "\n");
    return false;
}

bool readFile(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return fail("cannot read %s", path);
    }
    std::ostringstream all;
    all << in.rdbuf();
    bytes = all.str();
    return true;
}

bool writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
        return fail("cannot write %s", path);
    }
    return true;
}

std::string md5Hex(const char* data, size_t size)
{
    MD5 md5;
    md5.Update(data, size);
    md5.Final();
    char* hex = md5.HexDigest();
    std::string text = hex;
    delete[] hex;
    return text;
}

// The file fingerprint the resource update compares: the whole file up to 1280 bytes, else five
// 256-byte pieces spread over it.
std::string fingerprint(const std::string& bytes)
{
    const size_t length = bytes.size();
    if (length <= 1280) {
        return md5Hex(bytes.data(), length);
    }
    const size_t gap = (length - 1280) / 4;
    const size_t offsets[5] = {0, 256 + gap, 512 + 2 * gap, 768 + 3 * gap, length - 256};
    std::string pieces;
    for (size_t offset : offsets) {
        pieces.append(bytes, offset, 256);
    }
    return md5Hex(pieces.data(), pieces.size());
}

std::string jsonText(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// Names go into a 48-byte field with its NUL and must survive the client's safe-name check.
bool validName(const std::string& name)
{
    if (name.empty() || name.size() > 47 || name.find("..") != std::string::npos || name[0] == '/') {
        return false;
    }
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == '"') {
            return false;
        }
    }
    return true;
}

bool readList(const std::string& path, std::map<std::string, std::vector<Item>>& packages)
{
    std::ifstream in(path);
    if (!in) {
        return fail("cannot read the list %s", path);
    }
    std::set<std::string> names;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) {
            continue;
        }
        std::vector<std::string> fields;
        std::stringstream split(line);
        std::string field;
        while (std::getline(split, field, '\t')) {
            fields.push_back(field);
        }
        if (fields.size() != 4 || fields[0].empty() || fields[2].empty() || fields[3].empty()) {
            return fail("list line %s: want package, name, prefix and file", std::to_string(number));
        }
        if (!validName(fields[0]) || !validName(fields[1])) {
            return fail("list line %s: a package or resource name the client cannot read", std::to_string(number));
        }
        if (!names.insert(fields[1]).second) {
            return fail("resource %s is listed twice", fields[1]);
        }
        packages[fields[0]].push_back(Item{fields[1], fields[2], fields[3]});
    }
    if (packages.empty()) {
        return fail("the list %s names no resource", path);
    }
    return true;
}

bool parseWord(const char* text, uint32_t& word)
{
    char* end = nullptr;
    errno = 0;
    unsigned long value = std::strtoul(text, &end, 10);
    if (errno != 0 || !end || *end != '\0' || value == 0 || value > 0xFFFFFFFFul) {
        return fail("header word %s must be a number from 1", text);
    }
    word = static_cast<uint32_t>(value);
    return true;
}

// The client reads every entry whole from a local file, where inflating costs far more than the
// bytes it saves: compression pays only in the download. The tables' package is read whole at
// every start and is stored; so is an entry that compression shrinks by less than an eighth (the
// pictures, whose own formats are compressed already).
bool worthCompressing(const std::string& package, const std::string& data)
{
    if (package == "config.pkg") {
        return false;
    }
    return testpkg::deflate(data).size() * 8 < data.size() * 7;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 8) {
        std::fprintf(stderr, "usage: %s LIST OUT_DIR MAJOR MINOR BUILD WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    uint32_t words[5] = {};
    for (int i = 0; i < 5; ++i) {
        if (!parseWord(argv[3 + i], words[i])) {
            return 2;
        }
    }
    std::map<std::string, std::vector<Item>> packages;
    if (!readList(argv[1], packages)) {
        return 1;
    }
    const std::string out = std::string(argv[2]) + "/";
    std::string datas;
    for (const auto& package : packages) {
        std::vector<testpkg::Entry> entries;
        for (const Item& item : package.second) {
            testpkg::Entry entry;
            entry.name = item.name;
            if (!readFile(item.path, entry.data)) {
                return 1;
            }
            // As the production packages: every entry scrambled; compressed where that pays.
            entry.scrambled = true;
            entry.compressed = worthCompressing(package.first, entry.data);
            entries.push_back(std::move(entry));
        }
        // A package named like its only resource is that resource's own file, as the sounds are:
        // the audio engine opens them by path, not through the package reader.
        const bool loose = entries.size() == 1 && entries[0].name == package.first;
        const std::string bytes = loose ? entries[0].data : testpkg::buildPackage(entries);
        if (!writeFile(out + package.first, bytes)) {
            return 1;
        }
        const std::string hash = fingerprint(bytes);
        for (const Item& item : package.second) {
            datas += datas.empty() ? "\n  " : ",\n  ";
            datas += jsonText(item.name) + ": {\"Hash\": " + jsonText(hash) + ", \"Src\": " + jsonText(item.prefix) +
                     ", \"Dst\": " + jsonText(package.first) + ", \"Size\": " + std::to_string(bytes.size()) + "}";
        }
    }
    const std::string json = "{\"Datas\": {" + datas + "\n}}\n";
    if (!writeFile(out + "res_hash", testpkg::buildResHashWords(json, words))) {
        return 1;
    }
    return 0;
}
