// FQReplicatedPropertyDefinition: one named property of a replicated actor component. Between machines
// a property is named by its owner actor and its position in the component's definitions, so the
// definitions keep their number and order for the component's life.
#pragma once

#include "Components/QReplicatedActorData.h"

struct FQReplicatedPropertyDefinition
{
    DECLARE_STRUCT(FQReplicatedPropertyDefinition)
public:
    static void DeclareReflection(FClassBuilder& c);

    // Transient: the position of the property's value record in the array that serves this machine
    // (the server's element store, or the local player's record array on a client); -1 while the
    // property has no record and reads as its default.
    int32 m_dataIndex = INDEX_NONE;
    FName m_propertyName;                   // how scripts and the component's functions name it
    FQReplicatedActorData m_defaultValue;   // the value while no record exists; set at run time only
    bool m_hasRepNotify = false;            // fire OnPropertyRepNotify when the property changes
};
