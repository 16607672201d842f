/*
 * Gathers the SDK's helpers for text encoding and hashing, device identity, locally kept secrets
 * and the session time record. A secret is stored by fetching or making the device key, encrypting
 * with DES-CBC and encoding as Base64; reading it back reverses those steps and then checks that
 * the result looks like text. The cipher and digest come from one shared OpenSSL context, while
 * the initialisation vector comes from the current settings. Failures are reported as an empty
 * string or an empty optional, so callers must test for these.
 */
#include "DESUtils.h"

#include "EMClock.h"
#include "EMCommon.h"
#include "EMDictionary.h"
#include "EMFileUtilsLinuxPlist.h"
#include "EMPlatformFileUtilsLinux.h"
#include "EMString.h"
#include "GameBuildSettings.h"
#include "LumoDeviceHandle.h"
#include "LumoFiles.h"
#include "LumoSettings.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <mutex>
#include <net/if.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <vector>

USING_NS_EM;

namespace {

// DES lives in the legacy provider; the SDK loads it into a context of its own so the rest of the
// program keeps OpenSSL's defaults.
struct Crypto
{
    // Null until fetched, and left null when a step of the setup fails; users of the cipher or
    // digest test the pointer first. The objects are kept for the life of the process.
    OSSL_LIB_CTX* context = nullptr;
    EVP_CIPHER* des = nullptr;
    EVP_MD* md5 = nullptr;
};

const Crypto& SharedCrypto()
{
    static Crypto crypto;
    static std::once_flag once;
    // The setup runs once even when several threads arrive together. A failure is not retried:
    // later callers get the same null members.
    std::call_once(once, [] {
        crypto.context = OSSL_LIB_CTX_new();
        if (!crypto.context)
            return;
        // Both providers are named because loading one explicitly stops OpenSSL from falling back
        // to the default provider, which supplies MD5.
        if (!OSSL_PROVIDER_load(crypto.context, "legacy") || !OSSL_PROVIDER_load(crypto.context, "default")) {
            EMLog("LumoSDK: the cipher providers cannot be loaded");
            return;
        }
        crypto.des = EVP_CIPHER_fetch(crypto.context, "DES-CBC", nullptr);
        crypto.md5 = EVP_MD_fetch(crypto.context, "MD5", nullptr);
    });
    return crypto;
}

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64Encode(const std::string& bytes)
{
    std::string out;
    // Rounds up to whole quads: 8 bytes give 10 / 3 = 3 groups, hence 12 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += kBase64[(v >> 6) & 63];
        out += kBase64[v & 63];
    }
    // One or two bytes are left over. "M" becomes "TQ==" and "Ma" becomes "TWE=", so the last
    // character is padding in either case.
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Standard alphabet, "=" padding, whole quads only; anything else is not Base64.
std::optional<std::string> Base64Decode(const std::string& text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        unsigned v = 0;
        int pad = 0;
        for (size_t j = 0; j < 4; ++j) {
            char c = text[i + j];
            // strchr also matches the terminating zero of the alphabet, so a zero byte in the text
            // is ruled out before the search.
            const char* at = c ? std::strchr(kBase64, c) : nullptr;
            // Padding counts only in the last two places of the final quad. Once one "=" is seen,
            // the test below refuses any further letter, so "TQ=A" fails.
            if (c == '=' && i + 4 == text.size() && j >= 2) {
                ++pad;
                v <<= 6;
                continue;
            }
            if (!at || pad)
                return std::nullopt;
            v = (v << 6) | static_cast<unsigned>(at - kBase64);
        }
        // Two padding characters leave one byte and one leaves two: "TQ==" gives "M" and "TWE="
        // gives "Ma".
        out += static_cast<char>((v >> 16) & 0xff);
        if (pad < 2)
            out += static_cast<char>((v >> 8) & 0xff);
        if (pad < 1)
            out += static_cast<char>(v & 0xff);
    }
    return out;
}

