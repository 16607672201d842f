// A growable stack of 4×4 matrices; the element of the three process-wide GL matrix stacks.
#pragma once

#include "mat4.h"

NS_EM_BEGIN

struct mk_mat4_stack {
    int capacity = 0;
    int item_count = 0;
    mkMat4* top = nullptr;
    mkMat4* stack = nullptr;
};

void mk_mat4_stack_initialize(mk_mat4_stack* stack);
void mk_mat4_stack_push(mk_mat4_stack* stack, const mkMat4* item);
void mk_mat4_stack_pop(mk_mat4_stack* stack);
void mk_mat4_stack_release(mk_mat4_stack* stack);

NS_EM_END
