/*
 * Seals a password with AES-256-GCM into printable text and opens it again, finding or making the
 * key on the way. Protect and Reveal both get the key from LoadKey, which asks the secret service
 * first and falls back to LoadKeyFile; only Protect lets a key be made. Key files are read and
 * written through ReadKey and WriteKey, which check owner, mode and size or refuse to overwrite.
 * Both directions need the same associated text, and key buffers are wiped after use.
 */
#include "CredentialStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "BWLog.h"
#include "EMFileUtils.h"
#include "EMPlatformFileUtilsLinux.h"
#include "EMSecretService.h"

namespace {

constexpr size_t kKeySize = 32;
// The nonce length GCM uses by default in OpenSSL, so neither direction sets one.
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
const char kPrefix[] = "v1:";

// The key's name where an older client kept it: beside the store, in the data folder.
std::string OldKeyPath()
{
    std::string folder = CredentialStore::DataFolder();
    return folder.empty() ? folder : folder + "/credential.key";
}

// The key folder, made ours alone: each missing level is created 0700, and the last one, found open
// to others (an older client made the data folder 0755), is closed again. A link or another user's
// folder is never taken.
bool MakeFolder(const std::string& path)
{
    // Makes the parents only: for /a/b the parts are / and /a, and the last level follows after
    // the loop. A level that already exists is no failure.
    for (size_t at = 1; at != std::string::npos; at = path.find('/', at + 1)) {
        std::string part = path.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    // The checks and the mode change work on this descriptor, so they concern the same folder even
    // if the path is renamed meanwhile.
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info;
    bool ours = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
    // 077 picks the group and other bits: 0755 & 077 leaves 055, so the folder is set to 0700.
    if (ours && (info.st_mode & 077) != 0) {
        BW_LOG_WARN("ProfileData: the credential key's folder was open to others, made private");
        ours = ::fchmod(fd, 0700) == 0;
    }
    ::close(fd);
    return ours;
}

// Reads the key only from the user's own regular 0600 file of exactly 32 bytes.
bool ReadKey(const std::string& path, unsigned char* key)
{
    if (path.empty()) {
        return false;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info;
    // Checked on the open file, before any byte is read; a file cut short fails the size test and
    // is not taken for a key.
    bool usable = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
                  (info.st_mode & 0777) == 0600 && info.st_size == static_cast<off_t>(kKeySize);
    bool read = usable && ::read(fd, key, kKeySize) == static_cast<ssize_t>(kKeySize);
    ::close(fd);
    return read;
}

// A new 0600 key file; never over an existing one.
bool WriteKey(const std::string& path, const unsigned char* key)
{
    // O_EXCL makes the call fail when the name exists, even as a link.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    // The fsync matters to LoadKeyFile, which deletes the older copy of the key once this returns
    // true.
    bool written = ::write(fd, key, kKeySize) == static_cast<ssize_t>(kKeySize) && ::fsync(fd) == 0;
    ::close(fd);
    // A partial file would be refused by ReadKey and would also block each later WriteKey, so it
    // is removed.
    if (!written) {
        ::unlink(path.c_str());
    }
    return written;
}

// Writes lower case, the only letter case FromHex accepts: byte 171 becomes "ab", as 171 >> 4 is
// 10 and 171 & 15 is 11.
std::string ToHex(const unsigned char* key)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text(2 * kKeySize, '0');
    for (size_t i = 0; i < kKeySize; ++i) {
        text[2 * i] = kDigits[key[i] >> 4];
        text[2 * i + 1] = kDigits[key[i] & 15];
    }
    return text;
}

// On false the key may be partly filled, so callers must go by the result.
bool FromHex(const std::string& text, unsigned char* key)
{
    if (text.size() != 2 * kKeySize) {
        return false;
    }
    for (size_t i = 0; i < kKeySize; ++i) {
        int value = 0;
        for (size_t j = 2 * i; j < 2 * i + 2; ++j) {
            const char c = text[j];
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (digit < 0) {
                return false;
            }
            value = value * 16 + digit;
        }
        key[i] = static_cast<unsigned char>(value);
    }
    return true;
}

// Wipes the characters before clearing, since clear alone may leave them in the string's buffer.
void Forget(std::string& text)
{
    if (!text.empty()) {
        OPENSSL_cleanse(&text[0], text.size());
    }
    text.clear();
}

// The key from the private folder's file, else an older client's from the data folder (moved into
// the private folder, so the data folder holds no key), else a new one when create is set.
bool LoadKeyFile(unsigned char* key, bool create)
{
    const std::string folder = CredentialStore::KeyFolder();
    if (folder.empty() || !MakeFolder(folder)) {
        return false;
    }
    const std::string path = CredentialStore::KeyPath();
    if (ReadKey(path, key)) {
        return true;
    }
    const std::string old = OldKeyPath();
    if (ReadKey(old, key)) {
        // Still the key when it cannot move: the stored passwords stay readable.
        if (WriteKey(path, key)) {
            ::unlink(old.c_str());
        }
        return true;
    }
    if (!create) {
        return false;
    }
    // The new key reaches the caller only once its file is written; otherwise a password could be
    // sealed under a key that is lost at exit.
    unsigned char fresh[kKeySize];
    bool made = RAND_bytes(fresh, sizeof(fresh)) == 1 && WriteKey(path, fresh);
    if (made) {
        std::memcpy(key, fresh, kKeySize);
    }
    OPENSSL_cleanse(fresh, sizeof(fresh));
    return made;
}

// The key: the secret service's where one runs (a key file found first moves into it), else the
// key file's. Made once when create is set and there is none.
bool LoadKey(unsigned char* key, bool create)
{
    const std::string store = CredentialStore::DataFolder();
    if (store.empty()) {
        return false;
    }
    std::string kept;
    switch (ember::EMSecretService::lookup(store, kept)) {
    case ember::EMSecretService::kFound: {
        const bool usable = FromHex(kept, key);
        Forget(kept);
        if (!usable) {
            // Never overwritten, as a key file is not.
            BW_LOG_WARN("ProfileData: the secret service holds no usable credential key");
        }
        return usable;
    }
    case ember::EMSecretService::kAbsent: {
        unsigned char found[kKeySize];
        const std::string path = CredentialStore::KeyPath();
        const std::string old = OldKeyPath();
        // The private folder's key wins over the data folder's, the same order as in LoadKeyFile.
        const bool fromFile = ReadKey(path, found) || ReadKey(old, found);
        bool have = fromFile || (create && RAND_bytes(found, sizeof(found)) == 1);
        if (have) {
            std::string text = ToHex(found);
            // From here have means that the service took the key. The files are deleted only after
            // that, so a failed save leaves them in place.
            have = ember::EMSecretService::save(store, "Hero client credential key", text);
            Forget(text);
        }
        if (have) {
            // Kept by the service now: no file holds it any longer.
            if (fromFile) {
                ::unlink(path.c_str());
                ::unlink(old.c_str());
            }
            std::memcpy(key, found, kKeySize);
        }
        OPENSSL_cleanse(found, sizeof(found));
        // With no key file and create unset, LoadKeyFile would find nothing either, so the answer
        // is final. In the other failed cases the key file is tried next.
        if (have || (!fromFile && !create)) {
            return have;
        }
        break;
    }
    case ember::EMSecretService::kUnavailable:
        break;
    }
    return LoadKeyFile(key, create);
}

} // namespace

namespace CredentialStore {

std::string DataFolder()
{
    // The writable path's own rule, so the store and its older key are looked for in one place.
    std::string folder = ember::EMFileUtils::sharedFileUtils()->getWritablePath();
    if (!folder.empty() && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

std::string KeyFolder()
{
    std::string folder = ember::EMPlatformFileUtilsLinux::getUserFolder("XDG_CONFIG_HOME", ".config");
    return folder.empty() ? folder : folder + "credentials";
}

std::string KeyPath()
{
    std::string folder = KeyFolder();
    return folder.empty() ? folder : folder + "/credential.key";
}

std::string Protect(const std::string& password, const std::string& associated)
{
    unsigned char key[kKeySize];
    if (!LoadKey(key, true)) {
        BW_LOG_WARN("ProfileData: no credential key, the password is not remembered");
        return std::string();
    }
    // Laid out as nonce, ciphertext, tag. GCM ciphertext is as long as its input, so an 8-byte
    // password takes 12 + 8 + 16 = 36 bytes.
    std::vector<unsigned char> sealed(kNonceSize + password.size() + kTagSize);
    bool ok = RAND_bytes(sealed.data(), kNonceSize) == 1;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int length = 0;
    // The first update has no output buffer, which feeds the associated text in as authenticated
    // but not encrypted data. The tag exists only after the final call, so it is fetched last. The
    // chain stops at the first failure.
    ok = ok && ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key, sealed.data()) == 1 &&
         EVP_EncryptUpdate(ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(associated.data()),
                           static_cast<int>(associated.size())) == 1 &&
         EVP_EncryptUpdate(ctx, sealed.data() + kNonceSize, &length,
                           reinterpret_cast<const unsigned char*>(password.data()),
                           static_cast<int>(password.size())) == 1 &&
         EVP_EncryptFinal_ex(ctx, sealed.data() + kNonceSize + length, &length) == 1 &&
         EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                             sealed.data() + kNonceSize + password.size()) == 1;
    EVP_CIPHER_CTX_free(ctx);
    OPENSSL_cleanse(key, sizeof(key));
    if (!ok) {
        BW_LOG_WARN("ProfileData: the password could not be protected");
        return std::string();
    }
    // Base64 turns each 3 bytes, rounded up, into 4 characters, and EVP_EncodeBlock adds a zero
    // byte: 36 bytes need 48 + 1. The resize below drops that extra one.
    std::string text(4 * ((sealed.size() + 2) / 3) + 1, '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&text[0]), sealed.data(),
                                  static_cast<int>(sealed.size()));
    text.resize(static_cast<size_t>(written));
    return kPrefix + text;
}

std::string Reveal(const std::string& stored, const std::string& associated)
{
    // Nothing stored is an ordinary case and is not logged.
    if (stored.empty()) {
        return std::string();
    }
    // sizeof counts the closing zero, so the prefix is 3 characters long.
    size_t prefix = sizeof(kPrefix) - 1;
    if (stored.compare(0, prefix, kPrefix) != 0 || (stored.size() - prefix) % 4 != 0) {
        BW_LOG_WARN("ProfileData: a stored password is not in the protected form, loaded empty");
        return std::string();
    }
    std::string body = stored.substr(prefix);
    std::vector<unsigned char> sealed(body.size() / 4 * 3 + 1);
    int decoded = EVP_DecodeBlock(sealed.data(), reinterpret_cast<const unsigned char*>(body.data()),
                                  static_cast<int>(body.size()));
    if (decoded >= 0) {
        // EVP_DecodeBlock counts the padding bytes as data.
        size_t pad = body.size() >= 2 ? (body[body.size() - 1] == '=') + (body[body.size() - 2] == '=') : 0;
        // Example: 37 sealed bytes encode to 52 characters ending in "==", which decode to 39;
        // taking off 2 gives 37 again. Without this the tag would be read from the wrong place.
        decoded -= static_cast<int>(pad);
    }
    unsigned char key[kKeySize];
    // The length is tested first, so text too short for a nonce and a tag never causes a key
    // lookup, and the sizes below cannot go negative. No key is made here: a new one could not
    // open old text.
    if (decoded < static_cast<int>(kNonceSize + kTagSize) || !LoadKey(key, false)) {
        BW_LOG_WARN("ProfileData: a stored password cannot be revealed, loaded empty");
        return std::string();
    }
    size_t cipherSize = static_cast<size_t>(decoded) - kNonceSize - kTagSize;
    std::string clear(cipherSize, '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int length = 0;
    // The final call compares the tag, so it must be set before. A different key, changed text or
    // other associated text fails there.
    bool ok = ctx && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key, sealed.data()) == 1 &&
              EVP_DecryptUpdate(ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(associated.data()),
                                static_cast<int>(associated.size())) == 1 &&
              EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(&clear[0]), &length,
                                sealed.data() + kNonceSize, static_cast<int>(cipherSize)) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize),
                                  sealed.data() + kNonceSize + cipherSize) == 1 &&
              EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(&clear[0]) + length, &length) == 1;
    EVP_CIPHER_CTX_free(ctx);
    OPENSSL_cleanse(key, sizeof(key));
    if (!ok) {
        // Decryption writes its output before the tag is checked, so a failed attempt may leave
        // bytes here that must not be used.
        OPENSSL_cleanse(&clear[0], clear.size());
        BW_LOG_WARN("ProfileData: a stored password cannot be revealed, loaded empty");
        return std::string();
    }
    return clear;
}

} // namespace CredentialStore
