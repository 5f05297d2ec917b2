// The game's character movement: direction-weighted speed modifiers, velocity overrides, the paired
// server and client calls that keep both lists alike and what the server refuses of a client, the
// walk-speed factor, sprinting with its noise, jumps and evade jumps, and the landing friction blend.
#include "AI/World/QAIWorld.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/QActionQueueComponent.h"
#include "Components/QAutomationComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Logging/LogCapture.h"
#include "CoreUObject/UObjectGlobals.h"
#include "Engine/Curves/CurveFloat.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "Net/NetLogLimiter.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "TestUtilities/NetRefusalWindows.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace
{
// Builds a float curve from (time, value) pairs. The tests use its time range as an override's
// lifetime and its values as speed, so {{1, 300}, {2, 300}} means 300 units per second from second
// 1 to second 2.
UCurveFloat* MakeCurve(std::initializer_list<std::pair<float, float>> keys)
{
    // The generated name matters when one test makes several curves: creating a second object
    // under the same name and outer would reuse the first one's place instead of standing beside
    // it.
    UCurveFloat* curve = NewObject<UCurveFloat>(GetTransientPackage(), MakeUniqueObjectName(GetTransientPackage(), UCurveFloat::StaticClass(), FName("Curve")));
    for (const auto& [time, value] : keys) curve->FloatCurve.AddKey(time, value);
    return curve;
}
}

// Fixture for the movement tests. Pawns are spawned with their own movement tick off, so a test
// decides when modifiers, overrides, sprint and friction advance, and by how much.
class QMovementCompCharacterTest : public FQPawnTest
{
protected:
    // The base fixture is set up first. The automation state is then cleared because it is static:
    // a setting left by an earlier test could switch movement off here as well.
    void SetUp() override
    {
        FQPawnTest::SetUp();
        UQAutomationComponent::ResetForTests();
    }
    void TearDown() override
    {
        // Cleared before the base teardown, so that the no-movement setting made by the last test
        // does not outlive it.
        UQAutomationComponent::ResetForTests();
        FQPawnTest::TearDown();
    }
    // A pawn whose movement only the test steps (it would fall on the empty test map).
    AQTestPawn* SpawnStillPawn()
    {
        AQTestPawn* pawn = SpawnPawn();
        // With the component tick off, gravity does not change the velocity and timed modifiers do
        // not run down during TickFrames. A test that needs time to pass calls the Tick functions
        // itself.
        pawn->GetCharacterMovement()->SetComponentTickEnabled(false);
        return pawn;
    }
    // A replicated still pawn that client 0's player controls.
    AQTestPawn* SpawnPlayersPawn()
    {
        AQTestPawn* pawn = SpawnStillPawn();
        // Replication is needed for FindClientCopy to find this pawn's component on the clients.
        // Possession then makes client 0 the owner, which decides whose server calls are accepted.
        pawn->SetReplicates(true);
        ServerControllerOf(0)->Possess(pawn);
        return pawn;
    }
    // Returns the combined speed factor the component works out for a given velocity. The zero
    // time step recomputes it without using up any modifier's duration. The velocity stays set on
    // the component afterwards.
    float CombinedFactor(UQMovementComp_Character* movement, const FVector& velocity)
    {
        // The velocity has to be set before the tick, because the direction weights are taken from
        // it while the factor is computed.
        movement->Velocity = velocity;
        movement->TickSpeedModifiers(0.0f);
        return movement->GetCurrentSpeedModifier();
    }
};

// A directional modifier counts by how far the movement points its way: factor = 1 - (1 - value) *
// weight, where the weight is the cosine to that direction and never goes below 0. A pawn that
// stands still has no direction, so only an all-directions modifier can slow it.
TEST_F(QMovementCompCharacterTest, ModifiersWeighByTheDirectionOfMovement)
{
    StartServer(0);
    UQMovementComp_Character* movement = SpawnStillPawn()->GetQMovementComponent();
    struct FCase
    {
        const char* m_name;
        QE_SpeedModifierDirection m_direction;
        FVector m_velocity;
        float m_expected;
    };
    // The pawn is not turned, so +X is forward and +Y is right. Moving diagonally at 45 degrees
    // gives weight 0.7071, so a 0.5 modifier yields 1 - 0.5 * 0.7071 = 0.6464 rather than 0.5.
    const FCase cases[] = {
        {"forward, moving forward", QSMD_Forward, FVector(300, 0, 0), 0.5f},
        {"forward, moving backward", QSMD_Forward, FVector(-300, 0, 0), 1.0f},
        {"forward, moving diagonally", QSMD_Forward, FVector(300, 300, 0), 1.0f - 0.5f * 0.70710678f},
        {"backward, moving backward", QSMD_Backward, FVector(-300, 0, 0), 0.5f},
        {"strafe, moving right", QSMD_Strafe, FVector(0, 300, 0), 0.5f},
        {"strafe, moving forward", QSMD_Strafe, FVector(300, 0, 0), 1.0f},
        {"all, standing", QSMD_All, FVector::ZeroVector, 0.5f},
    };
    for (const FCase& c : cases)
    {
        // Each pass uses the same name, so the entry is replaced and the factors of earlier cases
        // do not multiply in. The duration of 0 makes it permanent.
        movement->AddSpeedModifierInternal(0.5f, c.m_direction, 0.0f, "Test", false);
        EXPECT_NEAR(CombinedFactor(movement, c.m_velocity), c.m_expected, 1e-4f) << c.m_name;
    }
    EXPECT_NEAR(CombinedFactor(movement, FVector(300, 300, 0)), 0.5f, 1e-4f);  // the last case: all directions
}

