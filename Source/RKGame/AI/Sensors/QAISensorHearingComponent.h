// UQAISensorHearingComponent: receives the AI world's noises (a noise at a place, a noise an actor
// makes, a target a nearby AI shouts about) and decides by range, team relations and the AI's state
// whether its AI hears it; a heard noise creates or refreshes the matching target. A noise's range is
// scaled by the AI's hearing factors. Server game thread only.
#pragma once

#include "AI/Pawns/QInterface_CharacterData.h"
#include "AI/Sensors/QAISensorComponent.h"
#include "Core/Math/Vector.h"
#include "Core/Strings/NameTypes.h"

class AActor;
class AQAIController;
class AQPawnAI;

class UQAISensorHearingComponent : public UQAISensorComponent, public IQInterface_CharacterData
{
    DECLARE_CLASS(UQAISensorHearingComponent, UQAISensorComponent)

public:
    explicit UQAISensorHearingComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void Activate(bool bReset = false) override;
    void Deactivate() override;
    void UpdateFromCharacterData(const FQS_CharacterDataTableRow& row) override { m_characterData = &row; }
    virtual void CacheOwnerData();
    virtual void ClearOwnerData();

    // The row's hearing multiplier, times the special action's while one runs; 0 without row.
    float GetHearingRange() const;
    // A noise at location carrying range, made by something called name.
    void HearEnvironmentalNoise(const FVector& location, float range, FName name);
    // A noise of a maker without a team, judged as of team (19: anyone's).
    void HearNoise(AActor* maker, float range, uint8 team);
    // A noise that makes instigator (or, without one, the maker) a target.
    void HearTargetNoise(AActor* maker, float range, AActor* instigator);
    // The simple zombies react to every noise; other AI, once searching or fighting, only to noises of
    // attack targets and players.
    static bool ShouldReactToNoise(const AQPawnAI* aiPawn, const AActor* maker);

    AQAIController* m_controller = nullptr;
    const FQS_CharacterDataTableRow* m_characterData = nullptr;  // the controller's, handed over

protected:
    void OnRegister() override;
    void OnUnregister() override;
};
