// The animations of every GUI layout file read so far, by the file name's last path component (so
// ui/a.json and other/a.json share one entry, the later read replacing the earlier). Main thread only.
#pragma once

#include <string>

#include <rapidjson/document.h>

#include "EMObject.h"

NS_EM_BEGIN

class EMArray;
class EMDictionary;

namespace gui {
class Widget;
}

namespace extension {

class ActionManager : public EMObject
{
public:
    static ActionManager* getInstance();
    // Destroys the one manager and its lists; the next getInstance makes a fresh one.
    static void purge();

    ~ActionManager() override;

    // One ActionObject per entry of the animation object's "actionlist", bound under the root widget.
    void readAnimations(const char* fileName, const rapidjson::Value& animation, gui::Widget* root);
    // The list stored for a file name (any folder; the key is its last component), or null.
    EMArray* getAnimations(const char* fileName) const;
    EMDictionary* getActionLists() const { return m_actionDic; }

    static std::string keyForFile(const char* fileName);

private:
    ActionManager();

    EMDictionary* m_actionDic = nullptr;
};

} // namespace extension
NS_EM_END
