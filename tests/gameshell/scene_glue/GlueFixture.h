// The scene glue's screens on a headless surface: the common dialogs' fixture (UI root in a running
// scene, touches through the engine's dispatcher, injected wall clock, stepped frames) with the
// toasts, the glue's texts, the name table and a recorder of the notifications the screens post.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "../common/CommonFixture.h"
#include "BWBundle.h"
#include "BWNotificationCenter.h"
#include "BWUIRichLabel.h"
#include "CharacterNameConfig.h"
#include "GameConfig.h"
#include "ToastController.h"

namespace gluetest {

// Every posting of the names it listens to, with the bundle's one integer (or -1).
struct Heard : ember::brightwork::BWObserver
{
    struct Note
    {
        std::string name;
        int64_t value = -1;
    };
    explicit Heard(std::vector<std::string> names, std::string key = "") : m_key(std::move(key))
    {
        for (const std::string& n : names) {
            ember::brightwork::BWNotificationCenter::GetInstance()->AddObserver(this, n.c_str());
        }
    }
    ~Heard() override
    {
        if (ember::brightwork::BWNotificationCenter::HasInstance()) {
            ember::brightwork::BWNotificationCenter::GetInstance()->RemoveObserverFromAll(this);
        }
    }
    void OnNotification(const char* name, ember::EMObject* data) override
    {
        Note note;
        note.name = name;
        if (auto* bundle = dynamic_cast<ember::brightwork::BWBundle*>(data)) {
            note.value = bundle->GetInt32(m_key.c_str());
        }
        notes.push_back(note);
    }
    size_t Count(const std::string& name) const
    {
        return size_t(std::count_if(notes.begin(), notes.end(), [&](const Note& n) { return n.name == name; }));
    }
    std::vector<int64_t> Values() const
    {
        std::vector<int64_t> v;
        for (const Note& n : notes) {
            v.push_back(n.value);
        }
        return v;
    }
    std::vector<Note> notes;
    std::string m_key;
};

class GlueFixture : public commontest::CommonFixture
{
protected:
    void SetUp() override
    {
        CommonFixture::SetUp();
        std::map<uint32_t, std::string> texts = {
            { 20000014, "Intro one" },     { 20000015, "Intro two" },          { 20000016, "Intro three" },
            { 20000017, "Name refused" },  { 20000145, "Not this one" },       { 20000161, "Connecting" },
            { 20000162, "Retry %u" },      { 20000167, "Banned word" },
        };
        for (uint32_t i = 0; i < 44; ++i) {
            texts[20100201 + i] = "Tip " + std::to_string(i);
        }
        PutTexts(texts);
        // The toasts let taps through to the screens under them.
        std::string toast = commontest::ReadLayout("Toast.xml");
        const std::string frame = "<Frame ID=\"ToastFrame\"";
        if (toast.find(frame + " Size=\"-1,-1\">") != std::string::npos) {
            toast.replace(toast.find(frame), frame.size(), frame + " AcceptEvent=\"0\"");
        }
        Put("Toast.xml", toast);
        GameControllerManager::GetInstance()->RegisterControllerFactory(
            FindGameScreenFactoryMaker("ToastWnd")("Toast.xml", "ToastWnd"));
    }

    // Two family and three given names; "gm" is banned.
    void PutNames()
    {
        Put("NameFilter.txt", "gm\r\n");
        Put("rand_name.xml", "<r><n family_name=\"Stone\" last_name=\"Brook\"/><n family_name=\"Ash\" last_name=\"Fen\"/>"
                             "<n last_name=\"Moor\"/></r>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<CharacterNameConfig>()->LoadSync());
    }

    // A swipe through the dispatcher: began at the first point, ended at the second (GL points).
    void Swipe(float x1, float y1, float x2, float y2)
    {
        Touch(0, x1, y1);
        Touch(2, x2, y2);
    }
};

} // namespace gluetest