std::string Hex(const unsigned char* bytes, size_t length)
{
    std::string out;
    char two[3];
    for (size_t i = 0; i < length; ++i) {
        std::snprintf(two, sizeof(two), "%02X", bytes[i]);
        out += two;
    }
    return out;
}

// Parsing stops at the first character that is not a digit, so "9.3.1" gives 9; text without a
// leading number gives 0.
int MajorVersion(const std::string& version)
{
    return std::atoi(version.c_str());
}

// Returns the whole file with trailing spaces and line ends removed, not just its first line. An
// unreadable file and an empty one both give an empty string.
std::string ReadLine(const std::string& path)
{
    std::string text;
    if (!LumoFiles::readFile(path, &text))
        return std::string();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

// A null dictionary, an absent key and a value of another type all give an empty string. The
// result is a copy, so the dictionary may be released afterwards.
std::string DictText(EMDictionary* d, const char* key)
{
    EMString* s = d ? dynamic_cast<EMString*>(d->objectForKey(key)) : nullptr;
    return s ? s->getCString() : std::string();
}

// Eight is the length of a DES key in bytes, and letters and digits are what getDeviceKey()
// generates.
bool ValidDeviceKey(const std::string& key)
{
    if (key.size() != 8)
        return false;
    for (unsigned char c : key)
        if (!std::isalnum(c))
            return false;
    return true;
}

} // namespace

// Runs one whole text through DES-CBC in either direction. Only the first 8 bytes of a longer key
// are used, while the vector must be exactly 8. OpenSSL's default padding applies: 3 bytes encrypt
// to 8, and 8 bytes encrypt to 16.
std::optional<std::string> DESUtils::cipherDES(const std::string& bytes, const std::string& key, const std::string& iv,
                                               bool encrypt)
{
    // The fixed buffer of the servers' peers: a longer text fails rather than being cut.
    if (key.size() < 8 || iv.size() != 8 || bytes.size() > (encrypt ? kBufferBytes - 1 : kBufferBytes))
        return std::nullopt;
    const Crypto& crypto = SharedCrypto();
    if (!crypto.des)
        return std::nullopt;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx)
        return std::nullopt;
    // The spare 8 bytes are one cipher block, the extra room OpenSSL asks for beyond the input
    // length.
    unsigned char out[kBufferBytes + 8];
    int written = 0;
    int last = 0;
    // The steps must run in this order, and the chain stops at the first failure. On decryption
    // the final step checks the padding, which is where a wrong key or damaged data usually shows.
    bool ok = EVP_CipherInit_ex2(ctx, crypto.des, reinterpret_cast<const unsigned char*>(key.data()),
                                 reinterpret_cast<const unsigned char*>(iv.data()), encrypt ? 1 : 0, nullptr) == 1 &&
              EVP_CipherUpdate(ctx, out, &written, reinterpret_cast<const unsigned char*>(bytes.data()),
                               static_cast<int>(bytes.size())) == 1 &&
              EVP_CipherFinal_ex(ctx, out + written, &last) == 1;
    // Freed before the result is tested so that both outcomes release the context.
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(out), static_cast<size_t>(written + last));
}

// Missing settings, a bad key length, an oversized text and a cipher error all end in the same log
// line and an empty optional.
std::optional<std::string> DESUtils::encryptUseDES(const std::string& text, const std::string& key)
{
    auto settings = LumoSettings::current();
    std::optional<std::string> cipher;
    if (settings)
        cipher = cipherDES(text, key, settings->iv, true);
    if (!cipher) {
        EMLog("DES加密失败");
        return std::nullopt;
    }
    return Base64Encode(*cipher);
}

std::optional<std::string> DESUtils::decryptUseDES(const std::string& base64, const std::string& key)
{
    auto settings = LumoSettings::current();
    auto cipher = Base64Decode(base64);
    if (!settings || !cipher)
        return std::nullopt;
    return cipherDES(*cipher, key, settings->iv, false);
}

