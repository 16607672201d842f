// The SDK's cipher and digests (DES-CBC with PKCS#7 and Base64 text, MD5 in upper-case hex), the
// canonical parameter text every signed or encrypted request is built from, percent escaping, the
// identifiers every request carries, the per-device key that protects what the SDK stores, and the
// run-time statistics file. DES runs on OpenSSL 3's legacy provider, loaded with the default one in
// a library context of the SDK's own. Any thread, but the statistics file, which the main thread
// writes alone.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

class DESUtils
{
public:
    // A cipher or clear text takes at most this many bytes (a clear text one less, for the padding).
    static constexpr size_t kBufferBytes = 1024;

    // Base64 of the DES cipher text of the text's bytes under the key's first 8 bytes and the
    // settings' IV; nothing on failure ("DES加密失败" logged).
    static std::optional<std::string> encryptUseDES(const std::string& text, const std::string& key);
    // The clear bytes of a Base64 cipher text; nothing on failure (not logged).
    static std::optional<std::string> decryptUseDES(const std::string& base64, const std::string& key);
    // The cipher itself, with an explicit 8-byte IV: raw bytes in, raw bytes out; padding checked.
    static std::optional<std::string> cipherDES(const std::string& bytes, const std::string& key,
                                                const std::string& iv, bool encrypt);

    static std::string getMD5(const std::string& text);
    static std::string getMD5ForData(const void* bytes, size_t length);
    // Keys ascending, key "=" value, joined by "&", nothing escaped.
    static std::string getMD5Str(const std::map<std::string, std::string>& parameters);

    // Every byte but letters, digits and "-._~" as "%XX"; the two are one.
    static std::string encodeToPercentEscapeString(const std::string& text);
    static std::string encodeToPercentEscapeStringUser(const std::string& text);

    static std::string getChannel();
    static std::string getAppid();
    static std::string getAppVersion();
    // A UUID made once and kept (0600) in Library; "" when the system's major version is below 6.
    static std::string getDeviceIDFA();
    // The hardware address of the settings' interface as "AA-BB-CC-DD-EE-FF"; "" when unknown.
    static std::string macaddress();
    static std::string getSystemUdid();
    // "devid.plist"'s DEVID in Library, else getSystemUdid.
    static std::string getDeviceFileUdid();
    static bool isExistFile(const std::string& path);

    // The per-device key (8 letters and digits) in the key folder; made when `create` and missing.
    // "" (one line logged) when it fails its check or cannot be made.
    static std::string getDeviceKey(bool create);
    // A stored secret under the per-device key; "" when there is no key (nothing is stored in clear).
    static std::string protectSecret(const std::string& clear);
    // The secret back; nothing when it does not decrypt under this device's key.
    static std::optional<std::string> revealSecret(const std::string& stored);

    // Seconds since 1970 on the engine clock.
    static long nowSeconds();
    // "TimeStatistics.txt" in documents.
    static std::string timeRecordPath();
    static void writeBackTime();
    // The record (begin, end), or nothing; the file always restarts with the current time.
    static std::optional<std::pair<std::string, std::string>> readTimeRecord();
};
