/*
 * Registers the pawn tests' helper classes and fits a test weapon with shooting on request.
 */
#include "RKGame/Pawn/QPawnTestSupport.h"

#include "Weapons/Components/QWeaponComponentShooting.h"

IMPLEMENT_CLASS(AQTestPawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestFireTrait, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestWeapon, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQInventorySetListener, "/Script/RKGameTests", CLASS_None)

void AQTestWeapon::AddShootingComponent()
{
    UQWeaponComponentShooting* shooting = NewObject<UQWeaponComponentShooting>(this, UQWeaponComponentShooting::StaticClass(), FName("Shooting"));
    // Registration finds the owning actor through the component's outer, which is why the weapon
    // is passed above.
    shooting->RegisterComponent();
    ActivateComponentShooting(shooting);
}
