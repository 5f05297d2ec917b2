#include "AI/Pawns/QPawnAI.h"

IMPLEMENT_CLASS(AQPawnAI, "/Script/RKGame", CLASS_None)

void AQPawnAI::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_enemyType", &AQPawnAI::m_enemyType, CPF_Edit);
}
