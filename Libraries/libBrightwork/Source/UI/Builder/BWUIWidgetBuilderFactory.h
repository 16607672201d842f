// Maps the element names of window layouts to their builders: one builder per name, made on first
// use, shared by every window and deleted with the factory. Main thread only.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "BWSingletonClass.h"

namespace ember {
namespace brightwork {

class BWUIWidgetBuilder;

class BWUIWidgetBuilderFactory : public BWSingletonClass<BWUIWidgetBuilderFactory>
{
public:
    ~BWUIWidgetBuilderFactory() override;

    // Null for a null or empty name and for names no builder serves.
    BWUIWidgetBuilder* GetBuilder(const char* name);
    BWUIWidgetBuilder* CreateBuilder(const char* name);

private:
    friend class BWSingletonClass<BWUIWidgetBuilderFactory>;
    BWUIWidgetBuilderFactory() {}

    std::map<std::string, BWUIWidgetBuilder*, std::less<>> m_builders;
};

} // namespace brightwork
} // namespace ember
