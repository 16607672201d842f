// The client socket against the loopback peer: connect, the 10 ms gathering read, the peer's
// close, writes, no descriptor leaks on failed connects, and a connect cut short by its cancel
// descriptor.
#include "BWTcpClientSocket.h"
#include "GameServerPeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

using ember::brightwork::BWTcpClientSocket;

namespace {

int OpenDescriptors()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d)) {
            ++n;
        }
        closedir(d);
    }
    return n;
}

// Reads with 10 ms waits until the count is reached or the time is up.
int32_t ReadUntil(BWTcpClientSocket& s, std::vector<uint8_t>& buf, uint32_t want, uint32_t& got, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    got = 0;
    int32_t r = 0;
    while (got < want && std::chrono::steady_clock::now() < end) {
        uint32_t n = 0;
        r = s.ReadData(buf.data() + got, static_cast<uint32_t>(buf.size()) - got, n, 10);
        got += n;
        if (r < 0) {
            break;
        }
    }
    return r;
}

} // namespace

TEST(BWTcpClientSocket, ConnectsOnceAndRefusesASecondConnect)
{
    GameServerPeer peer;
    ASSERT_TRUE(peer.IsListening());
    BWTcpClientSocket s(true);
    EXPECT_FALSE(s.IsOpen());
    EXPECT_EQ(s.GetDescriptor(), -1);
    s.SetAddress("localhost:8080", peer.GetPort(), true); // the port given wins over the text's
    ASSERT_TRUE(s.connect());
    EXPECT_TRUE(s.IsOpen());
    EXPECT_GE(s.GetDescriptor(), 0);
    ASSERT_TRUE(peer.WaitForConnections(1, 5000));
    const int fd = s.GetDescriptor();
    EXPECT_FALSE(s.connect());
    EXPECT_EQ(s.GetDescriptor(), fd);
    EXPECT_TRUE(s.IsOpen());
    s.Close();
    EXPECT_FALSE(s.IsOpen());
    EXPECT_EQ(s.GetDescriptor(), -1);
    s.Close();
}

