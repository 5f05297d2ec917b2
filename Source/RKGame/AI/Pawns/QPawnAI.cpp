#include "AI/Pawns/QPawnAI.h"

IMPLEMENT_CLASS(AQPawnAI, "/Script/RKGame", CLASS_None)

void AQPawnAI::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_teamIndex", &AQPawnAI::m_teamIndex, CPF_Edit);
}
