/*
 * Ties a scene component to a sound-engine game object and sends an actor's sounds through it.
 * Registration obtains the id from the device, each tick passes the component to the device for an
 * update, and unregistration gives the id up. That id is the state the other methods test to know
 * whether the object exists for the engine. The device is looked up on each use, and without one
 * the sound calls have no effect.
 */
#include "Components/QAudioObjectComponent.h"

#include "AkAudio/QAkAudioDevice.h"
#include "Assets/QAudioEvent.h"
#include "Components/MeshComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/Actor.h"
#include "Engine/World.h"
#include "GameFramework/Character.h"
#include "GameFramework/Pawn.h"

IMPLEMENT_CLASS(UQAudioObjectComponent, "/Script/QAkAudioEngine", CLASS_None)
IMPLEMENT_STRUCT(FQAudioSettings, "/Script/QAkAudioEngine")
IMPLEMENT_ENUM(EQAudioOcclusionMode, "/Script/QAkAudioEngine", QAOM_HigherPriority, QAOM_TowardsPlayer, QAOM_TowardsPlayer90, QAOM_NoOcclusion)

namespace
{
constexpr const char* LocalPlayerSwitchGroup = "LocalPlayer";
}

void FQAudioSettings::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_setLocalPlayerSwitch", &FQAudioSettings::m_setLocalPlayerSwitch, CPF_Edit);
    c.Property("m_occlusionMode", &FQAudioSettings::m_occlusionMode, CPF_Edit);
}

UQAudioObjectComponent::UQAudioObjectComponent(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = true;
}

void UQAudioObjectComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_isDefaultAudioObject", &UQAudioObjectComponent::m_isDefaultAudioObject, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_caresAboutOcclusion", &UQAudioObjectComponent::m_caresAboutOcclusion, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_audioSettings", &UQAudioObjectComponent::m_audioSettings, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_debugOcclusion", &UQAudioObjectComponent::m_debugOcclusion, CPF_Transient);
}

// ---------------------------------------------------------------------------------------------
// finding an actor's audio object

UQAudioObjectComponent* UQAudioObjectComponent::FindAudioObject(const AActor* actor)
{
    if (!actor) return nullptr;
    UQAudioObjectComponent* first = nullptr;
    for (UActorComponent* component : actor->GetComponents())
    {
        UQAudioObjectComponent* audio = Cast<UQAudioObjectComponent>(component);
        if (!audio) continue;
        // A marked component wins at once, wherever it stands; an unmarked one is only remembered.
        // With A unmarked and B marked the result is B; with both unmarked it is A, the earlier
        // one.
        if (audio->m_isDefaultAudioObject) return audio;
        if (!first) first = audio;
    }
    return first;
}

UQAudioObjectComponent* UQAudioObjectComponent::GetOrCreateAudioObject(AActor* actor)
{
    // FindAudioObject accepts a null actor and returns null for it, so the null check can follow.
    if (UQAudioObjectComponent* found = FindAudioObject(actor)) return found;
    if (!actor) return nullptr;
    UQAudioObjectComponent* created = NewObject<UQAudioObjectComponent>(actor, UQAudioObjectComponent::StaticClass(), FName("QAudioObject"));
    created->m_isDefaultAudioObject = true;
    // Attachment is set up before RegisterComponent, because registering runs OnRegister, which
    // looks at the current attach parent and may move the component to the owner's mesh.
    if (USceneComponent* root = actor->GetRootComponent()) created->SetupAttachment(root);
    created->RegisterComponent();
    return created;
}

// ---------------------------------------------------------------------------------------------
// sound

AkPlayingID UQAudioObjectComponent::PostAudioEvent(UQAudioEvent* event, uint32 callbackFlags, FQAkEventCallback callback)
{
    QAkAudioDevice* device = QAkAudioDevice::GetForWorld(this);
    return device ? device->PostEvent(this, event, callbackFlags, callback) : AK_INVALID_PLAYING_ID;
}

void UQAudioObjectComponent::SetParameter(UQAudioParameter* parameter, float value)
{
    if (!parameter) return;
    if (QAkAudioDevice* device = QAkAudioDevice::GetForWorld(this)) device->SetParameter(this, parameter, value);
}

