/*
 * Keeps matrices in one heap block that grows as needed, with top pointing at the last one pushed,
 * or null when empty. A stack must be initialised before the first push, and again after a
 * release. Growing moves the block, so a pointer taken from top may dangle after the next push.
 */
#include "mat4stack.h"

#include <cstdlib>
#include <cstring>

NS_EM_BEGIN

static const int kInitialStackSize = 30;
// Deep scene trees push one matrix per level; growing in large steps keeps reallocations rare.
static const int kStackIncrement = 50;

void mk_mat4_stack_initialize(mk_mat4_stack* stack)
{
    stack->stack = static_cast<mkMat4*>(std::malloc(sizeof(mkMat4) * kInitialStackSize));
    stack->top = nullptr;
    stack->item_count = 0;
    stack->capacity = kInitialStackSize;
}

void mk_mat4_stack_push(mk_mat4_stack* stack, const mkMat4* item)
{
    stack->top = &stack->stack[stack->item_count];
    std::memcpy(stack->top, item, sizeof(mkMat4));
    stack->item_count++;

    // Growing after the copy keeps a slot free for the next push: the 30th push fills the block
    // and enlarges it to 80. It also lets item point into this same stack, as it is read before
    // the old block is freed.
    if (stack->item_count >= stack->capacity) {
        const int newCapacity = stack->capacity + kStackIncrement;
        mkMat4* grown = static_cast<mkMat4*>(std::malloc(sizeof(mkMat4) * newCapacity));
        if (!grown) {
            EM_FATAL("Out of memory growing a matrix stack");
        }
        std::memcpy(grown, stack->stack, sizeof(mkMat4) * stack->capacity);
        std::free(stack->stack);
        stack->stack = grown;
        stack->capacity = newCapacity;
        stack->top = &stack->stack[stack->item_count - 1];
    }
}

void mk_mat4_stack_pop(mk_mat4_stack* stack)
{
    if (stack->item_count <= 0) {
        EM_FATAL("Cannot pop an empty stack");
    }
    stack->item_count--;
    // Popping the last matrix leaves top null, so it must not be read until the next push.
    stack->top = stack->item_count > 0 ? &stack->stack[stack->item_count - 1] : nullptr;
}

void mk_mat4_stack_release(mk_mat4_stack* stack)
{
    std::free(stack->stack);
    stack->stack = nullptr;
    stack->top = nullptr;
    stack->item_count = 0;
    stack->capacity = 0;
}

NS_EM_END
