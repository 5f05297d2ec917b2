/*
 * Registers the named variable records with reflection: the base registers the name once, and a
 * macro stamps out the same m_value registration for each typed record.
 */
#include "Components/QDataVar.h"

#include "Engine/Actor.h"

IMPLEMENT_STRUCT(FQDataVar, "/Script/RKGame")

void FQDataVar::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_name", &FQDataVar::m_name);
}

#define DAV_IMPLEMENT_QDATAVAR(TRecord)                       \
    IMPLEMENT_STRUCT(TRecord, "/Script/RKGame")               \
    void TRecord::DeclareReflection(FClassBuilder& c)         \
    {                                                         \
        c.Property("m_value", &TRecord::m_value);             \
    }

// The header's macro only declares DeclareReflection and its definition comes from here, so a
// record added there needs a line in this list.
DAV_IMPLEMENT_QDATAVAR(FQBoolDataVar)
DAV_IMPLEMENT_QDATAVAR(FQVectorDataVar)
DAV_IMPLEMENT_QDATAVAR(FQByteDataVar)
DAV_IMPLEMENT_QDATAVAR(FQIntDataVar)
DAV_IMPLEMENT_QDATAVAR(FQFloatDataVar)
DAV_IMPLEMENT_QDATAVAR(FQNameDataVar)
DAV_IMPLEMENT_QDATAVAR(FQStringDataVar)
DAV_IMPLEMENT_QDATAVAR(FQTextDataVar)
DAV_IMPLEMENT_QDATAVAR(FQRotatorDataVar)
DAV_IMPLEMENT_QDATAVAR(FQTransformDataVar)
DAV_IMPLEMENT_QDATAVAR(FQActorDataVar)
DAV_IMPLEMENT_QDATAVAR(FQObjectDataVar)
DAV_IMPLEMENT_QDATAVAR(FQHitResultDataVar)

#undef DAV_IMPLEMENT_QDATAVAR
