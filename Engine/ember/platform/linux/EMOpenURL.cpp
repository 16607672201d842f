#include "EMOpenURL.h"

#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "EMCommon.h"

extern char** environ;

NS_EM_BEGIN

bool emIsWebURL(const std::string& url)
{
    const bool http = url.size() > 7 && strncasecmp(url.c_str(), "http://", 7) == 0;
    const bool https = url.size() > 8 && strncasecmp(url.c_str(), "https://", 8) == 0;
    if (!http && !https) return false;
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

bool emOpenURL(const std::string& url)
{
    if (!emIsWebURL(url)) {
        EMLog("OpenURL: only http and https addresses open");
        return false;
    }
    // The argument vector goes to the program as it is: no shell ever reads the address.
    std::string program = "xdg-open";
    char* argv[] = {&program[0], const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        EMLog("OpenURL: xdg-open cannot start (error %d)", rc);
        return false;
    }
    // xdg-open hands the address to the browser and exits; reap it off the caller's thread so no
    // zombie stays behind and the caller never waits.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

NS_EM_END
