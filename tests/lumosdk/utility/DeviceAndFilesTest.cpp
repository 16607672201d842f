// The device stand-ins, the identifiers, the statistics file on a stepped clock, the text tests and
// the provisioning profile.
#include "../LumoFixture.h"

#include "DESUtils.h"
#include "EMDictionary.h"
#include "EMString.h"
#include "LumoDeviceHandle.h"
#include "UIWindow.h"
#include "LumoFoundation.h"
#include "LumoResourceHandle.h"

using lumotest::LumoFixture;

class DeviceAndFilesTest : public LumoFixture
{
};

TEST_F(DeviceAndFilesTest, DeviceKindFollowsTheModelAndThePhoneOnlyFlag)
{
    EXPECT_EQ(1, LumoDeviceHandle::deviceType());
    ember::UIDevice::currentDevice()->setModel("iPad4,1");
    EXPECT_EQ(2, LumoDeviceHandle::deviceType());
    // The flag outranks the model: an iPad4,1 counts as kind 1 while it is set.
    LumoDeviceHandle::setOnlySupportIPhone(true);
    EXPECT_EQ(1, LumoDeviceHandle::deviceType());
    // The flag is static, so it is cleared here; otherwise the next check would pass for the wrong
    // reason and later tests would inherit it.
    LumoDeviceHandle::setOnlySupportIPhone(false);
    // The model is matched with regard to case, so "Ipad" is no tablet.
    ember::UIDevice::currentDevice()->setModel("Ipad");
    EXPECT_EQ(1, LumoDeviceHandle::deviceType());
    ember::UIDevice::currentDevice()->setModel("Linux");
}

