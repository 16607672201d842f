// The SDK's folders and its careful file reads and writes on Linux: documents is the engine's
// writable path ($EM_DOCUMENTS_PATH, else $XDG_DATA_HOME/heroclient), Library its "Library/" (0700),
// the key folder the user's private data folder ($XDG_DATA_HOME/heroclient, 0700) that the game's
// credential store shares. Stateless: any thread.
#pragma once

#include <string>

namespace LumoFiles {

// Each ends in "/"; "" when there is no home for it.
std::string documentsPath();
std::string libraryPath();
std::string keyFolderPath();
// $XDG_CONFIG_HOME/heroclient/, else ~/.config/heroclient/.
std::string configPath();

// Makes the folder (and its parents) with the given mode; true when it then is a real folder.
bool makeFolder(const std::string& path, unsigned mode);

// The whole file into `text`; false when it cannot be read.
bool readFile(const std::string& path, std::string* text);
// The file, only when (opened without following a link) it is a regular file owned by the user
// with no group or other permission bits; false otherwise, with `why` saying what failed.
bool readPrivateFile(const std::string& path, std::string* text, std::string* why);
// Replaces the whole file at once (a temporary beside it, then a rename); false on failure.
bool writeFileAtomically(const std::string& path, const std::string& text, unsigned mode = 0644);
// Creates the file only when nothing is at the path (no link followed), mode 0600; false when it
// exists or cannot be made.
bool createPrivateFile(const std::string& path, const std::string& text);

} // namespace LumoFiles
