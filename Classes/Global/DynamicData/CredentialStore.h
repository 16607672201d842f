// Protects the remembered account's password in the local store: AES-256-GCM under a 32-byte key
// the store never holds. The key is kept by the desktop's secret service where one runs, else in
// its own 0600 file in a private 0700 folder apart from the data folder ($XDG_CONFIG_HOME/
// heroclient/credentials/), so a copy of the data folder alone reveals no password. A key an older
// client kept in the data folder moves to where the key is kept now. The stored text is
// "v1:" + base64(nonce | ciphertext | tag), bound to its channel and account name. Main thread only.
#pragma once

#include <string>

namespace CredentialStore {

// The protected form, or "" when there is no usable key (nothing is stored in clear).
std::string Protect(const std::string& password, const std::string& associated);
// The clear password, or "" when the text is not ours, was moved to another row or the key is lost
// (logged once per failed reveal, never with the value).
std::string Reveal(const std::string& stored, const std::string& associated);
// The data folder the store lives in (the writable path, without its last "/"; "" without one).
std::string DataFolder();
// The private folder of the key file ("" without a home for it).
std::string KeyFolder();
// The key file's path where no secret service runs ("" without a home for it).
std::string KeyPath();

} // namespace CredentialStore
