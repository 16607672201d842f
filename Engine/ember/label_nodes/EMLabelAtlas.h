// The atlas node that shows a string, one grid item per byte counted from a start character
// (digit and score labels). Main thread only.
#pragma once

#include <string>

#include "EMAtlasNode.h"

NS_EM_BEGIN

class EMLabelProtocol
{
public:
    virtual ~EMLabelProtocol() {}
    virtual void setString(const char* label) = 0;
    virtual const char* getString() = 0;
};

class EMLabelAtlas : public EMAtlasNode, public EMLabelProtocol
{
public:
    EMLabelAtlas() {}
    ~EMLabelAtlas() override {}

    static EMLabelAtlas* create(const char* text, const char* charMapFile, unsigned int itemWidth,
                                unsigned int itemHeight, unsigned int startCharMap);
    static EMLabelAtlas* create(const char* text, EMTexture2D* texture, unsigned int itemWidth,
                                unsigned int itemHeight, unsigned int startCharMap);
    bool initWithString(const char* text, const char* charMapFile, unsigned int itemWidth, unsigned int itemHeight,
                        unsigned int startCharMap);
    bool initWithString(const char* text, EMTexture2D* texture, unsigned int itemWidth, unsigned int itemHeight,
                        unsigned int startCharMap);

    void updateAtlasValues() override;
    void setString(const char* label) override;
    const char* getString() override { return m_string.c_str(); }

    // Item sizes in pixels rather than points; set before the init.
    void setIgnoreContentScaleFactor(bool ignore) { m_ignoreContentScaleFactor = ignore; }

protected:
    std::string m_string;
    unsigned int m_mapStartChar = 0;
};

NS_EM_END
