// The game's animation notifies: the footstep, voice-line and voice-over notifies never fire on a
// dedicated server (they are not loaded there) and do on a client; the voice-over notify plays its
// event on the owning pawn with the context values it lists, warns without an event and stays
// silent on other owners or before play begins.
#include "Animation/AnimMontage.h"
#include "Animation/QAnimNotify_PlayFootstep.h"
#include "Animation/QAnimNotify_PlayVoiceLine.h"
#include "Animation/QAnimNotify_VoiceOverEvent.h"
#include "Animation/Skeleton.h"
#include "Actor/QSkeletalMeshActor.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Logging/LogCapture.h"
#include "GameplayContext/QGameplayContextBitFieldNames.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "TestUtilities/TestMontage.h"
#include "VoiceLines/QPlayVoiceLinesComponent.h"

#include <gtest/gtest.h>

namespace
{
// What a footstep script does, reduced to a count.
class UQTestFootstepNotify : public UQAnimNotify_PlayFootstep
{
    DECLARE_CLASS(UQTestFootstepNotify, UQAnimNotify_PlayFootstep)

public:
    using Super::Super;
    // The arguments are ignored, so the count rises by one per call whatever mesh or sequence sent
    // it.
    void Notify(USkeletalMeshComponent*, UAnimSequenceBase*) override { ++m_fired; }
    int32 m_fired = 0;
};

// A gameplay notify the server needs.
class UQTestGameplayNotify : public UAnimNotify
{
    DECLARE_CLASS(UQTestGameplayNotify, UAnimNotify)

public:
    using Super::Super;
    void Notify(USkeletalMeshComponent*, UAnimSequenceBase*) override { ++m_fired; }
    int32 m_fired = 0;
};

// Records the voice-line requests the pawn could not play (it has no voice set), and what the pawn
// was asked to add to the context.
class UQTestVoiceFailureRecorder : public UObject
{
    DECLARE_CLASS(UQTestVoiceFailureRecorder, UObject)

public:
    using Super::Super;
    // Joins event and reason into one string, such as "Grunt:NoVoiceLineSet", so a test can
    // compare the whole list at once. The line itself is not recorded.
    void OnFailed(FName eventName, UQVoiceLine* line, FName reason) { m_failures.Add(eventName.ToString() + ":" + reason.ToString()); }
    TArray<FString> m_failures;
};
}
IMPLEMENT_CLASS(UQTestFootstepNotify, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestGameplayNotify, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestVoiceFailureRecorder, "/Script/RKGameTests", CLASS_None)

namespace
{
FAnimNotifyEvent NotifyAt(UAnimNotify* notify, float time)
{
    FAnimNotifyEvent event;
    event.Notify = notify;
    event.SetTime(time);
    return event;
}

// Puts every notify at 0.1 seconds, well inside the 0.5 seconds the tests advance. The entries go
// straight into the array, hence the sort afterwards. The montage is returned unrooted, so a
// caller that ticks a world must root it.
UAnimMontage* MakeNotifyMontage(std::initializer_list<UAnimNotify*> notifies)
{
    UAnimMontage* montage = MakeTestMontage("Steps");
    for (UAnimNotify* notify : notifies) montage->Notifies.Add(NotifyAt(notify, 0.1f));
    montage->SortNotifies();
    return montage;
}

// Fills both the number and the name whatever the type is; the type decides which one counts. For
// a bit field, the main specifier names the table and the name value names the bit.
FQS_VoiceOverAnimNotifyContextInfo Info(QE_AnimNotifyContextValueTypes type, const char* main, float number, const char* name,
                                        const char* role = "", const char* subKey = "")
{
    FQS_VoiceOverAnimNotifyContextInfo info;
    info.m_valueType = type;
    info.m_mainSpecifier = FName(main);
    info.m_numberValue = number;
    info.m_nameValue = FName(name);
    // The first character is tested, so an empty text becomes NAME_None and a null pointer must
    // not be passed.
    info.m_additionalSpecifier1 = *role ? FName(role) : NAME_None;
    info.m_additionalSpecifier2 = *subKey ? FName(subKey) : NAME_None;
    return info;
}

// Looks the bit up by name, so expectations do not hard-code its value. The table must exist,
// because the result of Get is used unchecked.
uint32 BitOf(const char* table, const char* name)
{
    return QGameplayContextBitFieldNames::Get(FName(table))->GetBit(FName(name));
}
}

