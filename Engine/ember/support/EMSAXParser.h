// Event-style XML reading over tinyxml2: each element start (with its attributes), element end
// and text node is reported to a EMSAXDelegator in document order. The tile-map parser uses it.
// Threads: a parser holds no shared state; each parse lives in its parser and its own document.
#pragma once

#include <cstdint>

#include "EMPlatformMacros.h"

NS_EM_BEGIN

class EMSAXParser;

// The user's element handler. Texts and the attribute array are valid only during the call.
class EMSAXDelegator
{
public:
    virtual ~EMSAXDelegator() {}
    // Attributes alternate name and value in document order and end with a null entry.
    virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
    virtual void endElement(void* ctx, const char* name) = 0;
    virtual void textHandler(void* ctx, const char* s, int32_t len) = 0;
};

class EMSAXParser
{
public:
    EMSAXParser() = default;
    ~EMSAXParser() = default;

    // The encoding name is not used.
    bool init(const char* encoding);
    void setDelegator(EMSAXDelegator* delegator);
    EMSAXDelegator* getDelegator() const { return m_pDelegator; }

    // False for a malformed document, before anything is reported.
    bool parse(const char* xmlData, unsigned int dataLength);
    // The resource's bytes through the resource manager, under the name unchanged; false when they
    // cannot be read.
    bool parse(const char* fileName);

private:
    EMSAXDelegator* m_pDelegator = nullptr;
};

NS_EM_END