TEST(BWTcpClientSocket, FailedConnectsLeakNoDescriptor)
{
    GameServerPeer peer; // its port is free to connect, the one below is refused
    BWTcpClientSocket s(true);
    const int before = OpenDescriptors();
    testing::internal::CaptureStdout();
    for (int i = 0; i < 5; ++i) {
        s.SetAddress("no-such-host.invalid", 9000, true);
        EXPECT_FALSE(s.connect());
        s.SetAddress("127.0.0.1", 1, true); // nothing listens on port 1
        EXPECT_FALSE(s.connect());
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Address Error"), std::string::npos);
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_FALSE(s.IsOpen());
}

TEST(BWTcpClientSocket, AReadableCancelDescriptorCutsAConnectThatWouldHang)
{
    // A listener whose one-place accept queue is full: a further connect neither succeeds nor fails.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
    const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    const int cancel = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    ASSERT_GE(cancel, 0);
    const uint64_t one = 1;
    ASSERT_EQ(::write(cancel, &one, sizeof(one)), ssize_t(sizeof(one)));
    BWTcpClientSocket s(true);
    s.SetCancelDescriptor(cancel);
    const int before = OpenDescriptors();
    s.SetAddress("127.0.0.1", ntohs(address.sin_port), true);
    EXPECT_FALSE(s.connect());
    EXPECT_FALSE(s.IsOpen());
    EXPECT_EQ(OpenDescriptors(), before);

    // A cancel descriptor that is not readable leaves a connect to a live peer as it was.
    uint64_t count = 0;
    ASSERT_EQ(::read(cancel, &count, sizeof(count)), ssize_t(sizeof(count)));
    GameServerPeer peer;
    s.SetAddress("127.0.0.1", peer.GetPort(), true);
    ASSERT_TRUE(s.connect());
    ASSERT_TRUE(peer.WaitForConnections(1, 5000));
    const uint8_t bytes[4] = { 1, 2, 3, 4 };
    EXPECT_EQ(s.WriteData(bytes, 4, 1000), 4);
    s.Close();
    ::close(cancel);
    ::close(filler);
    ::close(listener);
}

TEST(BWTcpClientSocket, ReadDataGathersUntilA10msGap)
{
    GameServerPeer peer;
    BWTcpClientSocket s(true);
    s.SetAddress("127.0.0.1", peer.GetPort(), true);
    ASSERT_TRUE(s.connect());
    ASSERT_TRUE(peer.WaitForConnections(1, 5000));
    peer.Send(std::vector<uint8_t>(100, 0x42));
    ASSERT_TRUE(peer.WaitScriptDone(5000));

    std::vector<uint8_t> buf(65535);
    uint32_t got = 0;
    const int32_t r = ReadUntil(s, buf, 100, got, 5000);
    EXPECT_EQ(r, 0); // the wait ran out before 65,535 bytes came
    EXPECT_EQ(got, 100u);
    EXPECT_EQ(buf[99], 0x42);

    // Nothing pending: a 10 ms wait gives 0 with nothing read.
    uint32_t n = 7;
    EXPECT_EQ(s.ReadData(buf.data(), 10, n, 10), 0);
    EXPECT_EQ(n, 0u);
    // A full read of exactly what was asked gives 1.
    peer.Send(std::vector<uint8_t>(10, 1));
    EXPECT_EQ(ReadUntil(s, buf, 10, got, 5000), 0);
    peer.Send(std::vector<uint8_t>(4, 2));
    ASSERT_TRUE(peer.WaitScriptDone(5000));
    bool full = false;
    for (int i = 0; i < 500 && !full; ++i) {
        full = s.ReadData(buf.data(), 4, n, 10) == 1;
    }
    EXPECT_TRUE(full);
}

TEST(BWTcpClientSocket, PeerCloseGivesMinusOneWithTheBytesReadBefore)
{
    GameServerPeer peer;
    BWTcpClientSocket s(true);
    s.SetAddress("127.0.0.1", peer.GetPort(), true);
    ASSERT_TRUE(s.connect());
    ASSERT_TRUE(peer.WaitForConnections(1, 5000));
    peer.Send(std::vector<uint8_t>(30, 9));
    peer.Drop();
    ASSERT_TRUE(peer.WaitScriptDone(5000));
    std::vector<uint8_t> buf(65535);
    uint32_t got = 0;
    EXPECT_EQ(ReadUntil(s, buf, 65535, got, 5000), -1);
    EXPECT_EQ(got, 30u);
    // The connection stays open: the owner decides.
    EXPECT_TRUE(s.IsOpen());
}

TEST(BWTcpClientSocket, WriteDataSendsEverythingAndRefusesWhenClosed)
{
    GameServerPeer peer;
    BWTcpClientSocket s(true);
    const uint8_t frame[8] = { 1, 0, 8, 0, 202, 0, 0, 0 };
    EXPECT_EQ(s.WriteData(frame, 8, -1), -1); // not open
    uint32_t n = 0;
    EXPECT_EQ(s.ReadData(std::vector<uint8_t>(8).data(), 8, n, 10), -1);
    s.SetAddress("127.0.0.1", peer.GetPort(), true);
    ASSERT_TRUE(s.connect());
    peer.SetAnswerHeartbeats(false);
    EXPECT_EQ(s.WriteData(frame, 8, -1), 8);
    ASSERT_TRUE(peer.WaitForFrames(1, 5000));
    EXPECT_EQ(peer.GetFrames()[0].type, 202);
}

TEST(BWTcpClientSocket, WritingToAGonePeerIsABrokenLinkNotASignal)
{
    GameServerPeer peer;
    BWTcpClientSocket s(true);
    s.SetAddress("127.0.0.1", peer.GetPort(), true);
    ASSERT_TRUE(s.connect());
    ASSERT_TRUE(peer.WaitForConnections(1, 5000));
    peer.Drop();
    ASSERT_TRUE(peer.WaitScriptDone(5000));
    std::vector<uint8_t> big(60000, 3);
    int32_t r = 0;
    for (int i = 0; i < 200 && r >= 0; ++i) {
        r = s.WriteData(big.data(), static_cast<uint32_t>(big.size()), 1000);
    }
    EXPECT_EQ(r, -1); // and the process is still here: no SIGPIPE
}

TEST(BWTcpClientSocket, AWriteCutShortByItsWaitIsABrokenLink)
{
    GameServerPeer peer;
    peer.SetReading(false);
    // Non-blocking after the connect, so each write returns what fit and the wait decides.
    BWTcpClientSocket s(false);
    s.SetAddress("127.0.0.1", peer.GetPort(), false);
    ASSERT_TRUE(s.connect());
    // More than the two socket buffers hold: part goes out, then the wait runs out midway.
    std::vector<uint8_t> big(64 * 1024 * 1024, 5);
    EXPECT_EQ(s.WriteData(big.data(), static_cast<uint32_t>(big.size()), 200), -1);
    // With the buffers full, a write that cannot start times out with nothing written.
    const uint8_t frame[8] = { 1, 0, 8, 0, 202, 0, 0, 0 };
    EXPECT_EQ(s.WriteData(frame, 8, 50), 0);
}