// Covers the life of the modifier list: the name is the key, a duration of zero or less means
// permanent, factors multiply, and gameplay attributes then act on the result.
TEST_F(QMovementCompCharacterTest, ModifiersReplaceInPlaceExpireInTheirTickAndCombineWithAttributes)
{
    StartServer(0);
    AQTestPawn* pawn = SpawnStillPawn();
    UQMovementComp_Character* movement = pawn->GetQMovementComponent();
    movement->AddSpeedModifierInternal(0.5f, QSMD_All, 1.0f, "First", false);
    movement->AddSpeedModifierInternal(0.8f, QSMD_All, 0.0f, "Second", false);
    // The entry keeps index 0 although "Second" was added after it. Value, direction and duration
    // are all taken from the new call, so the old 1 s limit is gone.
    movement->AddSpeedModifierInternal(0.9f, QSMD_Forward, -1.0f, "First", false);  // replaced in place, now permanent
    ASSERT_EQ(movement->GetActiveSpeedModifiers().Num(), 2);
    EXPECT_EQ(movement->GetActiveSpeedModifiers()[0].m_name, FName("First"));
    EXPECT_TRUE(movement->GetActiveSpeedModifiers()[0].m_permanent);
    EXPECT_FLOAT_EQ(movement->GetActiveSpeedModifiers()[0].m_value, 0.9f);

    // Half a second is used up by exactly two steps of 0.25 s, both of which a float holds
    // exactly, so the expiry falls on the second tick without a rounding remainder.
    movement->AddSpeedModifierInternal(0.5f, QSMD_All, 0.5f, "Timed", false);
    movement->Velocity = FVector::ZeroVector;
    movement->TickSpeedModifiers(0.25f);
    EXPECT_NEAR(movement->GetCurrentSpeedModifier(), 0.8f * 0.5f, 1e-5f);  // "First" weighs nothing standing
    movement->TickSpeedModifiers(0.25f);  // the tick that uses up its time: not counted
    EXPECT_NEAR(movement->GetCurrentSpeedModifier(), 0.8f, 1e-5f);
    EXPECT_EQ(movement->GetActiveSpeedModifiers().Num(), 2);

    // Empties the list so that the following factors come from the attributes and one known
    // modifier.
    movement->StopAllSpeedModifiersInternal();
    UQGameplayAttributeComponent* attributes = pawn->GetGameplayAttributeComponent();
    ASSERT_NE(attributes, nullptr);
    // This attribute softens slowdowns instead of changing speed directly. The 0.4 modifier takes
    // away 0.6; at -50% that becomes 0.3, so the factor is 1 - 0.3 = 0.7. It applies because the
    // modifier is added with its last argument true.
    ASSERT_GE(attributes->AddAttributeModifier("AM(PawnMovementSlowdownModifier -50%)", FName("Slow")), 0);
    movement->AddSpeedModifierInternal(0.4f, QSMD_All, 0.0f, "Attenuated", true);
    EXPECT_NEAR(CombinedFactor(movement, FVector::ZeroVector), 0.7f, 1e-4f);

    movement->StopAllSpeedModifiersInternal();
    EXPECT_NEAR(CombinedFactor(movement, FVector::ZeroVector), 1.0f, 1e-5f);  // no speed modifier: untouched
    // Unlike the slowdown attribute, this one scales the speed even with an empty modifier list:
    // 1.0 * 1.2 = 1.2.
    attributes->AddAttributeModifier("AM(PawnMovementSpeedModifier +20%)", FName("Fast"));
    EXPECT_NEAR(CombinedFactor(movement, FVector::ZeroVector), 1.2f, 1e-4f);
    // The walk-speed factor multiplies in as well: 1.2 * 0.5 = 0.6.
    movement->SetWalkSpeedModifier(0.5f);
    EXPECT_NEAR(CombinedFactor(movement, FVector::ZeroVector), 0.6f, 1e-4f);
}