// The digest is returned as 32 uppercase hexadecimal digits, or as an empty string when MD5 is
// unavailable or fails.
std::string DESUtils::getMD5ForData(const void* bytes, size_t length)
{
    const Crypto& crypto = SharedCrypto();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!crypto.md5 || EVP_Digest(bytes, length, digest, &size, crypto.md5, nullptr) != 1)
        return std::string();
    return Hex(digest, size);
}

std::string DESUtils::getMD5(const std::string& text)
{
    return getMD5ForData(text.data(), text.size());
}

// Only joins the parameters and computes no digest: b = 2 and a = 1 give "a=1&b=2". Values go in
// as they are, without percent escaping.
std::string DESUtils::getMD5Str(const std::map<std::string, std::string>& parameters)
{
    // std::map orders its keys by byte, the code-point order of the SDK's ASCII keys.
    std::string out;
    for (const auto& p : parameters) {
        if (!out.empty())
            out += '&';
        out += p.first + "=" + p.second;
    }
    return out;
}

// Works byte by byte, leaving letters, digits and "-._~" alone. A space becomes "%20", a slash
// "%2F", and a two-byte UTF-8 letter becomes two escapes.
std::string DESUtils::encodeToPercentEscapeString(const std::string& text)
{
    std::string out;
    char three[4];
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            std::snprintf(three, sizeof(three), "%%%02X", c);
            out += three;
        }
    }
    return out;
}

std::string DESUtils::encodeToPercentEscapeStringUser(const std::string& text)
{
    return encodeToPercentEscapeString(text);
}

std::string DESUtils::getChannel()
{
    std::string text;
    if (!LumoFiles::readFile(EMPlatformFileUtilsLinux::getBundlePath() + "Lumo_Channel.plist", &text))
        return std::string();
    EMDictionary* d = emPlistDictionaryFromData(text.data(), text.size());
    std::string channel = DictText(d, "channelId");
    if (d)
        d->release();
    return channel;
}

std::string DESUtils::getAppid()
{
    return GAME_BUNDLE_ID;
}

std::string DESUtils::getAppVersion()
{
    return GAME_APP_VERSION_NAME;
}

// Returns a random identifier kept in a file, so it stays the same between runs for as long as
// that file survives. System versions below 6 get an empty string.
std::string DESUtils::getDeviceIDFA()
{
    if (MajorVersion(LumoDeviceHandle::systemVersion()) < 6)
        return std::string();
    std::string library = LumoFiles::libraryPath();
    if (library.empty())
        return std::string();
    std::string path = library + "lumo_idfa.txt";
    std::string kept = ReadLine(path);
    // 36 is the length of the form made below, 32 digits and four hyphens; a file of any other
    // length does not count as an identifier.
    if (kept.size() == 36)
        return kept;
    unsigned char r[16];
    if (RAND_bytes(r, sizeof(r)) != 1)
        return std::string();
    // Sets the version 4 and variant bits of a random UUID: 0xAB in byte 6 becomes 0x4B, and 0xFF
    // in byte 8 becomes 0xBF.
    r[6] = (r[6] & 0x0f) | 0x40;
    r[8] = (r[8] & 0x3f) | 0x80;
    std::string hex = Hex(r, sizeof(r));
    std::string uuid = hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) +
                       "-" + hex.substr(20);
    // Made once: a second maker loses the race and reads the winner's.
    if (!LumoFiles::createPrivateFile(path, uuid)) {
        kept = ReadLine(path);
        return kept.size() == 36 ? kept : std::string();
    }
    return uuid;
}

