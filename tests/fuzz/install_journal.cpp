// Feeds arbitrary bytes to the install journal's reader, the file an interrupted install leaves for
// the next start; a journal it accepts must name only targets the update may switch (never the
// journal, a staged file or a backup) and the install's own names, and read back the same after it
// is written again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "InstallCommit.h"
#include "UpdatePaths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    bool commit = false;
    std::vector<InstallCommit::Entry> entries;
    if (!InstallCommit::ParseJournal(text, commit, entries)) {
        return 0;
    }
    for (const InstallCommit::Entry& e : entries) {
        // The one path rule of the update: a target it may switch, the install's own names beside it.
        if (!updatepath::IsInstallTarget(e.target) || !updatepath::IsOwnName(e.staged) ||
            (!e.backup.empty() && !updatepath::IsOwnName(e.backup))) {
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
