/*
 * Packs a pawn's movement record for the network, compares records and registers their fields for
 * reflection. One function, NetSerialize, both writes and reads, so the order of the parts is the
 * same in both directions by construction. It does not put the change mask on the stream itself:
 * the caller passes it in, and both ends must use the same one or the reader loses its place. A
 * part left out of the mask keeps the value the record already held.
 */
#include "Pawn/QReplicatedMovementData.h"

#include "Animation/AnimMontage.h"
#include "Core/Math/VectorNetPacking.h"

#include <cmath>

IMPLEMENT_ENUM(QE_ReplicatedMovementType, "/Script/RKGame", QE_ReplicatedMovementType::Location, QE_ReplicatedMovementType::Velocity,
               QE_ReplicatedMovementType::Rotation, QE_ReplicatedMovementType::RootMotionPosition, QE_ReplicatedMovementType::RootMotionMontage)
IMPLEMENT_STRUCT(FQReplicatedMovementData, "/Script/RKGame")

void FQReplicatedMovementData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_location", &FQReplicatedMovementData::m_location);
    c.Property("m_velocity", &FQReplicatedMovementData::m_velocity);
    c.Property("m_yaw", &FQReplicatedMovementData::m_yaw);
    c.Property("m_rootMotionPosition", &FQReplicatedMovementData::m_rootMotionPosition);
    c.Property("m_rootMotionAnimMontage", &FQReplicatedMovementData::m_rootMotionAnimMontage);
}

uint8 FQReplicatedMovementData::CompressYaw(float yawDegrees)
{
    // Infinity and NaN have no angle, and fmod would turn both into a NaN that llround cannot
    // convert to a meaningful integer.
    if (!std::isfinite(yawDegrees)) return 0;
    // Wrapped first, so that a yaw of any size stays within the integer range; the low eight bits of
    // the rounded step are the byte.
    const double wrapped = std::fmod(static_cast<double>(yawDegrees), 360.0);
    // 450 wraps to 90 and gives step 64; -1 gives -0.71, rounds to -1, and the mask below makes it
    // 255.
    const long long step = std::llround(wrapped * 256.0 / 360.0);
    return static_cast<uint8>(step & 0xFF);
}

bool FQReplicatedMovementData::IsUnset() const
{
    // No flag records filling; the values are tested against the member defaults, so this test and
    // the initialisers must change together.
    return m_location == UnsetLocation && m_velocity == FVector::ZeroVector && m_yaw == 0 && m_rootMotionAnimMontage == nullptr;
}

bool FQReplicatedMovementData::operator==(const FQReplicatedMovementData& other) const
{
    return m_location == other.m_location && m_velocity == other.m_velocity && m_yaw == other.m_yaw &&
           m_rootMotionPosition == other.m_rootMotionPosition && m_rootMotionAnimMontage == other.m_rootMotionAnimMontage;
}

// ---------------------------------------------------------------------------------------------
// FQReplicatedMovementData::NetSerialize
// ---------------------------------------------------------------------------------------------
bool FQReplicatedMovementData::NetSerialize(FArchive& ar, UPackageMap* map, bool& bOutSuccess, uint8 bits)
{
    bOutSuccess = true;
    auto has = [bits](QE_ReplicatedMovementType type) { return (bits & QReplicatedMovementBit(type)) != 0; };
    // The &= still makes the call after an earlier failure, so later parts are read from the right
    // position.
    if (has(QE_ReplicatedMovementType::Location)) bOutSuccess &= SerializePackedVector<1, 20>(m_location, ar);
    if (has(QE_ReplicatedMovementType::Velocity)) bOutSuccess &= SerializePackedVector<1, 20>(m_velocity, ar);
    if (has(QE_ReplicatedMovementType::Rotation)) ar.SerializeBits(&m_yaw, 8);
    if (has(QE_ReplicatedMovementType::RootMotionPosition))
    {
        ar << m_rootMotionPosition;
        // a montage position that is no number would poison the montage it is applied to
        if (ar.IsLoading() && !std::isfinite(m_rootMotionPosition))
        {
            m_rootMotionPosition = 0.0f;
            bOutSuccess = false;
        }
    }
    if (has(QE_ReplicatedMovementType::RootMotionMontage))
    {
        // The archive takes a reference to a UObject pointer, so the montage passes through a
        // local; when writing, the member stays untouched.
        UObject* montage = m_rootMotionAnimMontage;
        ar << montage;
        // a reference to something that is no montage (a lying peer) reads as none
        if (ar.IsLoading()) m_rootMotionAnimMontage = Cast<UAnimMontage>(montage);
    }
    // Checked last to catch stream errors from the yaw and montage steps too, which set no result
    // of their own.
    if (ar.IsError()) bOutSuccess = false;
    return true;
}
