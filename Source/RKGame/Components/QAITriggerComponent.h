// UQAITriggerComponent: a trigger box for AI pawns. AI pawns move without physics overlaps, so the
// AI world checks each trigger every few seconds (DoOverlapCheck) against the AI pawns in its box,
// as the game state's pawn tree has them this frame, and raises the owner's and the component's
// begin- and end-overlap events for the ones that came in or left. Players and vehicles in the box
// are not reported. The box is tested axis-aligned: its rotation is not applied.
//
// A pawn destroyed inside raises no end-overlap; its dead entry stays in the list and is simply no
// longer reported. Game thread, server (the AI world lives there).
#pragma once

#include "Components/BoxComponent.h"
#include "CoreUObject/WeakObjectPtr.h"

class AQPawnAI;

class UQAITriggerComponent : public UBoxComponent
{
    DECLARE_CLASS(UQAITriggerComponent, UBoxComponent)

public:
    explicit UQAITriggerComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Script function: the live AI pawns inside, in the order they came in. With forceOverlapCheck
    // the box is checked first, unless it already was at this world time.
    void GetOverlappingAIPawns(TArray<AQPawnAI*>& overlappingAIPawns, bool forceOverlapCheck);
    // The check the AI world runs when the component is due; stamps m_lastOverlapCheckTime.
    void DoOverlapCheck();

    float GetLastOverlapCheckTime() const { return m_lastOverlapCheckTime; }
    const TArray<TWeakObjectPtr<AQPawnAI>>& GetOverlappingAIPawnEntries() const { return m_overlappingAIPawns; }

    bool m_highOverlapFrequencyUpdate = false;  // edit: the AI world checks it at its high frequency

protected:
    void OnRegister() override;
    void OnUnregister() override;

private:
    float m_lastOverlapCheckTime = -1000.0f;
    TArray<TWeakObjectPtr<AQPawnAI>> m_overlappingAIPawns;
};