class QAnimNotifyTest : public FQPawnTest
{
protected:
    // Spawns an actor that can play montages: setting an anim instance class is what gives AnimOf
    // something to return. T must own a skeletal mesh component, since the lookup result is used
    // unchecked.
    template <typename T = AQTestPawn>
    T* SpawnAnimated(UWorld* world)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        T* actor = world->SpawnActor<T>(T::StaticClass(), FVector(0, 0, 100), FRotator::ZeroRotator, params);
        USkeletalMeshComponent* mesh = actor->template FindComponentByClass<USkeletalMeshComponent>();
        mesh->SetAnimInstanceClass(UAnimInstance::StaticClass());
        return actor;
    }
    static UAnimInstance* AnimOf(const AActor* actor) { return actor->FindComponentByClass<USkeletalMeshComponent>()->GetAnimInstance(); }
};

TEST_F(QAnimNotifyTest, OnlyWhatGameplayNeedsFiresOnTheDedicatedServer)
{
    StartServer(1);
    // NeedsLoadForServer is asked of the class default object, so no instance has to be created.
    for (const UClass* cls : {UQAnimNotify_PlayFootstep::StaticClass(), UQAnimNotify_PlayVoiceLine::StaticClass(), UQAnimNotify_VoiceOverEvent::StaticClass()})
    {
        SCOPED_TRACE(*cls->GetName());
        EXPECT_FALSE(Cast<UAnimNotify>(cls->GetDefaultObject())->NeedsLoadForServer());
    }

    struct FCase
    {
        const char* Name;
        UWorld* World;
        int32 Footsteps;
    };
    // The same montage runs in both worlds and only the expected footstep count differs: 0 on the
    // server, 1 on the client.
    const FCase cases[] = {{"dedicated server", ServerWorld(), 0}, {"client", ClientWorld(0), 1}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto* footstep = NewObject<UQTestFootstepNotify>();
        auto* gameplay = NewObject<UQTestGameplayNotify>();
        // Rooting keeps the garbage collector away from the objects while the worlds tick; each is
        // unrooted at the end of the pass.
        footstep->AddToRoot();
        gameplay->AddToRoot();
        UAnimMontage* montage = MakeNotifyMontage({footstep, gameplay});
        montage->AddToRoot();
        AQTestPawn* pawn = SpawnAnimated(c.World);
        ASSERT_NE(AnimOf(pawn), nullptr);
        ASSERT_GT(AnimOf(pawn)->Montage_Play(montage), 0.0f);
        AdvanceSeconds(0.5f);
        EXPECT_EQ(footstep->m_fired, c.Footsteps);
        // The gameplay notify must fire in both worlds. On the server this proves that the montage
        // really played, so a footstep count of 0 means the notify was filtered out.
        EXPECT_EQ(gameplay->m_fired, 1);
        montage->RemoveFromRoot();
        footstep->RemoveFromRoot();
        gameplay->RemoveFromRoot();
    }
}

TEST_F(QAnimNotifyTest, TheVoiceOverNotifyPlaysItsEventOnTheOwningPawn)
{
    StartServer(1);
    UWorld* client = ClientWorld(0);
    AQTestPawn* pawn = SpawnAnimated(client);
    auto* recorder = NewObject<UQTestVoiceFailureRecorder>();
    recorder->AddToRoot();
    // Bound before the montage starts, so the failure raised during playback is recorded.
    pawn->GetPlayVoiceLineComponent()->OnVoiceLineFailed.AddUniqueDynamic(recorder, &UQTestVoiceFailureRecorder::OnFailed);

    auto* voiceOver = NewObject<UQAnimNotify_VoiceOverEvent>();
    voiceOver->m_eventName = FName("Grunt");
    voiceOver->AddToRoot();
    UAnimMontage* montage = MakeNotifyMontage({voiceOver});
    montage->AddToRoot();
    ASSERT_GT(AnimOf(pawn)->Montage_Play(montage), 0.0f);
    AdvanceSeconds(0.5f);
    // the pawn has no voice set, so its voice component reports the request it got
    EXPECT_EQ(recorder->m_failures, TArray<FString>{"Grunt:NoVoiceLineSet"});

    // without an event: a warning naming the pawn, nothing asked
    voiceOver->m_eventName = NAME_None;
    // Capturing starts after the montage run, so the counts below cover only the two direct Notify
    // calls.
    FLogCapture capture;
    voiceOver->Notify(pawn->GetMesh(), montage);
    EXPECT_EQ(capture.Count(FString::Printf("QAnimNotify_VoiceOverEvent::Notify() : voice over event anim notifier triggered that has no event defined; "
                                            "owning pawn: %s",
                                            *pawn->GetName()),
                            "LogQVoicePlayback", ELogVerbosity::Warning),
              1);
    // an owner that is no pawn: silent
    voiceOver->m_eventName = FName("Grunt");
    // The event name is set again first, so silence here can only come from the owner not being a
    // pawn.
    AQSkeletalMeshActor* prop = SpawnAnimated<AQSkeletalMeshActor>(client);
    voiceOver->Notify(prop->GetSkeletalMeshComponent(), montage);
    // Still the single failure from the montage run: neither direct call reached the pawn's voice
    // component.
    EXPECT_EQ(recorder->m_failures.Num(), 1);
    // The one line is the warning about the missing event; the prop added none.
    EXPECT_EQ(capture.Lines("LogQVoicePlayback").Num(), 1);
    montage->RemoveFromRoot();
    voiceOver->RemoveFromRoot();
    recorder->RemoveFromRoot();
}