void UQAudioObjectComponent::SetSwitch(const FString& group, const FString& state)
{
    if (QAkAudioDevice* device = QAkAudioDevice::GetForWorld(this)) device->SetSwitch(group, state, this);
}

void UQAudioObjectComponent::StopAllSounds()
{
    // The registration check keeps the invalid id out of StopAll; in Wwise that id stands for all
    // game objects, not for none.
    if (QAkAudioDevice* device = QAkAudioDevice::GetForWorld(this); device && IsRegisteredWithSoundEngine())
        device->GetSoundEngine().StopAll(m_gameObjectId);
}

FString UQAudioObjectComponent::GetOwnerName() const
{
    const AActor* owner = GetOwner();
    return owner ? owner->GetName() : FString();
}

// ---------------------------------------------------------------------------------------------
// engine hooks

void UQAudioObjectComponent::OnRegister()
{
    PrimaryComponentTick.bStartWithTickEnabled = QAkAudioDevice::GetForWorld(this) != nullptr;
    Super::OnRegister();
    // Runs after the base class has registered the component. Its outcome decides the tick: if the
    // device is there but hands out no valid id, ticking is still switched off.
    RegisterWithSoundEngine();
    // nothing to keep up to date where nothing is heard
    SetComponentTickEnabled(IsRegisteredWithSoundEngine());
}

void UQAudioObjectComponent::OnUnregister()
{
    // Reverse order of OnRegister: the game object is given up first, then the base class
    // unregisters the component.
    UnregisterFromSoundEngine();
    Super::OnUnregister();
}

void UQAudioObjectComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    if (QAkAudioDevice* device = QAkAudioDevice::GetForWorld(this)) device->UpdateAudioObject(this);
}

USceneComponent* UQAudioObjectComponent::FindOwnerMesh(const AActor* owner)
{
    // The const_cast only satisfies Cast; the actor is not changed. A character without a mesh
    // falls through to the general search below, and a null owner gives null.
    if (const ACharacter* character = Cast<ACharacter>(const_cast<AActor*>(owner)))
    {
        if (character->GetMesh()) return character->GetMesh();
    }
    return owner ? owner->FindComponentByClass<UMeshComponent>() : nullptr;
}

void UQAudioObjectComponent::RegisterWithSoundEngine()
{
    QAkAudioDevice* device = QAkAudioDevice::GetForWorld(this);
    // Makes repeated calls harmless and keeps the attachment below from happening where there is
    // no device.
    if (!device || IsRegisteredWithSoundEngine()) return;

    AActor* owner = GetOwner();
    USceneComponent* mesh = FindOwnerMesh(owner);
    // A non-null mesh implies a non-null owner, so the owner can be dereferenced at the end of the
    // test. The object is left alone if it is already on the mesh, and also if it is the actor's
    // root, as in AQAmbientSound: attaching the root to a mesh below it would form a cycle.
    if (mesh && mesh != this && GetAttachParent() != mesh && owner->GetRootComponent() != this)
        AttachToComponent(mesh, FAttachmentTransformRules::KeepRelativeTransform);
    m_gameObjectId = device->RegisterAudioObject(this);
    // Must follow RegisterAudioObject, as the switch is set on the game object just created. The
    // value is worked out once per registration: a locally controlled pawn gives "Yes", while any
    // other pawn, a non-pawn owner or no owner gives "No".
    if (m_audioSettings.m_setLocalPlayerSwitch && IsRegisteredWithSoundEngine())
    {
        const APawn* pawn = Cast<APawn>(owner);
        device->SetSwitch(LocalPlayerSwitchGroup, pawn && pawn->IsLocallyControlled() ? "Yes" : "No", this);
    }
}

void UQAudioObjectComponent::UnregisterFromSoundEngine()
{
    if (!IsRegisteredWithSoundEngine()) return;
    // The device gets the component while its id is still set; the id is reset only afterwards,
    // which also turns a second call into a no-op.
    if (QAkAudioDevice* device = QAkAudioDevice::GetForWorld(this)) device->UnregisterAudioObject(this);
    m_gameObjectId = AK_INVALID_GAME_OBJECT;
}
