// The spawn rule of an AI pawn's appearance and the seed its evaluation draws with.
#pragma once

#include "Core/CoreMinimal.h"
#include "CoreUObject/StructMacros.h"

class UQSpawnRule;

struct FQS_AISpawnRuleParameters
{
    DECLARE_STRUCT(FQS_AISpawnRuleParameters)
public:
    static void DeclareReflection(FClassBuilder& c);

    int32 m_seed = 0;
    UQSpawnRule* m_visualDefinitionSpawnRule = nullptr;
};
