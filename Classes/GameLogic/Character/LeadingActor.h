// The player's own character. Here its record half (LeadingActorRecord); the map half (view, walks,
// visits and position reports) lands with the world. Main thread only.
#pragma once

#include "LeadingActorRecord.h"

class LeadingActor : public LeadingActorRecord
{
public:
    explicit LeadingActor(const void* record) : LeadingActorRecord(record) {}
};
