// The list forms of sequence and spawn: a list of actions folded, left to right, into nested pairs;
// a single action is paired with an empty one.
#pragma once

#include <cstdarg>

#include "EMActionInterval.h"
#include "EMArray.h"

NS_EM_BEGIN

// `args` holds the actions after `first`, ended by null.
template <typename MakePair>
EMFiniteTimeAction* emFoldActions(EMFiniteTimeAction* first, va_list args, MakePair makePair)
{
    if (!first) {
        return nullptr;
    }
    EMFiniteTimeAction* prev = first;
    bool paired = false;
    while (EMFiniteTimeAction* next = va_arg(args, EMFiniteTimeAction*)) {
        prev = makePair(prev, next);
        paired = true;
    }
    return paired ? prev : makePair(first, ExtraAction::create());
}

template <typename MakePair>
EMFiniteTimeAction* emFoldActionArray(EMArray* actions, MakePair makePair)
{
    if (!actions || actions->count() == 0) {
        return nullptr;
    }
    EMFiniteTimeAction* prev = static_cast<EMFiniteTimeAction*>(actions->objectAtIndex(0));
    if (actions->count() == 1) {
        return makePair(prev, ExtraAction::create());
    }
    for (unsigned int i = 1; i < actions->count(); ++i) {
        prev = makePair(prev, static_cast<EMFiniteTimeAction*>(actions->objectAtIndex(i)));
    }
    return prev;
}

NS_EM_END
