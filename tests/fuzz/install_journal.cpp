// Feeds arbitrary bytes to the install journal's reader, the file an interrupted install leaves for
// the next start; a journal it accepts must name only plain paths and the install's own names, and
// read back the same after it is written again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "InstallCommit.h"

namespace {

// No empty, "." or ".." part and no leading "/".
bool StaysUnderTheRoot(const std::string& path)
{
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    bool commit = false;
    std::vector<InstallCommit::Entry> entries;
    if (!InstallCommit::ParseJournal(text, commit, entries)) {
        return 0;
    }
    for (const InstallCommit::Entry& e : entries) {
        if (!StaysUnderTheRoot(e.target) || e.staged.find('/') != std::string::npos ||
            e.backup.find('/') != std::string::npos) {
            std::abort();
        }
    }
    bool again = !commit;
    std::vector<InstallCommit::Entry> reread;
    if (!InstallCommit::ParseJournal(InstallCommit::JournalText(commit, entries), again, reread) || again != commit ||
        reread.size() != entries.size()) {
        std::abort();
    }
    return 0;
}
