/*
 * Looks up goods and puts their pictures, names, frames and tints on widgets for several screens.
 * Picture and name try the compound recipe of the same id first and fall back to the goods row
 * separately, so a recipe with a name but no picture supplies only the name. A missing table or
 * row gives null or an empty string, or leaves the widget as it was. No state is kept between
 * calls.
 */
#include "EquipWidgets.h"

#include "CharacterData.h"
#include "CommonWidgetLookup.h"
#include "EMNodeRGBA.h"
#include "EquipConfig.h"
#include "GameHelper.h"
#include "GoodsConfig.h"

using ember::brightwork::BWUIWidget;

namespace equip {

const GoodsRow* Goods(unsigned int goodsId)
{
    GoodsConfig* goods = Table<GoodsConfig>();
    return goods ? goods->GetGoods(goodsId) : nullptr;
}

void ShowRedToast(const std::string& text)
{
    ShowToast(("<font color=\"FFFF0000\">" + text + "</font>").c_str());
}

void SetPicture(BWUIWidget* widget, const std::string& file)
{
    if (!widget) {
        return;
    }
    SetWidgetImage(widget, file);
    widget->SetSize(widget->GetSize());
}

void SetGoodsPicture(BWUIWidget* widget, unsigned int goodsId)
{
    EquipConfig* equips = Table<EquipConfig>();
    const EquipCompoundRow* recipe = equips ? equips->GetEquipCompound(static_cast<int>(goodsId)) : nullptr;
    if (recipe && !recipe->tex.empty()) {
        SetPicture(widget, recipe->tex);
    } else if (const GoodsRow* goods = Goods(goodsId)) {
        SetPicture(widget, goods->tex);
    }
}

std::string GoodsName(unsigned int goodsId)
{
    EquipConfig* equips = Table<EquipConfig>();
    const EquipCompoundRow* recipe = equips ? equips->GetEquipCompound(static_cast<int>(goodsId)) : nullptr;
    if (recipe && !recipe->name.empty()) {
        return recipe->name;
    }
    const GoodsRow* goods = Goods(goodsId);
    return goods ? goods->name : std::string();
}

void SetQualityFrame(BWUIWidget* widget, unsigned int goodsId)
{
    if (!widget || !Goods(goodsId)) {
        return;
    }
    const std::string file = CharacterData::GetGoodsFrameFile(goodsId);
    if (widget->GetRenderType() == ember::brightwork::kBWRenderNineSprite) {
        widget->SetNineSprite(file.c_str(), ember::EMBounds(30.0f, 30.0f, 2.0f, 2.0f));
    } else if (widget->GetRenderType() == ember::brightwork::kBWRenderSingleSprite) {
        widget->SetSingleSpriteImage(file.c_str());
    }
}

// One level for red, green and blue darkens evenly, children included: 255 restores the full
// colours and 180 dims them.
void Tint(BWUIWidget* widget, unsigned char level)
{
    if (widget) {
        ember::emSetColorRecursively(widget, ember::emRgb8{ level, level, level });
    }
}

} // namespace equip
