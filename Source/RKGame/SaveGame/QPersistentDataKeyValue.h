// FQPersistentDataKeyValue: one value of a save game's numeric store as its profile stores it.
#pragma once

#include "CoreUObject/CoreUObject.h"

struct FQPersistentDataKeyValue
{
    DECLARE_STRUCT(FQPersistentDataKeyValue)
public:
    static void DeclareReflection(FClassBuilder& c);

    FName m_key;
    float m_value = 0.0f;
};
