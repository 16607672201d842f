/*
 * Keeps one process-wide holder of a script engine, made on first request, and creates the
 * autoreleased entries that pair a script callback id with a fresh entry id. Destroying an entry
 * asks that holder for its engine and hands the callback id back.
 */
#include "EMScriptHost.h"

NS_EM_BEGIN

namespace {
EMScriptHost* gSharedHost = nullptr;
int gNewEntryId = 0;
}

EMScriptHandlerEntry::EMScriptHandlerEntry(int handler) : m_handler(handler)
{
    // Incremented before it is read, so the first entry gets 1 and the second 2.
    m_entryId = ++gNewEntryId;
}

EMScriptHandlerEntry* EMScriptHandlerEntry::create(int handler)
{
    EMScriptHandlerEntry* entry = new EMScriptHandlerEntry(handler);
    entry->autorelease();
    return entry;
}

EMScriptHandlerEntry::~EMScriptHandlerEntry()
{
    EMScriptEngineProtocol* engine = EMScriptHost::sharedManager()->getScriptEngine();
    // With no engine, or with handler 0, there is nothing to hand back.
    if (engine && m_handler != 0) {
        engine->removeScriptHandler(m_handler);
    }
}

EMTouchScriptHandlerEntry* EMTouchScriptHandlerEntry::create(int handler, bool isMultiTouches, int priority,
                                                             bool swallowsTouches)
{
    EMTouchScriptHandlerEntry* entry = new EMTouchScriptHandlerEntry(handler);
    entry->m_isMultiTouches = isMultiTouches;
    entry->m_priority = priority;
    entry->m_swallowsTouches = swallowsTouches;
    entry->autorelease();
    return entry;
}

EMScriptHost* EMScriptHost::sharedManager()
{
    if (!gSharedHost) {
        gSharedHost = new EMScriptHost();
    }
    return gSharedHost;
}

void EMScriptHost::purgeSharedManager()
{
    delete gSharedHost;
    gSharedHost = nullptr;
}

EMScriptHost::~EMScriptHost()
{
    delete m_scriptEngine;
}

NS_EM_END