TEST_F(QAnimNotifyTest, BeforePlayBeginsTheVoiceOverNotifyIsSilent)
{
    // Starts at -1 so that the test fails if the lambda never runs, instead of passing on an
    // untouched 0.
    int32 warnings = -1;
    // The lambda must be set before StartServer, which is when the world is populated. It writes
    // to a local by reference, so it must not run after the test returns.
    m_populateServer = [&](UWorld& world) {
        AQTestPawn* pawn = SpawnAnimated(&world);
        auto* voiceOver = NewObject<UQAnimNotify_VoiceOverEvent>();
        FLogCapture capture;
        // No event name is assigned, the case that draws a warning once play has begun.
        voiceOver->Notify(pawn->GetMesh(), nullptr);
        warnings = capture.Lines("LogQVoicePlayback").Num();
    };
    StartServer(0);
    EXPECT_EQ(warnings, 0);
}

TEST_F(QAnimNotifyTest, TheListedContextValuesAreAddedInOrderAndUnknownBitsAddNothing)
{
    UQAnimNotify_VoiceOverEvent* notify = NewObject<UQAnimNotify_VoiceOverEvent>();
    // Of these eight entries four are usable: Distance, EnemyType, PawnConditions with IsZombie,
    // and HitConditions. The other four have an unknown bit, an unsupported table, an unknown
    // table or an invalid type.
    notify->m_additionalContextInfos = {
        Info(QANCVT_Number, "Distance", 5.5f, "", "Target", "Far"),
        Info(QANCVT_Name, "EnemyType", 0.0f, "QET_Walker"),
        Info(QANCVT_BitField, "PawnConditions", 0.0f, "IsZombie", "Attacker"),
        Info(QANCVT_BitField, "HitConditions", 0.0f, "KilledEnemy"),  // named as in HitEffect
        Info(QANCVT_BitField, "PawnConditions", 0.0f, "NoSuchBit"),
        Info(QANCVT_BitField, "WeaponFlags", 0.0f, "IsMelee"),  // a table the notify does not name
        Info(QANCVT_BitField, "NoSuchTable", 0.0f, "IsZombie"),
        Info(static_cast<QE_AnimNotifyContextValueTypes>(9), "Broken", 1.0f, "x"),
    };
    QGameplayContextInformation context;
    context.AddNumberValue(1.0f, FName("Health"));  // what the pawn added
    notify->AddAdditionalContextInfos(context);
    // One value from the pawn plus four usable entries gives 5. This is an assertion because the
    // indexed reads at the end need that many elements.
    ASSERT_EQ(context.Num(), 5);

    // The lookup passes both additional specifiers, which shows that they were carried over along
    // with the number.
    const QGameplayContextValue* distance = context.FindValue(FName("Distance"), FName("Target"), FName("Far"));
    ASSERT_NE(distance, nullptr);
    EXPECT_FLOAT_EQ(distance->GetNumberValue(), 5.5f);
    const QGameplayContextValue* enemy = context.FindValue(FName("EnemyType"));
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->GetNameValue(), FName("QET_Walker"));
    const QGameplayContextValue* conditions = context.FindValue(FName("PawnConditions"), FName("Attacker"));
    ASSERT_NE(conditions, nullptr);
    EXPECT_EQ(conditions->GetBitFieldValue(), BitOf("PawnConditions", "IsZombie"));
    const QGameplayContextValue* hit = context.FindValue(FName("HitConditions"));
    ASSERT_NE(hit, nullptr);
    // Rules out a failed lookup giving 0 on both sides, which would let the next comparison pass.
    EXPECT_NE(hit->GetBitFieldValue(), 0u);
    // The value keeps HitConditions as its specifier, while its bit comes from the table called
    // HitEffect.
    EXPECT_EQ(hit->GetBitFieldValue(), BitOf("HitEffect", "KilledEnemy"));
    // Health holds index 0, so the listed values take 1 to 4 in their order, with no gaps for the
    // skipped ones.
    EXPECT_EQ(context.m_contextValues[1].GetMainSpecifier(), FName("Distance"));
    EXPECT_EQ(context.m_contextValues[4].GetMainSpecifier(), FName("HitConditions"));
}