// Steps overrides through their curves by hand. An override has an effect between its curve's
// first and last key, several active ones add up, and the sum takes the place of the normal
// velocity.
TEST_F(QMovementCompCharacterTest, VelocityOverridesFollowTheirCurvesAndReplaceTheVelocity)
{
    StartServer(1);
    AQTestPawn* pawn = SpawnStillPawn();
    ServerControllerOf(0)->Possess(pawn);
    UQMovementComp_Character* movement = pawn->GetQMovementComponent();
    movement->SetMovementMode(MOVE_Walking);
    // A yaw of 90 degrees turns the pawn's own +X into world +Y, so the result shows whether the
    // override direction is read relative to the pawn.
    pawn->SetActorRotation(FRotator(0.0f, 90.0f, 0.0f));

    movement->AddVelocityOverrideInternal(FVector(1, 0, 0), MakeCurve({{1.0f, 300.0f}, {2.0f, 300.0f}}), false, "Late");
    // At 0.5 s the curve has not reached its first key. The override gives no velocity yet, but it
    // must stay in the list or it would never start.
    movement->TickVelocityOverrides(0.5f);
    EXPECT_FALSE(movement->IsVelocityOverridden());  // its curve starts at 1 s
    EXPECT_EQ(movement->GetActiveVelocityOverrides().Num(), 1);
    // Brings the curve time to 0.5 + 0.75 = 1.25 s, between the two keys, where the value is 300.
    movement->TickVelocityOverrides(0.75f);
    ASSERT_TRUE(movement->IsVelocityOverridden());
    EXPECT_TRUE(movement->GetVelocityOverride().Equals(FVector(0, 300, 0), 0.01f)) << *movement->GetVelocityOverride().ToString();  // turned by the yaw
    // Player input is ignored while an override drives the pawn, so both do not steer it at once.
    EXPECT_TRUE(ServerControllerOf(0)->IsMoveInputIgnored());
    // The speed limit rises to at least the override's speed; otherwise a fast override could be
    // cut down to walking speed.
    EXPECT_GE(movement->GetMaxSpeed(), 300.0f - 0.01f);
    // Called with a friction of 8, yet the velocity equals the override exactly: braking and
    // acceleration do not get to change it.
    movement->CalcVelocity(0.1f, 8.0f, false, 0.0f);
    EXPECT_TRUE(movement->Velocity.Equals(FVector(0, 300, 0), 0.01f));

    // The true argument lets this override drive the vertical axis. The pawn must then leave
    // walking mode, since walking would hold it to the floor, hence the Falling mode below.
    movement->AddVelocityOverrideInternal(FVector(0, 0, 1), MakeCurve({{0.0f, 200.0f}, {3.0f, 200.0f}}), true, "Up");
    movement->TickVelocityOverrides(0.1f);
    EXPECT_TRUE(movement->GetVelocityOverride().Equals(FVector(0, 300, 200), 0.01f));
    EXPECT_EQ(movement->MovementMode, MOVE_Falling);

    // "Late" is now at 1.25 + 0.1 + 1.0 = 2.35 s, past its last key at 2 s, and is removed. "Up"
    // is at 1.1 s of 3 and stays.
    movement->TickVelocityOverrides(1.0f);  // "Late" passes its last key
    ASSERT_EQ(movement->GetActiveVelocityOverrides().Num(), 1);
    EXPECT_EQ(movement->GetActiveVelocityOverrides()[0].m_name, FName("Up"));
    movement->AddVelocityOverrideInternal(FVector(0, 0, 1), nullptr, false, "Up");  // replaced by one without a curve
    FLogCapture log;
    // An override without a curve has no speed to give. The tick logs that once and reports no
    // override, and the move input taken earlier has to be given back.
    movement->TickVelocityOverrides(0.1f);
    EXPECT_FALSE(movement->IsVelocityOverridden());
    EXPECT_EQ(log.Count("FQVelocityOverrideData::TickOverride: override has no magnitude!"), 1);
    EXPECT_FALSE(ServerControllerOf(0)->IsMoveInputIgnored());
}

// With the last argument true, a call on the server or the owning client is applied there and
// forwarded to the other side. The receiver must not forward it again, which the counts on both
// sides check.
TEST_F(QMovementCompCharacterTest, PairedCallsKeepTheServerAndTheOwningClientAlike)
{
    StartServer(2);
    AQTestPawn* pawn = SpawnPlayersPawn();
    UQMovementComp_Character* server = pawn->GetQMovementComponent();
    // Permits the client to ask for "Aim" with a factor from 0.3 to 1.0 for at most 5 s, and not
    // permanently. Without this rule the owner's request further down would be refused.
    server->m_clientSpeedModifierRules.Add({FName("Aim"), 0.3f, 1.0f, 5.0f, false});
    // The clients need a few frames to receive the pawn before their copies can be looked up.
    TickFrames(5);
    UQMovementComp_Character* owner = FindClientCopy(0, server);
    UQMovementComp_Character* other = FindClientCopy(1, server);
    ASSERT_NE(owner, nullptr);
    ASSERT_NE(other, nullptr);

    // The server needs no rule for its own modifiers: "Stunned" is in no client rule and still
    // reaches the owner.
    server->AddSpeedModifier(0.5f, QSMD_Forward, 0.0f, "Stunned", false, true);
    TickFrames(3);
    ASSERT_EQ(owner->GetActiveSpeedModifiers().Num(), 1);
    EXPECT_EQ(owner->GetActiveSpeedModifiers()[0].m_name, FName("Stunned"));

    owner->AddSpeedModifier(0.6f, QSMD_All, 2.0f, "Aim", false, true);
    TickFrames(3);
    ASSERT_EQ(server->GetActiveSpeedModifiers().Num(), 2);
    EXPECT_EQ(server->GetActiveSpeedModifiers()[1].m_name, FName("Aim"));
    EXPECT_EQ(owner->GetActiveSpeedModifiers().Num(), 2);  // applied once on each side, not echoed back

    // a simulated proxy may not change lists, and gets the combined factor instead
    FLogCapture log;
    other->AddSpeedModifier(0.1f, QSMD_All, 0.0f, "Aim", false, true);
    EXPECT_EQ(log.Count("UQMovementComp_Character::AddSpeedModifier: Not called on server or owning client for"), 1);
    EXPECT_TRUE(other->GetActiveSpeedModifiers().IsEmpty());
    // Works out the server's factor so there is a current value to replicate. "Stunned" acts on
    // forward movement only and weighs nothing here, which leaves the 0.6 of "Aim".
    server->TickSpeedModifiers(0.0f);
    TickFrames(3);
    EXPECT_NEAR(other->GetCurrentSpeedModifier(), server->GetCurrentSpeedModifier(), 1e-5f);
    EXPECT_NEAR(other->GetCurrentSpeedModifier(), 0.6f, 1e-5f);

    // The owner may stop "Aim" because the rules name it, and the stop reaches the server too.
    // "Stunned" is what remains on both sides.
    owner->StopSpeedModifier("Aim", true);
    server->StopSpeedModifier("NotThere", true);  // forwarded, changes nothing anywhere
    TickFrames(3);
    EXPECT_EQ(server->GetActiveSpeedModifiers().Num(), 1);
    EXPECT_EQ(owner->GetActiveSpeedModifiers().Num(), 1);
    log.Clear();
    // Entries are replaced and stopped by name, so one without a name could not be addressed
    // later. The call reports it in the log.
    server->AddSpeedModifier(0.5f, QSMD_All, 0.0f, NAME_None, false, true);
    EXPECT_EQ(log.Count("UQMovementComp_Character::AddSpeedModifier: Called with an empty name for"), 1);
}

