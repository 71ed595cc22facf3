// The tour's saved progress, read back from the user's settings file, which anyone may have edited.
#include "Fuzz/FuzzInput.h"
#include "Orlune/Guide/OnboardingProgress.h"
#include "Shared/Foundation/Json.h"

using namespace orlune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const Result<QJsonValue> value = Json::parse(FuzzInput::bytes(data, size));
    if (!value)
        return 0;
    const std::optional<OnboardingProgress> progress = OnboardingProgress::fromJson(*value);
    if (!progress)
        return 0;
    FuzzInput::require(progress->step() >= 0 && progress->step() <= OnboardingProgress::lastStep,
                       "progress->step() >= 0 && progress->step() <= OnboardingProgress::lastStep");
    FuzzInput::require(OnboardingProgress::fromJson(progress->toJson()) == progress,
                       "OnboardingProgress::fromJson(progress->toJson()) == progress");
    OnboardingProgress moved = *progress;
    moved.next();
    moved.back();
    FuzzInput::require(moved.step() >= 0 && moved.step() <= OnboardingProgress::lastStep,
                       "moved.step() >= 0 && moved.step() <= OnboardingProgress::lastStep");
    return 0;
}
