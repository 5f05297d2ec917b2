// ANavModifierVolume: a volume placed in the map that paints its area class onto the navigation mesh:
// a costly strip, an obstacle, or with NavArea_Null a hole. Its shape is the brush's box, placed,
// turned and scaled by the actor's transform (a turned box paints its footprint's hull). In the map:
//   { "class": "/Script/Engine.NavModifierVolume", "location": [0, 0, 0],
//     "properties": { "BrushBounds": "(Min=(X=-200,Y=-50,Z=-100),Max=(X=200,Y=50,Z=100),IsValid=1)",
//                     "AreaClass": "/Script/Engine.NavArea_Obstacle" } }
#pragma once

#include "GameFramework/Volume.h"
#include "Navigation/NavRelevantInterface.h"

class UNavArea;

class ANavModifierVolume : public AVolume, public INavRelevantInterface
{
    DECLARE_CLASS(ANavModifierVolume, AVolume)

public:
    explicit ANavModifierVolume(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Changes the area and asks the navigation to rebuild.
    void SetAreaClass(TSubclassOf<UNavArea> newAreaClass);
    TSubclassOf<UNavArea> GetAreaClass() const { return AreaClass; }

    void GetNavigationData(FNavigationRelevantData& data) const override;
    // Only with an area class and a box that has a size.
    bool IsNavigationRelevant() const override;

    TSubclassOf<UNavArea> AreaClass;
};
