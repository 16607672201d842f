/*
 * Reads the name from a raw server record and holds the single LoginState, built on first use.
 */
#include "LoginState.h"

std::string ServerRecord::GetName() const
{
    const char* text = reinterpret_cast<const char*>(bytes);
    return std::string(text, strnlen(text, kNameSize - 1));
}

LoginState& LoginState::Get()
{
    static LoginState s_state;
    return s_state;
}
