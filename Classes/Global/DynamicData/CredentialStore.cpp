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

namespace {

constexpr size_t kKeySize = 32;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
const char kPrefix[] = "v1:";

std::string DataFolder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        base = std::string(home) + "/.local/share";
    } else {
        return std::string();
    }
    return base + "/heroclient";
}

bool MakeFolder(const std::string& path)
{
    // Each missing level is created; the last one is ours alone.
    for (size_t at = 1; at != std::string::npos; at = path.find('/', at + 1)) {
        std::string part = path.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

// Reads the key only from the user's own regular 0600 file of exactly 32 bytes.
bool ReadKey(const std::string& path, unsigned char* key)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info;
    bool usable = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
                  (info.st_mode & 0777) == 0600 && info.st_size == static_cast<off_t>(kKeySize);
    bool read = usable && ::read(fd, key, kKeySize) == static_cast<ssize_t>(kKeySize);
    ::close(fd);
    return read;
}

// The key, made once when create is set and no key file exists yet.
bool LoadKey(unsigned char* key, bool create)
{
    std::string path = CredentialStore::KeyPath();
    if (path.empty()) {
        return false;
    }
    if (ReadKey(path, key)) {
        return true;
    }
    if (!create || !MakeFolder(DataFolder())) {
        return false;
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Never overwritten: an existing file we cannot use leaves the store without a key.
        return false;
    }
    unsigned char fresh[kKeySize];
    bool made = RAND_bytes(fresh, sizeof(fresh)) == 1 && ::write(fd, fresh, sizeof(fresh)) ==
                                                            static_cast<ssize_t>(sizeof(fresh));
    ::close(fd);
    if (!made) {
        ::unlink(path.c_str());
        return false;
    }
    std::memcpy(key, fresh, kKeySize);
    OPENSSL_cleanse(fresh, sizeof(fresh));
    return true;
}

} // namespace

namespace CredentialStore {

std::string KeyPath()
{
    std::string folder = DataFolder();
    return folder.empty() ? folder : folder + "/credential.key";
}

std::string Protect(const std::string& password, const std::string& associated)
{
    unsigned char key[kKeySize];
    if (!LoadKey(key, true)) {
        BW_LOG_WARN("ProfileData: no credential key, the password is not remembered");
        return std::string();
    }
    std::vector<unsigned char> sealed(kNonceSize + password.size() + kTagSize);
    bool ok = RAND_bytes(sealed.data(), kNonceSize) == 1;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int length = 0;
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
    std::string text(4 * ((sealed.size() + 2) / 3) + 1, '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&text[0]), sealed.data(),
                                  static_cast<int>(sealed.size()));
    text.resize(static_cast<size_t>(written));
    return kPrefix + text;
}

std::string Reveal(const std::string& stored, const std::string& associated)
{
    if (stored.empty()) {
        return std::string();
    }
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
        decoded -= static_cast<int>(pad);
    }
    unsigned char key[kKeySize];
    if (decoded < static_cast<int>(kNonceSize + kTagSize) || !LoadKey(key, false)) {
        BW_LOG_WARN("ProfileData: a stored password cannot be revealed, loaded empty");
        return std::string();
    }
    size_t cipherSize = static_cast<size_t>(decoded) - kNonceSize - kTagSize;
    std::string clear(cipherSize, '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int length = 0;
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
        OPENSSL_cleanse(&clear[0], clear.size());
        BW_LOG_WARN("ProfileData: a stored password cannot be revealed, loaded empty");
        return std::string();
    }
    return clear;
}

} // namespace CredentialStore
