// FQDataVar and its thirteen typed records: the named variables that make up a replicated property's
// value (FQReplicatedActorData). A record is addressed by its type (which of the bag's arrays holds it)
// and its name; the family is kept in one file because the records differ only in the type of m_value.
// Actor and object variables hold weak pointers, so a bag never keeps an object alive.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Math/Transform.h"
#include "Core/Strings/Text.h"
#include "CoreUObject/StructMacros.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Physics/HitResult.h"

class AActor;

struct FQDataVar
{
    DECLARE_STRUCT(FQDataVar)
public:
    static void DeclareReflection(FClassBuilder& c);

    FName m_name;  // the variable's name inside its bag
};

#define DAV_DECLARE_QDATAVAR(TRecord, TValue, Init)                                      \
    struct TRecord : public FQDataVar                                                    \
    {                                                                                    \
        DECLARE_STRUCT_DERIVED(TRecord, FQDataVar)                                       \
    public:                                                                              \
        using ValueType = TValue;                                                        \
        static void DeclareReflection(FClassBuilder& c);                                 \
        TRecord() = default;                                                             \
        TRecord(FName name, const TValue& value) : m_value(value) { m_name = name; }     \
        TValue m_value Init;                                                             \
    };

DAV_DECLARE_QDATAVAR(FQBoolDataVar, bool, = false)
DAV_DECLARE_QDATAVAR(FQVectorDataVar, FVector, = FVector::ZeroVector)
DAV_DECLARE_QDATAVAR(FQByteDataVar, uint8, = 0)
DAV_DECLARE_QDATAVAR(FQIntDataVar, int32, = 0)
DAV_DECLARE_QDATAVAR(FQFloatDataVar, float, = 0.0f)
DAV_DECLARE_QDATAVAR(FQNameDataVar, FName, )
DAV_DECLARE_QDATAVAR(FQStringDataVar, FString, )
DAV_DECLARE_QDATAVAR(FQTextDataVar, FText, )
DAV_DECLARE_QDATAVAR(FQRotatorDataVar, FRotator, = FRotator::ZeroRotator)
DAV_DECLARE_QDATAVAR(FQTransformDataVar, FTransform, = FTransform::Identity)
DAV_DECLARE_QDATAVAR(FQActorDataVar, TWeakObjectPtr<AActor>, )
DAV_DECLARE_QDATAVAR(FQObjectDataVar, TWeakObjectPtr<UObject>, )
DAV_DECLARE_QDATAVAR(FQHitResultDataVar, FHitResult, )

#undef DAV_DECLARE_QDATAVAR
