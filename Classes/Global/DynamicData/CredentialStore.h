// Protects the remembered account's password in the local store: AES-256-GCM under a 32-byte key
// kept in its own file under the user's data folder ($XDG_DATA_HOME/heroclient/, 0700; the key file
// 0600, created once and never overwritten), never beside the database. The stored text is
// "v1:" + base64(nonce | ciphertext | tag), bound to its channel and account name. Main thread only.
#pragma once

#include <string>

namespace CredentialStore {

// The protected form, or "" when there is no usable key (nothing is stored in clear).
std::string Protect(const std::string& password, const std::string& associated);
// The clear password, or "" when the text is not ours, was moved to another row or the key is lost
// (logged once per failed reveal, never with the value).
std::string Reveal(const std::string& stored, const std::string& associated);
// The key file's path ("" without a home for it).
std::string KeyPath();

} // namespace CredentialStore
