// The names the resource update writes under the resource root, and the one rule for a path that
// comes from outside: a list entry's "Dst", which the update downloads into "temp/" and installs,
// and a journal's target, which the next start moves into place.
#pragma once

#include <string>

namespace updatepath {

constexpr const char* kListName = "res_hash";               // the resource list
constexpr const char* kJournalName = "install.journal";     // the install's journal
constexpr const char* kJournalTemp = ".install.journal.new"; // the journal while it is written
constexpr const char* kTempFolder = "temp/";                // the downloads

// A name the install makes beside a target for a while: "." + name + ".stage." or ".backup." + a
// suffix. The next start removes every such file.
bool IsOwnName(const std::string& name);

// A file a list entry may name: relative, every part neither empty, "." nor "..", no byte below
// 0x20, no 0x7F, no backslash, short enough to be staged beside its target; and no part named like
// the update's own files (the list, the journal, temp, a staged file or a backup), which an entry
// would overwrite, see deleted, or stand in the way of as a folder.
bool IsEntryPath(const std::string& path);

// What an install may switch into place: an entry's file or the list itself.
bool IsInstallTarget(const std::string& path);

// The files of "temp/" are the update's own, and a link there may point anywhere: every part of
// `relative` below the folder `root` is opened without following a link. With `create` the folders
// on the way are made, and a link or file standing where a folder or the file belongs is removed
// (the link itself, never what it points to) and replaced. The file is opened with `flags` (O_CREAT
// needs `create`); -1 with errno set when it cannot be.
int OpenUnder(const std::string& root, const std::string& relative, int flags, bool create);
// Makes every missing folder of `root` itself (the platform's resource folder, removed by hand
// while its caches folder stayed); false when it is still no folder.
bool MakeRoot(const std::string& root);
// Makes `relative` under `root` a real folder as OpenUnder makes the folders on its way.
bool MakeFolderUnder(const std::string& root, const std::string& relative);
// The folder holding `relative` under `root`, opened as OpenUnder opens it, and the final name.
int OpenFolderOf(const std::string& root, const std::string& relative, bool create, std::string& name);
// Removes `relative` under `root` with everything in it; a link met on the way is removed as a name,
// never followed, so nothing outside the folder goes. False when something stayed.
bool RemoveUnder(const std::string& root, const std::string& relative);

} // namespace updatepath
