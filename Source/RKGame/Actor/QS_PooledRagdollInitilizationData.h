// FQS_PooledRagdollInitilizationData: what a pooled ragdoll needs to take a dead AI's body over, and
// QE_ActivatePooledRagdoll, how it starts (a montage first, or at once as a ragdoll).
#pragma once

#include "Core/Math/Vector.h"
#include "CoreUObject/CoreUObject.h"

class AQPawnAI;
class UAnimMontage;

namespace QE_ActivatePooledRagdoll
{
enum Type : uint8
{
    Invalid = 0,
    Animation = 1,
    InstantRagdoll = 2,
};
}

struct FQS_PooledRagdollInitilizationData
{
    DECLARE_STRUCT(FQS_PooledRagdollInitilizationData)
public:
    static void DeclareReflection(FClassBuilder& c);

    AQPawnAI* m_sourcePawn = nullptr;          // the dead pawn whose body is taken over
    FVector m_impulse = FVector::ZeroVector;   // linear velocity of every body of an instant ragdoll (zero: none)
    FString m_hitBone;                         // carried for scripts
    UAnimMontage* m_montageToBlendInto = nullptr;
    uint8 m_ragdollActivationType = QE_ActivatePooledRagdoll::Invalid;
    bool m_useFullLengthAnimationUntilPhysics = false;  // wait for the montage (less its blend-out)
};
