// The sign-in, chat and mail messages against the game-server peer: the world fixture with the
// records these replies carry (sign entries, backpack items, full and compact mails), a headless
// surface and a system font for the chat lines' measuring, and the texts the mail toasts use.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "../world_messages/WorldFixture.h"
#include "BWRichFontFactory.h"
#include "DynamicData.h"
#include "EMTestGL.h"

namespace socialtest {

using roadtest::Body;

inline bool LocateDejaVu(std::string& path, long& index)
{
    path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    index = 0;
    return true;
}

// A 40-byte sign entry; the 16 unread bytes are filled so a copy of them would show.
inline std::vector<uint8_t> SignEntry(uint32_t day, uint32_t signedFlag, uint32_t state, uint32_t goods,
                                      uint32_t count, uint32_t vip = 0)
{
    Body b;
    b.bytes.insert(b.bytes.end(), 16, 0xEE);
    return b.U32(day).U32(signedFlag).U32(state).U32(goods).U32(count).U32(vip).bytes;
}

inline std::vector<uint8_t> Item(uint64_t id, uint32_t goods, uint32_t count)
{
    return Body().U64(id).U32(goods).U32(0).U32(0).U32(count).bytes;
}

// A 392-byte full mail record.
inline std::vector<uint8_t> FullMail(uint64_t id, uint32_t sendTime, const std::string& title,
                                     const std::string& content = std::string(), uint32_t readTime = 0)
{
    return Body().U64(id).Zeros(8).U32(1).U32(2).Text("Sender", 32).Text(title, 64).Text(content, 256).U32(sendTime)
        .U32(3).U32(readTime).U32(4).bytes;
}

inline std::vector<uint8_t> Pairs(const std::vector<std::pair<uint32_t, uint32_t>>& pairs)
{
    Body b;
    b.U32(uint32_t(pairs.size()));
    for (const auto& p : pairs) {
        b.U32(p.first).U32(p.second);
    }
    return b.bytes;
}

// A 128-byte compact mail record.
inline std::vector<uint8_t> CompactMail(uint64_t id, uint32_t sendTime, const std::string& title, uint32_t readTime)
{
    return Body().U64(id).U32(1).U32(2).Text("Sender", 32).Text(title, 64).U32(sendTime).U32(3).U32(readTime).U32(4)
        .bytes;
}

class SocialFixture : public worldtest::WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        ember::brightwork::BWRichFontFactory::GetInstance()->SetSystemFontLocator(LocateDejaVu);
    }

    void TearDown() override
    {
        WorldFixture::TearDown();
        ember::brightwork::BWRichFontFactory::DestroyInstance();
    }

    template <class T>
    T* Data()
    {
        return DynamicData::GetInstance()->GetData<T>();
    }

    std::vector<uint8_t> SentBody(uint16_t type, size_t count = 1)
    {
        const auto frames = Sent(type, count);
        return frames.size() >= count ? frames[count - 1].body : std::vector<uint8_t>();
    }


    int Posted(const std::string& name)
    {
        const auto names = notes.Names();
        return int(std::count(names.begin(), names.end(), name));
    }

    ember::test::EMTestGL gl{ 64, 64 };
};

} // namespace socialtest
