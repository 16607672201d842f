// A rich label that the rune screen makes with a target node and keeps; it draws exactly as a rich
// label and adds no behaviour of its own. Main thread only.
#pragma once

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
    // Only the target is kept: nothing reads any other value of a SexyText.
    ember::EMNode* m_target = nullptr; // not owned
};
