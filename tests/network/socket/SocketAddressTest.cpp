// Host texts: the strict dotted form, the name lookup and the "host:port" rule.
#include "SocketAddress.h"

#include <gtest/gtest.h>

#include <string>

using ember::brightwork::SocketAddress;

// Checks how a host text becomes an address: ParseDotted decides whether it is a plain dotted
// form, and other names go through a lookup. The constructor splits off a port written in the
// text, and the caller's port is the one kept.
TEST(SocketAddress, DottedForm)
{
    struct Case { const char* text; bool dotted; };
    const Case cases[] = {
        { "10.0.0.1", true },
        { "1.0.255.255", true },
        { "255.255.255.255", true },
        { "0.1.2.3", false },     // first byte 1 to 255
        { "1.2.3.0", false },     // last byte 1 to 255
        { "1.2.3.4 ", false },    // trailing blank
        { " 1.2.3.4", false },
        { "1.\t2.3.4", false },
        { "1.2.3", false },
        { "1.2.3.4.5", false },
        { "1..2.3", false },      // an empty number is no number
        { "1.256.3.4", false },
        { "1.2.3.99999999999999999999", false },
        { "+1.2.3.4", false },
        { "", false },
        { "localhost", false },
    };
    for (const Case& c : cases) {
        // Left unset on purpose of the check: for a refused text the return value is what counts,
        // not the bytes.
        uint8_t a[4];
        EXPECT_EQ(SocketAddress::ParseDotted(c.text, a), c.dotted) << "'" << c.text << "'";
    }
    uint8_t a[4];
    ASSERT_TRUE(SocketAddress::ParseDotted("192.168.7.250", a));
    // The bytes come in the order of the text, first number first.
    EXPECT_EQ(a[0], 192);
    EXPECT_EQ(a[3], 250);
}

TEST(SocketAddress, ResolvesDottedWithoutLookupAndNamesThroughIt)
{
    SocketAddress dotted("10.1.2.3", 9000);
    EXPECT_EQ(dotted.GetAddressText(), "10.1.2.3");
    EXPECT_TRUE(dotted.IsResolved());

    // No Resolve() call is needed before asking for the address text.
    SocketAddress name("localhost", 9000);
    EXPECT_EQ(name.GetAddressText(), "127.0.0.1");

    // The .invalid domain is reserved and never resolves, so this fails on any network.
    SocketAddress bad("no-such-host.invalid", 9000);
    bad.Resolve();
    EXPECT_FALSE(bad.IsResolved());
    SocketAddress empty("", 1);
    empty.Resolve();
    EXPECT_FALSE(empty.IsResolved());
}

TEST(SocketAddress, PortInTheTextGivesWayToTheCallersPort)
{
    SocketAddress a("localhost:8080", 9000);
    EXPECT_EQ(a.GetHost(), "localhost");
    EXPECT_EQ(a.GetPort(), 9000);
    // The text is cut at the colon even when no number follows it.
    SocketAddress b("10.0.0.1:x", 80);
    EXPECT_EQ(b.GetHost(), "10.0.0.1");
    EXPECT_EQ(b.GetPort(), 80);
}
