// The dialogue lines of the newbie guide ("ngdlgcfg.xml"): speaker, text, voice, box layout and
// the chaining to the next line. The world replaces the speaker and voice of the leading actor's
// own lines before the guide plays; replacements last until the table is reloaded. Main thread only.
#pragma once

#include <map>
#include <string>

#include "IConfig.h"

struct NgDlgRow
{
    unsigned int id = 0;
    unsigned int type = 0;
    unsigned int direction = 0;
    std::string role_tex;
    std::string name;
    unsigned int next_id = 0;
    // Any non-zero value: the guide moves on to next_id.
    bool has_next = false;
    std::string audio;
    int posx = 0;
    int posy = 0;
    std::string content;
};

class NgDlgConfig : public IConfig
{
public:
    ~NgDlgConfig() override = default;

    // Null for id 0 or an absent id.
    const NgDlgRow* GetDialog(unsigned int id) const;
    const std::map<unsigned int, NgDlgRow>& GetDialogs() const { return m_dialogs; }
    // Both change a loaded line only; an absent id changes nothing.
    void SetDialogRole(unsigned int id, const char* name, const char* role_tex);
    void SetDialogAudio(unsigned int id, const char* audio);

    void _ClearConfigFileDatas() override { m_dialogs.clear(); }
    void _RegisterConfigFiles() override { RegisterConfigFile("ngdlgcfg.xml"); }
    bool _ParseConfigFile(const char* path, unsigned char* data, int size) override;

private:
    std::map<unsigned int, NgDlgRow> m_dialogs;
};
