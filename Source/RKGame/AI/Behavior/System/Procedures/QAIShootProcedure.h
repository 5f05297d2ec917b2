// QAIShootProcedure: how a shooting node fires its agent's gun at a target. It aims the pawn (the
// shoot-at point the weapon's AI aim reads, and the controller's focus), decides from the pawn's shoot
// pattern how many shots a burst has, how long the pause after it lasts and which of its shots hit,
// holds fire while a friendly AI stands in the line of fire, and starts and stops the weapon. A node
// calls UpdateAim every update, FireBurst whenever TickShotDelay says the pause is over, Stop when it ends.
#pragma once

#include "AI/Behavior/System/Procedures/QAIProcedure.h"
#include "CoreUObject/WeakObjectPtr.h"

class AActor;
class AQAIController;
class AQPawnAI;
class AQWeapon;
class UQTrait_InCover;
struct FQAITarget;

class QAIShootProcedure : public QAIProcedure
{
public:
    FString GetDebugName() const override { return "Shoot"; }
    void Bind(AQAIController* controller) { m_controller = controller; }

    // Whether pawn could shoot at the target of record now: a valid record (or none while visibility is
    // ignored), a main-hand weapon it may aim, and not turning into a zombie.
    bool CanShoot(const AQPawnAI* pawn, const FQAITarget* record) const;
    // The aim point: the last sensed location of a target not yet spotted (unless visibility is
    // ignored), else a pawn's "Head" bone or root, else zero; it becomes the pawn's shoot-at location
    // and, unless the pawn holds its rotation while shooting, the controller's Gameplay focal point.
    void UpdateAim(AQPawnAI* pawn, AActor* target, const FQAITarget* record);
    // Counts the pause down once the main-hand weapon has stopped shooting: whether it is over. False
    // without a weapon or while it still shoots.
    bool TickShotDelay(const AQPawnAI* pawn, float deltaTime);
    // Plans and starts one burst; outShots is the number of shots started (0 when it did not start).
    bool FireBurst(AQPawnAI* pawn, AActor* target, FQAITarget* record, int32& outShots);
    // The controller's pawn stops aiming and firing; the procedure goes idle.
    void Stop();

    // Whether a friendly AI of the AI world stands between pawn and target at the target's height,
    // within the friendly-fire angle at the shooter.
    bool IsFriendInLineOfFire(const AQPawnAI* pawn, const AActor* target) const;
    // The hit plan of a burst of shots at accuracy: the pellets of a spread weapon that hit, or the
    // pawn's per-shot hit flags.
    void AssignHitPattern(AQPawnAI* pawn, AQWeapon* weapon, int32 shots, float accuracy) const;

    // ---- ducking while shooting (the in-cover trait) ----
    static UQTrait_InCover* GetInCoverTrait(const AQPawnAI* pawn);
    static bool IsInCoverTraitRunning(const AQPawnAI* pawn);
    // No special action, and a running in-cover trait ends.
    static void StopDucking(AQPawnAI* pawn);
    // One draw against the row's m_humanChanceOfDuckingWhileStrafing; false without pawn or row.
    static bool RollDuckChance(const AQPawnAI* pawn);
    // The in-cover trait was started longer ago than the row's m_humanTimeToDuckWhileStrafing.
    static bool HasDuckTimeElapsed(const AQPawnAI* pawn);

    float m_shotDelay = 0.0f;           // pause left before the next burst; -1 after a stop
    float m_friendlyFireMinCos = 0.0f;  // cosine of the row's friendly-fire angle
    int32 m_leadingMisses = 0;          // shots at the start of every burst that always miss
    bool m_ignoreVisibility = false;    // shoot at the target even while it is not seen
    bool m_caresAboutFriendlyFire = false;
    TWeakObjectPtr<AQAIController> m_controller;
};
