// FRepRootMotionMontage: the root motion a character plays as the server sends it to simulated
// proxies: which montage at what position, and where that puts the character (absolute, or relative
// to the movement base). The game adds m_useCheapMovement: the record came from its compact AI movement
// data rather than from a montage step of the engine's.
#pragma once

#include "Core/Math/Rotator.h"
#include "Core/Math/Vector_NetQuantize10.h"
#include "Core/Math/Vector_NetQuantize100.h"
#include "Core/Strings/NameTypes.h"
#include "CoreUObject/StructMacros.h"

class UAnimMontage;
class UPrimitiveComponent;

struct FRepRootMotionMontage
{
    DECLARE_STRUCT(FRepRootMotionMontage)
public:
    static void DeclareReflection(FClassBuilder& c);

    void Clear()
    {
        bIsActive = false;
        AnimMontage = nullptr;
        Position = 0.0f;
        Location = FVector::ZeroVector;
        Rotation = FRotator::ZeroRotator;
        MovementBase = nullptr;
        MovementBaseBoneName = NAME_None;
        bRelativePosition = false;
        bRelativeRotation = false;
        Acceleration = FVector::ZeroVector;
        LinearVelocity = FVector::ZeroVector;
        m_useCheapMovement = false;
    }
    bool HasRootMotion() const { return AnimMontage != nullptr; }

    bool bIsActive = false;
    UAnimMontage* AnimMontage = nullptr;
    float Position = 0.0f;
    FVector_NetQuantize100 Location;
    FRotator Rotation = FRotator::ZeroRotator;
    UPrimitiveComponent* MovementBase = nullptr;
    FName MovementBaseBoneName;
    bool bRelativePosition = false;  // Location is in the movement base's frame
    bool bRelativeRotation = false;  // Rotation is in the movement base's frame
    FVector_NetQuantize10 Acceleration;
    FVector_NetQuantize10 LinearVelocity;
    bool m_useCheapMovement = false;
};
