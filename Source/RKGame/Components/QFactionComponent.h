// UQFactionComponent: gives a team to an actor that is not a pawn (a turret, a barricade, a quest
// object), so that team rules can ask any actor for its side. It holds the team and nothing else;
// the script library finds it, sets it, and adds one when a team is given to an actor without it.
#pragma once

#include "CoreTypes/QTeamIndex.h"
#include "Engine/ActorComponent.h"

class UQFactionComponent : public UActorComponent
{
    DECLARE_CLASS(UQFactionComponent, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    QE_TeamIndex m_faction = QTI_Team0;
};