// Finds the hardware address of the interface named in the settings, written like
// "0A-1B-2C-3D-4E-5F". No configured name, no such interface or an address that is not 6 bytes
// long gives an empty string.
std::string DESUtils::macaddress()
{
    auto settings = LumoSettings::current();
    std::string name = settings ? settings->macInterface : std::string();
    if (name.empty())
        return std::string();
    struct ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return std::string();
    std::string text;
    for (struct ifaddrs* i = list; i; i = i->ifa_next) {
        // getifaddrs lists an interface once per address, and an entry may have no address at all.
        // Only the AF_PACKET entry carries the hardware address.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_PACKET || name != i->ifa_name)
            continue;
        const auto* link = reinterpret_cast<const struct sockaddr_ll*>(i->ifa_addr);
        if (link->sll_halen != 6)
            continue;
        char out[18];
        std::snprintf(out, sizeof(out), "%02X-%02X-%02X-%02X-%02X-%02X", link->sll_addr[0], link->sll_addr[1],
                      link->sll_addr[2], link->sll_addr[3], link->sll_addr[4], link->sll_addr[5]);
        text = out;
        // Leaves the loop rather than the function, because the list still has to be freed.
        break;
    }
    ::freeifaddrs(list);
    return text;
}

// The limit of 6 must match the one in getDeviceIDFA(), which returns nothing below it.
std::string DESUtils::getSystemUdid()
{
    return MajorVersion(LumoDeviceHandle::systemVersion()) >= 6 ? getDeviceIDFA() : macaddress();
}

std::string DESUtils::getDeviceFileUdid()
{
    // This platform has no device file of the channel's installer, only devid.plist.
    std::string library = LumoFiles::libraryPath();
    std::string text;
    if (!library.empty() && LumoFiles::readFile(library + "devid.plist", &text)) {
        EMDictionary* d = emPlistDictionaryFromData(text.data(), text.size());
        // The identifier sits one level down: a dictionary under "DEVID" that itself has a "DEVID"
        // text. If either is absent, the system identifier is used.
        std::string devid = DictText(d ? dynamic_cast<EMDictionary*>(d->objectForKey("DEVID")) : nullptr, "DEVID");
        if (d)
            d->release();
        if (!devid.empty())
            return devid;
    }
    return getSystemUdid();
}

// True for folders as well as files, and false also when the path cannot be examined.
bool DESUtils::isExistFile(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// Reads the 8-character key that protects the stored secrets, making it on first use if create is
// set. An empty string means that no usable key exists, and callers then store or reveal nothing.
std::string DESUtils::getDeviceKey(bool create)
{
    std::string folder = LumoFiles::keyFolderPath();
    if (folder.empty()) {
        EMLog("LumoSDK: no folder for the device key; nothing is saved");
        return std::string();
    }
    std::string path = folder + "lumo_device.key";
    std::string key;
    std::string why;
    if (LumoFiles::readPrivateFile(path, &key, &why)) {
        // A malformed key is reported, not replaced: a fresh key could not decrypt what was stored
        // under the earlier one.
        if (ValidDeviceKey(key))
            return key;
        EMLog("LumoSDK: device key %s is malformed; nothing is saved", path.c_str());
        return std::string();
    }
    // Making a key depends on this exact wording from readPrivateFile(). Any other reason, such as
    // a refused read, stops here so that a key which may still exist is not superseded; rewording
    // the message there would stop new keys from being made.
    if (why != "is missing") {
        EMLog("LumoSDK: device key %s %s; nothing is saved", path.c_str(), why.c_str());
        return std::string();
    }
    if (!create)
        return std::string();
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char r[8];
    if (RAND_bytes(r, sizeof(r)) != 1) {
        EMLog("LumoSDK: no random bytes for the device key; nothing is saved");
        return std::string();
    }
    // Maps each random byte to one character, for example 200 % 62 = 14, which is "O". The append
    // relies on the failed read above having left key empty.
    for (unsigned char c : r)
        key += kAlphabet[c % 62];
    if (!LumoFiles::makeFolder(folder, 0700) || !LumoFiles::createPrivateFile(path, key)) {
        // Another maker may have won; its key is the one.
        std::string kept;
        if (LumoFiles::readPrivateFile(path, &kept, &why) && ValidDeviceKey(kept))
            return kept;
        EMLog("LumoSDK: device key %s cannot be made; nothing is saved", path.c_str());
        return std::string();
    }
    return key;
}

// Makes the device key if there is none yet. An empty result means the secret could not be
// encrypted and there is nothing to store.
std::string DESUtils::protectSecret(const std::string& clear)
{
    std::string key = getDeviceKey(true);
    if (key.empty())
        return std::string();
    auto cipher = encryptUseDES(clear, key);
    return cipher ? *cipher : std::string();
}

namespace {
// Whole UTF-8 with no control character: every secret kept is a token or a typed password. A value
// that is not one of ours passes the cipher's padding check about once in 256 tries; its bytes
// then almost never read as such text.
bool IsSecretText(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7f)
                return false;
            ++i;
            continue;
        }
        // The lead byte tells how many bytes follow: 0xC3 announces one, 0xE4 two, 0xF0 three.
        // Stray continuation bytes and leads that valid UTF-8 does not use give 0 and are refused,
        // as is a sequence cut off by the end of the text.
        size_t more = c >= 0xc2 && c <= 0xdf ? 1 : c >= 0xe0 && c <= 0xef ? 2 : c >= 0xf0 && c <= 0xf4 ? 3 : 0;
        if (more == 0 || i + more >= text.size())
            return false;
        for (size_t k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80)
                return false;
        i += more + 1;
    }
    return true;
}
}

