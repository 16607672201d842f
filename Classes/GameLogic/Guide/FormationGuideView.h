// What the formation guide (trigger kind 2) reads of the open formation screen: its fight mode, the
// size of its hero list, its filled places and the first listed hero not placed. The formation
// screen implements it; until it lands, a screen registered as "FormationWnd" that implements it
// serves. Main thread only.
#pragma once

class FormationGuideView
{
public:
    virtual ~FormationGuideView() = default;
    // The bundle's formation_type.
    virtual unsigned int GetGuideFormationType() const = 0;
    virtual int GetGuideHeroListSize() const = 0;
    virtual int GetGuideFilledPlaces() const = 0;
    // The list index of the first hero not in the formation, -1 for none.
    virtual int GetGuideFirstUnplacedHero() const = 0;
};
