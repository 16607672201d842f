// What the equipment and enchanting screens share: their tables, the language texts, labels, the
// red toast, and how a goods id is drawn (its picture and name, the recipe's taking precedence; its
// quality frame). Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "BWUIRichLabel.h"
#include "BWUIWidget.h"
#include "GameConfig.h"
#include "GameText.h"
#include "LanguageConfig.h"

struct GoodsRow;

namespace equip {

template <class T>
T* Table()
{
    return GameConfig::GetInstance()->GetConfig<T>();
}

inline void SetLabel(ember::brightwork::BWUIRichLabel* label, const std::string& text)
{
    if (label) {
        label->SetText(text.c_str());
    }
}

inline void SetShown(ember::brightwork::BWUIWidget* widget, bool shown)
{
    if (widget) {
        widget->setVisible(shown);
    }
}

const GoodsRow* Goods(unsigned int goodsId);
// The text in red.
void ShowRedToast(const std::string& text);
// The recipe's picture when it has one, else the goods record's, on all three looks at the widget's
// own size.
void SetGoodsPicture(ember::brightwork::BWUIWidget* widget, unsigned int goodsId);
// A picture on all three looks at the widget's own size.
void SetPicture(ember::brightwork::BWUIWidget* widget, const std::string& file);
std::string GoodsName(unsigned int goodsId);
// "comm_frame_obj_%d.png" of the goods colour: a nine sprite takes it with insets (30, 30, 2, 2), a
// single sprite as it is; other widgets and unknown goods are left alone.
void SetQualityFrame(ember::brightwork::BWUIWidget* widget, unsigned int goodsId);
void Tint(ember::brightwork::BWUIWidget* widget, unsigned char level);

} // namespace equip
