/*
 * Requests armature files by effect name, records the sprite sheets each load reports, and retains
 * one reference per sheet image until the effect is released. LoadEffect creates the table entry,
 * OnArmatureLoaded fills it, and ReleaseEffect or ReleaseAll takes it out and unloads what it
 * recorded. The entry's presence is what makes an answer count: one that arrives after its effect
 * was released finds no entry and retains nothing.
 */
#include "EffectManager.h"

#include "EMResourceManager.h"
#include "EMSpriteFrameCache.h"
#include "EMTexture2D.h"
#include "EMTextureCache.h"

using ember::extension::EMArmatureDataManager;

EffectManager::EffectManager()
{
    m_loadCallback = new GlobalAsyncCallback();
    m_loadCallback->SetDelegate(this);
}

EffectManager::~EffectManager()
{
    // Needs the tables intact, so it comes first. It drops only the textures named by recorded
    // sheets, and returns at once when no effect is listed; the loop below releases references
    // taken through AddTexture alone.
    ReleaseAll();
    // A load still queued holds the callback object; its completion then finds no delegate.
    m_loadCallback->SetDelegate(nullptr);
    m_loadCallback->release();
    m_loadCallback = nullptr;
    for (auto& texture : m_textures) {
        if (texture.second) {
            texture.second->release();
        }
    }
    m_textures.clear();
}

void EffectManager::LoadEffect(const char* name, ember::EMObject* target,
                               ember::extension::ArmatureAsyncLoadCallback callback)
{
    if (!name || !*name) {
        return;
    }
    EffectEntry entry;
    entry.name = name;
    entry.target = target;
    entry.callback = callback;
    // emplace leaves an existing entry untouched, so a second request for the same name keeps the
    // first target, callback and sheets. The entry has to exist before the request below, because
    // an answer without an entry is dropped.
    m_effects.emplace(entry.name, entry);
    // No iterator into the table is held past this point: the request may answer at once, and
    // the answer's callback may release this very effect.
    EMArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfoAsync(
        entry.name, m_loadCallback, armature_async_selector(GlobalAsyncCallback::OnArmatureLoaded));
}

void EffectManager::OnArmatureLoaded(const char* path, const char* key, const ArmatureSheetList& sheets,
                                     float progress)
{
    if (!key || !*key) {
        return;
    }
    // The key is the name passed to LoadEffect, so it finds the entry directly.
    auto it = m_effects.find(key);
    if (it == m_effects.end()) {
        return;
    }
    if (it->second.target && it->second.callback) {
        ember::EMObject* target = it->second.target;
        ember::extension::ArmatureAsyncLoadCallback callback = it->second.callback;
        (target->*callback)(path, key, sheets, progress);
        // The callback may have erased the entry, which would leave the old iterator dangling, so
        // the entry is looked up again. If it is gone, nothing is recorded or retained.
        it = m_effects.find(key);
        if (it == m_effects.end()) {
            return;
        }
    }
    // A shorter answer (a repeated request answered at once) keeps what the first load added.
    if (sheets.size() < it->second.sheets.size()) {
        return;
    }
    it->second.sheets = sheets;
    for (const auto& sheet : sheets) {
        AddTexture(sheet.second);
    }
}

// Target and callback are cleared together; OnArmatureLoaded needs both before it calls out, yet
// still records the sheets.
void EffectManager::ForgetTarget(ember::EMObject* target)
{
    for (auto& entry : m_effects) {
        if (entry.second.target == target) {
            entry.second.target = nullptr;
            entry.second.callback = nullptr;
        }
    }
}

const ArmatureSheetList* EffectManager::GetEffectSheets(const std::string& name) const
{
    auto it = m_effects.find(name);
    return it == m_effects.end() ? nullptr : &it->second.sheets;
}

void EffectManager::AddTexture(const std::string& image)
{
    // The check for a held image keeps the count at one reference per image, which is what the
    // single release in ReleaseTexture relies on.
    if (image.empty() || HasTexture(image)) {
        return;
    }
    ember::EMTexture2D* texture = ember::EMResourceManager::sharedResourceManager()->getTexture(image.c_str());
    if (texture) {
        texture->retain();
        m_textures[image] = texture;
    }
}

bool EffectManager::HasTexture(const std::string& image) const
{
    return !m_textures.empty() && !image.empty() && m_textures.count(image) != 0;
}

void EffectManager::ReleaseTexture(const std::string& image)
{
    if (m_textures.empty() || image.empty()) {
        return;
    }
    auto it = m_textures.find(image);
    if (it == m_textures.end()) {
        return;
    }
    if (it->second) {
        it->second->release();
    }
    m_textures.erase(it);
}

void EffectManager::UnloadEffect(const EffectEntry& entry)
{
    EMArmatureDataManager::sharedArmatureDataManager()->removeArmatureFileInfo(entry.name);
    for (const auto& sheet : entry.sheets) {
        ember::EMSpriteFrameCache::sharedSpriteFrameCache()->removeFramesFromPlist(sheet.first.c_str());
        // An image two effects share goes with the first of them released.
        ReleaseTexture(sheet.second);
    }
}

void EffectManager::ReleaseEffect(const char* name)
{
    if (m_effects.empty() || !name || !*name) {
        return;
    }
    auto it = m_effects.find(name);
    if (it == m_effects.end()) {
        return;
    }
    // Copied before the erase, since UnloadEffect still needs the name and sheets, and the table
    // no longer lists the effect while it is being unloaded.
    const EffectEntry entry = it->second;
    m_effects.erase(it);
    UnloadEffect(entry);
    // Comes after UnloadEffect has given up the references held here, as a texture still retained
    // counts as used.
    ember::EMTextureCache::sharedTextureCache()->removeUnusedTextures();
}

void EffectManager::ReleaseAll()
{
    if (m_effects.empty()) {
        return;
    }
    std::map<std::string, EffectEntry> effects;
    // Swapping empties the table first, so the loop walks a private copy that calls made during
    // unloading cannot alter.
    effects.swap(m_effects);
    for (const auto& effect : effects) {
        UnloadEffect(effect.second);
    }
    ember::EMTextureCache::sharedTextureCache()->removeUnusedTextures();
}