// The same pairing for velocity overrides, whose curve must also arrive as the same object. A
// client that does not own the pawn gets no list entries, just the resulting velocity.
TEST_F(QMovementCompCharacterTest, VelocityOverridesArePairedAndOtherClientsSeeTheirVelocity)
{
    StartServer(2);
    AQTestPawn* pawn = SpawnPlayersPawn();
    UQMovementComp_Character* server = pawn->GetQMovementComponent();
    // "Lunge" may reach 600 units per second, last up to 1 s and not drive the vertical axis.
    server->m_clientVelocityOverrideRules.Add({FName("Lunge"), 600.0f, 1.0f, false});
    // a curve both sides reach by its path, as content would be
    UPackage* package = CreatePackage(nullptr, "/Game/Tests/C_MovementLunge");
    UCurveFloat* curve = NewObject<UCurveFloat>(package, UCurveFloat::StaticClass(), FName("C_MovementLunge"));
    // A constant 400 for 0.5 s stays inside both limits of the "Lunge" rule, so the owner's
    // request is accepted.
    curve->FloatCurve.AddKey(0.0f, 400.0f);
    curve->FloatCurve.AddKey(0.5f, 400.0f);
    TickFrames(5);
    UQMovementComp_Character* owner = FindClientCopy(0, server);
    UQMovementComp_Character* other = FindClientCopy(1, server);
    ASSERT_NE(owner, nullptr);
    ASSERT_NE(other, nullptr);
    // the owning client moves its pawn itself (it fell a little already): keep it still too; the
    // server's pawn keeps the velocity of the client's last report until it moves by itself again
    owner->SetComponentTickEnabled(false);
    owner->Velocity = FVector::ZeroVector;
    server->Velocity = FVector::ZeroVector;

    // The stumble override has no client rule. It belongs to the server, which matters for the
    // last check of this test.
    server->AddVelocityOverride(FVector(0, 1, 0), curve, false, UQMovementComp_Character::PlayerStumbleOverrideName, true);
    TickFrames(3);
    ASSERT_EQ(owner->GetActiveVelocityOverrides().Num(), 1);
    EXPECT_EQ(owner->GetActiveVelocityOverrides()[0].m_name, UQMovementComp_Character::PlayerStumbleOverrideName);
    EXPECT_EQ(owner->GetActiveVelocityOverrides()[0].m_magnitude, curve);

    owner->AddVelocityOverride(FVector(1, 0, 0), curve, false, "Lunge", true);
    TickFrames(3);
    ASSERT_EQ(server->GetActiveVelocityOverrides().Num(), 2);
    EXPECT_EQ(server->GetActiveVelocityOverrides()[1].m_name, FName("Lunge"));
    EXPECT_EQ(server->GetActiveVelocityOverrides()[1].m_magnitude, curve);
    EXPECT_EQ(owner->GetActiveVelocityOverrides().Num(), 2);  // applied once on each side, not echoed back

    // the other client only sees the velocity the server's overrides give
    server->TickVelocityOverrides(0.1f);
    // The owner's component tick is off too, so it is stepped by the same 0.1 s to bring both
    // sides to the same curve time.
    owner->TickVelocityOverrides(0.1f);
    EXPECT_TRUE(other->GetActiveVelocityOverrides().IsEmpty());
    TickFrames(3);
    EXPECT_TRUE(other->IsVelocityOverridden());
    EXPECT_NEAR(FVector::Dist(other->GetVelocityOverride(), server->GetVelocityOverride()), 0.0f, 0.5f);
    // The two overrides push 400 along X and 400 along Y. At right angles they add up to 400 *
    // sqrt(2), about 565.7.
    EXPECT_NEAR(server->GetVelocityOverride().Size2D(), 400.0f * FMath::Sqrt(2.0f), 1.0f);
    EXPECT_NEAR(FVector::Dist(owner->GetVelocityOverride(), server->GetVelocityOverride()), 0.0f, 0.5f);

    // the client can not ask for the server's own override under its name
    owner->AddVelocityOverride(FVector(-1, 0, 0), curve, false, UQMovementComp_Character::PlayerStumbleOverrideName, true);
    TickFrames(3);
    // The direction is still the server's (0, 1, 0). Had the request been taken, replacement by
    // name would have turned it to (-1, 0, 0).
    EXPECT_EQ(server->GetActiveVelocityOverrides()[0].m_direction, FVector(0, 1, 0));
}

