// QAIProceduralActionNode: an action that does its work through procedures it embeds by value (go-to,
// melee, interaction, reload, shoot, throw). It names them by index so that the debugger can list
// them and tell which one runs; a subclass binds its procedures to the controller in BindToController.
#pragma once

#include "AI/Behavior/System/QAIActionNode.h"

class QAIProcedure;

class QAIProceduralActionNode : public QAIActionNode
{
public:
    static const QAINodeType s_type;

    const QAINodeType* GetType() const override { return &s_type; }

    // 24: how many procedure slots it has.
    virtual int32 GetProcedureCount() const { return 0; }
    // 25: the procedure in slot index, or null (a slot may be empty, an index out of range is null).
    virtual QAIProcedure* GetProcedure(int32 index) const { return nullptr; }
};
