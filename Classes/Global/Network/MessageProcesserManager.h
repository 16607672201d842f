// Registry of the message processers, one per feature, keyed by the class's type-information name
// and created on first lookup. Owns them. Main thread only.
#pragma once

#include "BWSingletonClass.h"
#include "IMessageProcesser.h"

#include <map>
#include <memory>
#include <string>
#include <typeinfo>

class MessageProcesserManager : public ember::brightwork::BWSingletonClass<MessageProcesserManager>
{
public:
    MessageProcesserManager() = default;
    ~MessageProcesserManager() override;

    // The one T of the registry, created on first use; none when the name holds another class.
    template <typename T>
    T* GetProcesser()
    {
        const char* name = typeid(T).name();
        if (!name || !*name) {
            return nullptr;
        }
        auto it = m_processers.find(name);
        if (it != m_processers.end()) {
            return dynamic_cast<T*>(it->second.get());
        }
        auto created = std::make_unique<T>();
        T* processer = created.get();
        m_processers.emplace(name, std::move(created));
        return processer;
    }

    size_t GetProcesserCount() const { return m_processers.size(); }

private:
    std::map<std::string, std::unique_ptr<IMessageProcesser>> m_processers;
};
