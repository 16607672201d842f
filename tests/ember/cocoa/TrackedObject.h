// A test object that writes its name into a shared log when it is destroyed.
#pragma once

#include <string>
#include <vector>

#include "EMObject.h"

class TrackedObject : public ember::EMObject
{
public:
    TrackedObject(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}
    ~TrackedObject() override { m_log->push_back(m_name); }

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};