// Runs one forbidden request after another and checks that each is logged with the player's name,
// changes nothing and keeps the connection. Allowed requests follow, then the limit on repeated
// refusals.
TEST_F(QMovementCompCharacterTest, TheServerTakesOnlyTheModifiersAndBoundsItAllowsAClient)
{
    StartServer(1);
    AQTestPawn* pawn = SpawnPlayersPawn();
    UQMovementComp_Character* server = pawn->GetQMovementComponent();
    server->m_clientSpeedModifierRules.Add({FName("Aim"), 0.3f, 1.0f, 5.0f, false});
    server->m_clientVelocityOverrideRules.Add({FName("Lunge"), 600.0f, 1.0f, false});
    TickFrames(5);
    UQMovementComp_Character* owner = FindClientCopy(0, server);
    ASSERT_NE(owner, nullptr);
    // This entry is the marker for the whole test: it must outlast every refusal, the client's
    // attempt to stop it by name and the client's stop-all call.
    server->AddSpeedModifier(0.4f, QSMD_All, 0.0f, "Rooted", false, true);  // the server's own
    TickFrames(3);

    // The first curve fits the "Lunge" rule (500 of 600, 0.5 s of 1 s). The next breaks the speed
    // limit with 5000, and the last is slow enough but runs 9 s.
    UCurveFloat* lunge = MakeCurve({{0.0f, 500.0f}, {0.5f, 500.0f}});
    UCurveFloat* fastLunge = MakeCurve({{0.0f, 5000.0f}, {0.5f, 5000.0f}});
    UCurveFloat* longLunge = MakeCurve({{0.0f, 100.0f}, {9.0f, 100.0f}});
    struct FCase
    {
        const char* m_name;
        std::function<void()> m_call;
        const char* m_refusal;  // null: accepted
    };
    // Any ordered comparison with NaN is false, so a check of the form "below minimum or above
    // maximum" would let it pass. The bounds check has to refuse what is not inside.
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    // Calls on the owner's copy go through the network; the _Implementation calls run the server's
    // handler directly with the given arguments. In the last case the direction's length counts as
    // speed: 10 * 500 = 5000, far over 600, although the curve alone is allowed.
    const FCase cases[] = {
        {"an unknown modifier", [&] { owner->ServerAddSpeedModifier(2.0f, QSMD_All, 1.0f, "Haste", false); }, "is not one a client may ask for"},
        {"a speed-up beyond the bounds", [&] { owner->ServerAddSpeedModifier(1.5f, QSMD_All, 1.0f, "Aim", false); }, "is outside"},
        {"a value that is not a number", [&] { owner->ServerAddSpeedModifier(notANumber, QSMD_All, 1.0f, "Aim", false); }, "is outside"},
        {"a permanent one", [&] { owner->ServerAddSpeedModifier(0.5f, QSMD_All, 0.0f, "Aim", false); }, "is not allowed"},
        {"too long", [&] { owner->ServerAddSpeedModifier(0.5f, QSMD_All, 60.0f, "Aim", false); }, "is not allowed"},
        {"a direction out of range", [&] { server->ServerAddSpeedModifier_Implementation(0.5f, static_cast<QE_SpeedModifierDirection>(9), 1.0f, "Aim", false); },
         "out of range"},
        {"stopping the server's own", [&] { owner->ServerStopSpeedModifier("Rooted"); }, "is not one a client may stop"},
        {"a walk-speed factor above 1", [&] { owner->ServerSetWalkSpeedModifier(3.0f); }, "is outside [0, 1]"},
        {"an unknown override", [&] { server->ServerAddVelocityOverride_Implementation(FVector(1, 0, 0), lunge, false, "Dash"); }, "is not one a client may ask for"},
        {"an override without a curve", [&] { server->ServerAddVelocityOverride_Implementation(FVector(1, 0, 0), nullptr, false, "Lunge"); }, "has no curve"},
        {"an override too fast", [&] { server->ServerAddVelocityOverride_Implementation(FVector(1, 0, 0), fastLunge, false, "Lunge"); }, "goes beyond its bounds"},
        {"an override too long", [&] { server->ServerAddVelocityOverride_Implementation(FVector(1, 0, 0), longLunge, false, "Lunge"); }, "goes beyond its bounds"},
        {"an override lifting the pawn", [&] { server->ServerAddVelocityOverride_Implementation(FVector(0, 0, 1), lunge, true, "Lunge"); }, "may not drive the vertical"},
        {"an override far too long a direction", [&] { server->ServerAddVelocityOverride_Implementation(FVector(10, 0, 0), lunge, false, "Lunge"); },
         "goes beyond its bounds"},
    };
    // Since a refused call leaves the state as it was, the cases do not depend on each other and
    // the same checks hold after each one.
    for (const FCase& c : cases)
    {
        OpenFreshRefusalWindows(ServerDriver());  // the connection's refusal log has room for the line
        FLogCapture log;
        c.m_call();
        TickFrames(3);
        EXPECT_EQ(log.Count(c.m_refusal, "LogQMovement"), 1) << c.m_name;
        EXPECT_TRUE(log.Contains("Player0")) << c.m_name;  // names the player
        ASSERT_EQ(server->GetActiveSpeedModifiers().Num(), 1) << c.m_name;
        EXPECT_EQ(server->GetActiveSpeedModifiers()[0].m_name, FName("Rooted")) << c.m_name;
        EXPECT_TRUE(server->GetActiveVelocityOverrides().IsEmpty()) << c.m_name;
        EXPECT_FLOAT_EQ(server->GetWalkSpeedModifier(), 1.0f) << c.m_name;
        EXPECT_NE(ServerConnectionOf(0), nullptr) << c.m_name;  // refused, not disconnected
    }

    // The counterpart to the refusals: values inside the rules are accepted through the same
    // calls, so the refusals above are not just everything being turned away.
    owner->ServerAddSpeedModifier(0.5f, QSMD_All, 2.0f, "Aim", false);
    server->ServerAddVelocityOverride_Implementation(FVector(1, 0, 0), lunge, false, "Lunge");
    owner->ServerSetWalkSpeedModifier(0.25f);
    TickFrames(3);
    EXPECT_EQ(server->GetActiveSpeedModifiers().Num(), 2);
    EXPECT_EQ(server->GetActiveVelocityOverrides().Num(), 1);
    EXPECT_FLOAT_EQ(server->GetWalkSpeedModifier(), 0.25f);

    owner->ServerStopAllSpeedModifiers();  // only what the client asked for
    TickFrames(3);
    ASSERT_EQ(server->GetActiveSpeedModifiers().Num(), 1);
    EXPECT_EQ(server->GetActiveSpeedModifiers()[0].m_name, FName("Rooted"));

    // refusals count against the caller's connection: one that keeps asking is closed
    ServerDriver()->MaxRefusedCalls = 2;
    // Lets the window with the refusals from the table run out, so that counting starts again with
    // the three calls below.
    AdvanceSeconds(ServerDriver()->RefusedCallWindow);
    for (int32 i = 0; i < 3; ++i) owner->ServerAddSpeedModifier(2.0f, QSMD_All, 1.0f, "Haste", false);
    TickFrames(3);
    EXPECT_EQ(ServerConnectionOf(0), nullptr);
    EXPECT_EQ(server->GetActiveSpeedModifiers().Num(), 1);
}

