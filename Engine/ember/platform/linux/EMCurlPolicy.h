// The one place that sets what every libcurl transfer of the program may reach and whom it trusts:
// http and https only (redirects too), peer and host checks on, and Debian's certificate store
// plus, when the environment names one in EM_CA_FILE, an extra PEM file added to it (never in its
// place). The HTTP client's worker, the resource downloader's thread and the web view all call it.
// Threads: any; the composed store is built once per EM_CA_FILE value under a lock.
#pragma once

#include <string>

#include "EMPlatformMacros.h"

NS_EM_BEGIN

// Debian's store of trusted authorities.
extern const char* const kEMCurlSystemStore;

// Applies the policy to an easy handle (a CURL*); 0 when every option was taken, otherwise the
// libcurl code of the first refused one. A null handle gives CURLE_FAILED_INIT (2).
int EMCurlApplyPolicy(void* easyHandle);

// The certificates the policy trusts as one PEM text: the system store followed by the EM_CA_FILE
// file. Empty when EM_CA_FILE is unset or unreadable (the store file alone is then used).
std::string EMCurlTrustedText();

NS_EM_END
