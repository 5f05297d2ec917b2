/*
 * Declares the thirteen arrays of a bag to reflection and decides whether two bags stand for the
 * same value. Matches goes through the arrays pair by pair: ArraysMatch searches the other array
 * for a partner to each record, RecordsMatch compares name and value, and a ValuesMatch overload
 * supplies the comparison for the record's type. Hit results take a specialisation that leaves the
 * name out. The managers use the answer to tell a real change from a repeated value, so what
 * counts as equal here is not stored or sent again.
 */
#include "Components/QReplicatedActorData.h"

#include "Components/PrimitiveComponent.h"
#include "Engine/Actor.h"

IMPLEMENT_STRUCT(FQReplicatedActorData, "/Script/RKGame")

void FQReplicatedActorData::DeclareReflection(FClassBuilder& c)
{
    // A new array needs a line here and a term in both Matches and IsEmpty. Left out of Matches, a
    // change in it would go unnoticed; left out of IsEmpty, a bag holding nothing else would count
    // as empty.
    c.Property("m_boolVars", &FQReplicatedActorData::m_boolVars);
    c.Property("m_vectorVars", &FQReplicatedActorData::m_vectorVars);
    c.Property("m_byteVars", &FQReplicatedActorData::m_byteVars);
    c.Property("m_intVars", &FQReplicatedActorData::m_intVars);
    c.Property("m_floatVars", &FQReplicatedActorData::m_floatVars);
    c.Property("m_nameVars", &FQReplicatedActorData::m_nameVars);
    c.Property("m_stringVars", &FQReplicatedActorData::m_stringVars);
    c.Property("m_textVars", &FQReplicatedActorData::m_textVars);
    c.Property("m_rotatorVars", &FQReplicatedActorData::m_rotatorVars);
    c.Property("m_transformVars", &FQReplicatedActorData::m_transformVars);
    c.Property("m_actorVars", &FQReplicatedActorData::m_actorVars);
    c.Property("m_objectVars", &FQReplicatedActorData::m_objectVars);
    c.Property("m_hitResultVars", &FQReplicatedActorData::m_hitResultVars);
}

