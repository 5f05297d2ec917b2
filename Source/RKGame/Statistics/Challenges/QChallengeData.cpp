/*
 * Registers the challenges table pointer with reflection, which property replication relies on.
 */
#include "Statistics/Challenges/QChallengeData.h"

IMPLEMENT_STRUCT(FQChallengeData, "/Script/RKGame")

void FQChallengeData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_challengesDataTable", &FQChallengeData::m_challengesDataTable);
}
