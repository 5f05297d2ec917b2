#include "Statistics/Challenges/QChallenge.h"

IMPLEMENT_STRUCT(FQChallenge, "/Script/RKGame")

void FQChallenge::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_uniqueId", &FQChallenge::m_uniqueId, CPF_SaveGame);
    c.Property("m_progress", &FQChallenge::m_progress, CPF_SaveGame);
}
