// The singleton template behind the framework's and the game's managers: a class derives from
// BWSingletonClass<itself> and has a default constructor. Created on first use, deleted by the
// game shell in a fixed order. Not guarded: singletons are created and reached on the main thread.
#pragma once

#include "EMPlatformMacros.h"

NS_EM_BEGIN
namespace brightwork {

template <typename T>
class BWSingletonClass
{
public:
    virtual ~BWSingletonClass() = default;

    static T* GetInstance()
    {
        if (!s_instance) {
            s_instance = new T();
        }
        return s_instance;
    }

    // Asks without creating: teardown paths must not build a singleton.
    static bool HasInstance() { return s_instance != nullptr; }

    // A later GetInstance builds a fresh instance.
    static void DestroyInstance()
    {
        if (s_instance) {
            delete s_instance;
            s_instance = nullptr;
        }
    }

protected:
    BWSingletonClass() = default;

private:
    static inline T* s_instance = nullptr;
};

} // namespace brightwork
NS_EM_END
