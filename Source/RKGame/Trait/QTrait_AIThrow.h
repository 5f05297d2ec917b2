// UQTrait_AIThrow: an AI pawn's throw of a weapon, started on the server by the AI's throw behaviour
// with the kind of throw and the weapon; the script subclass plays it. The throwing component finds
// it by its name and cancels it when the throw ends.
#pragma once

#include "Trait/QTrait.h"

class AQWeapon;

enum QE_AIThrowType : uint8
{
    QEAITT_Invalid = 0,
    QEAITT_Long = 1,
    QEAITT_Short = 2,
    QEAITT_MAX = 3,
};
DECLARE_ENUM(QE_AIThrowType)

class UQTrait_AIThrow : public UQTrait
{
    DECLARE_CLASS(UQTrait_AIThrow, UQTrait)

public:
    explicit UQTrait_AIThrow(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Starts the throw here (byte1 the type, object1 the weapon) and hands the record on; the result
    // of the activation.
    bool StartThrow(QE_AIThrowType throwType, AQWeapon* throwWeapon);

    // On every machine: the type from byte1 (Invalid, with a warning, past the last) and the weapon
    // from object1 (null when it is no weapon).
    void ApplyTraitExecutionData(const FQS_TraitExecutionData& data) override;

    QE_AIThrowType m_throwType = QEAITT_Invalid;
    AQWeapon* m_throwWeapon = nullptr;
};
