// AQHorizontalSplitBodyPartActor: a body cut across. It shows the pawn's own mesh with all its
// materials, a stump mesh where the cut is, and optionally copies of the pawn's extra meshes.
#pragma once

#include "Actor/QBodyPartActor.h"

class UStaticMeshComponent;

class AQHorizontalSplitBodyPartActor : public AQBodyPartActor
{
    DECLARE_CLASS(AQHorizontalSplitBodyPartActor, AQBodyPartActor)

public:
    static constexpr float AttachmentMaxDrawDistance = 8000.0f;
    static constexpr float StumpMaxDrawDistance = 2500.0f;

    explicit AQHorizontalSplitBodyPartActor(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void InitializeBodyPart(AQPawn* originalPawn, FVector initialImpulse, bool slomoActive) override;
    void PreInitializeComponents() override;

    UStaticMeshComponent* m_bodyStump = nullptr;  // made at component initialisation
    UStaticMesh* m_bodyStumpMeshRegular = nullptr;
    UStaticMesh* m_bodyStumpMeshFat = nullptr;
    UStaticMesh* m_bodyStumpMeshShambler = nullptr;
    FName m_bodyStumpAttachSocket;
    bool m_addBodyAttachments = false;

protected:
    void SetupMaterials() override;
    // Copies of the pawn's other skeletal meshes, following the part mesh's pose.
    void AddBodyAttachments();
    void SetupBodyStump();
};
