/*
 * Keeps, finds and erases one secret per store name through libsecret's blocking calls. Each
 * operation first asks hasSessionBus and gives up without calling libsecret when there is no bus.
 * All of them use the same schema and "store" attribute, which together form the key, and pass
 * their error to failed.
 */
#include "EMSecretService.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include <libsecret/secret.h>

#include "EMCommon.h"

NS_EM_BEGIN

namespace {

const SecretSchema* schema()
{
    // Static, so the returned pointer stays valid for the whole process; the null-named attribute
    // ends the list. The schema name is part of the match, so changing it or the attribute name
    // would leave secrets saved earlier unfound.
    static const SecretSchema kSchema = { "org.heroclient.Credential",
                                          SECRET_SCHEMA_NONE,
                                          { { "store", SECRET_SCHEMA_ATTRIBUTE_STRING },
                                            { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING } },
                                          0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr };
    return &kSchema;
}

// The service's error, logged without any secret; false when there was none.
bool failed(GError* error, const char* what)
{
    if (!error) {
        return false;
    }
    EMLog("EMSecretService: %s failed: %s", what, error->message ? error->message : "");
    // The error is consumed here, so callers must not touch it after the call.
    g_error_free(error);
    return true;
}

} // namespace

bool EMSecretService::hasSessionBus()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) {
        return true;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/') {
        return false;
    }
    struct stat info;
    // XDG_RUNTIME_DIR=/run/user/1000 leads to /run/user/1000/bus, which must be a socket; another
    // kind of file there does not count.
    return ::stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

EMSecretService::Answer EMSecretService::lookup(const std::string& store, std::string& secret)
{
    secret.clear();
    if (!hasSessionBus()) {
        return kUnavailable;
    }
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "store", store.c_str(), nullptr);
    // A null result can mean either a failure or that nothing is stored, so the error has to be
    // tested before the pointer to keep kUnavailable and kAbsent apart.
    if (failed(error, "a lookup")) {
        secret_password_free(found);
        return kUnavailable;
    }
    if (!found) {
        return kAbsent;
    }
    // Copied first, because secret_password_free wipes the memory as well as releasing it.
    secret.assign(found);
    secret_password_free(found);
    return kFound;
}

bool EMSecretService::save(const std::string& store, const std::string& label, const std::string& secret)
{
    if (!hasSessionBus()) {
        return false;
    }
    GError* error = nullptr;
    const gboolean saved = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                      secret.c_str(), nullptr, &error, "store", store.c_str(),
                                                      nullptr);
    // failed must run whatever the value of saved, since it also frees the error.
    return !failed(error, "a save") && saved;
}

bool EMSecretService::clear(const std::string& store)
{
    if (!hasSessionBus()) {
        return false;
    }
    GError* error = nullptr;
    // The returned flag is left out on purpose of the result: it is false when nothing matched,
    // which still means that no secret is kept.
    secret_password_clear_sync(schema(), nullptr, &error, "store", store.c_str(), nullptr);
    return !failed(error, "a clear");
}

NS_EM_END
