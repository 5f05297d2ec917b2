// FQReplicatedMovementData: the compact movement of one pawn as clients receive it: where it is, how
// fast it goes, which way it faces (one byte), and the root-motion montage it plays. Pawns keep one
// as their last gathered movement, the movement replication handler keeps the latest per slot id, and
// clients keep the last received per slot id. Only the parts named by a change mask travel: a record
// costs five bits when nothing changed.
//
// Slot ids are one byte: 0..254 are slots, Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT (255) means none.
#pragma once

#include "Core/Math/Vector_NetQuantize.h"
#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"
#include "CoreUObject/StructMacros.h"

class UAnimMontage;
class UPackageMap;

constexpr uint8 Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT = 255;

// The parts of a record; part n is bit 1 << n of a change mask.
enum class QE_ReplicatedMovementType : uint8
{
    Location = 0,
    Velocity = 1,
    Rotation = 2,
    RootMotionPosition = 3,
    RootMotionMontage = 4,
};
DECLARE_ENUM(QE_ReplicatedMovementType)

// The change-mask bit of a part.
constexpr uint8 QReplicatedMovementBit(QE_ReplicatedMovementType type)
{
    return static_cast<uint8>(1u << static_cast<uint8>(type));
}
// Every defined part; the wire carries only these five bits of a mask.
constexpr uint8 QReplicatedMovementAllBits = 0x1F;
constexpr int32 QReplicatedMovementMaskBits = 5;

struct FQReplicatedMovementData
{
    DECLARE_STRUCT(FQReplicatedMovementData)
public:
    static void DeclareReflection(FClassBuilder& c);

    // The location of a record that was never filled.
    static constexpr FVector UnsetLocation{0.0f, 0.0f, 10000.0f};

    // Yaw in degrees to a byte: the nearest of 256 steps per turn, modulo 256 (359 -> 255, 359.9 -> 0, -90 -> 192).
    static uint8 CompressYaw(float yawDegrees);
    // A yaw byte back to degrees in [0, 360).
    static float DecompressYaw(uint8 yaw) { return static_cast<float>(yaw) * 360.0f / 256.0f; }

    // The record as constructed: never filled (the root-motion position is not compared).
    bool IsUnset() const;
    // Writes or reads the parts named in bits (only the low five are defined). Always handled (true);
    // bOutSuccess is false when a vector had to be clamped or the stream was broken.
    bool NetSerialize(FArchive& ar, UPackageMap* map, bool& bOutSuccess, uint8 bits);

    bool operator==(const FQReplicatedMovementData& other) const;
    bool operator!=(const FQReplicatedMovementData& other) const { return !(*this == other); }

    FVector_NetQuantize m_location{UnsetLocation};
    FVector_NetQuantize m_velocity{0.0f, 0.0f, 0.0f};
    uint8 m_yaw = 0;                                  // 256 steps per turn
    float m_rootMotionPosition = 0.0f;                // position in the root-motion montage
    UAnimMontage* m_rootMotionAnimMontage = nullptr;  // the root-motion montage playing, or none
};
