// AQSignPostActor: a pole with up to six signs hung on its sockets "sign0" to "sign5". The signs are
// laid out again every time the construction scripts run (placement, property edits, loading).
#pragma once

#include "Engine/Actor.h"

class UMaterialInterface;
class UStaticMesh;
class UStaticMeshComponent;

// One sign: its material (optional), its yaw around the pole, the pole socket it hangs on and its
// height along the pole's up axis (world units).
struct FQSignPostSettings
{
    DECLARE_STRUCT(FQSignPostSettings)
public:
    static void DeclareReflection(FClassBuilder& c);
    UMaterialInterface* m_material = nullptr;
    int32 m_angle = 0;        // degrees; kept within (-360, 360), with the sign of the value given
    int32 m_socketIndex = 0;  // 0 .. 5; other values hang the sign on the pole itself
    int32 m_signOffset = 0;
};

class AQSignPostActor : public AActor
{
    DECLARE_CLASS(AQSignPostActor, AActor)

public:
    // The pole's sign sockets; the names are content.
    static constexpr int32 NumSignSockets = 6;

    explicit AQSignPostActor(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // After the base rerun the signs are rebuilt.
    void RerunConstructionScripts() override;

    // "sign0" .. "sign5"; None outside that range.
    static FName GetSignSocketName(int32 index);

    UStaticMeshComponent* GetPoleComponent() const { return m_poleStaticMeshComponent; }
    const TArray<UStaticMeshComponent*>& GetSignComponents() const { return m_signStaticMeshComponents; }

    TArray<FQSignPostSettings> m_signs;
    UStaticMesh* m_signStaticMesh = nullptr;  // class setting; without it no sign is shown
    int32 m_signMaterialIndex = 0;

protected:
    // Without a sign mesh every sign component goes; otherwise one component per sign.
    void RebuildSigns();
    void UpdateSign(int32 index);
    UStaticMeshComponent* GetOrCreateSignComponent(int32 index);

    UStaticMeshComponent* m_poleStaticMeshComponent = nullptr;  // the root
    TArray<UStaticMeshComponent*> m_signStaticMeshComponents;   // by sign position
};