namespace
{
// Exact, without tolerance: 1.0 and 1.0001 differ. A NaN component equals nothing, itself
// included, so such a value counts as changed at each comparison.
bool SameVector(const FVector& a, const FVector& b) { return a.X == b.X && a.Y == b.Y && a.Z == b.Z; }

bool ValuesMatch(const FQBoolDataVar& a, const FQBoolDataVar& b) { return a.m_value == b.m_value; }
bool ValuesMatch(const FQByteDataVar& a, const FQByteDataVar& b) { return a.m_value == b.m_value; }
bool ValuesMatch(const FQIntDataVar& a, const FQIntDataVar& b) { return a.m_value == b.m_value; }
bool ValuesMatch(const FQFloatDataVar& a, const FQFloatDataVar& b) { return a.m_value == b.m_value; }
bool ValuesMatch(const FQVectorDataVar& a, const FQVectorDataVar& b) { return SameVector(a.m_value, b.m_value); }
bool ValuesMatch(const FQRotatorDataVar& a, const FQRotatorDataVar& b)
{
    return a.m_value.Pitch == b.m_value.Pitch && a.m_value.Yaw == b.m_value.Yaw && a.m_value.Roll == b.m_value.Roll;
}
bool ValuesMatch(const FQTransformDataVar& a, const FQTransformDataVar& b)
{
    // Compared component by component, so a quaternion and its negation count as different
    // although they describe the same rotation.
    const FQuat qa = a.m_value.GetRotation();
    const FQuat qb = b.m_value.GetRotation();
    return qa.X == qb.X && qa.Y == qb.Y && qa.Z == qb.Z && qa.W == qb.W && SameVector(a.m_value.GetTranslation(), b.m_value.GetTranslation()) &&
           SameVector(a.m_value.GetScale3D(), b.m_value.GetScale3D());
}
bool ValuesMatch(const FQNameDataVar& a, const FQNameDataVar& b) { return a.m_value == b.m_value; }
// With letter case: a value that only changes case is still a change players must see.
bool ValuesMatch(const FQStringDataVar& a, const FQStringDataVar& b) { return a.m_value.Equals(b.m_value, ESearchCase::CaseSensitive); }
bool ValuesMatch(const FQTextDataVar& a, const FQTextDataVar& b)
{
    // Compares the displayed strings, so two texts with different localisation keys match while
    // they read the same.
    return a.m_value.ToString().Equals(b.m_value.ToString(), ESearchCase::CaseSensitive);
}
bool ValuesMatch(const FQActorDataVar& a, const FQActorDataVar& b) { return a.m_value == b.m_value; }
bool ValuesMatch(const FQObjectDataVar& a, const FQObjectDataVar& b) { return a.m_value == b.m_value; }

// Needs a ValuesMatch overload for TRecord, declared above this template.
template <typename TRecord>
bool RecordsMatch(const TRecord& a, const TRecord& b)
{
    return a.m_name == b.m_name && ValuesMatch(a, b);
}

// Hits are told apart by where and what they hit, not by the variable's name.
template <>
bool RecordsMatch<FQHitResultDataVar>(const FQHitResultDataVar& a, const FQHitResultDataVar& b)
{
    const FHitResult& ha = a.m_value;
    const FHitResult& hb = b.m_value;
    // Other fields of the hit, such as Time or BoneName, do not make a difference.
    return SameVector(ha.Location, hb.Location) && SameVector(ha.ImpactPoint, hb.ImpactPoint) && SameVector(ha.ImpactNormal, hb.ImpactNormal) &&
           ha.Actor == hb.Actor && ha.Component == hb.Component;
}

// Order does not matter: {A=1, B=2} matches {B=2, A=1}, while {A=1} against {A=2} fails. With
// equal counts and names unique within each array, as SetVar keeps them, searching in one
// direction is enough.
template <typename TRecord>
bool ArraysMatch(const TQCompactArray<TRecord>& a, const TQCompactArray<TRecord>& b)
{
    if (a.Num() != b.Num()) return false;
    for (const TRecord& var : a)
    {
        bool bFound = false;
        for (const TRecord& candidate : b)
        {
            if (RecordsMatch(var, candidate))
            {
                bFound = true;
                break;
            }
        }
        if (!bFound) return false;
    }
    return true;
}
}

// Stops at the first pair of arrays that differs. Two empty bags match.
bool FQReplicatedActorData::Matches(const FQReplicatedActorData& other) const
{
    return ArraysMatch(m_boolVars, other.m_boolVars) && ArraysMatch(m_vectorVars, other.m_vectorVars) && ArraysMatch(m_byteVars, other.m_byteVars) &&
           ArraysMatch(m_intVars, other.m_intVars) && ArraysMatch(m_floatVars, other.m_floatVars) && ArraysMatch(m_nameVars, other.m_nameVars) &&
           ArraysMatch(m_stringVars, other.m_stringVars) && ArraysMatch(m_textVars, other.m_textVars) &&
           ArraysMatch(m_rotatorVars, other.m_rotatorVars) && ArraysMatch(m_transformVars, other.m_transformVars) &&
           ArraysMatch(m_actorVars, other.m_actorVars) && ArraysMatch(m_objectVars, other.m_objectVars) &&
           ArraysMatch(m_hitResultVars, other.m_hitResultVars);
}

// Asks whether variables exist, not what they hold: a bag with one int variable set to 0 is not
// empty.
bool FQReplicatedActorData::IsEmpty() const
{
    return m_boolVars.IsEmpty() && m_vectorVars.IsEmpty() && m_byteVars.IsEmpty() && m_intVars.IsEmpty() && m_floatVars.IsEmpty() &&
           m_nameVars.IsEmpty() && m_stringVars.IsEmpty() && m_textVars.IsEmpty() && m_rotatorVars.IsEmpty() && m_transformVars.IsEmpty() &&
           m_actorVars.IsEmpty() && m_objectVars.IsEmpty() && m_hitResultVars.IsEmpty();
}
