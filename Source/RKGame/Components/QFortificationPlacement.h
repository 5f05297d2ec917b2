// FQFortificationPlacement: one spot of a fortification's frame where a barricade may sit.
#pragma once

#include "CoreUObject/CoreUObject.h"

class UStaticMeshComponent;

struct FQFortificationPlacement
{
    DECLARE_STRUCT(FQFortificationPlacement)
public:
    static void DeclareReflection(FClassBuilder& c);

    float m_height = 0.0f;                          // percent of the frame's height
    UStaticMeshComponent* m_actualMesh = nullptr;   // the barricade here; none while empty
};