std::optional<std::string> DESUtils::revealSecret(const std::string& stored)
{
    // Asks for an existing key only, since a newly made one could not open a value that is already
    // stored.
    std::string key = getDeviceKey(false);
    if (key.empty() || stored.empty())
        return std::nullopt;
    auto clear = decryptUseDES(stored, key);
    if (clear && !IsSecretText(*clear))
        return std::nullopt;
    return clear;
}

long DESUtils::nowSeconds()
{
    emTimeval now;
    EMClock::gettimeofday(&now, nullptr);
    return now.tv_sec;
}

// The file name is appended directly, so the documents path has to end in a separator. An empty
// path is passed on, and both users of the record then do nothing.
std::string DESUtils::timeRecordPath()
{
    std::string documents = LumoFiles::documentsPath();
    return documents.empty() ? documents : documents + "TimeStatistics.txt";
}

// Adds the closing time to the record that readTimeRecord() began: "1000" becomes "1000&1600".
// With no readable record the start is written as 0.
void DESUtils::writeBackTime()
{
    std::string path = timeRecordPath();
    if (path.empty())
        return;
    std::string text;
    std::string now = std::to_string(nowSeconds());
    if (LumoFiles::readFile(path, &text))
        text += "&" + now;
    else
        text = "0&" + now;
    LumoFiles::writeFileAtomically(path, text);
}

// Returns the previous session's start and end, then begins a new record with the present time.
// "1000&1600" gives the pair 1000 and 1600; "1000" alone, with no closing time written, gives 1000
// and "0". A blank file or more than two fields gives no record.
std::optional<std::pair<std::string, std::string>> DESUtils::readTimeRecord()
{
    std::string path = timeRecordPath();
    if (path.empty())
        return std::nullopt;
    std::optional<std::pair<std::string, std::string>> record;
    std::string text;
    if (LumoFiles::readFile(path, &text)) {
        size_t a = text.find_first_not_of(" \t\r\n");
        size_t b = text.find_last_not_of(" \t\r\n");
        if (a != std::string::npos) {
            text = text.substr(a, b - a + 1);
            std::vector<std::string> fields;
            size_t start = 0;
            // Empty fields are kept, so "1000&" splits into two, the second one empty.
            for (;;) {
                size_t amp = text.find('&', start);
                fields.push_back(text.substr(start, amp == std::string::npos ? std::string::npos : amp - start));
                if (amp == std::string::npos)
                    break;
                start = amp + 1;
            }
            if (fields.size() == 2)
                record = std::make_pair(fields[0], fields[1]);
            else if (fields.size() == 1)
                record = std::make_pair(fields[0], std::string("0"));
        }
    }
    // Has to follow the read, because it overwrites the old record. It runs even when nothing
    // could be parsed, so the next session starts from a well-formed file.
    LumoFiles::writeFileAtomically(path, std::to_string(nowSeconds()));
    return record;
}
