// AQPickupSkeletal: a pickup shown by a skeletal mesh, its root, with the box through which players'
// interaction sensors find it. Its icons are its class's (an icon that does not check the player's
// view hides the pickup from the sensors). Weapons lie in the world as this kind (AQPickupWeapon), so their pickup can show the
// weapon's own mesh and hide or colour parts of it.
#pragma once

#include "Inventory/QPickup.h"

class USkeletalMesh;
class USkeletalMeshComponent;

class AQPickupSkeletal : public AQPickup
{
    DECLARE_CLASS(AQPickupSkeletal, AQPickup)

public:
    explicit AQPickupSkeletal(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Shows the mesh (nothing for the one it shows); the mesh component becomes the root when the
    // actor has none. A mesh without physics asset is logged: a pickup that simulates falls through
    // the world without bodies.
    virtual void SetSkeletalMesh(USkeletalMesh* mesh);

    USkeletalMeshComponent* m_meshComponent = nullptr;           // default subobject "SkeletalMeshComponent", the root
};
