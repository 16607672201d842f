/*
 * Installs a set of files so that they switch together or the old ones return. Each new content is
 * staged under a hidden name beside its target, and Commit then links the old files to backup
 * names, writes a journal, renames every staged file over its target and removes the journal and
 * the backups. Folders are reached through descriptors below the root, cached in m_folders, and
 * the three stages share the m_entries list, whose indices also key m_sources. Recover belongs
 * before a new install: it reads a journal left by a stopped run, finishes or undoes that switch,
 * and sweeps up leftover staged files.
 */
#include "InstallCommit.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "BWLog.h"
#include "UpdatePaths.h"

const char* const InstallCommit::kJournalName = updatepath::kJournalName;

namespace {

using updatepath::kJournalTemp;
const char* const kJournalHead = "install 1";
const size_t kCopyPiece = 64 * 1024;
// Far above a journal of thousands of packages.
const size_t kJournalLimit = 4 * 1024 * 1024;

// A write may take only part of the bytes: of 100 it may accept 60, and the next call then starts
// at offset 60. An interrupted call is repeated. A length of 0 succeeds without a write, so empty
// files can be staged. On false, errno is the caller's source for the reason, so nothing may run
// between the two.
bool WriteAll(int fd, const unsigned char* bytes, size_t length)
{
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(fd, bytes + done, length - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// Looks at the name itself, so a link counts as present even when what it points to is gone. An
// entry that cannot be examined counts as absent.
bool Exists(int dir, const std::string& name)
{
    struct stat st;
    return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace

// A root that cannot be opened leaves m_root negative; the object stays usable, and OpenFolder
// then returns -1 for each request.
InstallCommit::InstallCommit(const std::string& root)
{
    m_root = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_root < 0) {
        BW_LOG_ERROR("Install: no folder %s (%s).", root.c_str(), std::strerror(errno));
    }
}

// Whatever was staged but not committed is undone here. Abort works through the folder
// descriptors, so it must run before they are closed. m_root is never put in m_folders and
// therefore needs its own close.
InstallCommit::~InstallCommit()
{
    Abort();
    for (auto& d : m_folders) {
        ::close(d.second);
    }
    if (m_root >= 0) {
        ::close(m_root);
    }
}

// Returns a descriptor that this object keeps and closes itself; callers must not close it.
// Missing folders are created on the way, and a link standing in place of a folder makes the walk
// fail instead of leading out of the root.
int InstallCommit::OpenFolder(const std::string& folder)
{
    if (m_root < 0) {
        return -1;
    }
    if (folder.empty()) {
        return m_root;
    }
    auto found = m_folders.find(folder);
    if (found != m_folders.end()) {
        return found->second;
    }
    int current = m_root;
    size_t start = 0;
    std::string walked;
    // Walks one part at a time and caches every level: "a/b" opens "a" from the root, then "b"
    // from the descriptor of "a", stored as "a/b". With size 3, start goes 0, 2, 4, and 4 ends the
    // loop. Caching the upper levels also lets SyncFolders reach the parents of new folders.
    while (start <= folder.size()) {
        size_t end = folder.find('/', start);
        if (end == std::string::npos) {
            end = folder.size();
        }
        const std::string part = folder.substr(start, end - start);
        walked += (walked.empty() ? "" : "/") + part;
        auto known = m_folders.find(walked);
        int next = known != m_folders.end() ? known->second : -1;
        if (next < 0) {
            next = ::openat(current, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // Only a missing part is created; any other failure, such as a link or a plain file in
            // the way, ends the walk. The new folder is opened with the same flags as an existing
            // one.
            if (next < 0 && errno == ENOENT && ::mkdirat(current, part.c_str(), 0755) == 0) {
                next = ::openat(current, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            }
            if (next < 0) {
                return -1;
            }
            m_folders[walked] = next;
        }
        current = next;
        start = end + 1;
    }
    return current;
}

// Splits "res/ui/a.png" into the folder "res/ui", whose descriptor is returned, and the name
// "a.png"; a path without a slash lies in the root itself. Every phase calls this again for each
// entry, and after the first call the folder comes from the cache.
int InstallCommit::FolderOf(const std::string& relative, std::string& name)
{
    // The update's own files are never a target: a list naming them would undo its own install.
    if (!updatepath::IsInstallTarget(relative)) {
        errno = EINVAL;
        return -1;
    }
    const size_t slash = relative.rfind('/');
    name = slash == std::string::npos ? relative : relative.substr(slash + 1);
    return OpenFolder(slash == std::string::npos ? std::string() : relative.substr(0, slash));
}

// Opens an empty staged file and lists its entry; the caller owns the descriptor and passes it on
// to be closed. When -1 is returned, no entry was added.
int InstallCommit::OpenStage(const std::string& relative)
{
    std::string name;
    const int dir = FolderOf(relative, name);
    if (dir < 0) {
        m_error = errno;
        BW_LOG_ERROR("Install: no folder for %s (%s).", relative.c_str(), std::strerror(errno));
        return -1;
    }
    // The path stays taken until Commit, RollBack or Abort empties the set, even if opening the
    // staged file fails below.
    if (!m_targets.insert(relative).second) {
        // A second content for one file: the list contradicts itself.
        BW_LOG_ERROR("Install: %s is staged twice.", relative.c_str());
        m_error = EEXIST;
        return -1;
    }
    // The process id and the index of the entry keep the names apart. For "res/a" as the third
    // entry of process 812, the staged file is "res/.a.stage.812.2". Lying in the target's own
    // folder, it can later replace the target by a plain rename.
    const std::string suffix = "." + std::to_string(::getpid()) + "." + std::to_string(m_entries.size());
    Entry entry{relative, "." + name + ".stage" + suffix, std::string()};
    // O_EXCL refuses a name that already exists, so nothing left from before is written into.
    const int fd = ::openat(dir, entry.staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        m_error = errno;
        BW_LOG_ERROR("Install: cannot stage %s (%s).", relative.c_str(), std::strerror(errno));
        return -1;
    }
    // An existing file keeps a second name until the switch is over; a folder in the way gets none
    // and fails the switch, which then puts everything back.
    struct stat st;
    // Only the backup's name is chosen here; the link is made in Commit. An empty backup means
    // there was nothing to keep, and RollBack relies on that to delete the target instead of
    // restoring it.
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode)) {
        entry.backup = "." + name + ".backup" + suffix;
    }
    // Listed only once the staged file exists. A later write error leaves the entry in the list,
    // so after a failed stage the caller has to drop the set with Abort and not call Commit.
    m_entries.push_back(entry);
    return fd;
}

// Closes fd in every case, also after a failed write. The sync has to come before the journal,
// because a journal on disk promises that the staged bytes are there to be switched in.
bool InstallCommit::FinishStage(int fd, const std::string& relative, bool written, int error)
{
    bool ok = written && ::fsync(fd) == 0;
    if (!ok && error == 0) {
        error = errno;
    }
    // The close stands first in the condition so that it runs even when ok is already false.
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        m_error = error;
        BW_LOG_ERROR("Install: writing %s failed (%s).", relative.c_str(), std::strerror(error));
    }
    return ok;
}

bool InstallCommit::Stage(const std::string& relative, const unsigned char* bytes, size_t length)
{
    const int fd = OpenStage(relative);
    if (fd < 0) {
        return false;
    }
    const bool written = WriteAll(fd, bytes, length);
    // errno is read while the arguments are built, before the sync and the close inside
    // FinishStage can change it.
    return FinishStage(fd, relative, written, written ? 0 : errno);
}

// Reads from the source's current position to its end and always closes fd through FinishStage;
// the source descriptor stays the caller's to close.
bool InstallCommit::CopyInto(int from, int fd, const std::string& relative)
{
    std::vector<unsigned char> piece(kCopyPiece);
    bool written = true;
    int error = 0;
    while (true) {
        const ssize_t n = ::read(from, piece.data(), piece.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            written = false;
            error = errno;
            break;
        }
        if (n == 0) {
            break;
        }
        if (!WriteAll(fd, piece.data(), size_t(n))) {
            written = false;
            error = errno;
            break;
        }
    }
    return FinishStage(fd, relative, written, error);
}

bool InstallCommit::StageFile(const std::string& relative, const std::string& sourcePath)
{
    // The source is opened before anything is staged, so an unreadable one leaves no entry behind.
    // A link as the last part of the path is refused.
    const int from = ::open(sourcePath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (from < 0) {
        m_error = errno;
        BW_LOG_ERROR("Install: cannot read %s (%s).", sourcePath.c_str(), std::strerror(errno));
        return false;
    }
    const int fd = OpenStage(relative);
    const bool ok = fd >= 0 && CopyInto(from, fd, relative);
    ::close(from);
    return ok;
}

// Takes the source file itself where a rename is possible, which saves copying and a second set of
// bytes on disk. Only a regular file is accepted, not a link or a folder. After the copy in the
// other branch the source stays where it was.
bool InstallCommit::StageMove(const std::string& relative, const std::string& sourceRoot,
                              const std::string& sourceRelative)
{
    std::string sourceName;
    const int sourceDir = updatepath::OpenFolderOf(sourceRoot, sourceRelative, false, sourceName);
    struct stat st;
    if (sourceDir < 0 || ::fstatat(sourceDir, sourceName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode)) {
        m_error = sourceDir < 0 ? errno : EINVAL;
        BW_LOG_ERROR("Install: no file %s to install.", sourceRelative.c_str());
        if (sourceDir >= 0) {
            ::close(sourceDir);
        }
        return false;
    }
    const int fd = OpenStage(relative);
    if (fd < 0) {
        ::close(sourceDir);
        return false;
    }
    std::string name;
    const int dir = FolderOf(relative, name);
    bool ok = false;
    // The rename replaces the empty file OpenStage made, so fd then refers to a file without a
    // name and is closed without a sync.
    if (dir >= 0 && ::renameat(sourceDir, sourceName.c_str(), dir, m_entries.back().staged.c_str()) == 0) {
        ::close(fd);
        // Recorded before the sync below: if that fails, Abort can still give the file back. The
        // key is the entry's index, so entries must not be removed or reordered one by one.
        m_sources[m_entries.size() - 1] = {sourceRoot, sourceRelative};
        // The moved file's bytes reach the disk before the journal names it.
        const int moved = ::openat(dir, m_entries.back().staged.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        // The moved file is opened anew because its bytes were not written through fd. If the open
        // failed, the written flag is false and FinishStage reports the failure.
        ok = FinishStage(moved, relative, moved >= 0, moved >= 0 ? 0 : errno);
    } else {
        // Another file system: the bytes are copied.
        const int from = ::openat(sourceDir, sourceName.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        // CopyInto closes fd on every path, so fd is closed below only when the source could not
        // be opened.
        ok = from >= 0 && CopyInto(from, fd, relative);
        if (from >= 0) {
            ::close(from);
        } else {
            ::close(fd);
        }
    }
    ::close(sourceDir);
    return ok;
}

// A file sync does not cover the file's name in its folder; renames, links and new folders reach
// the disk through the sync of the folder itself. Every folder this object has opened is covered.
void InstallCommit::SyncFolders()
{
    for (auto& d : m_folders) {
        ::fsync(d.second);
    }
    if (m_root >= 0) {
        ::fsync(m_root);
    }
}

// One line per entry between a two-line head and a closing "end", for example "res/a",
// ".a.stage.812.0" and "-" separated by tabs, where "-" stands for no backup. ParseJournal must
// accept exactly this form.
std::string InstallCommit::JournalText(bool commit, const std::vector<Entry>& entries)
{
    std::string text = std::string(kJournalHead) + "\n" + (commit ? "commit" : "rollback") + "\n";
    for (const Entry& e : entries) {
        text += e.target + "\t" + e.staged + "\t" + (e.backup.empty() ? "-" : e.backup) + "\n";
    }
    return text + "end\n";
}

// Accepts a journal only as a whole: one bad line rejects it all, since acting on half a list
// would mix old and new files. On false, entries may already hold some lines and must not be used.
bool InstallCommit::ParseJournal(const std::string& text, bool& commit, std::vector<Entry>& entries)
{
    entries.clear();
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            return false; // every line ends, the last one too
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // Three lines are the least: head, direction and "end". The last one shows that the text was
    // not cut off.
    if (lines.size() < 3 || lines[0] != kJournalHead || lines.back() != "end") {
        return false;
    }
    if (lines[1] != "commit" && lines[1] != "rollback") {
        return false;
    }
    commit = lines[1] == "commit";
    std::set<std::string> targets;
    for (size_t i = 2; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Exactly two tabs are required. In "res/a", tab, ".a.stage.812.0", tab, "-", the tabs are
        // at 5 and 20, which gives the target from 0, the staged name of 14 characters from 6 and
        // the backup from 21.
        const size_t a = line.find('\t');
        const size_t b = a == std::string::npos ? std::string::npos : line.find('\t', a + 1);
        if (b == std::string::npos || line.find('\t', b + 1) != std::string::npos) {
            return false;
        }
        Entry e{line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)};
        if (e.backup == "-") {
            e.backup.clear();
        }
        // These names are later renamed and unlinked, so the journal's text has to pass the same
        // target check as a staged path, and its other names must be the update's own.
        if (!updatepath::IsInstallTarget(e.target) || !updatepath::IsOwnName(e.staged) ||
            (!e.backup.empty() && !updatepath::IsOwnName(e.backup))) {
            return false;
        }
        // One file switched twice is no install this side wrote.
        if (!targets.insert(e.target).second) {
            return false;
        }
        entries.push_back(e);
    }
    return true;
}

// Written under a temporary name, synced, then renamed over the journal, so a reader finds the
// former journal or the full new one, never a part. This is also how a commit journal turns into a
// rollback journal.
bool InstallCommit::WriteJournal(bool commit)
{
    if (m_root < 0) {
        return false;
    }
    const std::string text = JournalText(commit, m_entries);
    ::unlinkat(m_root, kJournalTemp, 0);
    const int fd = ::openat(m_root, kJournalTemp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        m_error = errno;
        BW_LOG_ERROR("Install: cannot write the journal (%s).", std::strerror(errno));
        return false;
    }
    bool ok = WriteAll(fd, reinterpret_cast<const unsigned char*>(text.data()), text.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    // The rename puts the journal in force; the sync of the root makes that last through a power
    // loss.
    ok = ok && ::renameat(m_root, kJournalTemp, m_root, kJournalName) == 0 && ::fsync(m_root) == 0;
    if (!ok) {
        m_error = errno;
        BW_LOG_ERROR("Install: cannot write the journal (%s).", std::strerror(errno));
        ::unlinkat(m_root, kJournalTemp, 0);
    }
    return ok;
}

void InstallCommit::RemoveJournal()
{
    if (m_root >= 0) {
        ::unlinkat(m_root, kJournalName, 0);
        ::fsync(m_root);
    }
}

// Up to the journal a failure only drops the staged files; from there on it has to restore targets
// already replaced. An empty set succeeds without touching the disk.
bool InstallCommit::Commit()
{
    if (m_entries.empty()) {
        return true;
    }
    if (m_root < 0) {
        return false;
    }
    for (const Entry& e : m_entries) {
        std::string name;
        const int dir = FolderOf(e.target, name);
        // The backup is a second link to the old file, not a move, so the target stays in place
        // under its own name until the new one replaces it. If the old file has vanished since
        // staging, the link fails and nothing is switched.
        if (dir < 0 || (!e.backup.empty() && ::linkat(dir, name.c_str(), dir, e.backup.c_str(), 0) != 0)) {
            m_error = errno;
            BW_LOG_ERROR("Install: cannot keep the old %s (%s).", e.target.c_str(), std::strerror(errno));
            Abort();
            return false;
        }
    }
    // Staged names and backups must be on disk before a journal that relies on them.
    SyncFolders();
    if (!WriteJournal(true)) {
        Abort();
        return false;
    }
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        std::string name;
        const int dir = FolderOf(e.target, name);
        // A rename swaps one target in a single step. It fails if a folder stands at the target,
        // which leads to the rollback below.
        if (dir < 0 || ::renameat(dir, e.staged.c_str(), dir, name.c_str()) != 0) {
            m_error = errno;
            BW_LOG_ERROR("Install: cannot move %s into place (%s); the old files go back.", e.target.c_str(),
                         std::strerror(errno));
            // The direction changes before any old file goes back. With "commit" still in force, a
            // stop during the rollback would make Recover carry on with the switch.
            WriteJournal(false);
            RollBack(i);
            return false;
        }
    }
    SyncFolders();
    // The new set is complete: the journal goes first, so a later failure never undoes it.
    RemoveJournal();
    for (const Entry& e : m_entries) {
        std::string name;
        const int dir = FolderOf(e.target, name);
        if (dir >= 0 && !e.backup.empty()) {
            ::unlinkat(dir, e.backup.c_str(), 0);
        }
    }
    m_entries.clear();
    m_targets.clear();
    m_sources.clear();
    return true;
}

// The first moved entries are known to be switched; for the others the disk decides. If the second
// of three renames fails, moved is 1: entry 0 gets its backup back, while entries 1 and 2 still
// have their staged files and lose only those and their backups.
void InstallCommit::RollBack(size_t moved)
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        std::string name;
        const int dir = FolderOf(e.target, name);
        if (dir < 0) {
            continue;
        }
        // A staged file still there was not moved; one that is gone replaced the target.
        const bool wasMoved = i < moved || !Exists(dir, e.staged);
        if (!wasMoved) {
            // Must come before the unlink below, which would otherwise delete a download that
            // could go back to its source.
            ReturnSource(i);
            ::unlinkat(dir, e.staged.c_str(), 0);
            if (!e.backup.empty()) {
                ::unlinkat(dir, e.backup.c_str(), 0);
            }
        } else if (!e.backup.empty()) {
            // A missing backup is no error: an earlier rollback that was stopped may already have
            // renamed it to the target.
            if (Exists(dir, e.backup) && ::renameat(dir, e.backup.c_str(), dir, name.c_str()) != 0) {
                BW_LOG_ERROR("Install: cannot put the old %s back (%s).", e.target.c_str(), std::strerror(errno));
            }
        } else {
            ::unlinkat(dir, name.c_str(), 0);
        }
    }
    // The restored names go to disk before the journal disappears; until then a stop leads to
    // another rollback.
    SyncFolders();
    RemoveJournal();
    m_entries.clear();
    m_targets.clear();
    m_sources.clear();
}

// Gives a moved download back to the path StageMove took it from. It returns false for staged
// bytes that were written or copied, as these have no source entry; the callers ignore the result
// and then unlink the staged name, which does nothing if the file has gone back.
bool InstallCommit::ReturnSource(size_t index)
{
    auto source = m_sources.find(index);
    if (source == m_sources.end()) {
        return false;
    }
    std::string name;
    std::string sourceName;
    const int dir = FolderOf(m_entries[index].target, name);
    const int sourceDir = updatepath::OpenFolderOf(source->second.first, source->second.second, true, sourceName);
    const bool back = dir >= 0 && sourceDir >= 0 &&
                      ::renameat(dir, m_entries[index].staged.c_str(), sourceDir, sourceName.c_str()) == 0;
    if (sourceDir >= 0) {
        ::close(sourceDir);
    }
    return back;
}

// For a set that has not been switched: targets are left alone, and staged files and backups go.
// It does nothing on an empty set, so the destructor can call it after a successful Commit.
void InstallCommit::Abort()
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        std::string name;
        const int dir = FolderOf(e.target, name);
        if (dir >= 0) {
            // A download taken for the install goes back for a later one.
            ReturnSource(i);
            ::unlinkat(dir, e.staged.c_str(), 0);
            if (!e.backup.empty()) {
                ::unlinkat(dir, e.backup.c_str(), 0);
            }
        }
    }
    m_entries.clear();
    m_targets.clear();
    m_sources.clear();
}

