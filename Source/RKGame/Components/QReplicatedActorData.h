// FQReplicatedActorData: the value of one replicated property of the game's own replication scheme, a
// bag of typed, named variables. There is no type tag, count or version: a variable is addressed by
// its type (which array) and its name, and one name may be used in several arrays independently.
// Within one array the first element with a name is that variable. The empty bag (every array empty)
// is the default-constructed one. Each array is a TQCompactArray: an empty one is a null pointer, so a
// bag holds only what is set; saved and sent it is the thirteen arrays as TArrays.
#pragma once

#include "Components/QCompactArray.h"
#include "Components/QDataVar.h"

struct FQReplicatedActorData
{
    DECLARE_STRUCT(FQReplicatedActorData)
public:
    static void DeclareReflection(FClassBuilder& c);

    // ---- typed access --------------------------------------------------------------------
    // The array that holds records of type TRecord.
    template <typename TRecord>
    TQCompactArray<TRecord>& GetVars();
    template <typename TRecord>
    const TQCompactArray<TRecord>& GetVars() const { return const_cast<FQReplicatedActorData*>(this)->GetVars<TRecord>(); }

    // The first record of the type with that name, or null.
    template <typename TRecord>
    const TRecord* FindVar(FName name) const
    {
        for (const TRecord& var : GetVars<TRecord>())
        {
            if (var.m_name == name) return &var;
        }
        return nullptr;
    }
    // Overwrites the first record with that name in place, or appends one; never makes a second.
    template <typename TRecord>
    void SetVar(FName name, const typename TRecord::ValueType& value)
    {
        TQCompactArray<TRecord>& vars = GetVars<TRecord>();
        for (TRecord& var : vars)
        {
            if (var.m_name == name)
            {
                var.m_value = value;
                return;
            }
        }
        vars.Add(TRecord(name, value));
    }

    // ---- comparison ----------------------------------------------------------------------
    // Whether this bag stands for the same value as other: per array the same number of records, and
    // every record here matches at least one record of the same array there (a search, not by
    // position). Strings and texts compare with letter case, so a change of case is a change; floats
    // exactly; actor and object variables by the object they refer to; hit results by location,
    // impact point, impact normal, actor and component, whatever their variable names.
    bool Matches(const FQReplicatedActorData& other) const;
    bool IsEmpty() const;

    // ---- the bag, in this order -----------------------------------------------------------
    TQCompactArray<FQBoolDataVar> m_boolVars;
    TQCompactArray<FQVectorDataVar> m_vectorVars;
    TQCompactArray<FQByteDataVar> m_byteVars;
    TQCompactArray<FQIntDataVar> m_intVars;
    TQCompactArray<FQFloatDataVar> m_floatVars;
    TQCompactArray<FQNameDataVar> m_nameVars;
    TQCompactArray<FQStringDataVar> m_stringVars;
    TQCompactArray<FQTextDataVar> m_textVars;
    TQCompactArray<FQRotatorDataVar> m_rotatorVars;
    TQCompactArray<FQTransformDataVar> m_transformVars;
    TQCompactArray<FQActorDataVar> m_actorVars;
    TQCompactArray<FQObjectDataVar> m_objectVars;
    TQCompactArray<FQHitResultDataVar> m_hitResultVars;
};

#define DAV_QDATAVAR_ARRAY(TRecord, Member)                                              \
    template <>                                                                          \
    inline TQCompactArray<TRecord>& FQReplicatedActorData::GetVars<TRecord>() { return Member; }

DAV_QDATAVAR_ARRAY(FQBoolDataVar, m_boolVars)
DAV_QDATAVAR_ARRAY(FQVectorDataVar, m_vectorVars)
DAV_QDATAVAR_ARRAY(FQByteDataVar, m_byteVars)
DAV_QDATAVAR_ARRAY(FQIntDataVar, m_intVars)
DAV_QDATAVAR_ARRAY(FQFloatDataVar, m_floatVars)
DAV_QDATAVAR_ARRAY(FQNameDataVar, m_nameVars)
DAV_QDATAVAR_ARRAY(FQStringDataVar, m_stringVars)
DAV_QDATAVAR_ARRAY(FQTextDataVar, m_textVars)
DAV_QDATAVAR_ARRAY(FQRotatorDataVar, m_rotatorVars)
DAV_QDATAVAR_ARRAY(FQTransformDataVar, m_transformVars)
DAV_QDATAVAR_ARRAY(FQActorDataVar, m_actorVars)
DAV_QDATAVAR_ARRAY(FQObjectDataVar, m_objectVars)
DAV_QDATAVAR_ARRAY(FQHitResultDataVar, m_hitResultVars)

#undef DAV_QDATAVAR_ARRAY
