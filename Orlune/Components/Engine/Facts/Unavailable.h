#pragma once

#include "Orlune/Components/Engine/Facts/AgentActivity.h"
#include "Orlune/Components/Engine/Facts/LidAccessories.h"

namespace orlune {

/// For an application put together without agent detection: no agent is seen.
class NoAgentDetection final : public AgentActivity {
public:
    QList<AgentWork> threads() const override { return {}; }
    QList<AgentWork> finishedThreads() const override { return {}; }
    int workingCount() const override { return 0; }
    int waitingCount() const override { return 0; }
    bool needsDisplay(Date, Seconds) const override { return false; }
};

/// For an application put together without the keyboard and sound controls: they are reported as unavailable.
class NoLidAccessories final : public LidAccessories {
public:
    void startCapsLockWatching() override { }
    void stopCapsLockWatching() override { }
    void installTypingFilter(bool) override { }
    bool beginCleaningLock(int) override { return false; }
    QString cleaningLockFailureReason() const override;
    void endCleaningLock() override { }
    bool cleaningLockActive() const override { return false; }
    void setCloseSoundEnabled(bool) override { }
    void prepareCloseSound() override { }
    QCoro::Task<> waitForCloseSound(Seconds) override { co_return; }
};

} // namespace orlune
