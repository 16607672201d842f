// Replaces a set of files under one root as one step, so an install leaves either the old set or
// the new one, never a mix. Every new file is first written whole beside its target (O_EXCL, fsync);
// each existing target gets a hard-linked backup; then a journal naming every (target, staged,
// backup) triple is made durable before the first rename. A rename that fails puts the backups
// back; a process that dies between the journal and its removal leaves the journal, which Recover
// at the next start finishes (while every staged file is still there or already moved) or rolls
// back. Folders are opened without following links. One thread at a time.
//
// The journal ("install.journal" in the root), one line each:
//   "install 1"
//   "commit" or "rollback"
//   "<target relative to the root>\t<staged name>\t<backup name or ->"   (any number)
//   "end"
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

class InstallCommit
{
public:
    struct Entry
    {
        std::string target; // relative to the root
        std::string staged; // a name in the target's folder
        std::string backup; // a name in the target's folder, empty when the target did not exist
    };

    enum Recovery
    {
        kNothingToRecover = 0,
        kFinished = 1,
        kRolledBack = 2,
        kRecoveryFailed = 3,
    };

    static const char* const kJournalName;

    explicit InstallCommit(const std::string& root);
    // Whatever is staged and not committed goes.
    ~InstallCommit();
    InstallCommit(const InstallCommit&) = delete;
    InstallCommit& operator=(const InstallCommit&) = delete;

    // Writes the bytes as the new content of the relative path.
    bool Stage(const std::string& relative, const unsigned char* bytes, size_t length);
    // Copies a file (read in pieces) as the new content of the relative path.
    bool StageFile(const std::string& relative, const std::string& sourcePath);
    // Moves the file `sourceRelative` under `sourceRoot` (opened without following a link) into
    // place as the new content of the relative path: a rename, so the install needs no second copy
    // of the package; a copy when the two lie on different file systems.
    bool StageMove(const std::string& relative, const std::string& sourceRoot, const std::string& sourceRelative);
    // The error of the last stage or commit that failed (ENOSPC for a full disk).
    int LastError() const { return m_error; }
    // Moves every staged file into place; false with the old files back in place. Nothing staged:
    // true, and nothing is written.
    bool Commit();
    void Abort();
    size_t StagedCount() const { return m_entries.size(); }

    // Finishes or rolls back what a journal in the root describes, then removes a journal cut off
    // while it was written, stray staged files and backups.
    static Recovery Recover(const std::string& root);

    // The journal's text; false for anything but a whole, well-formed journal.
    static bool ParseJournal(const std::string& text, bool& commit, std::vector<Entry>& entries);
    static std::string JournalText(bool commit, const std::vector<Entry>& entries);

private:
    // An open stage file, written through by Stage and StageFile.
    int OpenStage(const std::string& relative);
    bool FinishStage(int fd, const std::string& relative, bool written, int error);
    // Copies an open file's bytes into an open stage file.
    bool CopyInto(int from, int fd, const std::string& relative);
    int OpenFolder(const std::string& folder);
    int FolderOf(const std::string& relative, std::string& name);
    bool WriteJournal(bool commit);
    void RemoveJournal();
    void SyncFolders();
    // A staged file that StageMove took goes back where it came from; false when it was not moved.
    bool ReturnSource(size_t index);
    // Undoes the first `moved` renames and drops the rest.
    void RollBack(size_t moved);

    int m_root = -1;
    std::map<std::string, int> m_folders;
    std::vector<Entry> m_entries;
    std::set<std::string> m_targets;
    // Where a file StageMove took came from (by its entry's index), so an install that does not
    // happen puts it back.
    std::map<size_t, std::pair<std::string, std::string>> m_sources;
    int m_error = 0;
};
