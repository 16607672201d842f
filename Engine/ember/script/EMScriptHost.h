// The holder of an optional script engine. This client never installs one, so every script hook of
// the engine finds none and does nothing; the holder keeps the hooks' shape. Main thread only.
#pragma once

#include "EMObject.h"

NS_EM_BEGIN

class EMScriptEngineProtocol
{
public:
    virtual ~EMScriptEngineProtocol() {}
    virtual int getScriptType() { return 0; }
    virtual void removeScriptObjectByEMObject(EMObject* object) {}
    virtual void removeScriptHandler(int handler) {}
    // A named event ("began", "changed" ...) for a node's script handler.
    virtual int executeEvent(int handler, const char* eventName, EMObject* sender) { return 0; }
};

// A script callback id with an entry id from a process-wide counter; hands the id back to the
// engine when destroyed.
class EMScriptHandlerEntry : public EMObject
{
public:
    static EMScriptHandlerEntry* create(int handler);
    ~EMScriptHandlerEntry() override;

    int getHandler() const { return m_handler; }
    int getEntryId() const { return m_entryId; }

protected:
    explicit EMScriptHandlerEntry(int handler);

    int m_handler = 0;
    int m_entryId = 0;
};

// The touch form: adds the multi-touch flag, the priority and the swallow flag.
class EMTouchScriptHandlerEntry : public EMScriptHandlerEntry
{
public:
    static EMTouchScriptHandlerEntry* create(int handler, bool isMultiTouches, int priority, bool swallowsTouches);

    bool isMultiTouches() const { return m_isMultiTouches; }
    int getPriority() const { return m_priority; }
    bool getSwallowsTouches() const { return m_swallowsTouches; }

private:
    explicit EMTouchScriptHandlerEntry(int handler) : EMScriptHandlerEntry(handler) {}

    bool m_isMultiTouches = false;
    int m_priority = 0;
    bool m_swallowsTouches = false;
};

class EMScriptHost
{
public:
    static EMScriptHost* sharedManager();
    static void purgeSharedManager();

    // Always null in this client.
    EMScriptEngineProtocol* getScriptEngine() const { return m_scriptEngine; }

private:
    EMScriptHost() {}
    ~EMScriptHost();

    EMScriptEngineProtocol* m_scriptEngine = nullptr;
};

NS_EM_END