// Returns kFinished or kRolledBack for a readable journal, kRecoveryFailed for one that was
// dropped, and kNothingToRecover without one. It deletes staged files it finds under the root, so
// it must not run while another install there is being staged.
InstallCommit::Recovery InstallCommit::Recover(const std::string& root)
{
    InstallCommit install(root);
    if (install.m_root < 0) {
        return kNothingToRecover;
    }
    // A folder named like the update's own files (an older client let a list make "res_hash/x")
    // would fail every later list and journal: it is none of the player's, and goes.
    for (const char* own : {updatepath::kListName, kJournalName, kJournalTemp}) {
        struct stat st;
        if (::fstatat(install.m_root, own, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
            const bool removed = updatepath::RemoveUnder(root, own);
            BW_LOG_ERROR("Install: a folder stood at %s; %s.", own, removed ? "removed" : "it cannot be removed");
        }
    }
    Recovery result = kNothingToRecover;
    const int fd = ::openat(install.m_root, kJournalName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        std::string text;
        char piece[4096];
        ssize_t n = 0;
        // Reading stops once the text exceeds the limit, and the check below then rejects it; a
        // text of exactly the limit is still parsed. A read error just ends the text, and a cut
        // text fails for want of its "end".
        while (text.size() <= kJournalLimit && (n = ::read(fd, piece, sizeof(piece))) > 0) {
            text.append(piece, size_t(n));
        }
        ::close(fd);
        bool commit = false;
        std::vector<Entry> entries;
        if (text.size() > kJournalLimit || !ParseJournal(text, commit, entries)) {
            BW_LOG_ERROR("Install: the journal is unreadable; it is dropped.");
            install.RemoveJournal();
            result = kRecoveryFailed;
        } else {
            install.m_entries = entries;
            result = kFinished;
            if (commit) {
                for (size_t i = 0; i < install.m_entries.size(); ++i) {
                    const Entry& e = install.m_entries[i];
                    std::string name;
                    const int dir = install.FolderOf(e.target, name);
                    // A missing staged file is the sign that its rename had happened, so running
                    // the recovery again after another stop passes over the finished entries.
                    if (dir >= 0 && !Exists(dir, e.staged)) {
                        continue; // moved before the stop
                    }
                    if (dir < 0 || ::renameat(dir, e.staged.c_str(), dir, name.c_str()) != 0) {
                        BW_LOG_ERROR("Install: cannot finish %s (%s); the old files go back.", e.target.c_str(),
                                     std::strerror(errno));
                        install.WriteJournal(false);
                        // All entries before i are in place by now, moved by the stopped run or by
                        // this loop, so i is the right count for RollBack.
                        install.RollBack(i);
                        result = kRolledBack;
                        break;
                    }
                }
                if (result == kFinished) {
                    install.SyncFolders();
                    install.RemoveJournal();
                    for (const Entry& e : install.m_entries) {
                        std::string name;
                        const int dir = install.FolderOf(e.target, name);
                        if (dir >= 0 && !e.backup.empty()) {
                            ::unlinkat(dir, e.backup.c_str(), 0);
                        }
                    }
                    // Leaves the destructor's Abort nothing to go over.
                    install.m_entries.clear();
                }
            } else {
                // The journal does not say how far the switch got, so 0 is passed and each entry
                // is judged by whether its staged file still exists.
                install.RollBack(0);
                result = kRolledBack;
            }
            BW_LOG_INFO("Install: an interrupted install was %s.", result == kFinished ? "finished" : "rolled back");
        }
    }
    // A journal stopped while it was written: nothing was switched on its word.
    ::unlinkat(install.m_root, kJournalTemp, 0);
    // Staged files and backups that no journal names: an install stopped before its switch.
    std::error_code ec;
    // Collected first and removed afterwards, so the folders do not change while they are being
    // walked.
    std::vector<std::filesystem::path> strays;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Both conditions count: a folder with such a name is left alone. By now the entries of
        // any journal have been dealt with, so none of these files is needed.
        const std::string name = it->path().filename().string();
        if (updatepath::IsOwnName(name) && it->is_regular_file(ec)) {
            strays.push_back(it->path());
        }
    }
    for (const auto& path : strays) {
        std::filesystem::remove(path, ec);
    }
    return result;
}
