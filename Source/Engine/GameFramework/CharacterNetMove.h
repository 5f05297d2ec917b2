// The owning client's moves as they travel to the server, and the rules the server checks them
// by (see UCharacterMovementComponent and CharacterMovementNetworking.cpp).
#pragma once

#include "Core/Math/Vector.h"
#include "CoreUObject/StructMacros.h"

class FArchive;
class UPackageMap;

// One move of the owning client, as it travels to the server: how long, the acceleration its input
// gave (sent in tenths; the client moves with the rounded value too, so both ends agree), and the
// jump and crouch requests it started with, and where the player looked (the controller's view, in
// the engine's 16-bit axis steps), which the server's copy of a remote player's controller takes.
struct FCharacterNetMove
{
    DECLARE_STRUCT(FCharacterNetMove)
public:
    static void DeclareReflection(FClassBuilder& c);

    enum : uint8
    {
        FLAG_JumpPressed = 1,
        FLAG_WantsToCrouch = 2,
    };
    float DeltaTime = 0.0f;
    FVector Acceleration = FVector::ZeroVector;
    uint8 Flags = 0;
    uint16 ViewPitch = 0;  // FRotator::CompressAxisToShort
    uint16 ViewYaw = 0;

    // The view as a rotator (no roll); SetView stores one.
    FRotator GetView() const;
    void SetView(const FRotator& view);

    bool NetSerialize(FArchive& ar, UPackageMap* map, bool& bOutSuccess);
    // The acceleration as it arrives at the server.
    static FVector QuantizeAcceleration(const FVector& acceleration);
};

// How far the server believes the owning client's moves ([/Script/Engine.GameNetworkManager] of
// the engine's config; these are the defaults).
struct FCharacterNetMoveSettings
{
    // Units the client's location may differ from the server's result before it is corrected.
    float MaxLocationError = 3.0f;
    // Beyond this, with nothing on the server to explain it, the report is refused as implausible.
    float MaxPlausibleLocationError = 300.0f;
    // Seconds the client's move clock may run ahead of the server's (more is a speed hack).
    float MaxClientTimeAhead = 0.35f;
    // Seconds it may fall behind before the server stops keeping the difference for it.
    float MaxClientTimeBehind = 1.0f;
    // The shortest and the longest single move, and the most moves one report carries.
    float MinMoveDeltaTime = 0.001f;
    float MaxMoveDeltaTime = 0.125f;
    int32 MaxMovesPerReport = 32;
    // Seconds without reports after which the server moves the pawn itself again.
    float ClientMoveTimeout = 0.5f;
    // The client reports a pawn standing still this often instead of at the pawn's net rate.
    float ClientIdleReportInterval = 0.2f;

    // The defaults, overridden by the engine's config where it sets them.
    static FCharacterNetMoveSettings FromConfig();
};
