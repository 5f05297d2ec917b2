// AQPawnAI: the pawn of AI-driven enemies. So far its enemy type; the rest comes with the AI agents.
#pragma once

#include "AI/Pawns/QEnemyType.h"
#include "Pawn/QPawn.h"

class AQPawnAI : public AQPawn
{
    DECLARE_CLASS(AQPawnAI, AQPawn)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    QE_EnemyType GetEnemyType() const { return m_enemyType; }

    QE_EnemyType m_enemyType = QET_Invalid;
};
