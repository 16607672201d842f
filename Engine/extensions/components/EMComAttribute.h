// A component of attribute values and a JSON document that its scene-file description names.
// Main thread only.
#pragma once

#include <rapidjson/document.h>

#include "EMComponent.h"

NS_EM_BEGIN

class EMDictionary;

namespace extension {

class EMComAttribute : public EMComponent
{
public:
    EMComAttribute();
    ~EMComAttribute() override;

    static EMComAttribute* create();
    // Creates the attribute dictionary.
    bool init() override;
    // Reads the JSON file of a description with resource type 0 into the document.
    bool serialize(void* value) override;

    EMDictionary* getAttributes() const { return m_attributes; }
    const rapidjson::Document& getDocument() const { return m_document; }

private:
    EMDictionary* m_attributes = nullptr;
    rapidjson::MemoryPoolAllocator<> m_pool{1024};
    rapidjson::Document m_document{&m_pool};
};

} // namespace extension
NS_EM_END
