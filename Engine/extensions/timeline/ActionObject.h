// One animation of a GUI layout file: its name, loop flag, seconds per frame and one track per
// animated widget; its total time is the longest track's span. Main thread only.
#pragma once

#include <string>

#include <rapidjson/document.h>

#include "EMObject.h"

NS_EM_BEGIN

class EMArray;
class EMScheduler;

namespace gui {
class Widget;
}

namespace extension {

class ActionObject : public EMObject
{
public:
    ActionObject();
    ~ActionObject() override;

    void read(const rapidjson::Value& dic, gui::Widget* root);
    // Stores the unit time and passes it to every track held so far.
    void setUnitTime(float unitTime);
    float getUnitTime() const { return m_unitTime; }

    void setName(const char* name) { m_name = name ? name : ""; }
    const char* getName() const { return m_name.c_str(); }
    void setLoop(bool loop) { m_loop = loop; }
    bool getLoop() const { return m_loop; }
    float getTotalTime() const { return m_totalTime; }
    EMArray* getActionNodeList() const { return m_actionNodeList; }

private:
    EMArray* m_actionNodeList = nullptr;
    std::string m_name;
    bool m_loop = false;
    float m_unitTime = 0.1f;
    EMScheduler* m_scheduler = nullptr;
    float m_totalTime = 0.0f;
};

} // namespace extension
NS_EM_END