// Client 1 sees the pawn but does not own it. Server calls on an actor that the calling connection
// does not own are not carried out.
TEST_F(QMovementCompCharacterTest, AnotherClientCannotTouchAPlayersMovement)
{
    StartServer(2);
    AQTestPawn* pawn = SpawnPlayersPawn();
    UQMovementComp_Character* server = pawn->GetQMovementComponent();
    // The rule would allow this very request from the owner, so ownership is the one thing left
    // that can stop it.
    server->m_clientSpeedModifierRules.Add({FName("Aim"), 0.3f, 1.0f, 5.0f, false});
    TickFrames(5);
    UQMovementComp_Character* other = FindClientCopy(1, server);
    ASSERT_NE(other, nullptr);
    other->ServerAddSpeedModifier(0.5f, QSMD_All, 1.0f, "Aim", false);
    other->ServerSetWalkSpeedModifier(0.1f);
    TickFrames(3);
    EXPECT_TRUE(server->GetActiveSpeedModifiers().IsEmpty());
    EXPECT_FLOAT_EQ(server->GetWalkSpeedModifier(), 1.0f);
}

// Small changes of the walk-speed factor are not sent, which saves a network call for each slight
// change. The two sides may therefore differ by up to the threshold.
TEST_F(QMovementCompCharacterTest, AClientSendsItsWalkSpeedFactorOnlyWhenItMovedEnough)
{
    StartServer(1);
    AQTestPawn* pawn = SpawnPlayersPawn();
    TickFrames(5);
    UQMovementComp_Character* server = pawn->GetQMovementComponent();
    UQMovementComp_Character* owner = FindClientCopy(0, server);
    ASSERT_NE(owner, nullptr);
    owner->SetWalkSpeedModifier(0.995f);  // within 0.01 of what was sent: kept locally only
    TickFrames(3);
    EXPECT_FLOAT_EQ(owner->GetWalkSpeedModifier(), 0.995f);
    EXPECT_FLOAT_EQ(server->GetWalkSpeedModifier(), 1.0f);
    // A change of 0.5 is well over the 0.01 threshold, so this one is sent.
    owner->SetWalkSpeedModifier(0.5f);
    TickFrames(3);
    EXPECT_FLOAT_EQ(server->GetWalkSpeedModifier(), 0.5f);
}

// Follows one sprint from start to end. It may begin only when the pawn moves where the controller
// looks, raises the walking speed while it lasts, and ends in TickSprint once the movement turns
// away.
TEST_F(QMovementCompCharacterTest, SprintingAddsSpeedAndStaminaUseAndEndsWhenMovementLeavesTheView)
{
    // The game mode has to be chosen before the server starts. The test needs the one with AI,
    // because the noises are recorded in the AI world.
    m_gameModeClass = AQTestGameInfoWithAI::StaticClass();
    StartServer(1);
    AQTestPawn* pawn = SpawnStillPawn();
    AQPlayerController* controller = Cast<AQPlayerController>(ServerControllerOf(0));
    ASSERT_NE(controller, nullptr);
    controller->Possess(pawn);
    pawn->m_noiseRangeFootstepSprint = QAINR_Medium;
    UQMovementComp_Character* movement = pawn->GetQMovementComponent();
    movement->SetMovementMode(MOVE_Walking);
    // A zero control rotation looks along +X, the direction the velocities below are judged
    // against.
    controller->SetControlRotation(FRotator::ZeroRotator);
    // Read before the sprint raises it, to check both the added 440 and the exact return to the
    // walking value.
    const float walk = movement->MaxWalkSpeed;

    movement->Velocity = FVector(-300, 0, 0);  // backward: refused
    EXPECT_FALSE(movement->CanSprint());
    movement->Velocity = FVector(300, 0, 0);
    ASSERT_TRUE(movement->StartSprinting());
    EXPECT_FLOAT_EQ(movement->MaxWalkSpeed, walk + 440.0f);

    AQAIWorld* aiWorld = AQAIWorld::GetInstance(pawn);
    ASSERT_NE(aiWorld, nullptr);
    const int32 noises = aiWorld->GetNoiseCount();
    movement->TryMakeSprintingFootstepNoise();
    ASSERT_EQ(aiWorld->GetNoiseCount(), noises + 1);
    EXPECT_FLOAT_EQ(aiWorld->GetRecentNoises().Last().m_range, aiWorld->m_noiseRangeMedium);
    EXPECT_EQ(aiWorld->GetRecentNoises().Last().m_noiseMaker.Get(), pawn);
    movement->TickSprint();  // the next one waits for the retrigger delay
    EXPECT_EQ(aiWorld->GetNoiseCount(), noises + 1);
    // 1.1 s is past the retrigger delay, so the next sprint tick makes a second noise by itself.
    AdvanceSeconds(1.1f);
    movement->TickSprint();
    EXPECT_EQ(aiWorld->GetNoiseCount(), noises + 2);

    movement->Velocity = FVector(0, 300, 0);  // sideways: the sprint ends by itself
    movement->TickSprint();
    EXPECT_FALSE(movement->IsSprinting());
    EXPECT_FLOAT_EQ(movement->MaxWalkSpeed, walk);
    movement->TryMakeSprintingFootstepNoise();  // not sprinting: no noise
    EXPECT_EQ(aiWorld->GetNoiseCount(), noises + 2);
    // With the sprint already over there is nothing to stop, and the call says so by returning
    // false.
    EXPECT_FALSE(movement->StopSprinting());
}

