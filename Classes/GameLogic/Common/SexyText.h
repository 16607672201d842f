// A rich label that the rune screen makes with a target node and keeps; it draws exactly as a rich
// label and adds no behaviour of its own. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "BWUIRichLabel.h"

namespace ember {
class EMNode;
}

class SexyText : public ember::brightwork::BWUIRichLabel
{
public:
    // Autoreleased, built as a rich label; null when that fails.
    static SexyText* create(ember::EMNode* target);
    explicit SexyText(ember::EMNode* target);
    ~SexyText() override = default;

    ember::EMNode* GetTarget() const { return m_target; }

private:
    ember::EMNode* m_target = nullptr; // not owned
    std::string m_text;
    int32_t m_number = 0;
    float m_factor = 0.5f;
    int32_t m_words[4] = { 0, 0, 0, 0 };
};
