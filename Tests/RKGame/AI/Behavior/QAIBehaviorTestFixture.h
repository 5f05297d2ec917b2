// The fixture of the behaviour tests: an AI agent on a server, its behaviour component, a recording
// log and the tree builder, and one update at a time.
#pragma once

#include "RKGame/AI/Behavior/QAIBehaviorTestSupport.h"
#include "Core/Logging/LogCapture.h"
#include "TestUtilities/NetTestFixture.h"  // prints FString in failures

#include <gtest/gtest.h>

class FQAIBehaviorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_controller = m_world.SpawnAgent();
        m_component = m_controller->GetBehaviorComponent();
        ASSERT_NE(m_component, nullptr);
    }
    void TearDown() override
    {
        FQAITestTreeBuilder::s_current = nullptr;
        QAIBehaviorFactoryList::Reset();
    }
    // Runs the tree as a scripted behaviour, which is cleared when its walk ends without an action.
    void RunScripted(const char* text)
    {
        FQAITestTreeBuilder::s_current = &m_builder;
        FQAITestTreeBuilder::s_currentText = text;
        m_component->RunScriptedBehavior(QAIBehaviorFactoryList::MakeBehavior(&FQAITestTreeBuilder::Factory, FQS_AIBehaviorCreationData()));
        m_log.Take();
    }
    // Runs the tree as the main behaviour without a state, so it starts again when it ends.
    void Run(const char* text)
    {
        FQAITestTreeBuilder::s_current = &m_builder;
        FQAITestTreeBuilder::s_currentText = text;
        m_component->RunBehavior(&FQAITestTreeBuilder::Factory, FQS_AIBehaviorCreationData());
        m_log.Take();
    }
    FString Update(int32 updates = 1)
    {
        for (int32 i = 0; i < updates; ++i)
        {
            m_component->UpdateBehavior(0.1f);
            m_log.EndUpdate();
        }
        return m_log.Take();
    }
    QAIActiveBehaviorNode* Root() const { return m_component->GetMainBehavior(); }
    QAITestActionNode* Action(const char* name) const { return m_builder.Action(name); }

    // An interaction behaviour from the text, built by a second builder into the interaction buffer.
    void RunInteraction(const char* text)
    {
        FQAITestTreeBuilder::s_current = &m_interactionBuilder;
        FQAITestTreeBuilder::s_currentText = text;
        m_component->RunInteractionBehavior(QAIBehaviorFactoryList::MakeBehavior(&FQAITestTreeBuilder::Factory, FQS_AIBehaviorCreationData()));
        m_log.Take();
    }
    QAITestActionNode* InteractionAction(const char* name) const { return m_interactionBuilder.Action(name); }

    FLogCapture m_logs;
    // before the world: clearing the trees as the world goes still writes to the log
    FQAITestLog m_log;
    FQAITestTreeBuilder m_builder{&m_log};
    FQAITestTreeBuilder m_interactionBuilder{&m_log};
    FQAIBehaviorTestWorld m_world{"/Game/Tests/BehaviorMap"};
    AQAIController* m_controller = nullptr;
    UQAIBehaviorComponent* m_component = nullptr;
};

