// AQPawnAI: the AI pawn. So far its own team, which the damage rule reads; perception, movement and
// the rest come with the AI agents.
#pragma once

#include "Pawn/QPawn.h"

class AQPawnAI : public AQPawn
{
    DECLARE_CLASS(AQPawnAI, AQPawn)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    QE_TeamIndex GetTeamIndex() const override { return m_teamIndex; }

    QE_TeamIndex m_teamIndex = QTI_TeamZombies;
};
