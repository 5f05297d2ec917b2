// UQDialogueSequence: a scripted exchange of voice lines between the player and up to four
// characters, laid out as lanes (one per participant) holding statements chained from a start
// statement. Playback speaks one statement at a time on a 0.1 s tick: the lane's participant speaks
// the statement's voice line (chosen by the player's class in the player's lane) or shows its default
// text for a while, an optional delay follows, then the statement's first connection is next.
// Everyone is told who talks and whom to look at. OnFinished reports the end of playback.
//
// It runs where its dialogue runs; for a chatter (on the server) voice lines and default texts are
// multicast to every client. A sequence plays once at a time.
//
// Content form ("DialogueSequence" asset type; Content/Dialogue/SEQ_SampleHarborGreeting.json):
//   {"type": "DialogueSequence",
//    "nodes": [{"name": "LaneNpc", "class": "/Script/RKGame.QDialogueSequenceNodeCharacterLane",
//               "properties": {"Character": "QDSNCLT_Character1", "NodePosition": "(X=0,Y=0)", "NodeSize": "(X=400,Y=100)"}},
//              {"name": "Hello", "class": "/Script/RKGame.QDialogueSequenceNodeStatementStart",
//               "properties": {"NodePosition": "(X=10,Y=10)", "NodeSize": "(X=50,Y=50)",
//                              "VoLines": "((VoLine=/Game/Dialogue/VO_X.VO_X,PlayerClass=QDSNSPC_Npc))"},
//               "connections": [{"pin": "Out", "target": "Next", "targetPin": "In"}]}, ...]}
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "CoreUObject/CoreUObject.h"
#include "DialogueSystem/Nodes/QDialogueSequenceNodeCharacterLane.h"
#include "DialogueSystem/Nodes/QDialogueSequenceNodeStatement.h"
#include "DialogueSystem/QDialogueContext.h"
#include "Engine/TimerManager.h"
#include "VoiceLines/QPlayVoiceLinesComponent.h"

class UQDialogueSequence;
class UQDialogueSequenceNode;
class UQVoiceLine;
class UWorld;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FQOnDialogueSequenceFinished, UQDialogueSequence*, sequence);

class UQDialogueSequence : public UObject
{
    DECLARE_CLASS(UQDialogueSequence, UObject)

public:
    using UObject::UObject;
    static void DeclareReflection(FClassBuilder& c);

    // ---- playback ------------------------------------------------------------------------------
    // Starts playback with the context; false while playing, without the player's world or without a
    // start statement in a lane (the caller then treats the sequence as finished at once).
    bool Play(const FQDialogueContext& context);
    bool IsPlaying() const { return CurrentPlaybackNode.IsValid(); }
    // Ends a playback without broadcasting OnFinished (the dialogue it belonged to was ended).
    void StopPlayback();
    FQOnDialogueSequenceFinished OnFinished;

    // ---- graph ---------------------------------------------------------------------------------
    // The first lane of GraphNodes whose rectangle overlaps the statement's (borders included), or null.
    UQDialogueSequenceNodeCharacterLane* FindLaneOfStatement(const UQDialogueSequenceNodeStatement* statement) const;
    // The first start statement of GraphNodes when it lies in a lane, else null.
    UQDialogueSequenceNodeStatement* GetStartStatement() const;
    const TArray<UQDialogueSequenceNode*>& GetGraphNodes() const { return GraphNodes; }
    void AddGraphNode(UQDialogueSequenceNode* node) { GraphNodes.Add(node); }

    // What a statement resolves to for the current context: [out] r_voiceLine (may stay null when the
    // statement has a default text) and r_lane; false when it cannot be spoken.
    bool ResolveStatement(const UQDialogueSequenceNodeStatement* statement, UQVoiceLine*& r_voiceLine,
                          EQDialogueSequenceNodeCharacterLaneType& r_lane) const;

    // ---- talking states ------------------------------------------------------------------------
    // Tells the actor (and its first skeletal mesh's animation instance) whether it talks, and the
    // NPC animation whom to look at ([opt] listener). Nothing without an actor.
    static void SetCharacterTalking(AActor* actor, bool talking, AActor* listener);

    // The participant who speaks now / spoke the statement before (tests and scripts read them).
    AActor* GetCurrentSpeaker() const { return m_currentSpeaker.Get(); }
    AActor* GetPreviousSpeaker() const { return m_previousSpeaker.Get(); }
    UQDialogueSequenceNodeStatement* GetCurrentPlaybackNode() const { return CurrentPlaybackNode.Get(); }

    static constexpr float PlaybackTickSeconds = 0.1f;

protected:
    TArray<UQDialogueSequenceNode*> GraphNodes;  // lanes and statements

private:
    void OnTimerTick();
    void OnVoiceLineFinished(bool success);
    void OnDefaultPlaybackFinished();
    void OnDelayTimerPassed();
    void SpeakCurrentStatement();
    void FinishStatement();
    void AdvanceToNextStatement();
    void EndPlayback(bool bBroadcast);
    void UpdateTalkingStates();
    // The context's player, then partners 1 to 4 (entries may be null).
    void GetParticipants(AActor* (&r_participants)[5]) const;
    // The world playback runs in (the player's at Play), null when it is gone.
    UWorld* GetPlayerWorld() const;
    bool IsChatter() const;

    TWeakObjectPtr<UQDialogueSequenceNodeStatement> CurrentPlaybackNode;  // to speak next or now; invalid when not playing
    TWeakObjectPtr<UQPlayVoiceLinesComponent> CurrentTargetComponent;
    TWeakObjectPtr<AActor> m_currentSpeaker;
    TWeakObjectPtr<AActor> m_previousSpeaker;
    FQDialogueContext CurrentContext;
    TWeakObjectPtr<UWorld> m_playbackWorld;  // the player's world at Play: its timers stay reachable if the player goes
    bool IsVoPlaying = false;
    bool m_isDelayPending = false;
    FTimerHandle m_playbackTickTimer;
    FTimerHandle m_delayTimer;
    FTimerHandle m_defaultTextTimer;
};
