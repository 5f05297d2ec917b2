// UQPlayerCharacterClassComponent: the character class component of player pawns. So far what the
// class index of the four player classes needs; the profile, skills and class meshes come with the
// RPG progression.
#pragma once

#include "RPG/QCharacterClassComponent.h"

class UQPlayerCharacterClassComponent : public UQCharacterClassComponent
{
    DECLARE_CLASS(UQPlayerCharacterClassComponent, UQCharacterClassComponent)

public:
    using Super::Super;

    // 0 "Berserker", 1 "Speeder", 2 "VuroRiz", 3 "Support", 4 for any other applied class.
    int32 GetPlayerClassIndex() const;
};