TEST_F(DeviceAndFilesTest, CarrierFollowsTheSimCode)
{
    EXPECT_TRUE(LumoDeviceHandle::isSIMCard());
    EXPECT_FALSE(LumoDeviceHandle::isChinaUnion());
    EXPECT_EQ("", LumoDeviceHandle::chinaCNC());
    const struct
    {
        const char* code;
        const char* cnc;
        // The trailing underscore is there because union is a keyword.
        bool union_;
    } cases[] = {
        { "01", "CU", true }, { "06", "CU", true }, { "00", "CMCC", false }, { "02", "CMCC", false },
        { "07", "CMCC", false }, { "03", "CT", false }, { "05", "CT", false }, { "20", "CTT", false },
        { "11", "", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The settings are rewritten for each code, and the calls below have to answer from the
        // new file, not from an earlier case.
        WriteSettings(lumotest::SettingsText({ { "SIMNetworkCode", c.code } }));
        EXPECT_FALSE(LumoDeviceHandle::isSIMCard());
        EXPECT_EQ(c.cnc, LumoDeviceHandle::chinaCNC());
        EXPECT_EQ(c.union_, LumoDeviceHandle::isChinaUnion());
    }
    // The answer depends on the machine running the test, so either of the two texts is accepted.
    const std::string network = LumoDeviceHandle::newtworkType();
    EXPECT_TRUE(network == "wifi" || network == "0") << network;
}

TEST_F(DeviceAndFilesTest, IdentifiersAreKeptAndReadFromTheirFiles)
{
    std::string idfa = DESUtils::getDeviceIDFA();
    ASSERT_EQ(36u, idfa.size());
    // In the 8-4-4-4-12 form of a UUID, index 14 opens the third group and holds the version; 4
    // means random.
    EXPECT_EQ('4', idfa[14]);
    EXPECT_EQ(idfa, DESUtils::getDeviceIDFA());
    struct stat info;
    ASSERT_EQ(0, ::stat((Docs() + "Library/lumo_idfa.txt").c_str(), &info));
    // The mask drops the file-type bits that st_mode also carries. The identifier is private to
    // the user, both the file and the directory around it.
    EXPECT_EQ(0600u, info.st_mode & 0777);
    ASSERT_EQ(0, ::stat((Docs() + "Library").c_str(), &info));
    EXPECT_EQ(0700u, info.st_mode & 0777);
    // System 6 or above: the system identifier is the advertising one; below, the MAC text.
    EXPECT_EQ(idfa, DESUtils::getSystemUdid());
    // Two digits before the dot: compared as text, "10.0" would sort below "6" and take the branch
    // for old systems.
    ember::UIDevice::currentDevice()->setSystemVersion("10.0");
    EXPECT_EQ(idfa, DESUtils::getSystemUdid());
    ember::UIDevice::currentDevice()->setSystemVersion("5.1.1");
    // Below system 6 the MAC text is used, and it is empty while the settings name no interface.
    EXPECT_EQ("", DESUtils::getSystemUdid());
    EXPECT_EQ("", DESUtils::getDeviceIDFA());
    ember::UIDevice::currentDevice()->setSystemVersion("9.3");
    // Without a devid.plist this falls back to the advertising identifier. It equals the first one
    // although 5.1.1 came in between, since it is read back from its file.
    EXPECT_EQ(idfa, DESUtils::getDeviceFileUdid());
    // The identifier sits two levels deep, a DEVID entry inside a DEVID dictionary. Once the file
    // is there, it wins over the fallback.
    Write(Docs() + "Library/devid.plist",
          "<plist><dict><key>DEVID</key><dict><key>DEVID</key><string>dev-42</string></dict></dict></plist>");
    EXPECT_EQ("dev-42", DESUtils::getDeviceFileUdid());

    EXPECT_EQ("", DESUtils::macaddress());
    WriteSettings(lumotest::SettingsText({ { "MACInterface", "lo" } }));
    // The loopback interface has a hardware address of zeros, which gives a fixed text on Linux.
    EXPECT_EQ("00-00-00-00-00-00", DESUtils::macaddress());

    EXPECT_EQ("", DESUtils::getChannel());
    Write(m_dir + "bundle/Lumo_Channel.plist", "<plist><dict><key>channelId</key><string>1007</string></dict></plist>");
    // The empty answer above was not kept: the file is found as soon as it exists.
    EXPECT_EQ("1007", DESUtils::getChannel());
    EXPECT_FALSE(DESUtils::getAppid().empty());
}

TEST_F(DeviceAndFilesTest, StatisticsFileOnTheSteppedClock)
{
    // FakeSeconds returns a reference, so the assignments below move the clock, and all expected
    // times are offsets from t.
    const long t = lumotest::FakeSeconds();
    const std::string path = Docs() + "TimeStatistics.txt";
    // First start: no file, no record; the file then holds the start.
    EXPECT_FALSE(DESUtils::readTimeRecord().has_value());
    // Reading is not passive: it also replaces the file with the current time, which opens the
    // next record.
    EXPECT_EQ(std::to_string(t), Read(path));

    lumotest::FakeSeconds() = t + 500;
    auto record = DESUtils::readTimeRecord();
    ASSERT_TRUE(record.has_value());
    // A record is the start and the background time. A file with a start alone gives "0" as the
    // second part.
    EXPECT_EQ(std::make_pair(std::to_string(t), std::string("0")), *record);
    EXPECT_EQ(std::to_string(t + 500), Read(path));

    lumotest::FakeSeconds() = t + 600;
    DESUtils::writeBackTime();
    // Going to the background appends "&" and the time to the start already in the file.
    EXPECT_EQ(std::to_string(t + 500) + "&" + std::to_string(t + 600), Read(path));
    lumotest::FakeSeconds() = t + 700;
    record = DESUtils::readTimeRecord();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(std::make_pair(std::to_string(t + 500), std::to_string(t + 600)), *record);

    // Two background changes without a read: three fields, no record, the file replaced anyway.
    DESUtils::writeBackTime();
    // The read at t + 700 left one field, and the two writes make it three. Only one or two fields
    // count as a record.
    DESUtils::writeBackTime();
    lumotest::FakeSeconds() = t + 800;
    EXPECT_FALSE(DESUtils::readTimeRecord().has_value());
    EXPECT_EQ(std::to_string(t + 800), Read(path));

    // A background change with no file: "0&E".
    std::filesystem::remove(path);
    DESUtils::writeBackTime();
    // The clock still stands at t + 800, and the 0 takes the place of the unknown start.
    EXPECT_EQ("0&" + std::to_string(t + 800), Read(path));
    // A file of white space counts as no record, and the read still writes a new start.
    Write(path, "  \n");
    EXPECT_FALSE(DESUtils::readTimeRecord().has_value());
    EXPECT_EQ(std::to_string(t + 800), Read(path));
}

TEST_F(DeviceAndFilesTest, BlankTextsAndMeasures)
{
    EXPECT_TRUE(LumoFoundation::stringIsnilOrEmpty(nullptr));
    EXPECT_TRUE(LumoFoundation::stringIsnilOrEmpty(""));
    // A single space counts as text for the first function; the second one also treats spaces,
    // tabs and line ends as empty.
    EXPECT_FALSE(LumoFoundation::stringIsnilOrEmpty(" "));
    EXPECT_TRUE(LumoFoundation::stringIsnilOrEmptyOrSpace(" \t\r\n"));
    EXPECT_FALSE(LumoFoundation::stringIsnilOrEmptyOrSpace(" a "));
    ember::UIFont font = ember::UIFont::systemFontOfSize(10);
    // A fixed advance makes the measures independent of installed fonts: at size 10 a character is
    // 5 points wide, so "abc" gives 15, and a line is 12 high.
    ember::UITextMeasure::setFixedAdvance(true);
    EXPECT_EQ(0, LumoFoundation::measureSinglelineStringWidth(nullptr, font));
    // A width of zero leaves no room to wrap in, and the height is 0.
    EXPECT_EQ(0, LumoFoundation::measureMutilineStringHeight("abc", font, 0));
    EXPECT_EQ(0, LumoFoundation::measureMutilineStringHeight(nullptr, font, 100));
    EXPECT_EQ(15, LumoFoundation::measureSinglelineStringWidth("abc", font));
    EXPECT_EQ(12, LumoFoundation::measureMutilineStringHeight("abc", font, 100));
    // The setting is shared by the process, so it is switched off again for later tests.
    ember::UITextMeasure::setFixedAdvance(false);
    EXPECT_EQ(nullptr, LumoResourceHandle::imageAt(nullptr));
    EXPECT_EQ(nullptr, LumoResourceHandle::imageAt(" \n"));
}

// The profile is read once a process and kept once it parses: one case a process.
struct ProfileCase
{
    // Also becomes the suffix of the test's name, so it may hold only letters and digits.
    const char* name;
    std::string bytes; // none: no file
    bool parses;
    // The text the log must contain when parsing fails; null in the other cases, where it is not
    // looked at.
    const char* log;
};
// Shown by its name in the test list.
void PrintTo(const ProfileCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProvisioningProfileTest : public DeviceAndFilesTest, public testing::WithParamInterface<ProfileCase>
{
};

// The closing plist tag is left off so that a case can add it or do without. The byte e9 is é in
// Latin-1 and would not be valid UTF-8 here.
const std::string kProfilePlist = "<plist version=\"1.0\"><dict><key>TeamName</key><string>Team \xe9</string></dict>";

TEST_P(ProvisioningProfileTest, ReadOnceAndKeptWhenItParses)
{
    const ProfileCase& c = GetParam();
    const std::string path = m_dir + "bundle/embedded.mobileprovision";
    if (!c.bytes.empty())
        Write(path, c.bytes);
    // Capturing starts before the call, as the reason for a failure is printed during it.
    testing::internal::CaptureStdout();
    ember::EMDictionary* d = LumoFoundation::getMobileProvision();
    std::string log = testing::internal::GetCapturedStdout();
    if (c.bytes.empty()) {
        // No profile: an empty dictionary, kept.
        ASSERT_NE(nullptr, d);
        EXPECT_EQ(0u, d->count());
        // The same pointer shows that the empty dictionary was kept and not built again.
        EXPECT_EQ(d, LumoFoundation::getMobileProvision());
    } else if (c.parses) {
        ASSERT_NE(nullptr, d);
        ember::EMString* team = d->valueForKey("TeamName");
        ASSERT_NE(nullptr, team);
        // The Latin-1 byte e9 has become the UTF-8 pair c3 a9, so the profile's text is converted
        // on the way in.
        EXPECT_STREQ("Team \xc3\xa9", team->getCString());
        // Kept: a file changed afterwards is not read again.
        Write(path, "binary only");
        EXPECT_EQ(d, LumoFoundation::getMobileProvision());
    } else {
        EXPECT_EQ(nullptr, d);
        EXPECT_NE(std::string::npos, log.find(c.log)) << log;
        // Nothing is kept from a profile that did not parse: a good one is read at the next call.
        Write(path, "\x30" + kProfilePlist + "</plist>");
        // The failed call left nothing behind, so this one reads the file again and finds the good
        // profile.
        d = LumoFoundation::getMobileProvision();
        ASSERT_NE(nullptr, d);
        EXPECT_NE(nullptr, d->valueForKey("TeamName"));
    }
}

// The prefix of "Signed" is built with an explicit length of 7 because its fourth byte is zero and
// would end a plain literal. At least one byte has to precede the plist: "BarePlist" is refused
// for lacking it, while "NoEndTag" parses even without the closing tag.
INSTANTIATE_TEST_SUITE_P(
    Files, ProvisioningProfileTest,
    testing::Values(ProfileCase{ "None", "", false, nullptr },
                    ProfileCase{ "Signed", std::string("\x30\x82\x01\x00sig", 7) + kProfilePlist + "</plist>\x00\x01tail",
                                 true, nullptr },
                    ProfileCase{ "NoEndTag", "0\x82" + kProfilePlist, true, nullptr },
                    ProfileCase{ "BarePlist", kProfilePlist + "</plist>", false, "unable to find beginning of plist" },
                    ProfileCase{ "NoPlist", "binary only", false, "unable to find end of plist" },
                    ProfileCase{ "Broken", "\x30<plist><dict><key>a</dict></plist>", false, "error parsing extracted plist" }),
    [](const testing::TestParamInfo<ProfileCase>& info) { return std::string(info.param.name); });
