// Test and benchmark pawns have no skinned meshes: a box that only the weapon channel hits stands in for
// the body, so traces of other channels (movement, visibility) pass it by.
#pragma once

#include "Components/BoxComponent.h"

inline void BlockWeaponTracesOnly(UBoxComponent* box, ECollisionChannel objectType)
{
    box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    box->SetCollisionObjectType(objectType);
    box->SetCollisionResponseToAllChannels(ECR_Ignore);
    box->SetCollisionResponseToChannel(ECC_GameTraceChannel8, ECR_Block);
}

// A pawn-sized body (60 x 60 x 170) on the given root; box is the owner's new default subobject.
inline UBoxComponent* AttachPawnWeaponHitBox(UBoxComponent* box, USceneComponent* root)
{
    box->SetupAttachment(root);
    box->SetBoxExtent(FVector(30.0f, 30.0f, 85.0f), false);
    BlockWeaponTracesOnly(box, ECC_Pawn);
    return box;
}
