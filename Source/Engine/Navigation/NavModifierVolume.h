// ANavModifierVolume: a box placed in the map that paints its area class onto the navigation mesh:
// a costly strip, an obstacle, or with NavArea_Null a hole. The box is BoxExtent (half size) scaled
// and placed by the actor's transform; rotated boxes paint their footprint's hull.
//
// It derives from AActor with its own box until the engine's volume class (AVolume with its brush)
// is available; the map sets "BoxExtent" and "AreaClass" as properties:
//   { "class": "/Script/Engine.NavModifierVolume", "location": [0, 0, 0],
//     "properties": { "BoxExtent": "(X=200,Y=50,Z=100)", "AreaClass": "/Script/Engine.NavArea_Obstacle" } }
#pragma once

#include "Engine/Actor.h"
#include "Navigation/NavRelevantInterface.h"

class UNavArea;

class ANavModifierVolume : public AActor, public INavRelevantInterface
{
    DECLARE_CLASS(ANavModifierVolume, AActor)

public:
    explicit ANavModifierVolume(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Changes the area and asks the navigation to rebuild.
    void SetAreaClass(TSubclassOf<UNavArea> newAreaClass);
    TSubclassOf<UNavArea> GetAreaClass() const { return AreaClass; }

    // Whether point lies inside the box (or within sphereRadius of it); outDistanceToPoint (optional)
    // is the distance from the box to the point, 0 inside.
    bool EncompassesPoint(const FVector& point, float sphereRadius = 0.f, float* outDistanceToPoint = nullptr) const;
    // The box in local space (the actor's transform places it).
    FBox GetLocalBox() const { return FBox(-BoxExtent, BoxExtent); }

    void GetNavigationData(FNavigationRelevantData& data) const override;
    bool IsNavigationRelevant() const override;

    TSubclassOf<UNavArea> AreaClass;
    FVector BoxExtent = FVector(100.f, 100.f, 100.f);
};