// Both players sprint at once, so a call that ended the wrong sprint, or both, would show up on
// the second pawn.
TEST_F(QMovementCompCharacterTest, AClientEndsOnlyTheSprintOfItsOwnPawn)
{
    StartServer(2);
    UQMovementComp_Character* sprinters[2] = {};
    float walk[2] = {};
    for (int32 client = 0; client < 2; ++client)
    {
        AQTestPawn* pawn = SpawnStillPawn();
        pawn->SetReplicates(true);
        ServerControllerOf(client)->Possess(pawn);
        ServerControllerOf(client)->SetControlRotation(FRotator::ZeroRotator);
        UQMovementComp_Character* movement = pawn->GetQMovementComponent();
        movement->SetMovementMode(MOVE_Walking);
        movement->Velocity = FVector(300, 0, 0);
        // Taken before StartSprinting, which changes MaxWalkSpeed.
        walk[client] = movement->MaxWalkSpeed;
        ASSERT_TRUE(movement->StartSprinting());
        sprinters[client] = movement;
    }
    TickFrames(5);
    AQPlayerController* first = Cast<AQPlayerController>(ClientController(0));
    ASSERT_NE(first, nullptr);

    first->ServerForceEndSprint();  // the call names no pawn: the server ends the caller's own
    TickFrames(3);
    EXPECT_FALSE(sprinters[0]->IsSprinting());
    EXPECT_FLOAT_EQ(sprinters[0]->MaxWalkSpeed, walk[0]);
    EXPECT_TRUE(sprinters[1]->IsSprinting());
    EXPECT_FLOAT_EQ(sprinters[1]->MaxWalkSpeed, walk[1] + 440.0f);

    first->ServerForceEndSprint();  // not sprinting any more: nothing changes
    TickFrames(3);
    // Ending a sprint twice must not take the 440 off twice, or the pawn would walk slower than
    // before it sprinted.
    EXPECT_FLOAT_EQ(sprinters[0]->MaxWalkSpeed, walk[0]);
    EXPECT_TRUE(sprinters[1]->IsSprinting());
}

// The jump key leads to a normal jump or an evade depending on the input direction relative to the
// pawn. The evade sets its own horizontal and vertical speed and then starts a cooldown.
TEST_F(QMovementCompCharacterTest, AJumpWithBackwardInputBecomesAQueuedEvadeWithACooldown)
{
    StartServer(1);
    AQPawnPlayer* pawn = SpawnPawn<AQPawnPlayer>();
    pawn->GetCharacterMovement()->SetComponentTickEnabled(false);
    AQPlayerController* controller = Cast<AQPlayerController>(ServerControllerOf(0));
    ASSERT_NE(controller, nullptr);
    controller->Possess(pawn);
    UQMovementComp_Character* movement = pawn->GetQMovementComponent();
    // Set explicitly so that the 0.6 s steps below are sure to outlast it.
    movement->m_evadeJumpCooldown = 0.5f;

    struct FCase
    {
        const char* m_name;
        FVector m_acceleration;
        bool m_evade;
    };
    const FCase cases[] = {
        {"no input: a normal jump", FVector::ZeroVector, false},
        {"forward: a normal jump", FVector(1000, 0, 0), false},
        {"backward: an evade", FVector(-1000, 0, 0), true},
        {"sideways: an evade", FVector(0, 1000, 0), true},
    };
    for (const FCase& c : cases)
    {
        movement->SetMovementMode(MOVE_Walking);
        movement->Velocity = FVector::ZeroVector;
        // The acceleration stands for the player's movement input. The velocity is zero in all
        // cases, so the input alone decides between jump and evade.
        movement->Acceleration = c.m_acceleration;
        pawn->bPressedJump = true;
        // A step of zero seconds handles the jump press but gives gravity no time, which is why
        // the vertical speed can be compared with the full jump speed.
        movement->PerformMovement(0.0f);
        pawn->bPressedJump = false;
        if (c.m_evade)
        {
            // the controller's queue runs the evade (nothing else objects)
            EXPECT_TRUE(movement->IsDoingEvadeJump()) << c.m_name;
            EXPECT_NEAR(movement->Velocity.Size2D(), movement->m_evadeJumpXY, 0.5f) << c.m_name;
            EXPECT_FLOAT_EQ(movement->Velocity.Z, movement->m_evadeJumpZ) << c.m_name;
            EXPECT_FALSE(movement->CanEvadeJump()) << c.m_name;  // cooling down
            // Also lets the cooldown end before the next case, since the sideways evade follows
            // directly after the backward one.
            AdvanceSeconds(0.6f);
            EXPECT_TRUE(movement->CanEvadeJump() || !movement->IsMovingOnGround()) << c.m_name;
        }
        else
        {
            EXPECT_FALSE(movement->IsDoingEvadeJump()) << c.m_name;
            EXPECT_FLOAT_EQ(movement->Velocity.Z, movement->JumpZVelocity) << c.m_name;
        }
        EXPECT_EQ(movement->MovementMode, MOVE_Falling) << c.m_name;
    }

    // an evade inside the cooldown is refused; a cooldown modified to nothing allows the next at once
    movement->SetMovementMode(MOVE_Walking);
    ASSERT_TRUE(movement->DoEvadeJump(FVector(-1, 0, 0)));
    // The evade left the pawn in the air. Putting it back on the ground leaves the cooldown as the
    // reason for the refusal that follows.
    movement->SetMovementMode(MOVE_Walking);
    EXPECT_FALSE(movement->CanEvadeJump());
    // The running cooldown is waited out first; the attribute is then tested on the cooldown that
    // the next evade starts.
    AdvanceSeconds(0.6f);
    // At -100% the 0.5 s become 0, so a new evade is possible as soon as the pawn is on the
    // ground.
    pawn->GetGameplayAttributeComponent()->AddAttributeModifier("AM(PawnEvadeJumpCoolDownModifier -100%)", FName("NoCooldown"));
    movement->SetMovementMode(MOVE_Walking);
    ASSERT_TRUE(movement->CanEvadeJump());
    movement->DoEvadeJump(FVector(-1, 0, 0));
    movement->SetMovementMode(MOVE_Walking);
    EXPECT_TRUE(movement->CanEvadeJump());
}

