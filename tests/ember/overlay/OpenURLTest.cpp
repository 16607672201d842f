// Addresses handed to the desktop browser: only http(s) without spaces or control bytes leave.
#include <gtest/gtest.h>

#include <string>

#include "EMOpenURL.h"

using namespace ember;

TEST(OpenURL, OnlyWebAddressesPass)
{
    struct Case {
        const char* url;
        bool web;
    };
    const Case cases[] = {
        {"http://127.0.0.1/pay", true},
        {"HTTPS://example.test/a?b=c", true},
        {"https://", false},
        {"http:/x", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"safepay://result", false},
        {"", false},
        {"https://a.test/ b", false},
        {"https://a.test/\nrm", false},
        {"-https://a.test/", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.web, emIsWebURL(c.url)) << c.url;
    }
}

// Checks the return value: false for a local file and for text shaped like a command option.
TEST(OpenURL, RefusedAddressesStartNothing)
{
    EXPECT_FALSE(emOpenURL("file:///etc/passwd"));
    EXPECT_FALSE(emOpenURL("--help"));
}
