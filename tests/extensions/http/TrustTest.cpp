// Whom the program's transfers trust: Debian's store always, and the file EM_CA_FILE names added to
// it (an unreadable one reported once and left out); a leaf of the added authority is accepted only
// for its own host name.
#include "HttpTestSupport.h"

#include "EMCurlPolicy.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace emtest {
namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST_F(HttpFixture, TheAddedAuthorityJoinsTheSystemStore)
{
    const std::string ca = HttpPeer::testAuthorityFile();
    ASSERT_FALSE(ca.empty());
    ::unsetenv("EM_CA_FILE");
    EXPECT_EQ(EMCurlTrustedText(), "");
    ::setenv("EM_CA_FILE", ca.c_str(), 1);
    const std::string text = EMCurlTrustedText();
    const std::string store = ReadAll(kEMCurlSystemStore);
    const std::string added = ReadAll(ca);
    ASSERT_FALSE(added.empty());
    EXPECT_EQ(text.rfind(store, 0), 0u) << "the store comes first, whole";
    EXPECT_NE(text.find(added), std::string::npos);
}

TEST_F(HttpFixture, TrustByAuthorityAndHostName)
{
    const std::string ca = HttpPeer::testAuthorityFile();
    struct Case
    {
        const char* what;
        HttpPeer::Mode mode;
        const char* caFile; // null: unset
        bool succeeds;
    };
    const std::string missing = "/nonexistent/test-authority.pem";
    const Case cases[] = {
        {"the added authority's leaf", HttpPeer::Mode::kTlsTrusted, ca.c_str(), true},
        {"the same leaf without the authority", HttpPeer::Mode::kTlsTrusted, nullptr, false},
        {"an unreadable authority file: the store alone", HttpPeer::Mode::kTlsTrusted, missing.c_str(), false},
        {"a leaf for another host", HttpPeer::Mode::kTlsOtherHost, ca.c_str(), false},
        {"a self-signed certificate", HttpPeer::Mode::kTls, ca.c_str(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.caFile) {
            ::setenv("EM_CA_FILE", c.caFile, 1);
        } else {
            ::unsetenv("EM_CA_FILE");
        }
        log.clear();
        HttpPeer peer(c.mode);
        ASSERT_TRUE(peer.isListening());
        peer.answer("/secret", HttpPeer::Answer());
        testing::internal::CaptureStdout();
        // Two transfers where the report of an unreadable file must stay single.
        const bool unreadable = c.caFile == missing.c_str();
        const size_t sent = unreadable ? 2 : 1;
        for (size_t i = 0; i < sent; ++i) {
            sendAndRelease(makeRequest(kHttpGet, peer.url("/secret"), "tls"));
        }
        ASSERT_TRUE(pumpUntil(sent, 30000));
        const std::string out = testing::internal::GetCapturedStdout();
        for (const Delivery& d : log) {
            EXPECT_EQ(d.succeeded, c.succeeds) << d.error;
        }
        EXPECT_EQ(peer.requests().size(), c.succeeds ? sent : 0u);
        if (unreadable) {
            // Reported once, not per transfer.
            size_t lines = 0;
            for (size_t at = out.find("cannot be read"); at != std::string::npos; at = out.find("cannot be read", at + 1)) {
                ++lines;
            }
            EXPECT_EQ(lines, 1u) << out;
        }
    }
}

} // namespace
} // namespace emtest