// While falling, the ground friction is replaced by the falling friction. After landing it climbs
// back to its old value over the blend time, and a slower landing starts further along that climb.
TEST_F(QMovementCompCharacterTest, LandingBlendsTheGroundFrictionBackBySpeed)
{
    StartServer(0);
    UQMovementComp_Character* movement = SpawnStillPawn()->GetQMovementComponent();
    // With a falling friction of 0, a blend time of 1 s and a ground friction of 8, the friction
    // after t seconds of blend is simply 8 * t.
    movement->m_fallingFriction = 0.0f;
    movement->m_fallingFrictionBlendTime = 1.0f;
    movement->GroundFriction = 8.0f;
    movement->SetMovementMode(MOVE_Walking);
    // Read while walking, because the speed limit depends on the movement mode.
    const float maxSpeed = movement->GetMaxSpeed();

    struct FCase
    {
        const char* m_name;
        float m_landingSpeed;
        float m_frictionAfterFirstStep;  // after a step of 0.01 s
    };
    // The share of the blend still to run is the square of landing speed over maximum speed,
    // capped at 1. At 1.5 times the speed it is 1, so 0.01 s gives 8 * 0.01 = 0.08. At half speed
    // it is 0.25: the blend starts at 0.75, and 0.01 s later gives 8 * 0.76 = 6.08.
    const FCase cases[] = {
        {"at full speed the whole blend", maxSpeed * 1.5f, 8.0f * 0.01f},
        {"at half speed a quarter of it", maxSpeed * 0.5f, 8.0f * 0.76f},
    };
    for (const FCase& c : cases)
    {
        movement->SetMovementMode(MOVE_Falling);
        EXPECT_FLOAT_EQ(movement->GroundFriction, 0.0f) << c.m_name;
        // Must be set before the change to walking, since the landing reads the speed to choose
        // where the blend starts.
        movement->Velocity = FVector(c.m_landingSpeed, 0, 0);
        movement->SetMovementMode(MOVE_Walking);
        movement->TickFallingFrictionBlend(0.01f);
        EXPECT_NEAR(movement->GroundFriction, c.m_frictionAfterFirstStep, 0.01f) << c.m_name;
        // This step is longer than what is left of the blend. The friction must stop at exactly 8
        // and not run past it, which also gives the next case its starting value.
        movement->TickFallingFrictionBlend(1.0f);
        EXPECT_FLOAT_EQ(movement->GroundFriction, 8.0f) << c.m_name;
    }
}

// Two separate checks: mode changes between walking and falling set flags on the animation
// instance, and the no-movement automation setting makes the component's tick do nothing.
TEST_F(QMovementCompCharacterTest, JumpsTellTheAnimationAndAutomationWithoutMovementStopsTheTick)
{
    StartServer(0);
    AQTestPawn* pawn = SpawnStillPawn();
    // The instance has to exist before the mode changes, as it is told of them when they happen.
    pawn->GetMesh()->SetAnimInstanceClass(UQAnimGraphInstance::StaticClass());
    UQAnimGraphInstance* anim = Cast<UQAnimGraphInstance>(pawn->GetMesh()->GetAnimInstance());
    ASSERT_NE(anim, nullptr);
    UQMovementComp_Character* movement = pawn->GetQMovementComponent();
    movement->SetMovementMode(MOVE_Walking);
    movement->SetMovementMode(MOVE_Falling);
    EXPECT_TRUE(anim->m_isInAir);
    movement->SetMovementMode(MOVE_Walking);
    EXPECT_TRUE(anim->m_isLanded);

    UQAutomationComponent* automation = NewObject<UQAutomationComponent>(GetTransientPackage());
    // Set through one component, but read back through a static function, so it acts on movement
    // as a whole. The fixture's resets exist for this.
    automation->OnAutomationSettingChanged(FQ_AutomationType::NormalNoMovementAutomation);
    EXPECT_FALSE(UQAutomationComponent::IsMovementEnabled());
    // Had the tick run, this all-directions modifier would have brought the factor to 0.5, so a
    // result of 1.0 shows that it was skipped.
    movement->AddSpeedModifierInternal(0.5f, QSMD_All, 0.0f, "Test", false);
    movement->TickComponent(0.1f, LEVELTICK_All, nullptr);
    EXPECT_FLOAT_EQ(movement->GetCurrentSpeedModifier(), 1.0f);  // nothing ran
}
