/*
 * Makes the picture widget: initialised and autoreleased, or deleted and answered with null when
 * init fails.
 */
#include "BWUIImageView.h"

namespace ember {
namespace brightwork {

BWUIImageView* BWUIImageView::create()
{
    BWUIImageView* v = new BWUIImageView();
    if (v->init()) {
        v->autorelease();
        return v;
    }
    delete v;
    return nullptr;
}

} // namespace brightwork
} // namespace ember
